/*
 * Prints the catalogue of cables the library knows, a table row and a JSON entry for each,
 * followed by the number of plug-in modules. The catalogue comes from the library's specification
 * table, while default port, default speed and supported frequencies are asked of an engine
 * created for this run. Counting the plug-ins needs standard output to be diverted for a moment,
 * so that step keeps a strict order of flush, redirect, call, flush and restore.
 */
#include <RykDebugDialog/RykDebugDialog.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "Documents.h"
#include "Words.h"
#include "commands/Commands.h"

namespace rykdbg {

namespace {

using RykDebugDialog::Engine;

#if defined(_WIN32)
constexpr const char* kNullDevice = "NUL";
#else
constexpr const char* kNullDevice = "/dev/null";
#endif

// The library announces the plug-in count on standard output itself; the
// tool keeps its own output (and the JSON document) clean and shows the count.
int CountPlugins() {
    std::vector<Port::StringBase> unused;
    // Text still buffered at this point would go to the null device after the switch, so both the
    // C++ and the C stream are emptied first.
    std::cout.flush();
    std::fflush(stdout);
    const int saved = ::dup(STDOUT_FILENO);
    const int sink = ::open(kNullDevice, O_WRONLY);
    // If either descriptor is missing the switch is skipped and the count is still taken, with
    // standard output left as it was.
    if (saved >= 0 && sink >= 0) ::dup2(sink, STDOUT_FILENO);
    const int count = Engine::Get3rdPartyCablesList(unused);
    // What the library printed may still sit in the C buffer; it has to leave while the null
    // device is in place, or it would appear after the restore.
    std::fflush(stdout);
    if (saved >= 0 && sink >= 0) ::dup2(saved, STDOUT_FILENO);
    if (sink >= 0) ::close(sink);
    if (saved >= 0) ::close(saved);
    return count;
}

int RunCables(Session& session) {
    Output& out = session.out;
    Engine engine;
    nlohmann::json cables = nlohmann::json::array();
    std::ostringstream header;
    header << std::left << std::setw(20) << "CABLE" << std::setw(38) << "KEYWORDS" << std::setw(7) << "PORT"
           << std::setw(10) << "SPEED"
           << "SUPPORTED FREQUENCIES";
    out.Line(header.str());
    for (unsigned i = 0; i < RykDebugDialog::CableSpecCount(); ++i) {
        const RykDebugDialog::CableSpec& spec = RykDebugDialog::CableSpecAt(i);
        const std::vector<std::string> keywords = CableKeywords(spec);
        const std::string port = Str(engine.GetDefaultCablePort(spec.type));
        const unsigned speed = engine.GetDefaultCableSpeed(spec.type);
        const std::string supported = Str(engine.GetSupportedCableSpeed(spec.type));
        // A frequency count of zero means there is no list to test against, shown as "any (not
        // tested)".
        const bool tested = spec.frequencyCount != 0;
        cables.push_back(CableSpecJson(spec, engine));
        std::string words = Joined(keywords, ", ");
        // Without a written keyword a cable can be read from a string but not written to one; the
        // "none" cable is exempt from the mark.
        if (spec.writtenKeyword == nullptr && spec.type != Engine::CABLE_NONE) words += " (read only)";
        std::ostringstream line;
        line << std::left << std::setw(20) << CableWord(spec.type) << std::setw(38)
             << (words.empty() ? "-" : words) << std::setw(7) << (port.empty() ? "-" : port) << std::setw(10)
             << speed << (tested ? supported : "any (not tested)");
        out.Line(line.str());
    }
    const int plugins = CountPlugins();
    out.Data()["cables"] = cables;
    // The JSON keeps the raw count, negative when it is unknown; only the printed line puts that
    // into words.
    out.Data()["pluginCount"] = plugins;
    out.Line("plug-in cable modules: " +
             (plugins < 0 ? std::string("unknown (no JTAG session)") : std::to_string(plugins)));
    return EXIT_DONE;
}

}  // namespace

Command AddCablesCommand(CLI::App& parent) {
    CLI::App* app = parent.add_subcommand(
        "cables", "Show the cable catalogue: keywords, default port and speed, supported frequencies");
    return {app, RunCables};
}

}  // namespace rykdbg
