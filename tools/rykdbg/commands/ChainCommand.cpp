#include <RykDebugDialog/RykDebugDialog.h>

#include <memory>

#include "Arguments.h"
#include "ChainRecords.h"
#include "Documents.h"
#include "FrequencyCheck.h"
#include "Settings.h"
#include "Words.h"
#include "commands/Commands.h"

namespace rykdbg {

namespace {

using RykDebugDialog::Engine;

struct ChainOptions {
    CLI::App* parse = nullptr;
    CLI::App* generate = nullptr;
    std::string text;
    CableArguments cable;
    bool strict = false;
};

// The library's reader gives no reason for a refused cable string; running it
// once more on a scratch engine recovers the reason.
std::string RefusalReason(const std::string& text) {
    RykDebugDialog::ProcessorInfoImp record;
    RykDebugDialog::Engine scratch;
    scratch.imp->current = &record;
    scratch.imp->EngineImpInit();
    Port::StringBase input(text.c_str());
    RykDebugDialog::JvdOption_Parser::ReadJtagCableOptions(input, *scratch.imp);
    Port::StringBase reason;
    scratch.GetErrorStr(reason);
    scratch.imp->current = nullptr;
    return Str(reason);
}

int RunChainParse(Session& session, ChainOptions& options) {
    std::vector<std::string> words = options.parse->remaining();
    if (!words.empty() && words.front() == "--") words.erase(words.begin());
    if (words.empty()) return session.out.Usage("chain parse: the cable string TEXT is required");
    for (const std::string& word : words) options.text += (options.text.empty() ? "" : " ") + word;
    RykDebugDialog::CableOption cable;
    std::vector<RykDebugDialog::JtagOption*> chain;
    int cpuJtag = 0;
    signed char debugDevice = 0;
    ChainRecords records;
    const int result = Engine::ParseJtagCableInfo(options.text.c_str(), cable, chain, cpuJtag, debugDevice);
    if (result != 0) {
        session.out.MuteMessages(true);
        const std::string reason = RefusalReason(options.text);
        session.out.MuteMessages(false);
        return session.out.Refuse("ParseJtagCableInfo", result, reason,
                                  "the library refused the cable string");
    }
    records.Adopt(chain);
    Output& out = session.out;
    out.Data()["cable"] = CableJson(cable);
    out.Data()["jtagChain"] = ChainJson(chain);
    out.Data()["cpuJtag"] = cpuJtag != 0;
    out.Data()["debugDevice"] = debugDevice;
    out.Line("cable type        " + CableWord(cable.cableType));
    out.Line("cable frequency   " + std::to_string(cable.speed) + " Hz");
    out.Line("cable port        " + Str(cable.port));
    if (!cable.esn.IsEmpty()) out.Line("cable ESN         " + Str(cable.esn));
    if (!cable.svfFile.IsEmpty()) out.Line("SVF file          " + Str(cable.svfFile));
    if (!cable.moduleName.IsEmpty()) out.Line("plug-in module    " + Str(cable.moduleName));
    if (!cable.moduleArgs.IsEmpty()) out.Line("module arguments  " + Str(cable.moduleArgs));
    out.Line("JTAG chain        " + (chain.empty() ? std::string("empty") : ChainText(chain)));
    out.Line("CPU JTAG          " + std::string(cpuJtag != 0 ? "on" : "off"));
    out.Line("debug device      " + std::to_string(debugDevice));
    return EXIT_DONE;
}

int RunChainGenerate(Session& session, const ChainOptions& options) {
    const CableArguments& given = options.cable;
    RykDebugDialog::CableOption cable;
    cable.CableOptionInit(CableValue(given.type));
    if (!given.frequency.empty()) cable.speed = NumberValue(given.frequency);
    if (!given.port.empty()) cable.port = given.port.c_str();
    if (!given.esn.empty()) cable.esn = given.esn.c_str();
    if (!given.module.empty()) cable.moduleName = given.module.c_str();
    std::string args;
    for (const std::string& arg : given.moduleArgs) args += (args.empty() ? "" : ";") + arg;
    cable.moduleArgs = args.c_str();

    ChainRecords records;
    std::vector<RykDebugDialog::JtagOption*> chain;
    if (const int status = ChainValue(given.devices, records, session.out, chain)) return status;
    const signed char debugDevice =
        static_cast<signed char>(given.debugDevice.empty() ? 0 : NumberValue(given.debugDevice));

    Engine catalogue;
    if (cable.cableType != Engine::CABLE_NONE) {
        if (const int status =
                CheckFrequency(session.out, catalogue, cable.cableType, cable.speed, options.strict))
            return status;
    }
    Port::StringBase out;
    const int result = Engine::GenerateJtagCableCmdString(out, cable, chain, debugDevice);
    if (result != 0)
        return session.out.Refuse(
            "GenerateJtagCableCmdString", result, "",
            "the library cannot write a cable string for the " + CableWord(cable.cableType) + " cable");
    session.out.Data()["cableString"] = Str(out);
    session.out.Line(Str(out));
    return EXIT_DONE;
}

}  // namespace

Command AddChainCommand(CLI::App& parent) {
    auto o = std::make_shared<ChainOptions>();
    CLI::App* app =
        parent.add_subcommand("chain", "Cable and JTAG chain strings on their own, without a design");
    app->require_subcommand(1);

    // The text begins with a dash, so everything after "parse" is taken as it is.
    o->parse = app->add_subcommand(
        "parse",
        "Read a cable and JTAG option string and show what it gives, e.g. rykdbg chain "
        "parse \"-cable type tolvan_parallel3 port LPT1 frequency 200000\" (global options go before "
        "`chain`: everything after `parse` is the text)");
    o->parse->prefix_command();
    o->parse->fallthrough(false);

    o->generate = app->add_subcommand("generate", "Write a cable and JTAG option string");
    CLI::App* g = o->generate;
    o->cable.type = "none";  // no cable unless --cable names one
    AddCableOptions(*g, o->cable,
                    {"Cable type (see `rykdbg cables`)", "Cable frequency in Hz (default: the cable's)",
                     "Cable port (default: the cable's)"});
    g->add_flag("--strict", o->strict, "Refuse a frequency the cable does not support");

    return {app, [o](Session& session) {
                session.out.Data()["subcommand"] =
                    std::string("chain ") + (o->parse->parsed() ? "parse" : "generate");
                return o->parse->parsed() ? RunChainParse(session, *o) : RunChainGenerate(session, *o);
            }};
}

}  // namespace rykdbg
