/*
 * Applies the given settings to one processor of a design, has the library write the connect
 * command and read it back, then prints it and, on request, saves it to the option file. One run
 * object holds the design and goes through fixed steps: open, select, apply, check, judge, then
 * print or save; a non-zero status from any of these ends the run. Warnings name the option behind
 * a problem, found through a table that ties options to engine settings and read-back names. What
 * --strict and --force change is decided in the judging steps and before saving.
 */
#include <algorithm>
#include <filesystem>
#include <memory>

#include "Arguments.h"
#include "ChainDetection.h"
#include "DesignEngine.h"
#include "Documents.h"
#include "Settings.h"
#include "Words.h"
#include "commands/Commands.h"

namespace rykdbg {

namespace {

using RykDebugDialog::Engine;
using RykDebugDialog::ReadBackCheck;

// An empty string or list means the option was not given, and the processor keeps what its option
// file or the library set.
struct GenerateOptions {
    // Asked by Given() whether an option was on the command line, which a bool such as cpuJtag
    // cannot tell by itself.
    CLI::App* app = nullptr;
    std::string processor;
    std::string connection;
    std::string stub;
    std::string stubPort;
    std::string baud;
    std::string timeout;
    CableArguments cable;
    bool detectChain = false;
    ChainDetectArguments detect;
    std::string bscan;
    bool cpuJtag = false;
    std::string rom;
    std::string debugMap;
    std::vector<std::string> windows;
    std::string icf;
    std::string ipcAddress;
    std::string vpConfig;
    bool save = false;
    bool strict = false;
    bool force = false;
};

// The setting each option changes: its key among the settings (whose getter
// tells whether it applies) and its names in the library's read-back check.
struct OptionSetting {
    // Spelled exactly as registered with the parser: CLI11 throws when asked to count an option it
    // does not know.
    const char* option;
    // Looked up among the settings ReadSettings returns; a key that is not found there gives no
    // warning about applicability.
    const char* settingKey;
    // Compared letter for letter with the setting names in the library's checks. A name that does
    // not match costs the warning its option prefix, not the warning itself.
    std::vector<const char*> readBackNames;
};

// The order counts, as OptionOf returns the first given option whose names match. A difference in
// "debug address map" is put down to --debug-map when that was given, and to --window when only
// windows were. A row may answer for several names, as --ipc-port does for host and port.
const OptionSetting kOptionSettings[] = {
    {"--stub", "stubType", {"stub type"}},
    {"--stub-port", "stubSerialPort", {"stub serial port"}},
    {"--baud", "stubBaudRate", {"stub baud rate"}},
    {"--timeout", "stubTimeout", {"stub time-out"}},
    {"--cable", "cableType", {"cable type"}},
    {"--frequency", "cableFrequency", {"cable frequency"}},
    {"--port", "cablePort", {"cable port"}},
    {"--esn", "cableEsn", {"cable ESN"}},
    {"--module", "pluginCableOptions", {"plug-in cable options"}},
    {"--module-arg", "pluginCableOptions", {"plug-in cable options"}},
    {"--bscan", "bscanPort", {"boundary-scan port"}},
    {"--cpu-jtag", "cpuJtag", {"CPU JTAG"}},
    {"--jtag-device", "jtagChain", {"JTAG chain"}},
    {"--jtag-device-bsdl", "jtagChain", {"JTAG chain"}},
    {"--detect-chain", "jtagChain", {"JTAG chain"}},
    {"--debug-device", "debugDevice", {"debug device"}},
    {"--rom", "romWindow", {"ROM window"}},
    {"--icf", "ppcSimConfigFile", {"simulator configuration file"}},
    {"--ipc-port", "ipcAddress", {"IPC host", "IPC port"}},
    {"--vp-config", "vpConfig", {"virtual platform configuration", "virtual platform cycle approximation"}},
    {"--debug-map", "debugAddressMap", {"debug address map"}},
    {"--window",
     "debugAddressMap",
     {"instruction cache window", "instruction tag window", "data cache window", "data tag window",
      "DCR window", "TLB window", "debug address map"}},
};

class Generation {
public:
    // Keeps references only, so session and options must outlive the object.
    Generation(Session& session, const GenerateOptions& options) : session_(session), options_(options) {}

    int Run() {
        if (const int status = design_.Open(session_)) return status;
        // Decides what trouble during selection does, such as a refused option file: --strict ends
        // the run, otherwise it is a warning.
        const auto trouble = options_.strict ? DesignEngine::REFUSE_TROUBLE : DesignEngine::WARN_OF_TROUBLE;
        if (const int status = design_.Select(session_, options_.processor, trouble)) return status;
        // Noted right after the selection, before any setting is applied; it becomes the "read"
        // flag in the JSON.
        const bool fromFile = !Record().lastCommand.IsEmpty();
        // What the file itself holds amiss; saving replaces it.
        std::vector<RykDebugDialog::ConfigurationProblem> fileProblems;
        // Runs ahead of ApplySettings, so that the problems found are those the file brought along
        // and not ones caused by the options.
        RykDebugDialog::CheckOptionFile(engine(), fileProblems);
        for (const RykDebugDialog::ConfigurationProblem& problem : fileProblems)
            session_.out.Warn(OptionFileName(Name()) + ": " + Str(problem.reason));
        // The fallback is only for a connection nobody asked for. One named with --connection is
        // set in ApplySettings, where an unsupported choice ends the run.
        if (options_.connection.empty()) {
            const std::string note = design_.FallBackToASupportedConnection();
            if (!note.empty()) session_.out.Note(note);
        }
        if (const int status = ApplySettings()) return status;
        // Comes after the last setter, because whether an option applies depends on the connection
        // and cable finally in force.
        WarnOfOptionsThatDoNotApply();

        ReadBackCheck check;
        RykDebugDialog::CheckReadBack(engine(), check);
        // Without a command there is nothing to judge, print or save, so this ends the run even
        // with --force.
        if (check.result == ReadBackCheck::NOT_GENERATED)
            return Refused("CheckReadBack", check.result, "the library generated no command for " + Name());
        const std::string command = Str(check.command);
        Output& out = session_.out;
        out.Data()["processor"] = ProcessorJson(Record());
        out.Data()["connectCommand"] = command;
        out.Data()["readBack"] = ReadBackJson(check);
        // "saved" starts as false and is turned to true by Save() only after the library has
        // written the file.
        out.Data()["optionFile"] = {{"path", OptionFileName(Name())}, {"read", fromFile}, {"saved", false}};
        // Both judgements come before anything is printed or saved, and both may set forceUsed_,
        // which the next test relies on.
        if (const int status = JudgeConfiguration(check)) return status;
        if (const int status = JudgeReadBack(check)) return status;
        // Overriding a configuration problem or a refused read-back is a use of --force even
        // without --save, so the warning appears only when neither happened.
        if (options_.force && !options_.save && !forceUsed_) out.Warn("--force does nothing without --save");
        // The settings of a file the library could not read would be lost.
        if (options_.save && design_.OptionFileUnread() && !options_.force)
            return out.Reject(OptionFileName(Name()) +
                              " holds settings the library could not read; not saved over them "
                              "(--force replaces the file)");
        if (!options_.save) {
            out.Line(command);
            return EXIT_DONE;
        }
        return Save(check, command);
    }

private:
    Engine& engine() { return design_.engine; }

    // The selected processor's name as the design lists it.
    std::string Name() { return Str(Record().name); }

    // Counts appearances, not values: --cpu-jtag=false is given although its value is false.
    bool Given(const char* option) const { return options_.app->count(option) != 0; }

    // The library's call `operation` refused with `result`; `context` says what was asked.
    int Refused(const char* operation, int result, const std::string& context) {
        return session_.out.Refuse(operation, result, design_.ErrorText(), context);
    }

    // Each setting given, in this order; the first refusal ends the run.
    int ApplySettings() {
        const GenerateOptions& o = options_;
        if (!o.connection.empty()) {
            // The result is zero on success, so the branch is entered on a refusal only; the
            // message then lists the connections the processor does support.
            if (const int result = RykDebugDialog::ChooseConnection(engine(), ConnectionValue(o.connection)))
                return Refused(
                    "SetConnectionType", result,
                    "connection " + o.connection + " is not supported by " + Name() +
                        " (supported: " + Joined(ConnectionWords(Record().supportedConnections), " ") + ")");
        }
        if (!o.stub.empty()) {
            if (const int result = RykDebugDialog::ChooseStub(engine(), StubValue(o.stub)))
                return Refused("SetStubType", result, "stub type " + o.stub + " refused");
        }
        if (!o.stubPort.empty()) {
            if (const int result = engine().SetStubSerialPort(o.stubPort.c_str()))
                return Refused("SetStubSerialPort", result, "stub serial port refused");
        }
        // No refusal is looked for here; if the setting does not apply,
        // WarnOfOptionsThatDoNotApply reports it later.
        if (!o.baud.empty()) engine().SetStubBaudrate(IntegerValue(o.baud));
        if (!o.timeout.empty()) engine().SetStubTimeout(static_cast<unsigned>(IntegerValue(o.timeout)));
        if (const int status = ApplyCable()) return status;
        if (!o.bscan.empty()) {
            if (const int result = engine().SetBscanPort(BscanValue(o.bscan)))
                return Refused("SetBscanPort", result, "boundary-scan port " + o.bscan + " refused");
        }
        if (!o.cable.devices.empty()) {
            // Only the vector is local. ChainValue is handed design_.chains along with it, which
            // lasts as long as the engine that receives the pointers.
            std::vector<RykDebugDialog::JtagOption*> chain;
            if (const int status = ChainValue(o.cable.devices, design_.chains, session_.out, chain))
                return status;
            engine().SetJtagChainOptions(chain);
        }
        if (o.detectChain) {
            if (const int status = ApplyDetectedChain()) return status;
        }
        // Three cases: without the option the present state stays, --cpu-jtag sets it and
        // --cpu-jtag=false clears it.
        if (Given("--cpu-jtag")) {
            if (o.cpuJtag) {
                engine().SetCpuJtag();
            } else {
                engine().ClearCpuJtag();
            }
        }
        if (!o.cable.debugDevice.empty()) engine().SetDebugDevice(IntegerValue(o.cable.debugDevice));
        if (!o.rom.empty()) {
            unsigned start = 0;
            unsigned size = 0;
            RomValue(o.rom, start, size);
            engine().SetROMem(start, size);
        }
        if (!o.icf.empty()) {
            if (const int result = engine().SetPPCSimConfigFile(o.icf.c_str()))
                return Refused("SetPPCSimConfigFile", result, "simulator configuration file refused");
        }
        if (!o.ipcAddress.empty()) {
            std::string host;
            int port = 0;
            IpcAddressValue(o.ipcAddress, host, port);
            if (const int result = engine().SetIpcAddress(host.c_str(), port))
                return Refused("SetIpcAddress", result, "IPC address " + o.ipcAddress + " refused");
        }
        if (!o.vpConfig.empty()) {
            int config = 0;
            int cycleApproximate = 0;
            VpConfigValue(o.vpConfig, config, cycleApproximate);
            engine().SetVpConfig(config, cycleApproximate);
        }
        // The map goes before the windows: PlaceDebugMap drops the map with its windows, so a
        // --window placed earlier would be lost.
        if (!o.debugMap.empty()) {
            if (const int status = PlaceDebugMap()) return status;
        }
        return PlaceWindows();
    }

    const RykDebugDialog::ProcessorInfoImp& Record() { return design_.Current(); }

    // The chain read from the hardware, through the library's chain setter.
    int ApplyDetectedChain() {
        RykDebugDialog::ChainScan scan;
        if (const int status = DetectChain(options_.detect, session_.out, scan)) return status;
        std::vector<RykDebugDialog::JtagOption> devices;
        Port::StringBase why;
        // Turns the scan into option values; when that fails the reason is in why and not in the
        // engine, hence the direct Refuse instead of Refused().
        if (const int result = RykDebugDialog::DetectedChainOptions(scan, devices, why))
            return session_.out.Refuse("DetectedChainOptions", result, Str(why),
                                       "the detected JTAG chain cannot be configured");
        std::vector<RykDebugDialog::JtagOption*> chain;
        // The elements of devices vanish when this function returns, but the engine is given
        // pointers. Each one is therefore copied into an object made by design_.chains, which
        // outlives the call.
        for (const RykDebugDialog::JtagOption& device : devices) {
            chain.push_back(design_.chains.Make());
            *chain.back() = device;
        }
        if (const int result = engine().SetJtagChainOptions(chain))
            return Refused("SetJtagChainOptions", result, "the detected JTAG chain was refused");
        session_.out.Note("JTAG chain detected, devices: " + std::to_string(chain.size()));
        return EXIT_DONE;
    }

    // A cable type that is already the cable's keeps its saved port and
    // frequency; the other cable options change only what they name.
    int ApplyCable() {
        const CableArguments& c = options_.cable;
        const RykDebugDialog::CableOption& cable = *engine().imp->cable;
        if (!c.type.empty() && CableValue(c.type) != cable.cableType)
            engine().SetCableType(CableValue(c.type));
        // Speed and port follow the type, since a change of type gives up the saved ones and would
        // take newly set values with it.
        if (!c.frequency.empty()) engine().SetCableSpeed(FrequencyValue(c.frequency));
        if (!c.port.empty()) {
            if (const int result = engine().SetCablePort(c.port.c_str()))
                return Refused("SetCablePort", result, "cable port refused");
        }
        if (!c.esn.empty()) {
            if (const int result = engine().SetCableESN(c.esn.c_str()))
                return Refused("SetCableESN", result, "cable ESN refused");
        }
        // Plug-in options belong to a plug-in cable only; elsewhere the option is warned of.
        Port::StringBase unused;
        // The getter serves only as a test of whether plug-in options apply; the value it delivers
        // is not used. Leaving with success lets WarnOfOptionsThatDoNotApply name the option.
        if (engine().GetPluginCableOptions(unused) == Engine::RET_NOT_APPLICABLE) return EXIT_DONE;
        if (c.module.empty() && c.moduleArgs.empty()) return EXIT_DONE;
        // SetPluginCable takes module and arguments together, so the half not given is filled from
        // the cable. --module-arg alone keeps the module name, and the arguments given replace the
        // saved ones instead of being added to them.
        const std::string module = c.module.empty() ? Str(cable.moduleName) : c.module;
        const std::string args = c.moduleArgs.empty() ? Str(cable.moduleArgs) : Joined(c.moduleArgs, ";");
        if (const int result = engine().SetPluginCable(module.c_str(), args.c_str()))
            return Refused("SetPluginCable", result, "plug-in cable options refused");
        return EXIT_DONE;
    }

    // Moves the whole map: the windows the option file placed go with it.
    int PlaceDebugMap() {
        // The old map is gone before the new base is tried. If that base is refused the run ends
        // without saving, so the option file keeps the old map.
        engine().UnSetDebugAddressMap();
        // With "default" the library looks for the base itself, and its refusal means that none
        // was free; otherwise the address given is used.
        if (IsDefaultWord(options_.debugMap)) {
            if (const int result = engine().SetDefaultDebugAddressMap())
                return Refused("SetDefaultDebugAddressMap", result,
                               "no free base for the debug address map in " + Name());
            return EXIT_DONE;
        }
        if (const int result = engine().SetDebugAddressMap(AddressValue(options_.debugMap)))
            return Refused("SetDebugAddressMap", result,
                           "debug address map " + options_.debugMap + " refused");
        return EXIT_DONE;
    }

    int PlaceWindows() {
        for (const std::string& text : options_.windows) {
            // The text yields the engine's member function for that window, the function's name
            // for messages and the address; the call below goes through the member pointer.
            const Window window = WindowValue(text);
            if (const int result = (engine().*window.setter)(window.address))
                return Refused(window.setterName, result, "debug window " + text + " refused");
        }
        return EXIT_DONE;
    }

    // A configuration the library's check finds problems in is refused unless
    // forced; each problem is named, with the option that set it. A command
    // the reader refuses is left to JudgeReadBack, which shows where.
    int JudgeConfiguration(const ReadBackCheck& check) {
        std::vector<RykDebugDialog::ConfigurationProblem> problems;
        RykDebugDialog::CheckConfiguration(engine(), check, problems);
        Output& out = session_.out;
        // The JSON gets the full list, the reader's refusal included, which is filtered out only
        // for the steps that follow.
        out.Data()["problems"] = ProblemsJson(problems);
        // Without this the reader's refusal would be reported here and again by JudgeReadBack. Of
        // three problems with one such refusal, two remain and are counted.
        problems.erase(std::remove_if(problems.begin(), problems.end(),
                                      [](const RykDebugDialog::ConfigurationProblem& problem) {
                                          return Str(problem.setting) == kReaderRefusal;
                                      }),
                       problems.end());
        if (problems.empty()) return EXIT_DONE;
        for (const RykDebugDialog::ConfigurationProblem& problem : problems) {
            const char* option = OptionOf(Str(problem.setting));
            out.Warn((option != nullptr ? std::string(option) + ": " : std::string()) + Str(problem.reason));
        }
        // Reached only with problems left, so the flag records that --force really let something
        // through.
        forceUsed_ = options_.force;
        // --strict is not consulted here: with both flags these problems remain warnings.
        if (options_.force) return EXIT_DONE;
        return out.Reject("the configuration of " + Name() + " cannot work (" +
                          ProblemCount(problems.size()) + "); not generated (--force generates it anyway)");
    }

    // The cable and connection named in a warning about an option that does not apply.
    std::string Circumstances() {
        std::string text = "the " + ConnectionText(Record().connectionType) + " connection";
        Engine::CableType type = Engine::CABLE_NONE;
        if (engine().GetCableType(type) == Engine::RET_OK && type != Engine::CABLE_NONE)
            text += " and the " + CableWord(type) + " cable";
        return text;
    }

    // An option whose setting the engine's getter finds not applicable leaves no trace in the command.
    void WarnOfOptionsThatDoNotApply() {
        // Read afresh from the engine, so the states belong to the settings as they now stand and
        // not to the option file.
        const std::vector<Setting> settings = ReadSettings(engine(), design_.chains);
        std::vector<std::string> warned;
        for (const OptionSetting& entry : kOptionSettings) {
            if (!Given(entry.option) || std::find(warned.begin(), warned.end(), entry.option) != warned.end())
                continue;
            const Setting* setting = FindSetting(settings, entry.settingKey);
            // Only the state "not applicable" leads to a warning; a setting that fails in another
            // way is passed over here.
            if (setting == nullptr || setting->state != Engine::RET_NOT_APPLICABLE) continue;
            warned.emplace_back(entry.option);
            session_.out.Warn(std::string(entry.option) + " does not apply with " + Circumstances() + " (" +
                              setting->label + ": not applicable)");
        }
    }

    // The option given that changes the setting the library names, if any.
    const char* OptionOf(const std::string& readBackName) const {
        for (const OptionSetting& entry : kOptionSettings) {
            if (!Given(entry.option)) continue;
            for (const char* name : entry.readBackNames) {
                if (readBackName == name) return entry.option;
            }
        }
        // Null means that no given option is behind the setting, for example when its value came
        // from the option file; callers then leave out the prefix.
        return nullptr;
    }

    // A command that reads back otherwise, or carries a frequency its cable
    // does not run at, is shown with a warning, or with --strict refused; one
    // the library refuses is not saved unless forced.
    int JudgeReadBack(const ReadBackCheck& check) {
        Output& out = session_.out;
        if (check.result == ReadBackCheck::REFUSED) {
            // --strict outweighs --force. The hint follows the case: none under --strict, where
            // --force would not help, "not saved" with --save, and "not generated" without it.
            if (options_.strict || !options_.force)
                return out.RefuseRead("CheckReadBack", check.result, check.stop, kReadBackRefused, "",
                                      options_.strict ? ""
                                      : options_.save ? "; not saved (--force saves it anyway)"
                                                      : "; not generated (--force generates it anyway)");
            forceUsed_ = true;
            // A forced save tells whether it saved the command once the library has answered.
            if (!options_.save) out.WarnRead(kReadBackRefused, check.stop, "", "");
            // The remaining checks are skipped: they compare settings that were read back, and a
            // refused command was not read through.
            return EXIT_DONE;
        }
        std::vector<std::string> texts;
        std::vector<const char*> named;  // one warning per option
        for (const RykDebugDialog::ReadBackDifference& difference : check.differences) {
            const char* option = OptionOf(Str(difference.setting));
            // OptionOf hands out the table's own pointers, so comparing pointers is enough to
            // recognise an option. If both IPC host and IPC port differ, --ipc-port is reported
            // once, with the first of them. Differences without an option are never merged.
            if (option != nullptr && std::find(named.begin(), named.end(), option) != named.end()) continue;
            if (option != nullptr) named.push_back(option);
            texts.push_back(std::string(option != nullptr ? std::string(option) + ": " : "") +
                            "the command does not keep the " + Str(difference.setting) + " (" +
                            Shown(Str(difference.written)) + "; reading it back gives " +
                            Shown(Str(difference.readBack)) + ")");
        }
        // A frequency the cable does not run at reads back only when another clause follows the cable.
        if (!check.unsupportedFrequency.IsEmpty()) {
            const char* option = OptionOf("cable frequency");
            texts.push_back((option != nullptr ? std::string(option) + ": " : std::string()) +
                            Str(check.unsupportedFrequency) +
                            "; the reader does not test it here, as another clause follows the cable");
        }
        if (texts.empty()) return EXIT_DONE;
        // Refusing what reads back otherwise is the tool's choice, not the library's.
        if (options_.strict) return out.Reject(texts.front());
        for (const std::string& text : texts) out.Warn(text);
        return EXIT_DONE;
    }

    // A value in a warning: printable, and an empty one said so.
    static std::string Shown(const std::string& value) { return value.empty() ? "empty" : value; }

    // The command is shown once the library has saved it; a command its
    // reader refuses is said to be saved anyway only then.
    int Save(const ReadBackCheck& check, const std::string& command) {
        Output& out = session_.out;
        std::error_code ignored;  // the library writes into etc/ but does not create it
        // An existing directory is no error. Should creation fail, the run goes on and leaves it
        // to Generate() to report that it cannot write.
        std::filesystem::create_directory("etc", ignored);
        const int result = engine().Generate();
        // A refused command gets this far only with --force and without --strict. The warning is
        // issued whether or not the save worked, but claims "saved anyway" only on a zero result.
        if (check.result == ReadBackCheck::REFUSED)
            out.WarnRead(kReadBackRefused, check.stop, "", result == 0 ? "; saved anyway (--force)" : "");
        // Returning here leaves "saved" false in the JSON, and the command is not printed.
        if (result != 0) return Refused("Generate", result, NotWrittenContext(engine(), Name()));
        out.Line(command);
        out.Data()["optionFile"]["saved"] = true;
        out.Note("saved " + OptionFileName(Name()));
        return EXIT_DONE;
    }

    // The setting of the library's problem that its reader refuses the command.
    static constexpr const char* kReaderRefusal = "connect command";
    static constexpr const char* kReadBackRefused = "the library refuses this command when it reads it back";

    Session& session_;
    const GenerateOptions& options_;
    // Holds the engine together with the JTAG options its chain points to, so both last until the
    // run is over.
    DesignEngine design_;
    // Set by JudgeConfiguration and JudgeReadBack, and read by Run() after both.
    bool forceUsed_ = false;
};

}  // namespace

Command AddGenerateCommand(CLI::App& parent) {
    auto o = std::make_shared<GenerateOptions>();
    CLI::App* app =
        parent.add_subcommand("generate",
                              "Select a processor (reading its option file), apply the settings given, read "
                              "the connect command back "
                              "with the library's reader and print it; --save stores it in the option file");
    // Given() depends on this pointer, so it is set before the run function can be called.
    o->app = app;
    app->add_option("PROC", o->processor, "Processor instance")->required();
    // ApplySettings has no branch for text that cannot be converted, so the form of an argument
    // has to be settled while the command line is read.
    Checked(
        app->add_option("--connection", o->connection,
                        "Connection type: sim, hw, stub, vp (default: the option file's, else the first the "
                        "processor supports of hw, sim, stub, vp)"),
        ConnectionArgument());
    Checked(app->add_option("--stub", o->stub, "How the stub is reached: jtag or serial"), StubArgument());
    Checked(app->add_option("--stub-port", o->stubPort, "Serial port of the stub"), WordArgument("PORT"));
    Checked(app->add_option("--baud", o->baud, "Baud rate of the stub"), BaudArgument());
    Checked(app->add_option("--timeout", o->timeout, "Time-out of the stub connection, in ms"),
            TimeoutArgument());
    AddCableOptions(
        *app, o->cable,
        {"Cable type (see `rykdbg cables`), e.g. parallel3 or tolvan_stationusb; the cable it already "
         "is keeps its port and frequency",
         "Cable frequency in Hz, e.g. 200000, 625k, 1.5M", "Cable port, e.g. LPT1 or USB21"});
    CLI::Option* detect = app->add_flag(
        "--detect-chain", o->detectChain,
        "Set the JTAG chain to the one read from the hardware (with --remote-bitbang or --openocd, and "
        "--bsdl-dir)");
    AddChainDetectOptions(*app, o->detect);
    // The lookup throws for an unregistered name, so it must follow AddChainDetectOptions. The
    // rule makes the parser refuse --remote-bitbang without --detect-chain.
    app->get_option("--remote-bitbang")->needs(detect);
    app->get_option("--openocd")->needs(detect);
    app->get_option("--bsdl-dir")->needs(detect);
    // Both ways set the whole chain, and ApplySettings would let the detected one replace the
    // devices listed by hand. The names must already be registered, which AddCableOptions has
    // done.
    detect->excludes("--jtag-device")->excludes("--jtag-device-bsdl");
    Checked(app->add_option("--bscan", o->bscan,
                            "Boundary-scan USER port of the debug module (USER2 when not given)"),
            BscanArgument());
    app->add_flag("--cpu-jtag", o->cpuJtag,
                  "Reach the processor through its own JTAG pins (--cpu-jtag=false: no longer)");
    Checked(app->add_option("--rom", o->rom, "Read-only memory window START:SIZE"), RomArgument());
    Checked(
        app->add_option("--debug-map", o->debugMap, "Base of the PowerPC debug address map, or `default`"),
        AddressOrDefaultArgument());
    Checked(app->add_option(
                "--window", o->windows,
                "One PowerPC debug window NAME:ADDRESS (icache, itag, dcache, dtag, dcr, tlb; repeatable)"),
            WindowArgument());
    Checked(app->add_option("--icf", o->icf, "Configuration file of the PowerPC simulator"),
            WordArgument("FILE"));
    Checked(
        app->add_option("--ipc-port", o->ipcAddress,
                        "IPC address of the PowerPC simulator or the virtual platform, HOST:PORT (:PORT for "
                        "this host)"),
        IpcAddressArgument());
    Checked(app->add_option("--vp-config", o->vpConfig,
                            "Configuration of the virtual platform: cycle_approximate, on or off"),
            VpConfigArgument());
    app->add_flag(
        "--save", o->save,
        "Write the command to the processor's option file etc/jvd_<PROC>.opt, unless the library refuses "
        "to read it back");
    app->add_flag("--force", o->force,
                  "Generate a configuration the library finds problems in; with --save: write the command "
                  "even when the library refuses to read it back, and replace an option file the library "
                  "could not read");
    app->add_flag(
        "--strict", o->strict,
        "Refuse what will not read back the same: a command the library refuses or that reads back to "
        "other settings, a refused option file");
    // The captured copy of the shared pointer keeps the options alive, and the temporary
    // Generation, which refers to them, lasts until Run() has returned.
    return {app, [o](Session& session) { return Generation(session, *o).Run(); }};
}

}  // namespace rykdbg
