#include "ui/SettingChanges.h"

#include <functional>
#include <unordered_map>

#include "Arguments.h"
#include "Documents.h"
#include "Words.h"
#include "ui/RequestBody.h"

namespace rykdbg::ui {

namespace {

using RykDebugDialog::Engine;
using json = nlohmann::json;

struct Change {
    Engine& engine;
    ChainRecords& chains;
    const json& value;
    ChangeResult& result;

    const RykDebugDialog::ProcessorInfoImp& Record() { return *engine.imp->current; }
    bool Taken() const { return result.error.is_null(); }
};

void RefuseValue(Change& change, const std::string& text) { change.result.error = ToolErrorJson(text); }

// The library's answer to one setter: a refusal carries its error text, and
// `context`, the tool's words, where the library gives none; a reader's
// refusal also where it stopped in `read`.
void Answered(Change& change, const char* operation, int code, const std::string& context = std::string(),
              const std::string* read = nullptr) {
    change.result.operation = operation;
    if (code == 0) return;
    Port::StringBase text;
    change.engine.GetErrorStr(text);
    RykDebugDialog::ReadStop stop;
    change.engine.GetReadStop(stop);
    const bool stoppedThere = read != nullptr && stop.refused && Str(stop.text) == *read;
    change.result.error = LibraryErrorJson(operation, code, Str(text),
                                           DocumentText(Str(text)).empty() ? context : std::string(),
                                           stoppedThere ? &stop : nullptr);
}

// The value as the text a command-line option would take, checked as the tool
// checks that option; false (refused) when it is neither a text nor a whole
// number or the check refuses it.
bool TextValue(Change& change, const json& value, const CLI::Validator& check, std::string& text) {
    if (value.is_string()) {
        text = value.get<std::string>();
    } else if (value.is_number_integer()) {
        text = value.dump();
    } else {
        RefuseValue(change, "expected a text or a whole number, not " + Echo(value));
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

bool FlagValue(Change& change, const json& value, bool& flag) {
    if (!value.is_boolean()) {
        RefuseValue(change, "expected true or false, not " + Echo(value));
        return false;
    }
    flag = value.get<bool>();
    return true;
}

// An object with the fields named; false (refused) when it is something else.
bool ObjectValue(Change& change, std::initializer_list<const char*> fields) {
    bool complete = change.value.is_object();
    for (const char* field : fields) complete = complete && change.value.contains(field);
    if (complete) return true;
    std::string expected;
    for (const char* field : fields)
        expected += std::string(expected.empty() ? "" : ", ") + "\"" + field + "\"";
    RefuseValue(change, "expected an object with " + expected + ", not " + Echo(change.value));
    return false;
}

// A word, or nothing for a setting that may be left out (the ESN, the
// simulator's file): the empty text is the library's "not set".
CLI::Validator WordOrNothing(const std::string& name) {
    const CLI::Validator word = WordArgument(name);
    return CLI::Validator([word](std::string& text) { return text.empty() ? std::string() : word(text); },
                          name);
}

// A setting given as one value, which the tool checks as it checks the
// command-line option for it before the library's setter gets it.
struct ValueSetter {
    const char* key;
    CLI::Validator (*check)();
    const char* operation;
    int (*set)(Engine& engine, const std::string& text);
};

const ValueSetter kValueSetters[] = {
    // As generate --stub: the stub's default (JTAG) can be chosen again after Serial.
    {"stubType", StubArgument, "ChooseStub",
     [](Engine& e, const std::string& t) { return RykDebugDialog::ChooseStub(e, StubValue(t)); }},
    {"stubSerialPort", [] { return WordArgument("PORT"); }, "SetStubSerialPort",
     [](Engine& e, const std::string& t) { return e.SetStubSerialPort(t.c_str()); }},
    {"stubBaudRate", BaudArgument, "SetStubBaudrate",
     [](Engine& e, const std::string& t) { return e.SetStubBaudrate(IntegerValue(t)); }},
    {"stubTimeout", TimeoutArgument, "SetStubTimeout",
     [](Engine& e, const std::string& t) {
         return e.SetStubTimeout(static_cast<unsigned>(IntegerValue(t)));
     }},
    {"cableType", CableArgument, "SetCableType",
     [](Engine& e, const std::string& t) { return e.SetCableType(CableValue(t)); }},
    {"cableFrequency", FrequencyArgument, "SetCableSpeed",
     [](Engine& e, const std::string& t) { return e.SetCableSpeed(FrequencyValue(t)); }},
    {"cablePort", [] { return WordArgument("PORT"); }, "SetCablePort",
     [](Engine& e, const std::string& t) { return e.SetCablePort(t.c_str()); }},
    {"cableEsn", [] { return WordOrNothing("ESN"); }, "SetCableESN",
     [](Engine& e, const std::string& t) { return e.SetCableESN(t.c_str()); }},
    {"bscanPort", BscanArgument, "SetBscanPort",
     [](Engine& e, const std::string& t) { return e.SetBscanPort(BscanValue(t)); }},
    {"debugDevice", DebugDeviceArgument, "SetDebugDevice",
     [](Engine& e, const std::string& t) { return e.SetDebugDevice(IntegerValue(t)); }},
    {"ppcSimConfigFile", [] { return WordOrNothing("FILE"); }, "SetPPCSimConfigFile",
     [](Engine& e, const std::string& t) { return e.SetPPCSimConfigFile(t.c_str()); }},
    {"vpConfig", VpConfigArgument, "SetVpConfig",
     [](Engine& e, const std::string& t) {
         int config = 0;
         int cycleApproximate = 0;
         VpConfigValue(t, config, cycleApproximate);
         return e.SetVpConfig(config, cycleApproximate);
     }},
};

void ChangeValue(Change& change, const ValueSetter& setter) {
    std::string text;
    if (!TextValue(change, setter.check(), text)) return;
    Answered(change, setter.operation, setter.set(change.engine, text));
}

// The library refuses a connection the processor lacks without a text; the
// tool names what it supports. A connection without the stub takes the stub
// type back to JTAG (ChooseConnection).
void ChangeConnection(Change& change) {
    std::string word;
    if (!TextValue(change, ConnectionArgument(), word)) return;
    const Engine::ConnectionType type = ConnectionValue(word);
    Answered(change, "SetConnectionType", RykDebugDialog::ChooseConnection(change.engine, type),
             "connection " + word + " is not supported by " + Str(change.Record().name) +
                 " (supported: " + Joined(ConnectionWords(change.Record().supportedConnections), " ") + ")");
}

// {"moduleName": M, "moduleArgs": [A, ...]}, the cable record's shape, handed
// to the library as the plug-in cable's option string, which its reader reads.
void ChangePluginOptions(Change& change) {
    if (!ObjectValue(change, {"moduleName", "moduleArgs"})) return;
    std::string module;
    if (!TextValue(change, change.value["moduleName"], WordArgument("MODULE"), module)) return;
    if (!change.value["moduleArgs"].is_array())
        return RefuseValue(change, "expected \"moduleArgs\": [text, ...]");
    std::string text = "-cable type tolvan_plugin";
    if (!module.empty()) text += " modulename " + module;
    for (const json& arg : change.value["moduleArgs"]) {
        std::string word;
        if (!TextValue(change, arg, WordArgument("ARG"), word)) return;
        if (!word.empty()) text += " modulearg " + word;
    }
    Answered(change, "SetPluginCableOptions", change.engine.SetPluginCableOptions(text.c_str()), "", &text);
}

// One device of a chain change: typed as the chain's shape gives it
// ({"partName", "irLength", "idcode"}), or a boundary-scan description the
// library reads ({"bsdl": {"name": N, "text": T}}).
bool ChainDevice(Change& change, const json& given, RykDebugDialog::JtagOption& device) {
    if (given.is_object() && given.contains("bsdl")) {
        const json& file = given["bsdl"];
        if (!file.is_object() || !file.value("name", json()).is_string() ||
            !file.value("text", json()).is_string()) {
            RefuseValue(change, "expected \"bsdl\": {\"name\": text, \"text\": text}");
            return false;
        }
        const std::string name = file["name"];
        const RykDebugDialog::BsdlDevice read =
            RykDebugDialog::ReadBsdl(file["text"].get<std::string>(), name.c_str());
        change.result.details["bsdlFiles"].push_back(BsdlFileJson(name, read));
        if (read.Refused()) {
            change.result.operation = "ReadBsdl";
            change.result.error = LibraryErrorJson("ReadBsdl", std::nullopt, Str(read.error.Format()), "");
            return false;
        }
        device = read.device;
        return true;
    }
    if (!given.is_object()) {
        RefuseValue(change, "expected a device, not " + Echo(given));
        return false;
    }
    std::string parts[3];
    const char* const fields[3] = {"partName", "irLength", "idcode"};
    for (int i = 0; i < 3; ++i) {
        if (!TextValue(change, given.value(fields[i], json("")), WordArgument(fields[i]), parts[i]))
            return false;
    }
    std::string text = parts[0] + ":" + parts[1] + ":" + parts[2];
    if (!TextValue(change, json(text), JtagDeviceArgument(), text)) return false;
    JtagDeviceValue(text, device);
    return true;
}

// The whole chain, devices numbered from 1 in their order.
void ChangeJtagChain(Change& change) {
    if (!change.value.is_array()) return RefuseValue(change, "expected a list of devices");
    std::vector<RykDebugDialog::JtagOption*> chain;
    for (const json& given : change.value) {
        RykDebugDialog::JtagOption* device = change.chains.Make();
        if (!ChainDevice(change, given, *device)) {
            if (change.result.error["source"] == "tool")
                change.result.error["text"] = "device " + std::to_string(chain.size() + 1) + ": " +
                                              change.result.error["text"].get<std::string>();
            return;
        }
        device->deviceNr = static_cast<signed char>(chain.size() + 1);
        chain.push_back(device);
    }
    Answered(change, "SetJtagChainOptions", change.engine.SetJtagChainOptions(chain));
}

// The library can only turn the flag on; the store holds it.
void ChangeCpuJtag(Change& change) {
    bool on = false;
    if (!FlagValue(change, change.value, on)) return;
    if (on) return Answered(change, "SetCpuJtag", change.engine.SetCpuJtag());
    Answered(change, "ClearCpuJtag", change.engine.ClearCpuJtag());
}

// An address field of the records that holds no address.
constexpr unsigned kUnsetAddress = 0xFFFFFFFFu;

// {"start": A, "size": N}, checked as --rom START:SIZE is; both empty clear it.
void ChangeRomWindow(Change& change) {
    if (!ObjectValue(change, {"start", "size"})) return;
    if (change.value["start"] == "" && change.value["size"] == "")
        return Answered(change, "SetROMem", change.engine.SetROMem(kUnsetAddress, 0));
    std::string start;
    std::string size;
    if (!TextValue(change, change.value["start"], AddressArgument(), start) ||
        !TextValue(change, change.value["size"], AddressArgument(), size))
        return;
    unsigned address = 0;
    unsigned bytes = 0;
    RomValue(start + ":" + size, address, bytes);
    Answered(change, "SetROMem", change.engine.SetROMem(address, bytes));
}

// {"host": H, "port": P}, checked as --ipc-port HOST:PORT is; both empty clear
// it (SetIpcAddress).
void ChangeIpcAddress(Change& change) {
    if (!ObjectValue(change, {"host", "port"})) return;
    std::string host;
    std::string port;
    if (!TextValue(change, change.value["host"], WordOrNothing("HOST"), host) ||
        !TextValue(change, change.value["port"], WordOrNothing("PORT"), port))
        return;
    if (host.empty() && port.empty())
        return Answered(change, "SetIpcAddress", change.engine.SetIpcAddress("", 0));
    std::string address = host + ":" + port;
    if (!TextValue(change, json(address), IpcAddressArgument(), address)) return;
    int number = 0;
    IpcAddressValue(address, host, number);
    Answered(change, "SetIpcAddress", change.engine.SetIpcAddress(host.c_str(), number));
}

// "default" or a base: the whole map moves there. A refused base leaves the
// map where it was.
void ChangeDebugAddressMap(Change& change) {
    std::string base;
    if (!TextValue(change, AddressOrDefaultArgument(), base)) return;
    if (IsDefaultWord(base)) {
        Answered(change, "MoveDebugAddressMapToDefault", change.engine.MoveDebugAddressMapToDefault(),
                 "no free base for the debug address map of " + Str(change.Record().name));
    } else {
        const unsigned address = AddressValue(base);
        Answered(change, "MoveDebugAddressMap", change.engine.MoveDebugAddressMap(address));
        // A base that is not even aligned lies nowhere.
        if (!change.Taken() && (address & 0xFFFFu) == 0) change.result.refusedMapBase = address;
    }
}

// Every setting the dialog changes, by key.
const std::unordered_map<std::string, std::function<void(Change&)>>& Changes() {
    static const std::unordered_map<std::string, std::function<void(Change&)>> changes = [] {
        std::unordered_map<std::string, std::function<void(Change&)>> byKey = {
            {"connection", ChangeConnection},
            {"pluginCableOptions", ChangePluginOptions},
            {"jtagChain", ChangeJtagChain},
            {"cpuJtag", ChangeCpuJtag},
            {"romWindow", ChangeRomWindow},
            {"ipcAddress", ChangeIpcAddress},
            {"debugAddressMap", ChangeDebugAddressMap},
        };
        for (const ValueSetter& setter : kValueSetters)
            byKey[setter.key] = [&setter](Change& change) { ChangeValue(change, setter); };
        return byKey;
    }();
    return changes;
}

}  // namespace

ChangeResult ApplyChange(Engine& engine, ChainRecords& chains, const std::string& key, const json& value) {
    ChangeResult result;
    result.key = key;
    Change change{engine, chains, value, result};
    const auto apply = Changes().find(key);
    if (apply == Changes().end()) {
        RefuseValue(change, "the dialog has no setting " + key);
    } else if (engine.imp->current == nullptr) {
        RefuseValue(change, "no processor selected");
    } else {
        // A refusal's text is its own, not one left by an earlier call.
        engine.SetErrorStr("");
        apply->second(change);
    }
    return result;
}

json ChangeResultJson(const ChangeResult& result) {
    json document = {{"key", result.key}, {"taken", result.error.is_null()}};
    if (!result.operation.empty()) document["operation"] = result.operation;
    if (!result.error.is_null()) document["error"] = result.error;
    for (auto& item : result.details.items()) document[item.key()] = item.value();
    return document;
}

}  // namespace rykdbg::ui
