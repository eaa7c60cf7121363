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
    ErrnoGuard guard;
    char* stop = nullptr;
    const unsigned long long value = std::strtoull(text, &stop, base);
    if (end != nullptr) *end = stop;
    if (value == 0) return 0;
    if (value > 0xFFFFFFFFull || StartsNegative(text)) return 0xFFFFFFFFu;
    return static_cast<unsigned>(value);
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
