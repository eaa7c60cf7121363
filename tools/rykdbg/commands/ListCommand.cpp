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
    std::string subcommand;  // --for: only the processors it works on
};

// Whether the debug address map, and so `addrmap`, applies to the selected processor.
bool DebugAddressMapApplies(RykDebugDialog::Engine& engine) {
    unsigned base = 0;
    return engine.GetDebugAddressMap(base) != RykDebugDialog::Engine::RET_NOT_APPLICABLE;
}

// The subcommands that work on some processors only, and which ones, as the
// library says with each one's option file read; every other works on all.
struct ProcessorFilter {
    const char* subcommand;
    bool (*applies)(RykDebugDialog::Engine&);
};
const ProcessorFilter kProcessorFilters[] = {{"addrmap", DebugAddressMapApplies}};

// The processors `subcommand` works on, in the library's order.
std::vector<RykDebugDialog::ProcessorInfoImp*> ProcessorsFor(DesignEngine& design,
                                                             const std::string& subcommand) {
    std::vector<RykDebugDialog::ProcessorInfoImp*> records = design.engine.imp->processors;
    for (const ProcessorFilter& filter : kProcessorFilters) {
        if (subcommand != filter.subcommand) continue;
        std::vector<RykDebugDialog::ProcessorInfoImp*> kept;
        for (RykDebugDialog::ProcessorInfoImp* record : records) {
            DesignEngine::OptionFileReading reading;
            design.SelectAndRead(Str(record->name), reading);
            if (filter.applies(design.engine)) kept.push_back(record);
        }
        return kept;
    }
    return records;
}

int RunList(Session& session, const ListOptions& options) {
    Output& out = session.out;
    DesignEngine design;
    if (const int status = design.Open(session)) return status;

    // A design may list many thousands of processors: prose goes out line by
    // line, and the document is built only when it is asked for.
    const bool json = out.IsJson();
    const std::vector<RykDebugDialog::ProcessorInfoImp*> records = ProcessorsFor(design, options.subcommand);
    if (!json && options.names) {
        for (const RykDebugDialog::ProcessorInfoImp* record : records) out.Line(Printable(Str(record->name)));
        return EXIT_DONE;
    }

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
    app->add_option("--for", options->subcommand,
                    "Only the processors that SUBCOMMAND works on (addrmap: those whose debug address map "
                    "applies)")
        ->type_name("SUBCOMMAND")
        ->check(CLI::Validator(
            [&parent](std::string& name) {
                for (const CLI::App* sub : parent.get_subcommands([](const CLI::App*) { return true; })) {
                    if (sub->get_name() == name) return std::string();
                }
                return "\"" + name + "\" is not a subcommand";
            },
            ""));
    return {app, [options](Session& session) { return RunList(session, *options); }};
}

}  // namespace rykdbg
