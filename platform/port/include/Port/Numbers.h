#pragma once

#include <Port/Export.h>

namespace Port {

// Like C's strtoul on a 32-bit unsigned long: magnitudes beyond 0xFFFFFFFF give
// 0xFFFFFFFF; a leading '-' negates the magnitude modulo 2^32 ("-1" gives
// 0xFFFFFFFF, "-5" 0xFFFFFFFB).
PORT_API unsigned strtoui32(const char* text, char** end, int base);

// Reads a signed number whose prefix chooses the base: "0x" hexadecimal, a
// leading 0 octal, otherwise decimal (leading blanks and one sign allowed).
// Values beyond 32 bits are clipped to the int range; no digits give 0.
PORT_API int strtoi32(const char* text);

}  // namespace Port
