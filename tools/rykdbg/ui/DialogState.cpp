#include "ui/DialogState.h"

#include "DesignEngine.h"
#include "Documents.h"
#include "Settings.h"
#include "Words.h"

namespace rykdbg::ui {

namespace {

using RykDebugDialog::Engine;
using json = nlohmann::json;

bool Applies(const std::vector<Setting>& settings, const char* key) {
    const Setting* setting = FindSetting(settings, key);
    return setting != nullptr && setting->state != Engine::RET_NOT_APPLICABLE;
}

bool OnVirtualPlatform(Engine& engine) {
    Engine::ConnectionType type = Engine::CONN_HW;
    return engine.GetConnectionType(type) == Engine::RET_OK && type == Engine::CONN_VP;
}

// Whether a control applies: the getter of its setting says so. A setting
// that no getter delivers, or whose getter answers whatever the connection,
// follows the getter of the clause the command carries it in.
struct ControlRule {
    const char* control;
    const char* getter;  // the setting whose getter decides; null: `applies` does
    bool (*applies)(const std::vector<Setting>& settings, Engine& engine);
};

const ControlRule kControls[] = {
    {"connection", "connection", nullptr},
    {"stubType", "stubType", nullptr},
    // The serial clause, part of the stub's.
    {"stubSerialPort", "stubType", nullptr},
    {"stubBaudRate", "stubType", nullptr},
    {"stubTimeout", "stubType", nullptr},
    {"cableType", "cableType", nullptr},
    {"cableFrequency", "cableFrequency", nullptr},
    {"cablePort", "cablePort", nullptr},
    {"cableEsn", "cableEsn", nullptr},
    // Part of the cable clause: not without one.
    {"pluginCableOptions", nullptr,
     [](const std::vector<Setting>& s, Engine&) {
         return Applies(s, "pluginCableOptions") && Applies(s, "cableType");
     }},
    {"bscanPort", "jtagChain", nullptr},  // the JTAG clauses
    {"jtagChain", "jtagChain", nullptr},
    {"cpuJtag", "jtagChain", nullptr},
    {"debugDevice", "debugDevice", nullptr},
    {"romWindow", "romWindow", nullptr},
    {"ppcSimConfigFile", "ppcSimConfigFile", nullptr},
    // The PowerPC simulator's clause, or the virtual platform's.
    {"ipcAddress", nullptr,
     [](const std::vector<Setting>& s, Engine& e) {
         return Applies(s, "ppcSimConfigFile") || OnVirtualPlatform(e);
     }},
    {"vpConfig", nullptr, [](const std::vector<Setting>&, Engine& e) { return OnVirtualPlatform(e); }},
    {"debugAddressMap", "debugAddressMap", nullptr},
};

// The library's frequency rule: another frequency is written as given, and the
// library's reader tests it only where the cable clause ends the command.
json FieldWarnings(Engine& engine) {
    json warnings = json::object();
    Engine::CableType type = Engine::CABLE_NONE;
    unsigned speed = 0;
    if (engine.GetCableType(type) != Engine::RET_OK || engine.GetCableSpeed(speed) != Engine::RET_OK)
        return warnings;
    if (RykDebugDialog::CableRunsAt(RykDebugDialog::FindCableSpec(type), speed)) return warnings;
    warnings["cableFrequency"] = std::to_string(speed) + " Hz is not among the frequencies of the " +
                                 CableWord(type) + " cable (" + Str(engine.GetSupportedCableSpeed(type)) +
                                 ")";
    return warnings;
}

json Choices(Engine& engine, const RykDebugDialog::ProcessorInfoImp& record) {
    // The connections a processor can be set to are those it falls back to.
    json connections = json::array();
    for (std::size_t i = 0; i < RykDebugDialog::kConnectionFallbackCount; ++i) {
        const Engine::ConnectionType type = RykDebugDialog::kConnectionFallbackOrder[i];
        if ((record.supportedConnections & static_cast<unsigned>(type)) != 0)
            connections.push_back(ConnectionText(type));
    }
    json cables = json::array();
    for (const json& cable : CableCatalogueJson(engine)) {
        if (cable["writable"] || cable["type"] == Engine::CABLE_NONE) cables.push_back(cable);
    }
    return {{"connections", connections},
            {"stubTypes", {StubWord(Engine::STUB_JTAG), StubWord(Engine::STUB_SERIAL)}},
            {"cables", cables},
            {"frequencies", Frequencies(RykDebugDialog::FindCableSpec(engine.imp->cable->cableType))},
            {"bscanPorts", BscanWordList()}};
}

// The command as the writer gives it and what the library's reader makes of
// it ("readBack"), or the writer's refusal ("commandError").
void CommandJson(Engine& engine, json& state) {
    engine.SetErrorStr("");
    RykDebugDialog::ReadBackCheck check;
    RykDebugDialog::CheckReadBack(engine, check);
    if (check.result != RykDebugDialog::ReadBackCheck::NOT_GENERATED) {
        state["connectCommand"] = Str(check.command);
        state["readBack"] = ReadBackJson(check);
        return;
    }
    Port::StringBase text;
    engine.GetErrorStr(text);
    state["connectCommand"] = nullptr;
    state["commandError"] = LibraryErrorJson("CheckReadBack", check.result, Str(text),
                                             "the library generates no command for these settings");
}

}  // namespace

json CableCatalogueJson(Engine& engine) {
    json cables = json::array();
    for (unsigned i = 0; i < RykDebugDialog::CableSpecCount(); ++i)
        cables.push_back(CableSpecJson(RykDebugDialog::CableSpecAt(i), engine));
    return cables;
}

json StateJson(Engine& engine, const RykHwDb::HwDb& design, ChainRecords& chains,
               const Selection& selection) {
    const RykDebugDialog::ProcessorInfoImp& record = *engine.imp->current;
    const std::vector<Setting> settings = ReadSettings(engine, chains);
    json controls = json::object();
    for (const ControlRule& rule : kControls) {
        const bool applies =
            rule.getter != nullptr ? Applies(settings, rule.getter) : rule.applies(settings, engine);
        controls[rule.control] = {{"applies", applies}};
    }
    json state = {{"processor", ProcessorJson(record)},
                  {"optionFile",
                   {{"path", OptionFileName(selection.processor)},
                    {"read", selection.optionFileRead},
                    {"refused", selection.optionFileRefused}}},
                  {"settings", SettingsJson(settings)},
                  {"cable", CableJson(*engine.imp->cable)},
                  {"controls", controls},
                  {"choices", Choices(engine, record)},
                  {"fieldWarnings", FieldWarnings(engine)},
                  {"notes", selection.notes}};
    CommandJson(engine, state);
    state["addressMap"] = record.arch == RykDebugDialog::ProcessorInfo::ARCH_PPC
                              ? AddressMapJson(engine, design, selection.refusedMapBase)
                              : json();
    return state;
}

}  // namespace rykdbg::ui
