#include <RykHwDb/AddrPair.h>

#include <algorithm>
#include <cstdint>

namespace RykHwDb {

AddrPair::AddrPair() : low_(0xFFFFFFFFu), high_(0) {}

AddrPair::AddrPair(unsigned low, unsigned high) : low_(low), high_(high) {}

AddrPair::~AddrPair() = default;

bool AddrPair::MakeUnionIfContiguous(const AddrPair& a, const AddrPair& b, AddrPair& out) {
    if (a.IsEmpty() || b.IsEmpty()) return false;
    // In 64 bits, so "one past the end" of 0xFFFFFFFF does not wrap.
    const bool touches = std::uint64_t{b.low_} <= std::uint64_t{a.high_} + 1 &&
                         std::uint64_t{a.low_} <= std::uint64_t{b.high_} + 1;
    if (!touches) return false;
    out = AddrPair(std::min(a.low_, b.low_), std::max(a.high_, b.high_));
    return true;
}

}  // namespace RykHwDb
