#pragma once

#include <Port/Export.h>

namespace Port {

// Like C's strtoul, with the result clipped to 32 bits (values beyond
// 0xFFFFFFFF, and negative inputs, give 0xFFFFFFFF).
PORT_API unsigned strtoui32(const char* text, char** end, int base);

// Reads a signed number whose prefix chooses the base: "0x" hexadecimal, a
// leading 0 octal, otherwise decimal (leading blanks and one sign allowed).
// Values beyond 32 bits are clipped to the int range; no digits give 0.
PORT_API int strtoi32(const char* text);

}  // namespace Port
