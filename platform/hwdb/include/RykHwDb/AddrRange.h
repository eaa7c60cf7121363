#pragma once

#include <Port/StringBase.h>
#include <RykHwDb/Export.h>

namespace RykHwDb {

// One address range of a processor's map, both bounds inclusive, with the
// instance that owns it.
class RYKHWDB_API AddrRange {
public:
    enum : unsigned { RANGE_TYPE_ALL = 0xFFFFFFFFu };
    enum : unsigned { ACCESS_TYPE_ALL = 0xFFFFFFFFu };
    enum : unsigned { ACCESS_PERM_RW = 3u };

    AddrRange(unsigned base, unsigned high, Port::StringBase periph);
    virtual ~AddrRange();

    unsigned GetBaseAddr() const { return base_; }
    unsigned GetHighAddr() const { return high_; }
    const Port::StringBase& GetPeriph() const { return periph_; }

private:
    unsigned base_;
    unsigned high_;
    Port::StringBase periph_;
};

}  // namespace RykHwDb
