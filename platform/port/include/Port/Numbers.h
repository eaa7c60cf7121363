#pragma once

#include <Port/Export.h>

#include <string_view>

namespace Port {

// Like C's strtoul on a 32-bit unsigned long: magnitudes beyond 0xFFFFFFFF give
// 0xFFFFFFFF; a leading '-' negates the magnitude modulo 2^32 ("-1" gives
// 0xFFFFFFFF, "-5" 0xFFFFFFFB).
PORT_API unsigned strtoui32(const char* text, char** end, int base);

// Reads a signed number whose prefix chooses the base: "0x" hexadecimal, a
// leading 0 octal, otherwise decimal (leading blanks and one sign allowed).
// Values beyond 32 bits are clipped to the int range; no digits give 0.
PORT_API int strtoi32(const char* text);

// The same two conversions of a text that ends where the view ends, whatever
// follows it in memory.
PORT_API unsigned strtoui32(std::string_view text);
PORT_API int strtoi32(std::string_view text);

// Reads an unsigned number: optional leading blanks, then "0x"/"0X" and hex
// digits, or decimal digits; stops at the first other character. No digits
// give 0 and false. Values beyond 32 bits saturate at 0xFFFFFFFF.
PORT_API bool ReadUINT32(std::string_view text, unsigned* value);

}  // namespace Port
