#pragma once

// Finding an entry of a keyword table by its keyword, without regard to letter
// case and without a scan of the table.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ByteChunks.h"

namespace RykDebugDialog {
namespace detail {

inline char FoldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }

// Equal when letter case is ignored (ASCII).
inline bool SameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    }
    return true;
}

// An index over a table whose entries have a `keyword` (std::string_view) of
// at most 24 bytes. It keeps each keyword in lower case in 8-byte chunks, with
// the case bit of each of its letters: a word matches a chunk when, with those
// bits set, it equals it, so that only letters are compared without regard to
// case. The first chunk with the case bit of every byte set, and the length,
// pick the slot to probe. The table stays the one place where the keywords
// live; the index only points into it.
template <typename Entry>
class KeywordIndex {
public:
    template <std::size_t N>
    explicit KeywordIndex(const Entry (&table)[N]) : KeywordIndex(table, N) {
        static_assert(N <= kMaxEntries, "a keyword table of this size needs more slots");
    }

    // The library's tables are fixed: one that does not fit is a fault of the
    // build, and stops the program as it loads.
    KeywordIndex(const Entry* table, std::size_t count) : entries_(table), count_(count) {
        if (count > kMaxEntries) std::abort();
        for (std::size_t i = 0; i < count; ++i) {
            const std::string_view keyword = table[i].keyword;
            if (keyword.empty() || keyword.size() > kMaxLength) std::abort();
            Folded& folded = folded_[i];
            folded.length = static_cast<std::uint8_t>(keyword.size());
            for (std::size_t c = 0; c < kChunks; ++c) {
                folded.chunks[c] = LowerCaseBytes(ChunkOf(keyword, c));
                folded.letters[c] = LetterCaseBits(folded.chunks[c]);
            }
            std::size_t slot = SlotOf(folded.chunks[0], keyword.size());
            while (slots_[slot] != 0) slot = (slot + 1) % kSlots;
            slots_[slot] = static_cast<std::uint8_t>(i + 1);
        }
    }

    // The first entry of the table whose keyword matches `word`; null if none.
    const Entry* Find(std::string_view word) const {
        const std::size_t n = word.size();
        if (n == 0 || n > kMaxLength) return nullptr;
        const std::uint64_t first = ChunkOf(word, 0);
        for (std::size_t slot = SlotOf(first, n); slots_[slot] != 0; slot = (slot + 1) % kSlots) {
            const std::size_t index = slots_[slot] - 1u;
            const Folded& folded = folded_[index];
            if (folded.length == n && (first | folded.letters[0]) == folded.chunks[0] &&
                RestMatches(word, folded)) {
                return &entries_[index];
            }
        }
        return nullptr;
    }

    // The entries in table order.
    const Entry* begin() const { return entries_; }
    const Entry* end() const { return entries_ + count_; }

private:
    static constexpr std::size_t kSlots = 64;
    static constexpr std::size_t kMaxEntries = kSlots / 2;
    static constexpr std::size_t kChunks = 3;
    static constexpr std::size_t kMaxLength = 8 * kChunks;

    static constexpr std::uint64_t kCaseBits = 0x2020202020202020ull;

    struct Folded {
        std::uint8_t length = 0;
        std::uint64_t chunks[kChunks] = {};   // the keyword in lower case
        std::uint64_t letters[kChunks] = {};  // the case bit of each of its letters
    };

    // Chunk `c` of `word` as it stands; 0 past its end.
    static std::uint64_t ChunkOf(std::string_view word, std::size_t c) {
        const std::size_t offset = 8 * c;
        if (offset >= word.size()) return 0;
        return LoadBytes(word.data() + offset, word.size() - offset);
    }

    // 0x20 in each byte of a lower-case chunk that is a letter.
    static std::uint64_t LetterCaseBits(std::uint64_t lowerCase) {
        std::uint64_t bits = 0;
        for (unsigned byte = 0; byte < 8; ++byte) {
            const auto c = static_cast<unsigned char>(lowerCase >> (8 * byte));
            if (c >= 'a' && c <= 'z') bits |= std::uint64_t{0x20} << (8 * byte);
        }
        return bits;
    }

    static bool RestMatches(std::string_view word, const Folded& folded) {
        for (std::size_t c = 1; 8 * c < word.size(); ++c) {
            if ((ChunkOf(word, c) | folded.letters[c]) != folded.chunks[c]) return false;
        }
        return true;
    }

    // A word and the keywords it matches differ only in case bits: with all
    // of them set, they fall into the same slot.
    static std::size_t SlotOf(std::uint64_t firstChunk, std::size_t length) {
        return static_cast<std::size_t>((((firstChunk | kCaseBits) ^ length) * 0x9E3779B97F4A7C15ull) >> 58);
    }

    const Entry* entries_;
    std::size_t count_;
    std::array<std::uint8_t, kSlots> slots_{};
    std::array<Folded, kMaxEntries> folded_{};
};

// The keywords of `entries` that `keep` accepts, in table order, joined with ", ".
template <typename Range, typename Keep>
std::string JoinKeywords(const Range& entries, Keep keep) {
    std::string joined;
    for (const auto& entry : entries) {
        if (!keep(entry)) continue;
        if (!joined.empty()) joined += ", ";
        joined += entry.keyword;
    }
    return joined;
}

template <typename Range>
std::string JoinKeywords(const Range& entries) {
    return JoinKeywords(entries, [](const auto&) { return true; });
}

}  // namespace detail
}  // namespace RykDebugDialog
