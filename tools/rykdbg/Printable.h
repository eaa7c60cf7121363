#pragma once

#include <cstddef>
#include <string>

namespace rykdbg {

// Text from a file, a design or the command line made safe to print on a
// terminal (see Port::AppendPrintable): control characters and bytes that are
// not UTF-8 become "\x1b"-style escapes, C1 controls and the characters that
// reorder or hide text "\u{202e}"-style ones; other characters stay as they
// are. With `keepLineBreaks` a line break stays one.
std::string Printable(const std::string& text, bool keepLineBreaks = false);

// The number of terminal columns Printable(text) takes: one per character.
std::size_t PrintableWidth(const std::string& text);

// A JSON document with C1 controls and the characters that reorder or hide
// text written as "\u202e"-style escapes; the same document to a parser.
std::string WithConcealingEscaped(std::string json);

}  // namespace rykdbg
