// Finding a listed processor by name in constant time.

#include "discovery/ProcessorIndex.h"

#include <RykDebugDialog/EngineImp.h>
#include <RykHwDb/LetterCase.h>

#include <string_view>
#include <utility>

namespace RykDebugDialog {
namespace detail {

namespace {

void AssignLowerCase(std::string& key, const Port::StringBase& name) {
    key.assign(name.GetView());
    for (char& c : key) c = RykHwDb::LowerAscii(c);
}

}  // namespace

ProcessorInfoImp* ProcessorIndex::Find(const std::vector<ProcessorInfoImp*>& processors,
                                       const Port::StringBase& name) {
    AssignLowerCase(key_, name);
    Follow(processors);
    if (ProcessorInfoImp* record = Lookup(processors)) return record;
    if (firstByName_.count(key_) == 0) return nullptr;
    // The record found no longer has the name: the list was changed in place.
    firstByName_.clear();
    indexed_ = 0;
    Follow(processors);
    return Lookup(processors);
}

void ProcessorIndex::Follow(const std::vector<ProcessorInfoImp*>& processors) {
    if (processors.size() < indexed_) {
        firstByName_.clear();
        indexed_ = 0;
    }
    // Sized once for a whole list; records appended later grow the map
    // geometrically (sizing it to each new length rehashes it again and again).
    if (indexed_ == 0) firstByName_.reserve(processors.size());
    for (; indexed_ < processors.size(); ++indexed_) {
        const ProcessorInfoImp* record = processors[indexed_];
        if (record == nullptr) continue;
        std::string key;
        AssignLowerCase(key, record->name);
        firstByName_.emplace(std::move(key), indexed_);
    }
}

ProcessorInfoImp* ProcessorIndex::Lookup(const std::vector<ProcessorInfoImp*>& processors) const {
    const auto found = firstByName_.find(key_);
    if (found == firstByName_.end()) return nullptr;
    ProcessorInfoImp* record = processors[found->second];
    return record != nullptr && RykHwDb::EqualIgnoringCase(record->name.GetView(), key_) ? record : nullptr;
}

}  // namespace detail

ProcessorInfoImp* EngineImp::FindProcessor(const Port::StringBase& name) {
    return processorIndex_->Find(processors, name);
}

}  // namespace RykDebugDialog
