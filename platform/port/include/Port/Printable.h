#pragma once

#include <Port/Export.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace Port {

// Appends `text` to `out` in a form safe to show on a terminal, where nothing
// can move the cursor, reorder or hide what follows:
// - C0 controls and DEL become "\x1b" (a line break stays one with
//   `keepLineBreaks`), and so does each byte that is not UTF-8;
// - C1 controls, the bidi controls U+061C, U+202A..U+202E and U+2066..U+2069
//   and the zero-width characters U+200B..U+200F, U+2060 and U+FEFF become
//   "\u{202e}";
// - everything else stays as it is.
// Returns the terminal columns the appended text takes: one per character
// left as it is, one per character of an escape.
PORT_API std::size_t AppendPrintable(std::string& out, std::string_view text, bool keepLineBreaks = false);

// The columns AppendPrintable's form of `text` takes, without building it.
PORT_API std::size_t PrintableColumns(std::string_view text);

// True for a code point that AppendPrintable shows as "\u{...}".
PORT_API bool IsConcealing(unsigned codePoint);

}  // namespace Port
