#include "command/CommandIdentity.h"

#include <RykDebugDialog/Engine.h>
#include <RykDebugDialog/EngineImp.h>
#include <RykDebugDialog/JvdOption_Parser.h>

#include <cstddef>

namespace RykDebugDialog {
namespace detail {
namespace {

const char* const kFamilyWords[] = {"zorlin", "ppc", "arm"};
const char* const kCoreWords[] = {"zorlin", "ppc405", "ppc440", "cortexa9", "ppc"};

template <std::size_t N>
std::string Word(const char* const (&words)[N], int value) {
    if (value >= 0 && static_cast<std::size_t>(value) < N) return words[value];
    return std::to_string(value);
}

}  // namespace

bool CommandIdentity(const Port::StringBase& command, ProcessorInfoImp& identity) {
    Engine scratch;
    scratch.imp->current = &identity;
    scratch.imp->EngineImpInit();
    const int read = JvdOption_Parser::ReadJvdCommand(command, *scratch.imp);
    scratch.imp->current = nullptr;
    return read == 0;
}

ProcessorInfo::ProcessorType CommandCore(const Port::StringBase& command,
                                         const boost::shared_ptr<RykHwDb::HwDb>& design,
                                         ProcessorInfoImp record) {
    const ProcessorInfo::ProcessorType own = record.type;
    Engine scratch;
    scratch.imp->hwDb = design;
    scratch.imp->current = &record;
    scratch.imp->EngineImpInit();
    const int read = JvdOption_Parser::ReadJvdCommand(command, *scratch.imp);
    scratch.imp->current = nullptr;
    return read == 0 ? record.type : own;
}

std::string FamilyWord(ProcessorInfo::ProcessorArch arch) { return Word(kFamilyWords, arch); }
std::string CoreWord(ProcessorInfo::ProcessorType type) { return Word(kCoreWords, type); }

}  // namespace detail
}  // namespace RykDebugDialog
