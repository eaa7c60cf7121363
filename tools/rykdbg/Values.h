#pragma once

#include <string>

namespace rykdbg {

// The syntax of the tool's option values. Each reader takes the whole text
// (no blanks, no trailing words) and answers false for anything else.

// A frequency in Hz: decimal digits with an optional fraction and an optional
// suffix "Hz", "k"/"kHz" or "M"/"MHz" (letter case ignored): "200000",
// "625k", "1.5MHz". It must come to a whole number of Hz within 32 bits.
bool ReadFrequency(const std::string& text, unsigned& hz);

// An address or 32-bit code: "0x" and hex digits, or decimal digits (a
// leading 0 does not make it octal).
bool ReadAddress(const std::string& text, unsigned& value);

// A decimal integer, with an optional sign, within [low, high].
bool ReadInteger(const std::string& text, long long low, long long high, long long& value);

}  // namespace rykdbg
