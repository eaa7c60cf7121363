/*
 * A copyable record of plain values; EngineImp chains hold pointers to such objects, so a copy
 * stands apart from the chain and its ownership.
 */
#pragma once

#include <Port/StringBase.h>
#include <RykDebugDialog/Export.h>

namespace RykDebugDialog {

// One device of the JTAG chain.
class RYKDBG_API JtagOption {
public:
    JtagOption();
    JtagOption(const JtagOption&) = default;
    JtagOption& operator=(const JtagOption&) = default;

    Port::StringBase partName;
    unsigned idcode;
    signed char irLength;
    signed char deviceNr;
    unsigned char isFpga;
    unsigned char hardPpc;
    unsigned char nPpc;
};

}  // namespace RykDebugDialog
