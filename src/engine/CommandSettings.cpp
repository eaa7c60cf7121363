// The accessors of the settings a connect command carries beyond those of the
// dialog's first fields: stub time-out, boundary-scan port, IPC address,
// virtual-platform configuration, plug-in cable, and the clearing of each
// optional setting.

#include <RykDebugDialog/BscanPorts.h>
#include <RykDebugDialog/CableOption.h>
#include <RykDebugDialog/Engine.h>
#include <RykDebugDialog/EngineImp.h>
#include <RykDebugDialog/ProcessorInfoImp.h>

#include <string>
#include <utility>

#include "engine/CurrentProcessor.h"
#include "engine/SettingWords.h"

namespace RykDebugDialog {
namespace {

using Port::StringBase;

// ClearROMem passes this to SetROMem as the first argument, together with a second argument of 0.
constexpr unsigned kNotSet = 0xFFFFFFFFu;
constexpr int kLargestPort = 65535;

// The current record, for a getter; null: not applicable.
const ProcessorInfoImp* Current(const EngineImp& store) { return store.current; }

// Refuses with `problem` as the error text when it is not empty.
bool Refused(EngineImp& store, const std::string& problem) {
    // An empty problem leaves the earlier error text as it was. Callers put this behind && after
    // their own condition, so the message is built only when that condition has already failed the
    // value.
    if (problem.empty()) return false;
    store.errorStr = problem.c_str();
    return true;
}

// Builds "keyword (code)" entries joined by commas straight from the port table, so the refusal
// text follows the table when a port is added or removed.
std::string BscanCodes() {
    std::string text;
    for (std::size_t i = 0; i < kBscanPortCount; ++i) {
        if (!text.empty()) text += ", ";
        text += std::string(kBscanPorts[i].keyword) + " (" + std::to_string(kBscanPorts[i].code) + ")";
    }
    return text;
}

}  // namespace

// Stores the value as it comes, without a range test. CheckStub in the configuration check reports
// a value above INT_MAX when the stub is serial.
int Engine::SetStubTimeout(unsigned timeout) {
    ProcessorInfoImp* record = detail::CurrentForSetter(*imp);
    if (record == nullptr) return 1;
    record->stubTimeout = timeout;
    return 0;
}

// Without a current processor the caller's variable is left untouched, so test the return value
// before using it.
Engine::ReturnType Engine::GetStubTimeout(unsigned& timeout) {
    const ProcessorInfoImp* record = Current(*imp);
    if (record == nullptr) return RET_NOT_APPLICABLE;
    timeout = record->stubTimeout;
    return RET_OK;
}

// The code must be one that FindBscanPort knows. The message handed to Refused is never empty
// here, so an unknown code always ends in 1 with the record unchanged.
int Engine::SetBscanPort(int code) {
    ProcessorInfoImp* record = detail::CurrentForSetter(*imp);
    if (record == nullptr) return 1;
    if (FindBscanPort(code) == nullptr &&
        Refused(*imp, "Boundary-scan port code " + std::to_string(code) + " is none of " + BscanCodes()))
        return 1;
    record->bscanPort = code;
    return 0;
}

Engine::ReturnType Engine::GetBscanPort(int& code) {
    const ProcessorInfoImp* record = Current(*imp);
    if (record == nullptr) return RET_NOT_APPLICABLE;
    code = record->bscanPort;
    return RET_OK;
}

// Both values are checked before either is stored, so a refusal leaves the old pair intact. A host
// that passes the word check but is empty forces the port to 0 ahead of the range test: an empty
// host with port 70000 is stored as empty and 0, while a named host with 70000 is refused.
int Engine::SetIpcAddress(StringBase host, int port) {
    ProcessorInfoImp* record = detail::CurrentForSetter(*imp);
    if (record == nullptr) return 1;
    if (Refused(*imp, detail::SetterWordProblem("IPC host", host.GetView()))) return 1;
    if (host.IsEmpty()) port = 0;
    if ((port < 0 || port > kLargestPort) &&
        Refused(*imp,
                "IPC port " + std::to_string(port) + " is outside 0 to " + std::to_string(kLargestPort)))
        return 1;
    record->ipcHost = host;
    record->ipcPort = port;
    return 0;
}

// An empty host is the mark for "not set"; the port alone does not count, and neither output is
// written in that case.
Engine::ReturnType Engine::GetIpcAddress(StringBase& host, int& port) {
    const ProcessorInfoImp* record = Current(*imp);
    if (record == nullptr) return RET_NOT_APPLICABLE;
    if (record->ipcHost.IsEmpty()) return RET_NOT_SET;
    host = record->ipcHost;
    port = record->ipcPort;
    return RET_OK;
}

// Flags are stored as 0 or 1 whatever non-zero value comes in: (5, 0) becomes 1 and 0. The pair
// (0, 1) is refused before anything is stored.
int Engine::SetVpConfig(int config, int cycleApproximate) {
    ProcessorInfoImp* record = detail::CurrentForSetter(*imp);
    if (record == nullptr) return 1;
    if (config == 0 && cycleApproximate != 0 &&
        Refused(*imp, "The virtual platform's cycle approximation needs its configuration"))
        return 1;
    record->vpConfig = config != 0 ? 1 : 0;
    record->vpCycleApproximate = cycleApproximate != 0 ? 1 : 0;
    return 0;
}

Engine::ReturnType Engine::GetVpConfig(int& config, int& cycleApproximate) {
    const ProcessorInfoImp* record = Current(*imp);
    if (record == nullptr) return RET_NOT_APPLICABLE;
    config = record->vpConfig;
    cycleApproximate = record->vpCycleApproximate;
    return RET_OK;
}

// Applies the other overload to the engine's own cable and error text. No current processor is
// needed, since the cable hangs on the engine and not on a record.
int Engine::SetPluginCable(StringBase moduleName, StringBase moduleArgs) {
    return SetPluginCable(*imp->cable, std::move(moduleName), std::move(moduleArgs), imp->errorStr);
}

// The cable type must already be the plug-in one, so set the type first. The tests run in order
// and the first problem wins; the module name and arguments are replaced only after all have
// passed.
int Engine::SetPluginCable(CableOption& cable, StringBase moduleName, StringBase moduleArgs,
                           StringBase& errorText) {
    std::string problem;
    if (cable.cableType != CABLE_PLUGIN) problem = "A plug-in module applies only to the plug-in cable";
    if (problem.empty()) problem = detail::SetterWordProblem("Plug-in module", moduleName.GetView());
    if (problem.empty() && moduleArgs.GetView().find_first_of(" \t\r\n") != std::string_view::npos)
        problem =
            "Plug-in module argument holds a blank, tab or line break, which ends a word of the command";
    if (!problem.empty()) {
        errorText = problem.c_str();
        return 1;
    }
    cable.moduleName = std::move(moduleName);
    cable.moduleArgs = std::move(moduleArgs);
    return 0;
}

// Works on whichever cable the caller passes and reports into the caller's text. A refused ESN
// leaves the cable's old one in place.
int Engine::SetCableESN(CableOption& cable, StringBase esn, StringBase& errorText) {
    const std::string problem = detail::SetterWordProblem("Cable ESN", esn.GetView());
    if (!problem.empty()) {
        errorText = problem.c_str();
        return 1;
    }
    cable.esn = std::move(esn);
    return 0;
}

// With the ESN empty, the configuration check looks at the cable's port instead.
int Engine::ClearCableESN() {
    imp->cable->esn.Empty();
    return 0;
}

int Engine::ClearPPCSimConfigFile() {
    ProcessorInfoImp* record = detail::CurrentForSetter(*imp);
    if (record == nullptr) return 1;
    record->icfFile.Empty();
    return 0;
}

// Goes through the ordinary setter with an empty list, so its result is the setter's result.
int Engine::ClearJtagChainOptions() {
    std::vector<JtagOption*> none;
    return SetJtagChainOptions(none);
}

int Engine::ClearROMem() { return SetROMem(kNotSet, 0); }

// The flag belongs to the engine, so this works with no processor selected and leaves the records
// alone.
int Engine::ClearCpuJtag() {
    imp->cpuJtag = 0;
    return 0;
}

// Gives RET_OK in every case, because the flag exists without a processor; any non-zero value is
// returned as 1.
Engine::ReturnType Engine::GetCpuJtag(int& on) {
    on = imp->cpuJtag != 0 ? 1 : 0;
    return RET_OK;
}

}  // namespace RykDebugDialog
