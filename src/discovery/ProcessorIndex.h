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
// of each name. It follows the list as records are appended to it; when the
// list shrank, or a record it points at was renamed or replaced, it indexes
// the list anew.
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
