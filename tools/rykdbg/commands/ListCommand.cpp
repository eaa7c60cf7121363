#include <algorithm>
#include <iomanip>
#include <sstream>
#include <unordered_set>

#include "DesignEngine.h"
#include "Words.h"
#include "commands/Commands.h"

namespace rykdbg {

namespace {

std::string Joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
    return text;
}

int RunList(Session& session) {
    Output& out = session.out;
    DesignEngine design;
    if (const int status = design.Open(session)) return status;

    const std::vector<RykDebugDialog::ProcessorInfoImp*>& records = design.engine.imp->processors;
    std::size_t width = 4;
    for (const RykDebugDialog::ProcessorInfoImp* record : records)
        width = std::max<std::size_t>(width, record->name.GetLength());

    out.Line("design " + session.DesignName());
    std::ostringstream header;
    header << std::left << std::setw(static_cast<int>(width) + 2) << "NAME" << std::setw(8) << "FAMILY"
           << std::setw(13) << "CORE" << std::setw(5) << "CPU"
           << "CONNECTIONS";
    out.Line(header.str());

    nlohmann::json processors = nlohmann::json::array();
    std::unordered_set<std::string> debuggable;
    for (const RykDebugDialog::ProcessorInfoImp* record : records) {
        const std::string name = Str(record->name);
        debuggable.insert(name);
        const std::vector<std::string> connections = ConnectionWords(record->supportedConnections);
        processors.push_back({{"name", name},
                              {"family", FamilyWord(record->arch)},
                              {"core", CoreWord(record->type)},
                              {"cpuNr", record->cpuNr},
                              {"connections", connections},
                              {"supportedConnections", record->supportedConnections}});
        std::ostringstream line;
        line << std::left << std::setw(static_cast<int>(width) + 2) << name << std::setw(8)
             << FamilyWord(record->arch) << std::setw(13) << CoreWord(record->type) << std::setw(5)
             << static_cast<int>(record->cpuNr) << Joined(connections);
        out.Line(line.str());
    }

    // Processor instances without a record; the library says why.
    nlohmann::json others = nlohmann::json::array();
    for (const Port::StringBase& name : design.processorNames) {
        if (debuggable.count(Str(name)) != 0) continue;
        design.engine.GetProcessorNr(name);
        const std::string reason = WithoutTrailingNewline(design.ErrorText());
        const std::string kind = Str(design.Design().GetProcessorKind(name));
        others.push_back({{"name", Str(name)}, {"kind", kind}, {"reason", reason}});
        out.Line("not debuggable: " + Str(name) + " (" + kind + "): " + reason);
    }
    out.Data()["processors"] = processors;
    out.Data()["notDebuggable"] = others;
    return EXIT_DONE;
}

}  // namespace

Command AddListCommand(CLI::App& parent) {
    CLI::App* app = parent.add_subcommand(
        "list",
        "List the design's debuggable processors (family, core, CPU number, supported connections) "
        "and the processor instances that cannot be debugged");
    return {app, RunList};
}

}  // namespace rykdbg
