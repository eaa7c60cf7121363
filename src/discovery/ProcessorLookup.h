#pragma once

#include <Port/StringBase.h>
#include <RykDebugDialog/ProcessorInfoImp.h>

#include <string>
#include <vector>

namespace RykDebugDialog {
namespace detail {

// Processor names compare without regard to letter case (ASCII), like
// Port::COMPARE_NOCASE; this is the key under which a name is hashed.
inline std::string ProcessorNameKey(const Port::StringBase& name) {
    std::string key(name.GetString(), name.GetLength());
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return key;
}

// The first record with that name, or null.
inline ProcessorInfoImp* FindProcessorByName(const std::vector<ProcessorInfoImp*>& processors,
                                             const Port::StringBase& name) {
    for (ProcessorInfoImp* record : processors) {
        if (record->name.Compare(name, Port::COMPARE_NOCASE) == 0) return record;
    }
    return nullptr;
}

}  // namespace detail
}  // namespace RykDebugDialog
