/*
 * Checks that the two text hashes treat letter case differently and that a MemoryHwDb stays fast
 * on names picked to collide. The timing test searches for names that a plain, unkeyed hash would
 * crowd into a few slots, then loads and looks up a small and a large set of them. It compares the
 * cost per name of the two sets rather than absolute times, so the result depends little on the
 * speed of the machine.
 */
#include <RykHwDb/LetterCase.h>
#include <RykHwDb/MemoryHwDb.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// HashIgnoringCase must give one value for both spellings of a name and still tell a different
// last digit apart, while HashText must keep the two spellings apart.
TEST(TextHash, LetterCaseFoldsOnlyWhereAsked) {
    EXPECT_EQ(RykHwDb::HashIgnoringCase("Zorlin_0"), RykHwDb::HashIgnoringCase("zORLIN_0"));
    EXPECT_NE(RykHwDb::HashIgnoringCase("zorlin_0"), RykHwDb::HashIgnoringCase("zorlin_1"));
    EXPECT_EQ(RykHwDb::HashText("Zorlin_0"), RykHwDb::HashText("Zorlin_0"));
    EXPECT_NE(RykHwDb::HashText("Zorlin_0"), RykHwDb::HashText("zorlin_0"));
}

// `count` names whose FNV-1a hashes, unkeyed and folded to lower case, all
// fall on the first slots of every index of up to 2^15 slots: an index
// hashed so would probe through one run of them all, taking time quadratic in
// their number.
std::vector<std::string> NamesCollidingUnkeyed(std::size_t count) {
    constexpr std::uint64_t kBasis = 14695981039346656037ull;
    constexpr std::uint64_t kPrime = 1099511628211ull;
    const auto step = [](std::uint64_t hash, char c) {
        return (hash ^ static_cast<unsigned char>(c)) * kPrime;
    };
    // The shift by 53 leaves the top 11 bits of the product, and all of them must be zero. An
    // index of 2^15 slots that takes its slot from the top 15 bits then has only 4 bits left to
    // vary, so these names start in its first 16 slots.
    const auto firstSlots = [](std::uint64_t hash) {
        const std::uint32_t tag = static_cast<std::uint32_t>(hash ^ (hash >> 32)) | 0x80000000u;
        return ((std::uint64_t{tag} * 0x9E3779B97F4A7C15ull) >> 53) == 0;
    };
    const std::string letters = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::vector<std::string> names;
    // One prefix offers 36^3 = 46656 endings, of which about one in 2048 passes, some 23 names.
    // The loop therefore goes through several hundred prefixes to reach 16000.
    for (std::size_t prefix = 0; names.size() < count; ++prefix) {
        const std::string start = "n" + std::to_string(prefix) + "_";
        std::uint64_t base = kBasis;
        for (const char c : start) base = step(base, c);
        for (const char a : letters) {
            // The hash is carried on from the shared beginning of the name, so each candidate
            // costs one more step instead of a hash of the whole text.
            const std::uint64_t ha = step(base, a);
            for (const char b : letters) {
                const std::uint64_t hb = step(ha, b);
                for (const char c : letters) {
                    if (firstSlots(step(hb, c)) && names.size() < count) names.push_back(start + a + b + c);
                }
            }
        }
    }
    return names;
}

// Best time per name, over three runs, of adding the names and finding each.
double SecondsPerName(const std::vector<std::string>& names) {
    // Larger than any real time per name, so the first run replaces it.
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
        const auto start = std::chrono::steady_clock::now();
        RykHwDb::MemoryHwDb db;
        for (const std::string& name : names) db.AddInstance(name.c_str(), "gpio");
        std::size_t found = 0;
        for (const std::string& name : names) found += db.GetInstanceType(name.c_str()).IsEmpty() ? 0 : 1;
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Shows that the lookups really found the names, since quick misses would make the time
        // meaningless.
        EXPECT_EQ(found, names.size());
        best = std::min(best, seconds / static_cast<double>(names.size()));
    }
    return best;
}

TEST(TextHash, NamesChosenToCollideStillLoadInLinearTime) {
    const std::vector<std::string> names = NamesCollidingUnkeyed(16000);
    // These are the first 1000 of the same colliding names, so the two sets differ in size and not
    // in kind.
    const std::vector<std::string> few(names.begin(), names.begin() + 1000);
    const double small = SecondsPerName(few);
    const double large = SecondsPerName(names);
    // With 16 times as many names, linear loading keeps the ratio near 1 and quadratic loading
    // drives it towards 16. The limit of 5 leaves room for cache effects and noise.
    EXPECT_LT(large / small, 5.0) << "us per name: " << small * 1e6 << " vs " << large * 1e6;
}

}  // namespace
