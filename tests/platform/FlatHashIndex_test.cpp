/*
 * Exercises an index that stores values under hashes and leaves the comparing of keys to its
 * caller. Insert takes a value and its hash; Find takes a hash and a predicate that says whether a
 * stored value is the wanted one. One test keeps the keys in a vector beside the index, the other
 * takes one index through empty, reserved, filled and cleared states.
 */
#include <RykHwDb/FlatHashIndex.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

using RykHwDb::FlatHashIndex;

namespace {

struct Entry {
    int key;
    int value;
};

// Values are places in `entries`; keys collide in their hash on purpose.
const int* FindValue(const FlatHashIndex<std::size_t>& index, const std::vector<Entry>& entries, int key,
                     std::size_t (*hash)(int)) {
    const std::size_t* found =
        index.Find(hash(key), [&](std::size_t place) { return entries[place].key == key; });
    return found != nullptr ? &entries[*found].value : nullptr;
}

}  // namespace

// Every key is found through growth, each the first added of its key, with
// hashes that are all alike, alike in their low bits, or spread.
TEST(FlatHashIndex, FindsTheFirstAddedOfEachKeyThroughGrowth) {
    // Key 7 gives 2 << 40 under the second hash, so its low 40 bits are zero like those of the
    // others.
    std::size_t (*const hashes[])(int) = {
        [](int) -> std::size_t { return 7; },
        [](int key) -> std::size_t { return static_cast<std::size_t>(key % 5) << 40; },
        [](int key) -> std::size_t { return static_cast<std::size_t>(key) * 2654435761u; },
    };
    for (std::size_t (*const hash)(int) : hashes) {
        FlatHashIndex<std::size_t> index;
        std::vector<Entry> entries;
        for (int round = 0; round < 3; ++round) {
            for (int key = 0; key < 300; ++key) {
                // Insert comes before push_back, so size() is the place the new entry is about to
                // take.
                index.Insert(entries.size(), hash(key));
                entries.push_back({key, round});
            }
        }
        for (int key = 0; key < 300; ++key) {
            const int* value = FindValue(index, entries, key, hash);
            ASSERT_NE(value, nullptr) << key;
            // The value is the round: key 5 sits at places 5, 305 and 605, and place 5 must win.
            EXPECT_EQ(*value, 0) << key;
        }
        EXPECT_EQ(FindValue(index, entries, 300, hash), nullptr);
        EXPECT_EQ(FindValue(index, entries, -1, hash), nullptr);
    }
}

TEST(FlatHashIndex, EmptyReservedAndClearedIndexesFindNothing) {
    FlatHashIndex<int> index;
    const auto any = [](int) { return true; };
    EXPECT_EQ(index.Find(1, any), nullptr);
    index.Reserve(1000);
    EXPECT_EQ(index.Find(1, any), nullptr);
    index.Insert(42, 1);
    ASSERT_NE(index.Find(1, any), nullptr);
    EXPECT_EQ(*index.Find(1, any), 42);
    // The predicate accepts anything, so the differing hash alone must rule out the stored 42.
    EXPECT_EQ(index.Find(2, any), nullptr);
    index.Clear();
    EXPECT_EQ(index.Find(1, any), nullptr);
    index.Insert(43, 1);
    EXPECT_EQ(*index.Find(1, any), 43);
}
