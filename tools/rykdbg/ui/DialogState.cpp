/*
 * Builds the JSON from which the dialog page draws the selected processor. StateJson reads the
 * settings once, derives from that one reading which controls apply, and then asks the engine
 * again for the command, the warnings and the problems. Problems and warnings are tied to the page
 * by control names, so the tables here and the page must use the same words. The error string is
 * state shared through the engine: it is cleared before each read-back check, so that text fetched
 * afterwards was not left by an earlier call.
 */
#include "ui/DialogState.h"

#include <unordered_set>

#include "DesignEngine.h"
#include "Documents.h"
#include "Settings.h"
#include "Words.h"

namespace rykdbg::ui {

namespace {

using RykDebugDialog::Engine;
using json = nlohmann::json;

// A setting missing from the list counts as not applying. Any other state than RET_NOT_APPLICABLE
// applies, so a getter that fails for another reason does not switch its control off.
bool Applies(const std::vector<Setting>& settings, const char* key) {
    const Setting* setting = FindSetting(settings, key);
    return setting != nullptr && setting->state != Engine::RET_NOT_APPLICABLE;
}

// A failing getter counts as no virtual platform, since the type is looked at only after RET_OK.
bool OnVirtualPlatform(Engine& engine) {
    Engine::ConnectionType type = Engine::CONN_HW;
    return engine.GetConnectionType(type) == Engine::RET_OK && type == Engine::CONN_VP;
}

// Whether a control applies: the getter of its setting says so. A setting
// that no getter delivers, or whose getter answers whatever the connection,
// follows the getter of the clause the command carries it in.
struct ControlRule {
    // The key under "controls" in the state, and the name by which warnings and problems point at
    // the control.
    const char* control;
    const char* getter;  // the setting whose getter decides; null: `applies` does
    // Must be set wherever `getter` is null, as StateJson then calls it without a test; ignored
    // otherwise.
    bool (*applies)(const std::vector<Setting>& settings, Engine& engine);
};

// The row order has no effect, as the results are stored by name. Several controls can follow one
// getter: when that of "stubType" answers RET_NOT_APPLICABLE, the serial port, baud rate and
// time-out stop applying with it.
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
    // Stays an empty object, not null, when there is nothing to warn of.
    json warnings = json::object();
    Engine::CableType type = Engine::CABLE_NONE;
    unsigned speed = 0;
    // Without both a type and a speed there is no pair to judge, so a failing getter gives no
    // warning.
    if (engine.GetCableType(type) != Engine::RET_OK || engine.GetCableSpeed(speed) != Engine::RET_OK)
        return warnings;
    if (RykDebugDialog::CableRunsAt(RykDebugDialog::FindCableSpec(type), speed)) return warnings;
    // Keyed by the control's name, so the text belongs to the frequency field. It is a warning
    // only and adds nothing to "problems".
    warnings["cableFrequency"] = std::to_string(speed) + " Hz is not among the frequencies of the " +
                                 CableWord(type) + " cable (" + Str(engine.GetSupportedCableSpeed(type)) +
                                 ")";
    return warnings;
}

// The control that shows a setting the library's checks name.
const std::pair<const char*, const char*> kProblemControls[] = {
    {"connection", "connection"},
    {"stub type", "stubType"},
    {"stub serial port", "stubSerialPort"},
    {"stub baud rate", "stubBaudRate"},
    {"stub time-out", "stubTimeout"},
    {"cable type", "cableType"},
    {"cable frequency", "cableFrequency"},
    {"cable port", "cablePort"},
    {"cable ESN", "cableEsn"},
    {"plug-in cable options", "pluginCableOptions"},
    {"boundary-scan port", "bscanPort"},
    {"CPU JTAG", "cpuJtag"},
    {"JTAG chain", "jtagChain"},
    {"debug device", "debugDevice"},
    {"ROM window", "romWindow"},
    {"simulator configuration file", "ppcSimConfigFile"},
    {"IPC host", "ipcAddress"},
    {"IPC port", "ipcAddress"},
    {"virtual platform configuration", "vpConfig"},
    {"virtual platform cycle approximation", "vpConfig"},
    {"debug address map", "debugAddressMap"},
    {"instruction cache window", "debugAddressMap"},
    {"instruction tag window", "debugAddressMap"},
    {"data cache window", "debugAddressMap"},
    {"data tag window", "debugAddressMap"},
    {"DCR window", "debugAddressMap"},
    {"TLB window", "debugAddressMap"},
    {"option file", "optionFile"},
};

// The control of `setting`; "command" (the command bar) for one no control shows.
const char* ProblemControl(const std::string& setting) {
    // The whole name must match, case included. "IPC host" and "IPC port" both lead to
    // "ipcAddress", for instance, while a name the library words differently falls through to the
    // command bar.
    for (const auto& [name, control] : kProblemControls) {
        if (setting == name) return control;
    }
    return "command";
}

// Every problem of the library's configuration check, and every setting the
// command does not keep when it is read back that the check does not name.
json ProblemsJson(Engine& engine) {
    std::vector<RykDebugDialog::ConfigurationProblem> problems;
    // These problems come first in the result, and ProcessorStatusJson shows the reason of the
    // first entry.
    RykDebugDialog::CheckConfiguration(engine, problems);
    RykDebugDialog::CheckOptionFile(engine, problems);
    json shown = json::array();
    // The settings already reported, by which the read-back pass below leaves out repeats.
    std::unordered_set<std::string> named;
    for (const RykDebugDialog::ConfigurationProblem& problem : problems) {
        const std::string setting = Str(problem.setting);
        named.insert(setting);
        shown.push_back({{"setting", setting},
                         {"reason", DocumentText(Str(problem.reason))},
                         {"control", ProblemControl(setting)}});
    }
    engine.SetErrorStr("");
    RykDebugDialog::ReadBackCheck check;
    RykDebugDialog::CheckReadBack(engine, check);
    for (const RykDebugDialog::ReadBackDifference& difference : check.differences) {
        const std::string setting = Str(difference.setting);
        // The insertion fails for a setting the checks named or an earlier difference added. If
        // the checks name "cable port" and the differences are "cable port" and "ROM window", only
        // "ROM window" is added here.
        if (!named.insert(setting).second) continue;
        const std::string readBack = Str(difference.readBack);
        // "readBack" is set on these entries alone, which tells them from the problems of the
        // checks.
        shown.push_back(
            {{"setting", setting},
             {"reason", "the command does not keep the " + setting + " " + Str(difference.written) +
                            " (reading it back gives " + (readBack.empty() ? "none" : readBack) + ")"},
             {"control", ProblemControl(setting)},
             {"readBack", true}});
    }
    return shown;
}

json Choices(Engine& engine, const RykDebugDialog::ProcessorInfoImp& record, const json& catalogue) {
    // The connections a processor can be set to are those it falls back to.
    json connections = json::array();
    for (std::size_t i = 0; i < RykDebugDialog::kConnectionFallbackCount; ++i) {
        const Engine::ConnectionType type = RykDebugDialog::kConnectionFallbackOrder[i];
        // The supported connections are a bit mask and each connection type's value is its bit.
        // The choices appear in the fallback order.
        if ((record.supportedConnections & static_cast<unsigned>(type)) != 0)
            connections.push_back(ConnectionText(type));
    }
    json cables = json::array();
    for (const json& cable : catalogue) {
        // Cables that cannot be written are left out, except the "none" entry, which must stay so
        // that a cable can be deselected. Every catalogue entry needs both keys, because indexing
        // a const JSON object by a missing key is undefined.
        if (cable["writable"] || cable["type"] == Engine::CABLE_NONE) cables.push_back(cable);
    }
    // The frequencies belong to the cable set at this moment, so they must be built again after
    // the cable type changes.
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
    // Every other result comes with a command, even one that does not read back the same; its
    // differences then go out in "readBack".
    if (check.result != RykDebugDialog::ReadBackCheck::NOT_GENERATED) {
        state["connectCommand"] = Str(check.command);
        state["readBack"] = ReadBackJson(check);
        return;
    }
    // The text is fetched before anything else runs: ProblemsJson, which StateJson calls next,
    // clears the error string.
    Port::StringBase text;
    engine.GetErrorStr(text);
    state["connectCommand"] = nullptr;
    state["commandError"] = LibraryErrorJson("CheckReadBack", check.result, Str(text),
                                             "the library generates no command for these settings");
}

}  // namespace

// Choices relies on the "writable" and "type" keys of these entries when StateJson is handed this
// list as `cables`.
json CableCatalogueJson(Engine& engine) {
    json cables = json::array();
    for (unsigned i = 0; i < RykDebugDialog::CableSpecCount(); ++i)
        cables.push_back(CableSpecJson(RykDebugDialog::CableSpecAt(i), engine));
    return cables;
}

// Must build its value the same way as "settings" in StateJson. "unsaved" compares the two whole,
// so a difference in form alone would show as an unsaved edit.
json SavedSettingsJson(Engine& engine, ChainRecords& chains) {
    return SettingsJson(ReadSettings(engine, chains));
}

json ProcessorStatusJson(Engine& engine, bool optionFileRead, const json& optionFileRefused) {
    // A refusal is tested first, so it is reported as a problem whatever `optionFileRead` says. It
    // must be an object, as value() throws for other kinds; a missing "context" gives an empty
    // reason.
    if (!optionFileRefused.is_null())
        return {{"status", "problems"}, {"reason", optionFileRefused.value("context", std::string())}};
    if (!optionFileRead) return {{"status", "no file"}};
    engine.SetErrorStr("");
    RykDebugDialog::ReadBackCheck check;
    // Reading back is tested before the full check, so a command that fails here gets this status
    // even if the checks would find problems too.
    if (RykDebugDialog::CheckReadBack(engine, check) != RykDebugDialog::ReadBackCheck::READS_BACK) {
        json status = {{"status", "does not read back"}};
        // Only the first difference is told. A result that lists none, as may happen when no
        // command is generated, leaves "reason" out.
        if (!check.differences.empty())
            status["reason"] = DocumentText(Str(check.differences.front().setting)) + " reads back otherwise";
        return status;
    }
    const json problems = ProblemsJson(engine);
    if (problems.empty()) return {{"status", "fine"}};
    // The list is known not to be empty here, so front() is valid. With three problems the reason
    // is the first one's and the count is 3.
    return {{"status", "problems"}, {"reason", problems.front()["reason"]}, {"count", problems.size()}};
}

json StateJson(Engine& engine, const RykHwDb::HwDb& design, ChainRecords& chains, const Selection& selection,
               const json& cables) {
    // The engine must have a current processor: the pointer is followed without a test, and the
    // reference is used until the end.
    const RykDebugDialog::ProcessorInfoImp& record = *engine.imp->current;
    // One reading serves both the applies flags and "settings", so the two cannot disagree.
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
                  {"choices", Choices(engine, record, cables)},
                  {"fieldWarnings", FieldWarnings(engine)},
                  {"notes", selection.notes},
                  {"sameDebugModule", selection.sameDebugModule}};
    // Compares by value, so an edit that is taken back clears the flag again. Saved settings still
    // null count as different from any settings object.
    state["unsaved"] = state["settings"] != selection.savedSettings;
    CommandJson(engine, state);
    state["problems"] = ProblemsJson(engine);
    // Null for other architectures, so the key is present either way.
    state["addressMap"] = record.arch == RykDebugDialog::ProcessorInfo::ARCH_PPC
                              ? AddressMapJson(engine, design, selection.refusedMapBase)
                              : json();
    return state;
}

}  // namespace rykdbg::ui
