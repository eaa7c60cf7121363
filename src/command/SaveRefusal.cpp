#include "command/SaveRefusal.h"

#include <Port/File.h>

#include <cstring>

#include "command/WrittenForm.h"
#include "engine/SettingWords.h"

namespace RykDebugDialog {
namespace detail {

namespace {

constexpr const char* kLineBreakInCommand = "Setting holds a line break";
constexpr const char* kCommandTooLong = "Command is longer than an option file line may be";

}  // namespace

std::string SaveRefusal(const EngineImp& engine, const Port::StringBase& command) {
    // The file holds one line: a command with a line break would read back as
    // other settings.
    if (std::strpbrk(command.GetString(), "\r\n") != nullptr) return kLineBreakInCommand;
    // A line the reader would refuse or read otherwise is not saved either.
    std::string unwritable = UnwritableWord(engine);
    if (unwritable.empty() && command.GetLength() > Port::Stream::LINE_LIMIT) unwritable = kCommandTooLong;
    return unwritable;
}

std::string ReaderRefusal(const EngineImp& engine) {
    if (const char* empty = EmptyWrittenValue(engine)) return std::string(empty) + " " + WordProblem("");
    const CableOption* cable = WrittenCable(engine);
    if (cable != nullptr && cable->cableType == Engine::CABLE_PLUGIN) {
        std::string problem = ModuleArgProblem("Plug-in module argument", *cable);
        if (!problem.empty()) return problem;
    }
    return engine.current != nullptr ? CpuNumberProblem(*engine.current) : std::string();
}

}  // namespace detail
}  // namespace RykDebugDialog
