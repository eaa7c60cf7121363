#include <algorithm>
#include <iomanip>
#include <memory>
#include <sstream>

#include "DesignEngine.h"
#include "Documents.h"
#include "Printable.h"
#include "Words.h"
#include "commands/Commands.h"

namespace rykdbg {

namespace {

struct ListOptions {
    bool names = false;
};

int RunList(Session& session, const ListOptions& options) {
    Output& out = session.out;
    DesignEngine design;
    if (const int status = design.Open(session)) return status;

    // A design may list many thousands of processors: prose goes out line by
    // line, and the document is built only when it is asked for.
    const bool json = out.IsJson();
    if (!json && options.names) {
        for (const std::string& name : design.DebuggableNames()) out.Line(Printable(name));
        return EXIT_DONE;
    }

    const std::vector<RykDebugDialog::ProcessorInfoImp*>& records = design.engine.imp->processors;
    std::size_t width = 4;
    for (const RykDebugDialog::ProcessorInfoImp* record : records)
        width = std::max(width, PrintableWidth(Str(record->name)));
    const int nameWidth = static_cast<int>(width) + 2;
    if (!json) {
        std::ostringstream header;
        header << std::left << std::setw(nameWidth) << "NAME" << std::setw(8) << "FAMILY" << std::setw(13)
               << "CORE" << std::setw(5) << "CPU"
               << "CONNECTIONS";
        out.Line("design " + Printable(session.DesignName()));
        out.Line(header.str());
    }

    nlohmann::json processors = nlohmann::json::array();
    for (const RykDebugDialog::ProcessorInfoImp* record : records) {
        const std::string name = Str(record->name);
        if (json) {
            processors.push_back(ProcessorJson(*record));
            continue;
        }
        std::ostringstream line;
        // The name is padded by the columns it takes, not by its bytes.
        line << std::left << Printable(name) << std::string(width + 2 - PrintableWidth(name), ' ')
             << std::setw(8) << FamilyWord(record->arch) << std::setw(13) << CoreWord(record->type)
             << std::setw(5) << static_cast<int>(record->cpuNr)
             << Joined(ConnectionWords(record->supportedConnections), " ");
        out.Line(line.str());
    }

    // Processor instances without a record; the library says why.
    nlohmann::json others = nlohmann::json::array();
    for (const DesignEngine::NotDebuggable& other : design.NotDebuggableProcessors()) {
        if (json) {
            others.push_back(NotDebuggableJson(other.name, other.kind, other.reason));
        } else {
            out.Line("not debuggable: " + Printable(other.name) + " (" + Printable(other.kind) +
                     "): " + Printable(other.reason));
        }
    }
    if (json) {
        out.Data()["processors"] = std::move(processors);
        out.Data()["notDebuggable"] = std::move(others);
    }
    return EXIT_DONE;
}

}  // namespace

Command AddListCommand(CLI::App& parent) {
    auto options = std::make_shared<ListOptions>();
    CLI::App* app = parent.add_subcommand(
        "list",
        "List the design's debuggable processors (family, core, CPU number, supported connections) "
        "and the processor instances that cannot be debugged");
    app->add_flag("--names", options->names,
                  "Only the debuggable processors' names, one a line (for scripts)");
    return {app, [options](Session& session) { return RunList(session, *options); }};
}

}  // namespace rykdbg
