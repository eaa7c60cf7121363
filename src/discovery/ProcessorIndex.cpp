// Finding a listed processor by name in constant time.

#include "discovery/ProcessorIndex.h"

#include <RykDebugDialog/EngineImp.h>
#include <RykHwDb/LetterCase.h>

namespace RykDebugDialog {
namespace detail {

ProcessorInfoImp* ProcessorIndex::Find(const std::vector<ProcessorInfoImp*>& processors,
                                       const Port::StringBase& name) {
    const std::string_view wanted = name.GetView();
    const std::size_t hash = RykHwDb::HashIgnoringCase(wanted);
    Follow(processors);
    bool stale = false;
    ProcessorInfoImp* record = Lookup(processors, wanted, hash, stale);
    if (!stale) return record;
    // A record indexed by this name no longer has it: the list was changed in place.
    firstByName_.Clear();
    indexed_ = 0;
    Follow(processors);
    return Lookup(processors, wanted, hash, stale);
}

void ProcessorIndex::Follow(const std::vector<ProcessorInfoImp*>& processors) {
    if (processors.size() < indexed_) {
        firstByName_.Clear();
        indexed_ = 0;
    }
    // Sized once for a whole list; records appended later grow it geometrically.
    if (indexed_ == 0) firstByName_.Reserve(processors.size());
    for (; indexed_ < processors.size(); ++indexed_) {
        const ProcessorInfoImp* record = processors[indexed_];
        if (record != nullptr)
            firstByName_.Insert(indexed_, RykHwDb::HashIgnoringCase(record->name.GetView()));
    }
}

ProcessorInfoImp* ProcessorIndex::Lookup(const std::vector<ProcessorInfoImp*>& processors,
                                         std::string_view name, std::size_t hash, bool& stale) const {
    const std::size_t* found = firstByName_.Find(hash, [&](std::size_t place) {
        const ProcessorInfoImp* record = processors[place];
        if (record != nullptr && RykHwDb::EqualIgnoringCase(record->name.GetView(), name)) return true;
        // Indexed by a name of this hash: gone, or named otherwise since.
        stale = stale || record == nullptr ||
                Index::Tag(RykHwDb::HashIgnoringCase(record->name.GetView())) != Index::Tag(hash);
        return false;
    });
    return found != nullptr ? processors[*found] : nullptr;
}

}  // namespace detail

ProcessorInfoImp* EngineImp::FindProcessor(const Port::StringBase& name) {
    return processorIndex_->Find(processors, name);
}

}  // namespace RykDebugDialog
