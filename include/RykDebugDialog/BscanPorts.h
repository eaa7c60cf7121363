#pragma once

#include <RykDebugDialog/Export.h>

#include <cstddef>

namespace RykDebugDialog {

// A boundary-scan USER port of the debug module and the code a record's
// bscanPort holds for it.
struct BscanPort {
    const char* keyword;  // as the command names it: "USER1"
    int code;
};

// USER1 to USER4, in their order: the only codes SetBscanPort takes.
RYKDBG_API extern const BscanPort kBscanPorts[];
RYKDBG_API extern const std::size_t kBscanPortCount;

// The entry of `code`; null for a code that names no port.
RYKDBG_API const BscanPort* FindBscanPort(int code);

}  // namespace RykDebugDialog
