/*
 * Turns what the engine's getters say about the current processor into one uniform list, then
 * shows it as text and JSON. A table holds one row per setting with its reader; ReadSettings runs
 * the readers in table order, and each returns a state with, on RET_OK, a text and a JSON form.
 * ShowSettings reads that list once and feeds both outputs from it. The engine must have a current
 * processor by then, because its record is also read directly. Chain records that a getter hands
 * out pass to the caller's ChainRecords on the way.
 */
#include "Settings.h"

#include <iomanip>
#include <sstream>

#include "Documents.h"
#include "Printable.h"
#include "Words.h"

namespace rykdbg {

namespace {

using RykDebugDialog::Engine;
using RykDebugDialog::ProcessorInfo;
using RykDebugDialog::ProcessorInfoImp;

// What a reader returns; ReadSettings adds the row's key and label to make a Setting of it.
struct Value {
    Engine::ReturnType state = Engine::RET_NOT_APPLICABLE;
    std::string text;
    nlohmann::json json;
};

// Keeps the text and JSON only for RET_OK, so a default value never passes for a setting. Both
// arguments are built before the state is looked at, so readers must initialise their variables
// and the conversions must cope with those initial values.
Value Delivered(Engine::ReturnType state, std::string text, nlohmann::json json) {
    Value value;
    value.state = state;
    if (state == Engine::RET_OK) {
        value.text = std::move(text);
        value.json = std::move(json);
    }
    return value;
}

// Follows `imp` and `current` without a check, so a processor must be selected before this is
// called.
const ProcessorInfoImp& Record(Engine& engine) { return *engine.imp->current; }

using AddressGetter = Engine::ReturnType (Engine::*)(unsigned&);

// The getter is a template argument, not a parameter, so each instance is a plain function that
// fits the `read` pointer of a table row. Addresses go into JSON as hex strings, in the same form
// as in the text.
template <AddressGetter getter>
Value ReadAddress(Engine& engine, ChainRecords&) {
    unsigned address = 0;
    const Engine::ReturnType state = (engine.*getter)(address);
    return Delivered(state, HexWord(address), HexWord(address));
}

using TextGetter = Engine::ReturnType (Engine::*)(Port::StringBase&);

template <TextGetter getter>
Value ReadText(Engine& engine, ChainRecords&) {
    Port::StringBase text;
    const Engine::ReturnType state = (engine.*getter)(text);
    return Delivered(state, Str(text), Str(text));
}

using NumberGetter = Engine::ReturnType (Engine::*)(int&);

// The JSON value stays a number here, while the text is its decimal form.
template <NumberGetter getter>
Value ReadNumber(Engine& engine, ChainRecords&) {
    int number = 0;
    const Engine::ReturnType state = (engine.*getter)(number);
    return Delivered(state, std::to_string(number), number);
}

Value ReadConnection(Engine& engine, ChainRecords&) {
    Engine::ConnectionType type = Engine::CONN_HW;
    const Engine::ReturnType state = engine.GetConnectionType(type);
    const std::string text = ConnectionText(type);
    return Delivered(state, text, text);
}

Value ReadStubType(Engine& engine, ChainRecords&) {
    Engine::StubType type = Engine::STUB_JTAG;
    const Engine::ReturnType state = engine.GetStubType(type);
    return Delivered(state, StubWord(type), StubWord(type));
}

Value ReadStubTimeout(Engine& engine, ChainRecords&) {
    unsigned timeout = 0;
    const Engine::ReturnType state = engine.GetStubTimeout(timeout);
    return Delivered(state, std::to_string(timeout) + " ms", timeout);
}

// One getter fills two values, so the JSON is an object: the braces become one because each inner
// pair starts with a string.
Value ReadRom(Engine& engine, ChainRecords&) {
    unsigned start = 0;
    unsigned size = 0;
    const Engine::ReturnType state = engine.GetROMem(start, size);
    return Delivered(state, HexWord(start) + ", " + std::to_string(size) + " bytes",
                     {{"start", HexWord(start)}, {"size", size}});
}

// CABLE_NONE is a harmless start value: CableWord answers "none" for it without searching the
// cable catalogue.
Value ReadCableType(Engine& engine, ChainRecords&) {
    Engine::CableType type = Engine::CABLE_NONE;
    const Engine::ReturnType state = engine.GetCableType(type);
    return Delivered(state, CableWord(type), CableWord(type));
}

Value ReadCableSpeed(Engine& engine, ChainRecords&) {
    unsigned speed = 0;
    const Engine::ReturnType state = engine.GetCableSpeed(speed);
    return Delivered(state, std::to_string(speed) + " Hz", speed);
}

Value ReadBscan(Engine& engine, ChainRecords&) {
    int code = 0;
    const Engine::ReturnType state = engine.GetBscanPort(code);
    const std::string word = BscanWord(code);
    return Delivered(state, word, word);
}

// The text and JSON are made from the same pointers after the adoption, so Adopt must leave the
// records alive.
Value ReadChain(Engine& engine, ChainRecords& chains) {
    std::vector<RykDebugDialog::JtagOption*> chain;
    const Engine::ReturnType state = engine.GetJtagChainOptions(chain);
    // Ownership passes only with RET_OK; with another state nothing is adopted.
    if (state == Engine::RET_OK) chains.Adopt(chain);
    return Delivered(state, ChainText(chain), ChainJson(chain));
}

Value ReadCpuJtag(Engine& engine, ChainRecords&) {
    int on = 0;
    const Engine::ReturnType state = engine.GetCpuJtag(on);
    return Delivered(state, on != 0 ? "on" : "off", on != 0);
}

// The host and port of "-ipcport", for the PowerPC simulator and the virtual platform.
Value ReadIpcAddress(Engine& engine, ChainRecords&) {
    Port::StringBase host;
    int port = 0;
    const Engine::ReturnType state = engine.GetIpcAddress(host, port);
    return Delivered(state, Str(host) + ":" + std::to_string(port), {{"host", Str(host)}, {"port", port}});
}

// The text folds two flags into one word, while the JSON keeps both. With configured 0 and
// approximate 1 the text is "off", yet "cycleApproximate" is still true; with 1 and 1 the text is
// "cycle_approximate".
Value ReadVpConfig(Engine& engine, ChainRecords&) {
    int configured = 0;
    int approximate = 0;
    const Engine::ReturnType state = engine.GetVpConfig(configured, approximate);
    const bool config = configured != 0;
    const bool cycleApproximate = approximate != 0;
    const std::string text = !config ? "off" : cycleApproximate ? "cycle_approximate" : "on";
    return Delivered(state, text, {{"config", config}, {"cycleApproximate", cycleApproximate}});
}

// Only the start address comes from the getter. The size and DCR base are taken from the record,
// and the getter's state decides whether the three are shown at all.
Value ReadIsocm(Engine& engine, ChainRecords&) {
    unsigned start = 0;
    const Engine::ReturnType state = engine.GetISOCMBaseAddr(start);
    const ProcessorInfoImp& record = Record(engine);
    return Delivered(state,
                     HexWord(start) + ", " + std::to_string(record.isocmSize) + " bytes, DCR base " +
                         HexWord(record.isocmDcrStartAdr),
                     {{"start", HexWord(start)},
                      {"size", record.isocmSize},
                      {"dcrBase", HexWord(record.isocmDcrStartAdr)}});
}

// The probe's finding; it only looks at PowerPC processors.
Value ReadFpu(Engine& engine, ChainRecords&) {
    const ProcessorInfoImp& record = Record(engine);
    // No getter is asked, so the state is derived from the architecture; otherwise the record's
    // FPU value would show as a finding for processors that were not probed.
    const Engine::ReturnType state =
        record.arch == ProcessorInfo::ARCH_PPC ? Engine::RET_OK : Engine::RET_NOT_APPLICABLE;
    return Delivered(state, FpuWord(record.fpuType), FpuWord(record.fpuType));
}

// The key and label are string literals, so the pointers copied into a Setting stay valid for the
// whole run.
struct SettingRow {
    const char* key;
    const char* label;
    Value (*read)(Engine&, ChainRecords&);
};

// The row order is the listing order, and a new row is picked up by ReadSettings without further
// change. Labels that begin with two blanks are indented beneath "debug address map". Keys must be
// unique, since FindSetting stops at the first match.
const SettingRow kSettings[] = {
    {"connection", "connection", ReadConnection},
    {"stubType", "stub type", ReadStubType},
    {"stubSerialPort", "stub serial port", ReadText<&Engine::GetStubSerialPort>},
    {"stubBaudRate", "stub baud rate", ReadNumber<&Engine::GetStubBaudRate>},
    {"stubTimeout", "stub time-out", ReadStubTimeout},
    {"cableType", "cable type", ReadCableType},
    {"cableFrequency", "cable frequency", ReadCableSpeed},
    {"cablePort", "cable port", ReadText<&Engine::GetCablePort>},
    {"cableEsn", "cable ESN", ReadText<&Engine::GetCableESN>},
    {"pluginCableOptions", "plug-in options", ReadText<&Engine::GetPluginCableOptions>},
    {"bscanPort", "boundary-scan port", ReadBscan},
    {"jtagChain", "JTAG chain", ReadChain},
    {"cpuJtag", "CPU JTAG", ReadCpuJtag},
    {"debugDevice", "debug device", ReadNumber<&Engine::GetDebugDevice>},
    {"romWindow", "ROM window", ReadRom},
    {"ppcSimConfigFile", "simulator config", ReadText<&Engine::GetPPCSimConfigFile>},
    {"ipcAddress", "IPC address", ReadIpcAddress},
    {"vpConfig", "VP config", ReadVpConfig},
    {"debugAddressMap", "debug address map", ReadAddress<&Engine::GetDebugAddressMap>},
    {"icacheWindow", "  icache window", ReadAddress<&Engine::GetIcacheBaseAddr>},
    {"itagWindow", "  itag window", ReadAddress<&Engine::GetITagBaseAddr>},
    {"dcacheWindow", "  dcache window", ReadAddress<&Engine::GetDcacheBaseAddr>},
    {"dtagWindow", "  dtag window", ReadAddress<&Engine::GetDTagBaseAddr>},
    {"dcrWindow", "  DCR window", ReadAddress<&Engine::GetDcrBaseAddr>},
    {"tlbWindow", "  TLB window", ReadAddress<&Engine::GetTlbBaseAddr>},
    {"isocm", "ISOCM", ReadIsocm},
    {"fpu", "FPU", ReadFpu},
};

// Two blanks and a column of 20: "fpu" would get 17 blanks after it. A label longer than 20 is not
// cut but pushes its value to the right, so new labels should stay shorter.
std::string Padded(const std::string& label) {
    std::ostringstream line;
    line << "  " << std::left << std::setw(20) << label;
    return line.str();
}

}  // namespace

// An empty name is spelled out in the text line so that the line does not begin with a gap. The
// connections are a bit set, shown as words with blanks between them.
void ShowProcessor(Output& out, const ProcessorInfoImp& record) {
    const std::string name = Str(record.name);
    out.Data()["processor"] = ProcessorJson(record);
    out.Line("processor " + (name.empty() ? std::string("(not a listed processor)") : Printable(name)) +
             ": " + FamilyWord(record.arch) + " " + CoreWord(record.type) + ", cpu " +
             std::to_string(record.cpuNr) +
             ", connections: " + Joined(ConnectionWords(record.supportedConnections), " "));
}

// Reads the settings once and uses that list for both outputs, so they cannot disagree and the
// chain is requested a single time.
void ShowSettings(Output& out, Engine& engine, ChainRecords& chains) {
    const std::vector<Setting> settings = ReadSettings(engine, chains);
    for (const Setting& setting : settings)
        out.Line(Padded(setting.label) +
                 (setting.state == Engine::RET_OK ? Printable(setting.text) : StateWord(setting.state)));
    // The text listing skips an empty last command, whereas the JSON entry below is written even
    // when it is empty.
    const std::string lastCommand = Str(Record(engine).lastCommand);
    if (!lastCommand.empty()) out.Line(Padded("last command") + Printable(lastCommand));
    out.Data()["settings"] = SettingsJson(settings);
    out.Data()["lastCommand"] = lastCommand;
}

// Rows that are not set or not applicable are kept, with empty text and null JSON, so the result
// has one entry for each table row.
std::vector<Setting> ReadSettings(Engine& engine, ChainRecords& chains) {
    std::vector<Setting> settings;
    for (const SettingRow& row : kSettings) {
        Value value = row.read(engine, chains);
        settings.push_back({row.key, row.label, value.state, std::move(value.text), std::move(value.json)});
    }
    return settings;
}

// Compares contents, not pointers. The result points into `settings` and is valid only while that
// vector lives and is not changed.
const Setting* FindSetting(const std::vector<Setting>& settings, const std::string& key) {
    for (const Setting& setting : settings) {
        if (key == setting.key) return &setting;
    }
    return nullptr;
}

const char* StateWord(Engine::ReturnType state) {
    switch (state) {
        case Engine::RET_OK:
            return "set";
        case Engine::RET_NOT_SET:
            return "not set";
        // Covers RET_NOT_APPLICABLE and any other state a getter might return.
        default:
            return "not applicable";
    }
}

}  // namespace rykdbg
