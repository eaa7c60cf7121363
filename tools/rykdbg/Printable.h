#pragma once

#include <string>

namespace rykdbg {

// Text from a file, a design or the command line made safe to print on a
// terminal: control characters (C0, DEL, C1) and bytes that are not UTF-8
// become "\x1b"-style escapes; other characters stay as they are. With
// `keepLineBreaks` a line break stays one.
std::string Printable(const std::string& text, bool keepLineBreaks = false);

// The number of terminal columns Printable(text) takes: one per character.
std::size_t PrintableWidth(const std::string& text);

}  // namespace rykdbg
