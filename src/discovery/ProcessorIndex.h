#pragma once

#include <Port/StringBase.h>
#include <RykDebugDialog/ProcessorInfoImp.h>

#include <cstddef>
#include <string>
#include <unordered_map>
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
    ProcessorInfoImp* Lookup(const std::vector<ProcessorInfoImp*>& processors) const;

    // Keyed by the lower-case name.
    std::unordered_map<std::string, std::size_t> firstByName_;
    std::size_t indexed_ = 0;  // records of the list taken into the index
    std::string key_;          // the lower-case name looked up; its buffer is reused
};

}  // namespace detail
}  // namespace RykDebugDialog
