#include "ui/SettingChanges.h"

#include <unordered_map>

#include "Arguments.h"
#include "Output.h"
#include "Words.h"
#include "ui/BscanPort.h"
#include "ui/ReadStopJson.h"

namespace rykdbg::ui {

namespace {

using RykDebugDialog::Engine;
using json = nlohmann::json;

struct Change {
    Engine& engine;
    ChainRecords& chains;
    const json& value;
    ChangeResult& result;

    RykDebugDialog::ProcessorInfoImp& Record() { return *engine.imp->current; }
};

void RefuseValue(Change& change, const std::string& text) {
    change.result.taken = false;
    change.result.source = "tool";
    change.result.text = text;
}

// The library's answer to one setter; a refusal carries its error text, or
// `fallback` where the library sets none.
void Answered(Change& change, const char* operation, int code, const std::string& fallback = std::string()) {
    change.result.operation = operation;
    change.result.code = code;
    if (code == 0) return;
    Port::StringBase text;
    change.engine.GetErrorStr(text);
    change.result.taken = false;
    change.result.source = "library";
    change.result.text = WithoutTrailingNewline(Str(text));
    if (change.result.text.empty()) change.result.text = fallback;
}

// The value as text as the tool's option checks take it; false (refused)
// when it is neither a text nor a whole number or the check refuses it.
bool TextValue(Change& change, const json& value, const CLI::Validator& check, std::string& text) {
    if (value.is_string()) {
        text = value.get<std::string>();
    } else if (value.is_number_integer()) {
        text = value.dump();
    } else {
        RefuseValue(change, "expected a text or a whole number, not " + value.dump());
        return false;
    }
    std::string checked = text;
    const std::string error = check(checked);
    if (error.empty()) return true;
    RefuseValue(change, error);
    return false;
}

bool TextValue(Change& change, const CLI::Validator& check, std::string& text) {
    return TextValue(change, change.value, check, text);
}

bool FlagValue(Change& change, bool& flag) {
    if (!change.value.is_boolean()) {
        RefuseValue(change, "expected true or false, not " + change.value.dump());
        return false;
    }
    flag = change.value.get<bool>();
    return true;
}

// Texts the connect command carries as one word; an empty one is allowed
// where it clears the setting.
CLI::Validator Word() { return WordArgument(); }

void ChangeConnection(Change& change) {
    std::string word;
    if (!TextValue(change, ConnectionArgument(), word)) return;
    Answered(change, "SetConnectionType", change.engine.SetConnectionType(ConnectionValue(word)),
             "connection " + word + " is not supported by " + Str(change.Record().name));
}

void ChangeStubType(Change& change) {
    std::string word;
    if (!TextValue(change, StubArgument(), word)) return;
    Answered(change, "SetStubType", change.engine.SetStubType(StubValue(word)));
}

void ChangeStubSerialPort(Change& change) {
    std::string port;
    if (!TextValue(change, Word(), port)) return;
    Answered(change, "SetStubSerialPort", change.engine.SetStubSerialPort(port.c_str()));
}

void ChangeStubBaudRate(Change& change) {
    std::string rate;
    if (!TextValue(change, NumberArgument(), rate)) return;
    Answered(change, "SetStubBaudrate", change.engine.SetStubBaudrate(static_cast<int>(NumberValue(rate))));
}

// The library has no setter for the stub's time-out; the record holds it.
void ChangeStubTimeout(Change& change) {
    std::string timeout;
    if (!TextValue(change, NumberArgument(), timeout)) return;
    change.Record().stubTimeout = NumberValue(timeout);
}

void ChangeCableType(Change& change) {
    std::string word;
    if (!TextValue(change, CableArgument(), word)) return;
    Answered(change, "SetCableType", change.engine.SetCableType(CableValue(word)));
}

void ChangeCableFrequency(Change& change) {
    std::string frequency;
    if (!TextValue(change, NumberArgument(), frequency)) return;
    Answered(change, "SetCableSpeed", change.engine.SetCableSpeed(NumberValue(frequency)));
}

void ChangeCablePort(Change& change) {
    std::string port;
    if (!TextValue(change, Word(), port)) return;
    Answered(change, "SetCablePort", change.engine.SetCablePort(port.c_str()));
}

void ChangeCableEsn(Change& change) {
    std::string esn;
    if (!TextValue(change, Word(), esn)) return;
    Answered(change, "SetCableESN", change.engine.SetCableESN(esn.c_str()));
}

// {"module": M, "args": [A, ...]}, handed to the library as the plug-in
// cable's option string, which its reader reads.
void ChangePluginOptions(Change& change) {
    const json& value = change.value;
    if (!value.is_object() || !value.value("module", json()).is_string() ||
        !value.value("args", json::array()).is_array())
        return RefuseValue(change, "expected {\"module\": text, \"args\": [text, ...]}");
    std::string module;
    if (!TextValue(change, value["module"], Word(), module)) return;
    std::string text = "-cable type tolvan_plugin";
    if (!module.empty()) text += " modulename " + module;
    for (const json& arg : value.value("args", json::array())) {
        std::string word;
        if (!TextValue(change, arg, Word(), word)) return;
        if (!word.empty()) text += " modulearg " + word;
    }
    Answered(change, "SetPluginCableOptions", change.engine.SetPluginCableOptions(text.c_str()));
    if (!change.result.taken) change.result.readStop = LastReadStopJson(change.engine, text);
}

// [{"partName": P, "irLength": N, "idcode": C}, ...], numbered from 1 in
// their order.
void ChangeJtagChain(Change& change) {
    if (!change.value.is_array()) return RefuseValue(change, "expected a list of devices");
    std::vector<std::string> devices;
    for (const json& device : change.value) {
        if (!device.is_object()) return RefuseValue(change, "expected a device, not " + device.dump());
        std::string parts[3];
        const char* const fields[3] = {"partName", "irLength", "idcode"};
        for (int i = 0; i < 3; ++i) {
            if (!TextValue(change, device.value(fields[i], json("")), Word(), parts[i])) return;
        }
        const std::string text = parts[0] + ":" + parts[1] + ":" + parts[2];
        std::string checked = text;
        const std::string error = JtagDeviceArgument()(checked);
        if (!error.empty())
            return RefuseValue(change, "device " + std::to_string(devices.size() + 1) + ": " + error);
        devices.push_back(text);
    }
    std::vector<RykDebugDialog::JtagOption*> chain = ChainValue(devices, change.chains);
    Answered(change, "SetJtagChainOptions", change.engine.SetJtagChainOptions(chain));
}

// The library can only turn the flag on; the store holds it.
void ChangeCpuJtag(Change& change) {
    bool on = false;
    if (!FlagValue(change, on)) return;
    if (on) return Answered(change, "SetCpuJtag", change.engine.SetCpuJtag());
    change.engine.imp->cpuJtag = 0;
}

// The library has no setter for the boundary-scan port; the record holds it.
void ChangeBscanPort(Change& change) {
    int code = 0;
    if (!change.value.is_string() || !BscanPortFromWord(change.value.get<std::string>(), code))
        return RefuseValue(change,
                           change.value.dump() + " is not a boundary-scan port (USER1, USER2, USER3, USER4)");
    change.Record().bscanPort = code;
}

void ChangeDebugDevice(Change& change) {
    std::string number;
    if (!TextValue(change, NumberArgument(), number)) return;
    Answered(change, "SetDebugDevice", change.engine.SetDebugDevice(static_cast<int>(NumberValue(number))));
}

// {"start": A, "size": N}
void ChangeRomWindow(Change& change) {
    const json& value = change.value;
    if (!value.is_object()) return RefuseValue(change, "expected {\"start\": address, \"size\": number}");
    std::string start;
    std::string size;
    if (!TextValue(change, value.value("start", json("")), NumberArgument(), start) ||
        !TextValue(change, value.value("size", json("")), NumberArgument(), size))
        return;
    Answered(change, "SetROMem", change.engine.SetROMem(NumberValue(start), NumberValue(size)));
}

void ChangeSimConfigFile(Change& change) {
    std::string file;
    if (!TextValue(change, Word(), file)) return;
    Answered(change, "SetPPCSimConfigFile", change.engine.SetPPCSimConfigFile(file.c_str()));
}

// The library has no setters for the simulator's and virtual platform's IPC
// address and configuration; the record holds them.
void ChangeIpcHost(Change& change) {
    std::string host;
    if (!TextValue(change, Word(), host)) return;
    change.Record().ipcHost = host.c_str();
}

void ChangeIpcPort(Change& change) {
    std::string port;
    if (!TextValue(change, NumberArgument(), port)) return;
    change.Record().ipcPort = static_cast<int>(NumberValue(port));
}

// The reader knows the configuration only as "-config cycle_approximate".
void ChangeVpCycleApproximate(Change& change) {
    bool on = false;
    if (!FlagValue(change, on)) return;
    change.Record().vpConfig = on ? 1 : 0;
    change.Record().vpCycleApproximate = on ? 1 : 0;
}

// "default" or a base: the whole map moves there. A refused base leaves the
// map where it was.
void ChangeDebugAddressMap(Change& change) {
    std::string base;
    if (!TextValue(change, AddressOrDefaultArgument(), base)) return;
    RykDebugDialog::ProcessorInfoImp& record = change.Record();
    const RykDebugDialog::ProcessorInfoImp before = record;
    change.engine.UnSetDebugAddressMap();
    if (IsDefaultWord(base)) {
        Answered(change, "SetDefaultDebugAddressMap", change.engine.SetDefaultDebugAddressMap(),
                 "no free base for the debug address map of " + Str(record.name));
    } else {
        Answered(change, "SetDebugAddressMap", change.engine.SetDebugAddressMap(NumberValue(base)));
    }
    if (change.result.taken) return;
    record.debugAddressMap = before.debugAddressMap;
    record.icacheStartAdr = before.icacheStartAdr;
    record.itagStartAdr = before.itagStartAdr;
    record.dcacheStartAdr = before.dcacheStartAdr;
    record.dtagStartAdr = before.dtagStartAdr;
    record.dcrStartAdr = before.dcrStartAdr;
    record.tlbStartAdr = before.tlbStartAdr;
}

struct ChangeRow {
    const char* key;
    void (*apply)(Change&);
};

const ChangeRow kChanges[] = {
    {"connection", ChangeConnection},
    {"stubType", ChangeStubType},
    {"stubSerialPort", ChangeStubSerialPort},
    {"stubBaudRate", ChangeStubBaudRate},
    {"stubTimeout", ChangeStubTimeout},
    {"cableType", ChangeCableType},
    {"cableFrequency", ChangeCableFrequency},
    {"cablePort", ChangeCablePort},
    {"cableEsn", ChangeCableEsn},
    {"pluginCableOptions", ChangePluginOptions},
    {"jtagChain", ChangeJtagChain},
    {"cpuJtag", ChangeCpuJtag},
    {"bscanPort", ChangeBscanPort},
    {"debugDevice", ChangeDebugDevice},
    {"romWindow", ChangeRomWindow},
    {"ppcSimConfigFile", ChangeSimConfigFile},
    {"ipcHost", ChangeIpcHost},
    {"ipcPort", ChangeIpcPort},
    {"vpCycleApproximate", ChangeVpCycleApproximate},
    {"debugAddressMap", ChangeDebugAddressMap},
};

const std::unordered_map<std::string, const ChangeRow*>& ChangesByKey() {
    static const std::unordered_map<std::string, const ChangeRow*> rows = [] {
        std::unordered_map<std::string, const ChangeRow*> byKey;
        for (const ChangeRow& row : kChanges) byKey[row.key] = &row;
        return byKey;
    }();
    return rows;
}

}  // namespace

ChangeResult ApplyChange(Engine& engine, ChainRecords& chains, const std::string& key, const json& value) {
    ChangeResult result;
    result.key = key;
    Change change{engine, chains, value, result};
    const auto row = ChangesByKey().find(key);
    if (row == ChangesByKey().end()) {
        RefuseValue(change, "the dialog has no setting " + key);
    } else if (engine.imp->current == nullptr) {
        RefuseValue(change, "no processor selected");
    } else {
        // A refusal's text is its own, not one left by an earlier call.
        engine.SetErrorStr("");
        row->second->apply(change);
    }
    return result;
}

json ChangeResultJson(const ChangeResult& result) {
    json document = {{"key", result.key}, {"taken", result.taken}};
    if (!result.operation.empty()) document["operation"] = result.operation;
    if (result.taken) return document;
    document["error"] = {{"source", result.source}, {"text", result.text}};
    if (result.source == "library") {
        document["error"]["operation"] = result.operation;
        document["error"]["code"] = result.code;
    }
    if (!result.readStop.is_null()) document["error"]["readStop"] = result.readStop;
    return document;
}

const std::vector<std::string>& ChangeKeys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> list;
        for (const ChangeRow& row : kChanges) list.emplace_back(row.key);
        return list;
    }();
    return keys;
}

}  // namespace rykdbg::ui
