#pragma once

#include <RykDebugDialog/Export.h>

namespace RykDebugDialog {

// The summary of one processor that selection hands to the caller.
class RYKDBG_API ProcessorInfo {
public:
    enum ProcessorArch : int { ARCH_ZORLIN = 0, ARCH_PPC = 1, ARCH_ARM = 2 };

    enum ProcessorType : int {
        PROC_ZORLIN = 0,
        PROC_PPC405 = 1,
        PROC_PPC440 = 2,
        PROC_CORTEXA9 = 3,
        PROC_PPC_UNKNOWN = 4
    };

    ProcessorType type = PROC_ZORLIN;
    ProcessorArch arch = ARCH_ZORLIN;
    unsigned supportedConnections = 0;
};

}  // namespace RykDebugDialog
