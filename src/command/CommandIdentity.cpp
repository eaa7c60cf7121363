/*
 * Finds out which processor a connect command names by running the ordinary command reader on a
 * throwaway engine, so that the caller's engine is not involved. The reader writes into a record
 * lent to that engine for the call, and the family and core are then taken from the record. The
 * word functions turn these values into text.
 */
#include "command/CommandIdentity.h"

#include <RykDebugDialog/Engine.h>
#include <RykDebugDialog/EngineImp.h>
#include <RykDebugDialog/JvdOption_Parser.h>

#include <cstddef>

namespace RykDebugDialog {
namespace detail {
namespace {

// Both tables are indexed by the enumerators' values, so their order must follow the enums.
const char* const kFamilyWords[] = {"zorlin", "ppc", "arm"};
const char* const kCoreWords[] = {"zorlin", "ppc405", "ppc440", "cortexa9", "ppc"};

template <std::size_t N>
std::string Word(const char* const (&words)[N], int value) {
    // A negative value is ruled out before the cast, which would turn it into a huge index.
    if (value >= 0 && static_cast<std::size_t>(value) < N) return words[value];
    return std::to_string(value);
}

// Reads `command` into `record` on a scratch engine attached to `design`
// (none: no design); true when the reader takes it.
bool ReadIntoRecord(const Port::StringBase& command, const boost::shared_ptr<RykHwDb::HwDb>& design,
                    ProcessorInfoImp& record) {
    Engine scratch;
    scratch.imp->hwDb = design;
    // The record is only lent: it is set before the reader runs, which refuses an engine without
    // one, and taken back before the scratch engine is destroyed.
    scratch.imp->current = &record;
    scratch.imp->EngineImpInit();
    const int read = JvdOption_Parser::ReadJvdCommand(command, *scratch.imp);
    scratch.imp->current = nullptr;
    return read == 0;
}

}  // namespace

// A refused command can leave `identity` partly changed, since the reader stores settings as it
// meets them; the command itself is kept in its lastCommand.
bool CommandIdentity(const Port::StringBase& command, ProcessorInfoImp& identity) {
    return ReadIntoRecord(command, nullptr, identity);
}

ProcessorInfo::ProcessorType CommandCore(const Port::StringBase& command,
                                         const boost::shared_ptr<RykHwDb::HwDb>& design,
                                         ProcessorInfoImp record) {
    // Saved first, because a command refused halfway may already have changed the core. `record`
    // is a copy, so the caller's own stays as it was.
    const ProcessorInfo::ProcessorType own = record.type;
    return ReadIntoRecord(command, design, record) ? record.type : own;
}

std::string FamilyWord(ProcessorInfo::ProcessorArch arch) { return Word(kFamilyWords, arch); }
std::string CoreWord(ProcessorInfo::ProcessorType type) { return Word(kCoreWords, type); }

}  // namespace detail
}  // namespace RykDebugDialog
