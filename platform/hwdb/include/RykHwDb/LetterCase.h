#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace RykHwDb {

// Names and IP types match without regard to letter case (ASCII only), as
// Port::COMPARE_NOCASE compares them.

constexpr char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    }
    return true;
}

// FNV-1a over the lower-case bytes: texts that are equal ignoring case hash alike.
inline std::size_t HashIgnoringCase(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(LowerAscii(c));
        hash *= 1099511628211ull;
    }
    return static_cast<std::size_t>(hash);
}

struct HashIgnoringCaseFn {
    std::size_t operator()(std::string_view text) const noexcept { return HashIgnoringCase(text); }
};

struct EqualIgnoringCaseFn {
    bool operator()(std::string_view a, std::string_view b) const noexcept { return EqualIgnoringCase(a, b); }
};

}  // namespace RykHwDb
