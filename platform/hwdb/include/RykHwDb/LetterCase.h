#pragma once

#include <RykHwDb/Export.h>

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

// Hashes of names, keyed once per process so that the names of a design
// cannot be chosen to collide in the indexes built over them.
// HashIgnoringCase gives texts that are equal ignoring case the same hash.
RYKHWDB_API std::size_t HashIgnoringCase(std::string_view text);
RYKHWDB_API std::size_t HashText(std::string_view text);

struct HashIgnoringCaseFn {
    std::size_t operator()(std::string_view text) const noexcept { return HashIgnoringCase(text); }
};

struct HashTextFn {
    std::size_t operator()(std::string_view text) const noexcept { return HashText(text); }
};

struct EqualIgnoringCaseFn {
    bool operator()(std::string_view a, std::string_view b) const noexcept { return EqualIgnoringCase(a, b); }
};

}  // namespace RykHwDb
