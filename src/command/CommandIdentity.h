#pragma once

// The processor family and core a connect command names by itself.

#include <Port/StringBase.h>
#include <RykDebugDialog/ProcessorInfoImp.h>

#include <string>

namespace RykDebugDialog {
namespace detail {

// Reads `command` as a command of unknown origin is read, without a design,
// so that its target gives `identity`'s family and core; false when the
// reader refuses it. Nothing but `identity` changes.
bool CommandIdentity(const Port::StringBase& command, ProcessorInfoImp& identity);

// "zorlin", "ppc", "arm"; "ppc405", "ppc440", "cortexa9", "ppc" (a PowerPC of
// unstated core); a number for any other value.
std::string FamilyWord(ProcessorInfo::ProcessorArch arch);
std::string CoreWord(ProcessorInfo::ProcessorType type);

}  // namespace detail
}  // namespace RykDebugDialog
