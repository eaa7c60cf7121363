#pragma once

#include <RykHwDb/Export.h>

namespace RykHwDb {

// Two inclusive addresses, low and high. A default pair is empty (high below
// low): it holds no address and touches nothing.
class RYKHWDB_API AddrPair {
public:
    enum NodeType { NODE_LOW = 0, NODE_HIGH = 1 };

    AddrPair();
    AddrPair(unsigned low, unsigned high);
    AddrPair(const AddrPair&) = default;
    AddrPair& operator=(const AddrPair&) = default;
    virtual ~AddrPair();

    unsigned GetData(NodeType node) const { return node == NODE_LOW ? low_ : high_; }
    bool IsEmpty() const { return high_ < low_; }

    // True, with the union in `out`, when the two stretches overlap or touch
    // (one begins at most one address after the other ends). Empty pairs are
    // never contiguous.
    static bool MakeUnionIfContiguous(const AddrPair& a, const AddrPair& b, AddrPair& out);

    friend bool operator==(const AddrPair& a, const AddrPair& b) {
        return a.low_ == b.low_ && a.high_ == b.high_;
    }

private:
    unsigned low_;
    unsigned high_;
};

}  // namespace RykHwDb
