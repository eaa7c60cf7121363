#pragma once

#include <Port/StringBase.h>
#include <RykDebugDialog/ProcessorInfo.h>
#include <RykHwDb/HwDb.h>

namespace RykDebugDialog {
namespace detail {

// The core the design gives a PowerPC processor on a JTAG controller, as the
// enumeration does: PROC_PPC405 when its kind names a 405, else PROC_PPC440.
ProcessorInfo::ProcessorType DesignPowerPcCore(const RykHwDb::HwDb& design,
                                               const Port::StringBase& processor);

}  // namespace detail
}  // namespace RykDebugDialog
