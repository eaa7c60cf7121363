#pragma once

#include <boost/intrusive/unordered_set.hpp>
#include <vector>

namespace RykHwDb {
namespace detail {

// The hook an element carries to be found through a HashIndex.
using HashIndexHook =
    boost::intrusive::unordered_set_base_hook<boost::intrusive::link_mode<boost::intrusive::normal_link>>;

// A hash index over elements that live elsewhere at fixed addresses and carry
// a HashIndexHook; it costs a pointer per element and per bucket. `Hash` and
// `Equal` work on elements; lookups pass a key with its own hash and test,
// which must agree with `Hash`.
template <typename Element, typename Hash, typename Equal>
class HashIndex {
public:
    explicit HashIndex(Hash hash = Hash(), Equal equal = Equal())
        : buckets_(kFirstBucketCount), set_(BucketTraits(buckets_.data(), buckets_.size()), hash, equal) {}
    HashIndex(const HashIndex&) = delete;
    HashIndex& operator=(const HashIndex&) = delete;

    void Insert(Element& element) {
        if (set_.size() >= buckets_.size()) Grow();
        set_.insert(element);
    }

    // An element that `equal` finds equal to `key`, or null.
    template <typename Key, typename KeyHash, typename KeyEqual>
    const Element* Find(const Key& key, KeyHash hash, KeyEqual equal) const {
        const auto found = set_.find(key, hash, equal);
        return found != set_.end() ? &*found : nullptr;
    }

    template <typename Key, typename KeyHash, typename KeyEqual>
    Element* Find(const Key& key, KeyHash hash, KeyEqual equal) {
        const auto found = set_.find(key, hash, equal);
        return found != set_.end() ? &*found : nullptr;
    }

private:
    using Set = boost::intrusive::unordered_multiset<Element, boost::intrusive::hash<Hash>,
                                                     boost::intrusive::equal<Equal>,
                                                     boost::intrusive::power_2_buckets<true>>;
    using BucketTraits = typename Set::bucket_traits;
    static constexpr std::size_t kFirstBucketCount = 16;

    void Grow() {
        std::vector<typename Set::bucket_type> larger(buckets_.size() * 2);
        set_.rehash(BucketTraits(larger.data(), larger.size()));
        buckets_.swap(larger);
    }

    // Declared before the set, which refers to them, so that they outlive it.
    std::vector<typename Set::bucket_type> buckets_;
    Set set_;
};

}  // namespace detail
}  // namespace RykHwDb
