/*
 * Reads and writes cable and JTAG chain strings without opening a design. Parsing joins the words
 * left over after the subcommand, lets the library read them and prints what they give. Generating
 * goes the other way: it builds a cable and a chain from options, has the library write the string
 * and read it back, and prints it only if the outcome is acceptable under the strict and force
 * flags. Both use one options object that the parser fills, and chain detection is hooked in as a
 * third subcommand.
 */
#include <RykDebugDialog/RykDebugDialog.h>

#include <memory>
#include <sstream>

#include "Arguments.h"
#include "ChainRecords.h"
#include "Documents.h"
#include "Printable.h"
#include "Words.h"
#include "commands/Commands.h"

namespace rykdbg {

namespace {

using RykDebugDialog::Engine;
using RykDebugDialog::ReadBackCheck;

// The parser tree owns the two App pointers. RunChainParse fills text itself, from the leftover
// words; cable, strict and force belong to generate.
struct ChainOptions {
    CLI::App* parse = nullptr;
    CLI::App* generate = nullptr;
    std::string text;
    CableArguments cable;
    bool strict = false;
    bool force = false;
};

// The help of `chain parse`: its text is every word after it, not an option
// of the parser, so the help names it by hand.
class TextHelp : public CLI::Formatter {
public:
    std::string make_usage(const CLI::App* app, std::string name) const override {
        std::string usage = CLI::Formatter::make_usage(app, std::move(name));
        // Inserts behind the last character that is not a newline, so the line breaks at the end
        // stay at the end: in "Usage: x" plus a newline the last such character is at 7 and the
        // text goes in at 8.
        usage.insert(usage.find_last_not_of('\n') + 1, " TEXT...");
        return usage;
    }
    // No positional is registered with the parser, so the inherited version would have nothing to
    // list; this one writes the section itself in the same column layout.
    std::string make_positionals(const CLI::App*) const override {
        std::ostringstream help;
        help << "\nPositionals:\n";
        CLI::detail::format_help(help, "TEXT ...", "The cable and JTAG option string: every word after parse",
                                 get_column_width());
        return help.str();
    }
};

int RunChainParse(Session& session, ChainOptions& options) {
    std::vector<std::string> words = options.parse->remaining();
    // Only a leading "--" is dropped, as it merely ends the options; a later one stays part of the
    // text.
    if (!words.empty() && words.front() == "--") words.erase(words.begin());
    if (words.empty()) return session.out.Usage("chain parse: the cable string TEXT is required");
    // The shell has already split the text into words, so they are joined with single spaces
    // again; a string passed in quotes arrives as one word and is unchanged.
    options.text = Joined(words, " ");

    // The stand-alone service gives what a caller without an engine gets from
    // the string, the debug device of an FPGA in the chain included.
    RykDebugDialog::CableOption cable;
    std::vector<RykDebugDialog::JtagOption*> chain;
    int cpuJtag = 0;
    signed char debugDevice = 0;
    RykDebugDialog::ReadStop stop;
    Port::StringBase errorText;
    ChainRecords records;
    const int result =
        Engine::ParseJtagCableInfo(options.text.c_str(), cable, chain, cpuJtag, debugDevice, stop, errorText);
    // On a refusal nothing read so far is shown; the place where the reader stopped and its
    // message go into the error instead.
    if (result != 0)
        return session.out.RefuseRead("ParseJtagCableInfo", result, stop,
                                      "the library refused the cable string", Str(errorText));
    records.Adopt(chain);
    Output& out = session.out;
    out.Data()["cable"] = CableJson(cable);
    out.Data()["jtagChain"] = ChainJson(chain);
    out.Data()["cpuJtag"] = cpuJtag != 0;
    out.Data()["debugDevice"] = debugDevice;
    out.Line("cable type        " + CableWord(cable.cableType));
    out.Line("cable frequency   " + std::to_string(cable.speed) + " Hz");
    out.Line("cable port        " + Printable(Str(cable.port)));
    // The fields from here to the module arguments are printed only when set, while the JSON above
    // gets the cable whatever it holds.
    if (!cable.esn.IsEmpty()) out.Line("cable ESN         " + Printable(Str(cable.esn)));
    if (!cable.svfFile.IsEmpty()) out.Line("SVF file          " + Printable(Str(cable.svfFile)));
    if (!cable.moduleName.IsEmpty()) out.Line("plug-in module    " + Printable(Str(cable.moduleName)));
    if (!cable.moduleArgs.IsEmpty()) out.Line("module arguments  " + Printable(Str(cable.moduleArgs)));
    out.Line("JTAG chain        " + (chain.empty() ? std::string("empty") : Printable(ChainText(chain))));
    out.Line("CPU JTAG          " + std::string(cpuJtag != 0 ? "on" : "off"));
    // std::to_string promotes the signed char to int, so device 1 prints as the digit 1 and not as
    // a control character.
    out.Line("debug device      " + std::to_string(debugDevice));
    return EXIT_DONE;
}

// Builds the cable, then the chain, then asks the library to write and re-read the string. Each
// step returns at its first refusal, so the string is printed only when the last check has been
// passed.
int RunChainGenerate(Session& session, const ChainOptions& options) {
    const CableArguments& given = options.cable;
    const Engine::CableType type = CableValue(given.type);
    RykDebugDialog::CableOption cable;
    // Has to come before the options are applied: the speed and port it leaves in the cable stand
    // in for whichever of --frequency and --port is not given.
    cable.CableOptionInit(type);
    Port::StringBase errorText;
    // The setter takes frequency and port together. With only --frequency 625k the port is taken
    // from the initialised cable, and with neither option the call is left out.
    if (type != Engine::CABLE_PLUGIN && (!given.frequency.empty() || !given.port.empty()))
        Engine::SetTolvanCableOptions(cable, type,
                                      given.frequency.empty() ? cable.speed : FrequencyValue(given.frequency),
                                      given.port.empty() ? cable.port : Port::StringBase(given.port.c_str()));
    if (!given.esn.empty() && Engine::SetCableESN(cable, given.esn.c_str(), errorText) != 0)
        return session.out.Refuse("SetCableESN", 1, Str(errorText), "cable ESN refused");
    // The module arguments travel as one text joined with semicolons: a=1 and b=2 become
    // "a=1;b=2".
    if (type == Engine::CABLE_PLUGIN &&
        Engine::SetPluginCable(cable, given.module.c_str(), Joined(given.moduleArgs, ";").c_str(),
                               errorText) != 0)
        return session.out.Refuse("SetPluginCable", 1, Str(errorText), "plug-in cable options refused");

    ChainRecords records;
    std::vector<RykDebugDialog::JtagOption*> chain;
    if (const int status = ChainValue(given.devices, records, session.out, chain)) return status;
    // No --debug-device means 0. The cast narrows to signed char, so only values from -128 to 127
    // come through unchanged.
    const signed char debugDevice =
        static_cast<signed char>(given.debugDevice.empty() ? 0 : IntegerValue(given.debugDevice));

    ReadBackCheck check;
    RykDebugDialog::CheckCableReadBack(cable, chain, debugDevice, check);
    // Tested first because without a generated string there is nothing to show or compare.
    if (check.result == ReadBackCheck::NOT_GENERATED)
        return session.out.Refuse(
            "GenerateJtagCableCmdString", 1, "",
            "the library cannot write a cable string for the " + CableWord(cable.cableType) + " cable");
    const std::string text = Str(check.command);
    // String and read-back are put into the JSON data before they are judged, so this does not
    // depend on the verdict below.
    session.out.Data()["cableString"] = text;
    session.out.Data()["readBack"] = ReadBackJson(check);
    // A string the library refuses, or finds problems in (a frequency the
    // cable does not run at before a chain or a debug device), cannot work:
    // refused unless forced, and always with --strict. A refused one forced
    // through is not judged again.
    const bool refuse = options.strict || !options.force;
    // The hint about --force is left out under --strict, where adding that flag would change
    // nothing.
    const char* const notGenerated = options.strict ? "" : "; not generated (--force generates it anyway)";
    if (check.result == ReadBackCheck::REFUSED) {
        const std::string context = "the library refuses this cable string when it reads it back";
        if (refuse)
            return session.out.RefuseRead("CheckCableReadBack", check.result, check.stop, context, "",
                                          notGenerated);
        session.out.WarnRead(context, check.stop, "", "");
    } else {
        std::vector<RykDebugDialog::ConfigurationProblem> problems;
        RykDebugDialog::CheckCableConfiguration(cable, chain, debugDevice, problems);
        for (const RykDebugDialog::ConfigurationProblem& problem : problems)
            session.out.Warn(Str(problem.reason));
        // The problems have been listed as warnings by now, so the refusal itself gives just their
        // number.
        if (!problems.empty() && refuse)
            return session.out.Reject("the cable string cannot work (" + ProblemCount(problems.size()) + ")" +
                                      notGenerated);
    }
    for (const RykDebugDialog::ReadBackDifference& difference : check.differences) {
        const std::string warning = "the cable string does not keep the " + Str(difference.setting) + " (" +
                                    Str(difference.written) + "; reading it back gives " +
                                    Str(difference.readBack) + ")";
        // --strict stops at the first difference and the string is not printed. Otherwise each
        // difference is a warning and the string still follows; --force plays no part in this
        // loop.
        if (options.strict) return session.out.Refuse("CheckCableReadBack", check.result, "", warning);
        session.out.Warn(warning);
    }
    session.out.Line(text);
    return EXIT_DONE;
}

}  // namespace

Command AddChainCommand(CLI::App& parent) {
    auto o = std::make_shared<ChainOptions>();
    CLI::App* app =
        parent.add_subcommand("chain", "Cable and JTAG chain strings on their own, without a design");
    // Exactly one subcommand must be given, which lets the function returned below take "neither
    // detect nor parse" to mean generate.
    app->require_subcommand(1);

    // The text begins with a dash, so everything after "parse" is taken as it is.
    o->parse =
        app->add_subcommand("parse",
                            "Read a cable and JTAG option string and show what it gives, e.g. rykdbg chain "
                            "parse \"-cable type tolvan_parallel3 port LPT1 frequency 200000\" (global "
                            "options go before `chain`: everything after `parse` is the text)");
    // Makes the parser stop at the first word it does not know and leave the rest in remaining(),
    // where RunChainParse picks it up.
    o->parse->prefix_command();
    o->parse->formatter(std::make_shared<TextHelp>());
    // Keeps words that this subcommand does not know from being offered to the parent parser,
    // which could take them for its own options.
    o->parse->fallthrough(false);

    o->generate = app->add_subcommand("generate", "Write a cable and JTAG option string, and read it back");
    CLI::App* g = o->generate;
    // RunChainGenerate converts the type without testing for an empty one, so there has to be a
    // word here.
    o->cable.type = "none";  // no cable unless --cable names one
    AddCableOptions(*g, o->cable,
                    {"Cable type (see `rykdbg cables`)",
                     "Cable frequency in Hz, e.g. 200000, 625k, 1.5M (default: the cable's)",
                     "Cable port (default: the cable's)"});
    g->add_flag("--force", o->force,
                "Print a string that the library refuses when it reads it back (an unsupported frequency at "
                "its end) or that the library finds cannot work, with a warning");
    g->add_flag("--strict", o->strict,
                "Refuse a string that reads back otherwise (a port beside an ESN), and one that the library "
                "refuses or finds cannot work even with --force");

    const Command detect = AddChainDetectCommand(*app);
    // Both captures are copies: the shared pointer keeps the options alive after this function
    // returns, and detect carries its own run function along.
    return {app, [o, detect](Session& session) {
                if (detect.app->parsed()) return detect.run(session);
                return o->parse->parsed() ? RunChainParse(session, *o) : RunChainGenerate(session, *o);
            }};
}

}  // namespace rykdbg
