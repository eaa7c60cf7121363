#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace RykHwDb {

// A hash index of small values (pointers, places) that stand for elements kept
// elsewhere: one flat table probed linearly, each slot holding the value with
// 32 bits of its element's hash. A lookup reads one slot (more where it must
// probe) and, as `matches` decides, the elements whose bits are the ones looked
// for.
// Equal elements may be indexed more than once; Find gives the first added.
template <typename Value>
class FlatHashIndex {
public:
    void Insert(Value value, std::size_t hash) {
        if ((count_ + 1) * 4 > slots_.size() * 3)
            Rehash(slots_.empty() ? kFirstSlotCount : slots_.size() * 2);
        Place(Slot{Tag(hash), value});
        ++count_;
    }

    // The first value added under `hash` for which `matches(value)` holds, or
    // null; it stays valid until the next Insert, Reserve or Clear.
    template <typename Matches>
    const Value* Find(std::size_t hash, Matches&& matches) const {
        if (slots_.empty()) return nullptr;
        const std::uint32_t tag = Tag(hash);
        for (std::size_t at = Home(tag);; at = (at + 1) & mask_) {
            const Slot& slot = slots_[at];
            if (slot.tag == 0) return nullptr;
            if (slot.tag == tag && matches(slot.value)) return &slot.value;
        }
    }

    // Room for `count` values in all without growing.
    void Reserve(std::size_t count) {
        std::size_t size = slots_.empty() ? kFirstSlotCount : slots_.size();
        while (count * 4 > size * 3) size *= 2;
        if (size != slots_.size()) Rehash(size);
    }

    // The bits of `hash` that the index keeps: two hashes it cannot tell apart
    // have the same.
    static std::uint32_t Tag(std::size_t hash) {
        const auto wide = static_cast<std::uint64_t>(hash);
        return static_cast<std::uint32_t>(wide ^ (wide >> 32)) | 0x80000000u;
    }

    void Clear() {
        slots_.clear();
        mask_ = 0;
        shift_ = 64;
        count_ = 0;
    }

private:
    struct Slot {
        std::uint32_t tag;  // 0: empty; else bits of the element's hash, the top one set
        Value value;
    };
    static constexpr std::size_t kFirstSlotCount = 16;

    // Fibonacci hashing spreads tags whose low bits vary little.
    std::size_t Home(std::uint32_t tag) const {
        return static_cast<std::size_t>((std::uint64_t{tag} * 0x9E3779B97F4A7C15ull) >> shift_);
    }

    void Place(const Slot& slot) {
        std::size_t at = Home(slot.tag);
        while (slots_[at].tag != 0) at = (at + 1) & mask_;
        slots_[at] = slot;
    }

    // Moves to a table of `slotCount` slots, a larger power of two. The old
    // one is walked from an empty slot, which ends every probe run, so equal
    // tags are placed again in the order added and Find still gives the first
    // added.
    void Rehash(std::size_t slotCount) {
        std::vector<Slot> old(slotCount, Slot{0, Value()});
        old.swap(slots_);
        mask_ = slots_.size() - 1;
        shift_ = 64;
        for (std::size_t size = slots_.size(); size > 1; size >>= 1) --shift_;
        if (old.empty()) return;
        std::size_t start = 0;
        while (old[start].tag != 0) ++start;  // never full: the load stays below 3/4
        for (std::size_t i = 0; i < old.size(); ++i) {
            const Slot& slot = old[(start + i) & (old.size() - 1)];
            if (slot.tag != 0) Place(slot);
        }
    }

    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
    unsigned shift_ = 64;
    std::size_t count_ = 0;
};

}  // namespace RykHwDb
