#pragma once

#include <RykDebugDialog/EngineImp.h>

namespace RykDebugDialog {
namespace detail {

constexpr const char* kNoProcessorSelected = "No processor selected";

// The current record for a setter; without one the refusal text is set and
// null returned, so the setter answers 1.
inline ProcessorInfoImp* CurrentForSetter(EngineImp& store) {
    if (store.current == nullptr) store.errorStr = kNoProcessorSelected;
    return store.current;
}

}  // namespace detail
}  // namespace RykDebugDialog
