/*
 * Parses option values strictly: the whole text must fit the syntax, or the reader answers false.
 * The three readers split off a suffix, prefix or sign and leave the digits to ReadDigits, which
 * also applies the size limit. Results are collected in local variables and copied out at the end,
 * so the caller's variable is untouched on failure.
 */
#include "Values.h"

#include <strings.h>

#include <cstdint>

namespace rykdbg {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Digits of `text` from `i` to `end` as a number below `limit`; false for no
// digits or a number that is not below it.
bool ReadDigits(const std::string& text, std::size_t i, std::size_t end, unsigned base, std::uint64_t limit,
                std::uint64_t& value) {
    if (i >= end) return false;
    value = 0;
    for (; i < end; ++i) {
        const char c = text[i];
        unsigned digit = 0;
        if (IsDigit(c)) {
            digit = static_cast<unsigned>(c - '0');
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = static_cast<unsigned>(c - 'a' + 10);
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned>(c - 'A' + 10);
        } else {
            return false;
        }
        value = value * base + digit;
        if (value >= limit) return false;
    }
    return true;
}

struct FrequencyUnit {
    const char* suffix;
    std::uint64_t hz;
};

// Must include the empty suffix, which makes a bare number plain Hz; without it "200000" would be
// refused.
const FrequencyUnit kFrequencyUnits[] = {{"", 1},       {"hz", 1},      {"k", 1000},
                                         {"khz", 1000}, {"m", 1000000}, {"mhz", 1000000}};

// The limit is exclusive, so 0xFFFFFFFF is the largest value accepted.
constexpr std::uint64_t kBeyond32Bits = 0x100000000ull;

}  // namespace

// Takes the leading run of digits and points as the number and the rest as the suffix. "1.5MHz"
// splits into "1.5" and "MHz"; the whole part gives 1000000, the digit 5 adds 5 * 100000, and the
// result is 1500000.
bool ReadFrequency(const std::string& text, unsigned& hz) {
    std::size_t number = 0;
    while (number < text.size() && (IsDigit(text[number]) || text[number] == '.')) ++number;
    const std::string suffix = text.substr(number);
    const FrequencyUnit* unit = nullptr;
    for (const FrequencyUnit& candidate : kFrequencyUnits) {
        if (strcasecmp(suffix.c_str(), candidate.suffix) == 0) unit = &candidate;
    }
    if (unit == nullptr) return false;

    const std::size_t point = text.find('.');
    // Without a point `find` gives npos, which is not below `number`, so the whole run counts as
    // digits. ".5M" fails because its whole part is empty.
    const std::size_t wholeEnd = point < number ? point : number;
    std::uint64_t whole = 0;
    if (!ReadDigits(text, 0, wholeEnd, 10, kBeyond32Bits, whole)) return false;
    // Cannot overflow: a number below 2^32 times at most 1000000 stays well within 64 bits.
    std::uint64_t total = whole * unit->hz;
    if (point < number) {
        // Each digit of the fraction must still leave a whole number of Hz.
        std::uint64_t scale = unit->hz;
        for (std::size_t i = point + 1; i < number; ++i) {
            // Also catches a second point, as in "1.5.2".
            if (!IsDigit(text[i])) return false;
            const std::uint64_t digit = static_cast<std::uint64_t>(text[i] - '0');
            // The scale has come down to 1 Hz, so only zeros may follow: "1.0" passes, while "1.5"
            // without a unit is refused.
            if (scale % 10 != 0) {
                if (digit != 0) return false;
                continue;
            }
            scale /= 10;
            total += digit * scale;
        }
        if (point + 1 == number) return false;  // "3." has no fraction
    }
    if (total >= kBeyond32Bits) return false;
    hz = static_cast<unsigned>(total);
    return true;
}

bool ReadAddress(const std::string& text, unsigned& value) {
    std::uint64_t read = 0;
    // A bare "0x" is too short to count as hex; it goes to the decimal branch and fails at the
    // "x".
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    if (!(hex ? ReadDigits(text, 2, text.size(), 16, kBeyond32Bits, read)
              : ReadDigits(text, 0, text.size(), 10, kBeyond32Bits, read)))
        return false;
    value = static_cast<unsigned>(read);
    return true;
}

bool ReadInteger(const std::string& text, long long low, long long high, long long& value) {
    const bool negative = !text.empty() && text[0] == '-';
    // Skips one sign at most, so "-" alone fails for lack of digits and "--5" fails at the second
    // sign.
    const std::size_t start = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    std::uint64_t magnitude = 0;
    if (!ReadDigits(text, start, text.size(), 10, 1ull << 62, magnitude)) return false;
    // The magnitude is below 2^62, so both the cast and the negation fit a long long.
    const long long read = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    if (read < low || read > high) return false;
    value = read;
    return true;
}

}  // namespace rykdbg
