#pragma once

#include <cstdint>
#include <deque>
#include <stdexcept>
#include <utility>

namespace RykHwDb {
namespace detail {

// Many short lists, one per owner, in one store: an owner keeps only the ends
// of its list, and appending allocates nothing per element beyond the store's
// growth.
template <typename T>
class ChainedLists {
public:
    struct List {
        std::uint32_t first = kNone;
        std::uint32_t last = kNone;
        bool IsEmpty() const { return first == kNone; }
    };

    void Append(List& list, T value) {
        if (nodes_.size() >= kNone) throw std::length_error("too many list elements");
        const auto index = static_cast<std::uint32_t>(nodes_.size());
        nodes_.push_back({std::move(value), kNone});
        if (list.IsEmpty()) {
            list.first = index;
        } else {
            nodes_[list.last].next = index;
        }
        list.last = index;
    }

    // Calls `visit` with each element of `list`, in the order appended.
    template <typename Visit>
    void ForEach(const List& list, Visit&& visit) const {
        for (std::uint32_t at = list.first; at != kNone; at = nodes_[at].next) visit(nodes_[at].value);
    }
    template <typename Visit>
    void ForEach(const List& list, Visit&& visit) {
        for (std::uint32_t at = list.first; at != kNone; at = nodes_[at].next) visit(nodes_[at].value);
    }

private:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    struct Node {
        T value;
        std::uint32_t next;
    };
    std::deque<Node> nodes_;
};

}  // namespace detail
}  // namespace RykHwDb
