#pragma once

#include <Port/StringBase.h>
#include <RykDebugDialog/ProcessorInfoImp.h>
#include <RykHwDb/FlatHashIndex.h>

#include <cstddef>
#include <string_view>
#include <vector>

namespace RykDebugDialog {
namespace detail {

// The store's processor records by name, letter case ignored: the first record
// of each name. It takes in the records appended to the list. A list that
// shrank, or a record found under a name it no longer has, makes it index the
// whole list again; a name given to a listed record in place is not known
// before that.
class ProcessorIndex {
public:
    ProcessorInfoImp* Find(const std::vector<ProcessorInfoImp*>& processors, const Port::StringBase& name);

private:
    void Follow(const std::vector<ProcessorInfoImp*>& processors);
    // The first record of the name; `stale` tells of a record indexed under
    // the name's hash that no longer has the name it was indexed by.
    ProcessorInfoImp* Lookup(const std::vector<ProcessorInfoImp*>& processors, std::string_view name,
                             std::size_t hash, bool& stale) const;

    using Index = RykHwDb::FlatHashIndex<std::size_t>;
    Index firstByName_;        // places in the list, by name's hash
    std::size_t indexed_ = 0;  // records of the list taken into the index
};

}  // namespace detail
}  // namespace RykDebugDialog
