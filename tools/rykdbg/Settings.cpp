#include "Settings.h"

#include <iomanip>
#include <sstream>

#include "Words.h"

namespace rykdbg {

namespace {

using RykDebugDialog::Engine;
using RykDebugDialog::ProcessorInfo;

struct Value {
    Engine::ReturnType state = Engine::RET_NOT_APPLICABLE;
    std::string text;
    nlohmann::json json;
};

Value Delivered(Engine::ReturnType state, std::string text, nlohmann::json json) {
    Value value;
    value.state = state;
    if (state == Engine::RET_OK) {
        value.text = std::move(text);
        value.json = std::move(json);
    }
    return value;
}

using AddressGetter = Engine::ReturnType (Engine::*)(unsigned&);

template <AddressGetter getter>
Value ReadAddress(Engine& engine, ChainRecords&) {
    unsigned address = 0;
    const Engine::ReturnType state = (engine.*getter)(address);
    return Delivered(state, HexWord(address), address);
}

using TextGetter = Engine::ReturnType (Engine::*)(Port::StringBase&);

template <TextGetter getter>
Value ReadText(Engine& engine, ChainRecords&) {
    Port::StringBase text;
    const Engine::ReturnType state = (engine.*getter)(text);
    return Delivered(state, Str(text), Str(text));
}

using NumberGetter = Engine::ReturnType (Engine::*)(int&);

template <NumberGetter getter>
Value ReadNumber(Engine& engine, ChainRecords&) {
    int number = 0;
    const Engine::ReturnType state = (engine.*getter)(number);
    return Delivered(state, std::to_string(number), number);
}

Value ReadConnection(Engine& engine, ChainRecords&) {
    Engine::ConnectionType type = Engine::CONN_HW;
    const Engine::ReturnType state = engine.GetConnectionType(type);
    std::string text;
    for (const std::string& word : ConnectionWords(type)) text += (text.empty() ? "" : "+") + word;
    return Delivered(state, text, text);
}

Value ReadStubType(Engine& engine, ChainRecords&) {
    Engine::StubType type = Engine::STUB_JTAG;
    const Engine::ReturnType state = engine.GetStubType(type);
    return Delivered(state, StubWord(type), StubWord(type));
}

Value ReadRom(Engine& engine, ChainRecords&) {
    unsigned start = 0;
    unsigned size = 0;
    const Engine::ReturnType state = engine.GetROMem(start, size);
    return Delivered(state, HexWord(start) + ", " + std::to_string(size) + " bytes",
                     {{"start", start}, {"size", size}});
}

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

Value ReadChain(Engine& engine, ChainRecords& chains) {
    std::vector<RykDebugDialog::JtagOption*> chain;
    const Engine::ReturnType state = engine.GetJtagChainOptions(chain);
    if (state == Engine::RET_OK) chains.Adopt(chain);
    return Delivered(state, ChainText(chain), ChainJson(chain));
}

Value ReadCpuJtag(Engine& engine, ChainRecords&) {
    const bool on = engine.imp->cpuJtag != 0;
    return Delivered(Engine::RET_OK, on ? "on" : "off", on);
}

Value ReadIsocm(Engine& engine, ChainRecords&) {
    unsigned start = 0;
    const Engine::ReturnType state = engine.GetISOCMBaseAddr(start);
    const RykDebugDialog::ProcessorInfoImp& record = *engine.imp->current;
    return Delivered(state,
                     HexWord(start) + ", " + std::to_string(record.isocmSize) + " bytes, DCR base " +
                         HexWord(record.isocmDcrStartAdr),
                     {{"start", start}, {"size", record.isocmSize}, {"dcrBase", record.isocmDcrStartAdr}});
}

// The probe's finding; it only looks at PowerPC processors.
Value ReadFpu(Engine& engine, ChainRecords&) {
    const RykDebugDialog::ProcessorInfoImp& record = *engine.imp->current;
    const Engine::ReturnType state =
        record.arch == ProcessorInfo::ARCH_PPC ? Engine::RET_OK : Engine::RET_NOT_APPLICABLE;
    return Delivered(state, FpuWord(record.fpuType), FpuWord(record.fpuType));
}

struct SettingRow {
    const char* key;
    const char* label;
    Value (*read)(Engine&, ChainRecords&);
};

const SettingRow kSettings[] = {
    {"connection", "connection", ReadConnection},
    {"stubType", "stub type", ReadStubType},
    {"stubSerialPort", "stub serial port", ReadText<&Engine::GetStubSerialPort>},
    {"stubBaudRate", "stub baud rate", ReadNumber<&Engine::GetStubBaudRate>},
    {"cableType", "cable type", ReadCableType},
    {"cableFrequency", "cable frequency", ReadCableSpeed},
    {"cablePort", "cable port", ReadText<&Engine::GetCablePort>},
    {"cableEsn", "cable ESN", ReadText<&Engine::GetCableESN>},
    {"pluginCableOptions", "plug-in options", ReadText<&Engine::GetPluginCableOptions>},
    {"jtagChain", "JTAG chain", ReadChain},
    {"cpuJtag", "CPU JTAG", ReadCpuJtag},
    {"debugDevice", "debug device", ReadNumber<&Engine::GetDebugDevice>},
    {"romWindow", "ROM window", ReadRom},
    {"ppcSimConfigFile", "simulator config", ReadText<&Engine::GetPPCSimConfigFile>},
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

const char* StateWord(Engine::ReturnType state) {
    switch (state) {
        case Engine::RET_OK:
            return "set";
        case Engine::RET_NOT_SET:
            return "not set";
        default:
            return "not applicable";
    }
}

std::string Padded(const std::string& label) {
    std::ostringstream line;
    line << "  " << std::left << std::setw(20) << label;
    return line.str();
}

}  // namespace

nlohmann::json ChainJson(const std::vector<RykDebugDialog::JtagOption*>& chain) {
    nlohmann::json list = nlohmann::json::array();
    for (const RykDebugDialog::JtagOption* device : chain) {
        list.push_back({{"deviceNr", device->deviceNr},
                        {"partName", Str(device->partName)},
                        {"irLength", device->irLength},
                        {"idcode", device->idcode},
                        {"isFpga", device->isFpga != 0}});
    }
    return list;
}

std::string ChainText(const std::vector<RykDebugDialog::JtagOption*>& chain) {
    std::string text;
    for (const RykDebugDialog::JtagOption* device : chain) {
        if (!text.empty()) text += "; ";
        text += "device " + std::to_string(device->deviceNr) + " " + Str(device->partName) + " irlength " +
                std::to_string(device->irLength) + " idcode " + HexWord(device->idcode);
    }
    return text;
}

nlohmann::json CableJson(const RykDebugDialog::CableOption& cable) {
    return {{"type", CableWord(cable.cableType)},
            {"frequency", cable.speed},
            {"port", Str(cable.port)},
            {"esn", Str(cable.esn)},
            {"svfFile", Str(cable.svfFile)},
            {"moduleName", Str(cable.moduleName)},
            {"moduleArgs", Str(cable.moduleArgs)}};
}

nlohmann::json ProcessorJson(const RykDebugDialog::ProcessorInfoImp& record) {
    return {{"name", Str(record.name)},
            {"family", FamilyWord(record.arch)},
            {"core", CoreWord(record.type)},
            {"connections", ConnectionWords(record.supportedConnections)},
            {"supportedConnections", record.supportedConnections},
            {"cpuNr", record.cpuNr}};
}

void ShowProcessor(Output& out, const RykDebugDialog::ProcessorInfoImp& record) {
    std::string words;
    for (const std::string& word : ConnectionWords(record.supportedConnections))
        words += (words.empty() ? "" : " ") + word;
    const std::string name = Str(record.name);
    out.Data()["processor"] = ProcessorJson(record);
    out.Line("processor " + (name.empty() ? std::string("(not a listed processor)") : name) + ": " +
             FamilyWord(record.arch) + " " + CoreWord(record.type) + ", cpu " + std::to_string(record.cpuNr) +
             ", connections: " + words);
}

void ShowSettings(Output& out, Engine& engine, ChainRecords& chains) {
    nlohmann::json settings = nlohmann::json::object();
    for (const SettingRow& row : kSettings) {
        const Value value = row.read(engine, chains);
        settings[row.key] = {{"state", StateWord(value.state)}, {"value", value.json}};
        out.Line(Padded(row.label) + (value.state == Engine::RET_OK ? value.text : StateWord(value.state)));
    }
    const std::string lastCommand = Str(engine.imp->current->lastCommand);
    settings["lastCommand"] = lastCommand;
    if (!lastCommand.empty()) out.Line(Padded("last command") + lastCommand);
    out.Data()["settings"] = settings;
}

}  // namespace rykdbg
