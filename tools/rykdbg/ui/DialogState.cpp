#include "ui/DialogState.h"

#include <sstream>

#include "DesignEngine.h"
#include "Output.h"
#include "Settings.h"
#include "Words.h"
#include "ui/BscanPort.h"

namespace rykdbg::ui {

namespace {

using RykDebugDialog::Engine;
using json = nlohmann::json;

const char* const kNotApplicable = "not applicable";

bool Applies(const json& settings, const char* key) { return settings[key]["state"] != kNotApplicable; }

bool OnVirtualPlatform(Engine& engine) {
    Engine::ConnectionType type = Engine::CONN_HW;
    return engine.GetConnectionType(type) == Engine::RET_OK && type == Engine::CONN_VP;
}

// Whether a control applies: the getter of its setting says so. Controls
// whose setting has no getter follow the getter of the clause the command
// writes them in.
struct ControlRule {
    const char* control;
    bool (*applies)(const json& settings, Engine& engine);
};

#define FOLLOWS(key) [](const json& s, Engine&) { return Applies(s, key); }

const ControlRule kControls[] = {
    {"connection", FOLLOWS("connection")},
    {"stubType", FOLLOWS("stubType")},
    {"stubSerialPort", FOLLOWS("stubSerialPort")},
    {"stubBaudRate", FOLLOWS("stubBaudRate")},
    {"stubTimeout", FOLLOWS("stubBaudRate")},
    {"cableType", FOLLOWS("cableType")},
    {"cableFrequency", FOLLOWS("cableFrequency")},
    {"cablePort", FOLLOWS("cablePort")},
    {"cableEsn", FOLLOWS("cableEsn")},
    // Part of the cable: not without a cable clause.
    {"pluginCableOptions",
     [](const json& s, Engine&) { return Applies(s, "pluginCableOptions") && Applies(s, "cableType"); }},
    {"jtagChain", FOLLOWS("jtagChain")},
    {"cpuJtag", FOLLOWS("jtagChain")},
    {"bscanPort", FOLLOWS("jtagChain")},
    {"debugDevice", FOLLOWS("debugDevice")},
    {"romWindow", FOLLOWS("romWindow")},
    {"ppcSimConfigFile", FOLLOWS("ppcSimConfigFile")},
    {"ipcHost",
     [](const json& s, Engine& e) { return Applies(s, "ppcSimConfigFile") || OnVirtualPlatform(e); }},
    {"ipcPort",
     [](const json& s, Engine& e) { return Applies(s, "ppcSimConfigFile") || OnVirtualPlatform(e); }},
    {"vpCycleApproximate", [](const json&, Engine& e) { return OnVirtualPlatform(e); }},
    {"debugAddressMap", FOLLOWS("debugAddressMap")},
};

#undef FOLLOWS

// The connection types a processor can be set to, of those it supports.
const Engine::ConnectionType kSelectableConnections[] = {Engine::CONN_SIM, Engine::CONN_HW, Engine::CONN_STUB,
                                                         Engine::CONN_VP};

std::vector<unsigned> Frequencies(Engine& engine, Engine::CableType type) {
    std::istringstream words(Str(engine.GetSupportedCableSpeed(type)));
    std::vector<unsigned> frequencies;
    for (unsigned frequency = 0; words >> frequency;) {
        if (frequency != 0) frequencies.push_back(frequency);  // "0": not tested
    }
    return frequencies;
}

// A frequency the cable's list lacks is written, but refused when read back.
json FieldWarnings(Engine& engine) {
    json warnings = json::object();
    Engine::CableType type = Engine::CABLE_NONE;
    unsigned speed = 0;
    if (engine.GetCableType(type) != Engine::RET_OK ||
        engine.GetCableSpeed(speed) == Engine::RET_NOT_APPLICABLE)
        return warnings;
    const std::vector<unsigned> frequencies = Frequencies(engine, type);
    if (frequencies.empty()) return warnings;
    for (const unsigned frequency : frequencies) {
        if (frequency == speed) return warnings;
    }
    warnings["cableFrequency"] =
        "frequency " + std::to_string(speed) + " Hz is not supported by the " + CableWord(type) +
        " cable (supported frequencies: " + Str(engine.GetSupportedCableSpeed(type)) +
        "); the library may refuse the command when it reads it back";
    return warnings;
}

json RecordSetting(bool applies, json value) {
    return {{"state", applies ? "set" : kNotApplicable}, {"value", applies ? std::move(value) : json()}};
}

json Choices(Engine& engine, const RykDebugDialog::ProcessorInfoImp& record) {
    json connections = json::array();
    for (const Engine::ConnectionType type : kSelectableConnections) {
        if ((record.supportedConnections & static_cast<unsigned>(type)) != 0)
            connections.push_back(ConnectionWords(type).front());
    }
    return {{"connections", connections},
            {"stubTypes", {StubWord(Engine::STUB_JTAG), StubWord(Engine::STUB_SERIAL)}},
            {"cables", CableChoicesJson(engine)},
            {"frequencies", Frequencies(engine, engine.imp->cable->cableType)},
            {"bscanPorts", BscanPortWords()}};
}

json CommandJson(Engine& engine, json& state) {
    engine.SetErrorStr("");
    Port::StringBase command;
    const int result = engine.GenerateCmdString(command);
    if (result == 0) return Str(command);
    Port::StringBase text;
    engine.GetErrorStr(text);
    state["commandError"] = {{"source", "library"},
                             {"operation", "GenerateCmdString"},
                             {"code", result},
                             {"text", WithoutTrailingNewline(Str(text))}};
    return nullptr;
}

}  // namespace

json CableChoicesJson(Engine& engine) {
    json cables = json::array();
    for (unsigned i = 0; i < RykDebugDialog::CableSpecCount(); ++i) {
        const RykDebugDialog::CableSpec& spec = RykDebugDialog::CableSpecAt(i);
        if (spec.writtenKeyword == nullptr && spec.type != Engine::CABLE_NONE) continue;
        cables.push_back({{"name", CableWord(spec.type)},
                          {"defaultPort", Str(engine.GetDefaultCablePort(spec.type))},
                          {"defaultSpeed", engine.GetDefaultCableSpeed(spec.type)},
                          {"frequencies", Frequencies(engine, spec.type)}});
    }
    return cables;
}

json StateJson(Engine& engine, const RykHwDb::HwDb& design, ChainRecords& chains,
               const Selection& selection) {
    const RykDebugDialog::ProcessorInfoImp& record = *engine.imp->current;
    Output scratch(true);
    ShowSettings(scratch, engine, chains);
    const json settings = scratch.Data()["settings"];

    json controls = json::object();
    for (const ControlRule& rule : kControls)
        controls[rule.control] = {{"applies", rule.applies(settings, engine)}};
    const json recordSettings = {
        {"stubTimeout", RecordSetting(controls["stubTimeout"]["applies"], record.stubTimeout)},
        {"bscanPort", RecordSetting(controls["bscanPort"]["applies"], BscanPortWord(record.bscanPort))},
        {"ipcHost", RecordSetting(controls["ipcHost"]["applies"], Str(record.ipcHost))},
        {"ipcPort", RecordSetting(controls["ipcPort"]["applies"], record.ipcPort)},
        {"vpCycleApproximate",
         RecordSetting(controls["vpCycleApproximate"]["applies"], record.vpCycleApproximate != 0)},
    };

    json state = {{"processor", ProcessorJson(record)},
                  {"optionFile",
                   {{"path", OptionFileName(selection.processor)},
                    {"read", selection.optionFileRead},
                    {"refused", selection.optionFileRefused}}},
                  {"settings", settings},
                  {"recordSettings", recordSettings},
                  {"cable", CableJson(*engine.imp->cable)},
                  {"controls", controls},
                  {"choices", Choices(engine, record)},
                  {"fieldWarnings", FieldWarnings(engine)}};
    state["connectCommand"] = CommandJson(engine, state);
    state["addressMap"] = record.arch == RykDebugDialog::ProcessorInfo::ARCH_PPC
                              ? AddressMapJson(engine, design, selection.refusedMapBase)
                              : json();
    return state;
}

}  // namespace rykdbg::ui
