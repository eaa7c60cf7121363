#pragma once

// The processor family and core a connect command names by itself.

#include <Port/StringBase.h>
#include <RykDebugDialog/ProcessorInfoImp.h>
#include <RykHwDb/HwDb.h>

#include <boost/shared_ptr.hpp>
#include <string>

namespace RykDebugDialog {
namespace detail {

// Reads `command` as a command of unknown origin is read, without a design,
// so that its target gives `identity`'s family and core; false when the
// reader refuses it. Nothing but `identity` changes.
bool CommandIdentity(const Port::StringBase& command, ProcessorInfoImp& identity);

// The core `command` gives `record`, read as selecting the processor reads
// its option file, on `design`: there a "proctype" sets the core of any
// family. `record`'s own core when the reader refuses the command.
ProcessorInfo::ProcessorType CommandCore(const Port::StringBase& command,
                                         const boost::shared_ptr<RykHwDb::HwDb>& design,
                                         ProcessorInfoImp record);

// "zorlin", "ppc", "arm"; "ppc405", "ppc440", "cortexa9", "ppc" (a PowerPC of
// unstated core); a number for any other value.
std::string FamilyWord(ProcessorInfo::ProcessorArch arch);
std::string CoreWord(ProcessorInfo::ProcessorType type);

}  // namespace detail
}  // namespace RykDebugDialog
