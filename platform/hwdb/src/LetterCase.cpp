#include <RykHwDb/LetterCase.h>

#include <chrono>
#include <cstdint>
#include <random>

namespace RykHwDb {
namespace {

struct HashKey {
    std::uint64_t basis;
    std::uint64_t finish;
};

HashKey NewKey() {
    try {
        std::random_device source;
        const auto word = [&source] { return (std::uint64_t{source()} << 32) ^ source(); };
        return {word(), word()};
    } catch (...) {
        // No entropy source: the clock and an address still vary per process.
        const auto ticks =
            static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        const auto place = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&ticks));
        return {ticks * 0x9E3779B97F4A7C15ull, place ^ (ticks >> 17)};
    }
}

const HashKey& Key() {
    static const HashKey key = NewKey();
    return key;
}

// FNV-1a from the keyed basis, then a full mix, so that every output bit
// depends on the key.
template <typename Fold>
std::size_t KeyedHash(std::string_view text, Fold fold) {
    const HashKey& key = Key();
    std::uint64_t hash = key.basis;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(fold(c));
        hash *= 1099511628211ull;
    }
    hash ^= key.finish;
    hash ^= hash >> 33;
    hash *= 0xFF51AFD7ED558CCDull;
    hash ^= hash >> 33;
    hash *= 0xC4CEB9FE1A85EC53ull;
    hash ^= hash >> 33;
    return static_cast<std::size_t>(hash);
}

}  // namespace

std::size_t HashIgnoringCase(std::string_view text) { return KeyedHash(text, LowerAscii); }

std::size_t HashText(std::string_view text) {
    return KeyedHash(text, [](char c) { return c; });
}

}  // namespace RykHwDb
