#include <Port/Numbers.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace Port {
namespace {

// Restores errno on leaving, so the conversions leave no trace in it.
class ErrnoGuard {
public:
    ErrnoGuard() : saved_(errno) {}
    ~ErrnoGuard() { errno = saved_; }
    ErrnoGuard(const ErrnoGuard&) = delete;
    ErrnoGuard& operator=(const ErrnoGuard&) = delete;

private:
    int saved_;
};

bool StartsNegative(const char* text) {
    while (std::isspace(static_cast<unsigned char>(*text))) ++text;
    return *text == '-';
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The value of each byte as a hex digit; 99 for a byte that is none.
struct DigitTable {
    unsigned char value[256];
    constexpr DigitTable() : value() {
        for (int c = 0; c < 256; ++c) value[c] = 99;
        for (int d = 0; d < 10; ++d) value['0' + d] = static_cast<unsigned char>(d);
        for (int d = 0; d < 6; ++d) {
            value['a' + d] = static_cast<unsigned char>(10 + d);
            value['A' + d] = static_cast<unsigned char>(10 + d);
        }
    }
};

constexpr DigitTable kDigits;

int DigitValue(char c) { return kDigits.value[static_cast<unsigned char>(c)]; }

// Calls `convert` with a NUL-terminated copy of `text`: on the stack when it
// is short, as it nearly always is.
template <typename Convert>
auto WithTerminatedCopy(std::string_view text, Convert convert) {
    char stack[64];
    if (text.size() < sizeof stack) {
        std::memcpy(stack, text.data(), text.size());
        stack[text.size()] = '\0';
        return convert(stack);
    }
    const std::string heap(text);
    return convert(heap.c_str());
}

// The forms written by the library itself: "0", a decimal without a leading
// 0 of at most 9 digits, "0x" and 1 to 8 hex digits. False for anything else.
bool ReadPlainNumber(std::string_view text, unsigned& value) {
    const std::size_t n = text.size();
    if (n == 0) return false;
    unsigned number = 0;
    if (n > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        if (n > 10) return false;
        for (std::size_t i = 2; i < n; ++i) {
            const int digit = DigitValue(text[i]);
            if (digit >= 16) return false;
            number = number * 16 + static_cast<unsigned>(digit);
        }
    } else {
        if (n > 9 || (text[0] == '0' && n > 1)) return false;
        for (const char c : text) {
            const int digit = DigitValue(c);
            if (digit >= 10) return false;
            number = number * 10 + static_cast<unsigned>(digit);
        }
    }
    value = number;
    return true;
}

}  // namespace

unsigned strtoui32(const char* text, char** end, int base) {
    if (text == nullptr) {
        if (end != nullptr) *end = nullptr;
        return 0;
    }
    // As a 32-bit strtoul: magnitudes beyond 32 bits give 0xFFFFFFFF; a minus
    // sign negates the magnitude modulo 2^32.
    ErrnoGuard guard;
    errno = 0;
    char* stop = nullptr;
    const unsigned long long value = std::strtoull(text, &stop, base);
    const bool outOfRange = errno == ERANGE;
    if (end != nullptr) *end = stop;
    const bool negative = StartsNegative(text);
    const unsigned long long magnitude = negative ? 0ull - value : value;
    if (outOfRange || magnitude > 0xFFFFFFFFull) return 0xFFFFFFFFu;
    const auto low = static_cast<unsigned>(magnitude);
    return negative ? 0u - low : low;
}

int strtoi32(const char* text) {
    if (text == nullptr) return 0;
    ErrnoGuard guard;
    const long long value = std::strtoll(text, nullptr, 0);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

unsigned strtoui32(std::string_view text) {
    unsigned value = 0;
    if (ReadPlainNumber(text, value)) return value;
    return WithTerminatedCopy(text, [](const char* copy) { return strtoui32(copy, nullptr, 0); });
}

int strtoi32(std::string_view text) {
    return WithTerminatedCopy(text, [](const char* copy) { return strtoi32(copy); });
}

bool ReadUINT32(std::string_view text, unsigned* value) {
    const char* pos = text.data();
    const char* end = pos + text.size();
    while (pos < end && IsBlank(*pos)) ++pos;

    unsigned base = 10;
    if (end - pos > 2 && pos[0] == '0' && (pos[1] == 'x' || pos[1] == 'X') && DigitValue(pos[2]) < 16) {
        base = 16;
        pos += 2;
    }
    std::uint64_t number = 0;
    bool anyDigit = false;
    for (; pos < end; ++pos) {
        const int digit = DigitValue(*pos);
        if (digit >= static_cast<int>(base)) break;
        anyDigit = true;
        number = std::min<std::uint64_t>(number * base + static_cast<unsigned>(digit), 0x100000000ull);
    }
    if (value != nullptr) *value = static_cast<unsigned>(std::min<std::uint64_t>(number, 0xFFFFFFFFu));
    return anyDigit;
}

}  // namespace Port
