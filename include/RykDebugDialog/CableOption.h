#pragma once

#include <Port/StringBase.h>
#include <RykDebugDialog/Engine.h>
#include <RykDebugDialog/Export.h>

namespace RykDebugDialog {

// The JTAG cable settings of a store.
class RYKDBG_API CableOption {
public:
    CableOption();
    CableOption(const CableOption&) = default;
    CableOption& operator=(const CableOption&) = default;

    // Takes `type` with its default speed and port; empties the other texts.
    void CableOptionInit(Engine::CableType type);

    Engine::CableType cableType;
    unsigned speed;
    Port::StringBase port;
    Port::StringBase esn;
    Port::StringBase svfFile;
    Port::StringBase moduleName;
    Port::StringBase moduleArgs;
};

}  // namespace RykDebugDialog
