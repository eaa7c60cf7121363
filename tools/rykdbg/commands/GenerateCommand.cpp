#include <sys/stat.h>

#include <memory>

#include "Arguments.h"
#include "DesignEngine.h"
#include "Documents.h"
#include "FrequencyCheck.h"
#include "Settings.h"
#include "Words.h"
#include "commands/Commands.h"

namespace rykdbg {

namespace {

using RykDebugDialog::Engine;

struct GenerateOptions {
    std::string processor;
    std::string connection;
    std::string stub;
    std::string stubPort;
    std::string baud;
    CableArguments cable;
    bool cpuJtag = false;
    std::string rom;
    std::string debugMap;
    bool save = false;
    bool strict = false;
};

class Generation {
public:
    Generation(Session& session, const GenerateOptions& options) : session_(session), options_(options) {}

    int Run() {
        if (const int status = design_.Open(session_)) return status;
        if (const int status = design_.Select(session_, options_.processor, !options_.strict)) return status;
        const bool fromFile = !design_.Current().lastCommand.IsEmpty();
        if (const int status = ApplySettings()) return status;
        if (const int status = CheckCableFrequency()) return status;

        Port::StringBase command;
        const int result = design_.engine.GenerateCmdString(command);
        if (result != 0) return Refused("GenerateCmdString", result, "the library generated no command");
        session_.out.Data()["processor"] = ProcessorJson(design_.Current());
        session_.out.Data()["connectCommand"] = Str(command);
        session_.out.Data()["optionFile"] = {
            {"path", OptionFileName(ProcessorName())}, {"read", fromFile}, {"saved", false}};
        session_.out.Line(Str(command));
        return options_.save ? Save() : EXIT_DONE;
    }

private:
    Engine& engine() { return design_.engine; }

    // The library's call `operation` refused with `result`; `context` says what was asked.
    int Refused(const char* operation, int result, const std::string& context) {
        return session_.out.Refuse(operation, result, design_.ErrorText(), context);
    }

    // Each setting given, in this order; the first refusal ends the run.
    int ApplySettings() {
        const GenerateOptions& o = options_;
        if (!o.connection.empty()) {
            const int result = engine().SetConnectionType(ConnectionValue(o.connection));
            if (result != 0) {
                std::string supported;
                for (const std::string& word : ConnectionWords(design_.Current().supportedConnections))
                    supported += " " + word;
                return Refused("SetConnectionType", result,
                               "connection " + o.connection + " is not supported by " + ProcessorName() +
                                   " (supported:" + supported + ")");
            }
        }
        if (!o.stub.empty()) {
            if (const int result = engine().SetStubType(StubValue(o.stub)))
                return Refused("SetStubType", result, "stub type refused");
        }
        if (!o.stubPort.empty()) engine().SetStubSerialPort(o.stubPort.c_str());
        if (!o.baud.empty()) engine().SetStubBaudrate(static_cast<int>(NumberValue(o.baud)));
        const CableArguments& c = o.cable;
        if (!c.type.empty()) engine().SetCableType(CableValue(c.type));
        if (!c.module.empty() || !c.moduleArgs.empty()) {
            std::string text = "-cable type tolvan_plugin";
            if (!c.module.empty()) text += " modulename " + c.module;
            for (const std::string& arg : c.moduleArgs) text += " modulearg " + arg;
            if (const int result = engine().SetPluginCableOptions(text.c_str()))
                return Refused("SetPluginCableOptions", result, "plug-in cable options refused");
        }
        if (!c.frequency.empty()) engine().SetCableSpeed(NumberValue(c.frequency));
        if (!c.port.empty()) engine().SetCablePort(c.port.c_str());
        if (!c.esn.empty()) engine().SetCableESN(c.esn.c_str());
        if (!c.devices.empty()) {
            std::vector<RykDebugDialog::JtagOption*> chain;
            if (const int status = ChainValue(c.devices, design_.chains, session_.out, chain)) return status;
            engine().SetJtagChainOptions(chain);
        }
        if (o.cpuJtag) engine().SetCpuJtag();
        if (!c.debugDevice.empty()) engine().SetDebugDevice(static_cast<int>(NumberValue(c.debugDevice)));
        if (!o.rom.empty()) {
            unsigned start = 0;
            unsigned size = 0;
            RomValue(o.rom, start, size);
            engine().SetROMem(start, size);
        }
        return o.debugMap.empty() ? EXIT_DONE : PlaceDebugMap();
    }

    // Moves the whole map: the windows the option file placed go with it.
    int PlaceDebugMap() {
        engine().UnSetDebugAddressMap();
        if (IsDefaultWord(options_.debugMap)) {
            if (const int result = engine().SetDefaultDebugAddressMap())
                return Refused("SetDefaultDebugAddressMap", result,
                               "no free base for the debug address map in " + ProcessorName());
        } else if (const int result = engine().SetDebugAddressMap(NumberValue(options_.debugMap))) {
            return Refused("SetDebugAddressMap", result, "debug address map refused");
        }
        unsigned base = 0;
        if (engine().GetDebugAddressMap(base) == Engine::RET_NOT_APPLICABLE)
            session_.out.Warn("the debug address map does not apply to " + ProcessorName() +
                              " with this connection; the command does not carry it");
        return EXIT_DONE;
    }

    // The selected processor's name as the design lists it.
    std::string ProcessorName() { return Str(design_.Current().name); }

    int CheckCableFrequency() {
        Engine::CableType type = Engine::CABLE_NONE;
        if (engine().GetCableType(type) != Engine::RET_OK) return EXIT_DONE;
        unsigned speed = 0;
        engine().GetCableSpeed(speed);
        return CheckFrequency(session_.out, engine(), type, speed, options_.strict);
    }

    int Save() {
        const std::string optionFile = OptionFileName(ProcessorName());
        ::mkdir("etc", 0777);  // the library writes into etc/ but does not create it
        if (const int result = engine().Generate())
            return Refused("Generate", result, "the option file was not written");
        session_.out.Data()["optionFile"]["saved"] = true;
        session_.out.Note("saved " + optionFile);
        return EXIT_DONE;
    }

    Session& session_;
    const GenerateOptions& options_;
    DesignEngine design_;
};

}  // namespace

Command AddGenerateCommand(CLI::App& parent) {
    auto o = std::make_shared<GenerateOptions>();
    CLI::App* app = parent.add_subcommand(
        "generate",
        "Select a processor (reading its option file), apply the settings given and print the "
        "connect command; --save stores it in the option file");
    app->add_option("PROC", o->processor, "Processor instance")->required();
    Checked(app->add_option("--connection", o->connection, "Connection type: sim, hw, stub, vp"),
            ConnectionArgument());
    Checked(app->add_option("--stub", o->stub, "How the stub is reached: jtag or serial"), StubArgument());
    Checked(app->add_option("--stub-port", o->stubPort, "Serial port of the stub"), WordArgument());
    Checked(app->add_option("--baud", o->baud, "Baud rate of the stub"), NumberArgument());
    AddCableOptions(*app, o->cable,
                    {"Cable type (see `rykdbg cables`), e.g. parallel3 or tolvan_stationusb",
                     "Cable frequency in Hz", "Cable port, e.g. LPT1 or USB21"},
                    &o->cpuJtag);
    Checked(app->add_option("--rom", o->rom, "Read-only memory window START:SIZE"), RomArgument());
    Checked(
        app->add_option("--debug-map", o->debugMap, "Base of the PowerPC debug address map, or `default`"),
        AddressOrDefaultArgument());
    app->add_flag("--save", o->save, "Write the command to the processor's option file etc/jvd_<PROC>.opt");
    app->add_flag("--strict", o->strict,
                  "Refuse what will not read back (an unsupported cable frequency, a refused option file)");
    return {app, [o](Session& session) { return Generation(session, *o).Run(); }};
}

}  // namespace rykdbg
