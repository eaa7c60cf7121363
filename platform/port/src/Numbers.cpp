#include <Port/Numbers.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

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

}  // namespace Port
