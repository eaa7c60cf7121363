// The accessors of an engine's cable settings.

#include <RykDebugDialog/CableCatalogue.h>
#include <RykDebugDialog/CableOption.h>
#include <RykDebugDialog/Engine.h>
#include <RykDebugDialog/EngineImp.h>
#include <RykDebugDialog/JvdOption_Parser.h>
#include <RykDebugDialog/ProcessorInfoImp.h>

#include "engine/CurrentProcessor.h"
#include "engine/SettingWords.h"

namespace RykDebugDialog {
namespace {

using Port::StringBase;

constexpr const char* kPluginOnlyText =
    "Internal Error: Other Cable Options applies only for TOLVAN_PLUGIN cable type";

// The reader's results that mean the options were taken.
constexpr int kReadAccepted = 0;
constexpr int kReadNothingToRead = 4;

// The cable does not apply to the simulator, the virtual platform or a stub on
// a serial port, nor while no processor is selected.
bool CableApplies(const EngineImp& store) {
    const ProcessorInfoImp* record = store.current;
    if (record == nullptr) return false;
    return record->connectionType != Engine::CONN_SIM && record->connectionType != Engine::CONN_VP &&
           record->stubType != Engine::STUB_SERIAL;
}

// "-cable type <plug-in keyword>" followed by the module name and arguments.
StringBase PluginOptions(const CableOption& cable) {
    // The result begins "-cable type tolvan_plugin". The keyword comes from the catalogue, so a
    // change to the plug-in row there also reaches this text.
    StringBase out("-cable type ");
    out += FindCableSpec(Engine::CABLE_PLUGIN).writtenKeyword;
    JvdOption_Parser::write_plugin_cableoptions(out, cable);
    return out;
}

}  // namespace

int Engine::SetCableType(CableType type) {
    imp->cable->CableOptionInit(type);
    return 0;
}

// Stores the speed without comparing it with the frequencies of the cable type. A speed of 0 is
// reported as RET_NOT_SET by GetCableSpeed.
int Engine::SetCableSpeed(unsigned speed) {
    imp->cable->speed = speed;
    return 0;
}

int Engine::SetCablePort(StringBase port) {
    // The check comes before the assignment, so a refused port leaves the previous one in place.
    if (detail::RefuseWord(*imp, "Cable port", port)) return 1;
    imp->cable->port = port;
    return 0;
}

int Engine::SetCableESN(StringBase esn) {
    if (detail::RefuseWord(*imp, "Cable ESN", esn)) return 1;
    imp->cable->esn = esn;
    return 0;
}

// When the cable does not apply, `type` keeps the value the caller gave it. The speed, port and
// ESN getters treat their output the same way.
Engine::ReturnType Engine::GetCableType(CableType& type) {
    if (!CableApplies(*imp)) return RET_NOT_APPLICABLE;
    type = imp->cable->cableType;
    return RET_OK;
}

Engine::ReturnType Engine::GetCableSpeed(unsigned& speed) {
    if (!CableApplies(*imp)) return RET_NOT_APPLICABLE;
    speed = imp->cable->speed;
    // The output has been written even when RET_NOT_SET is returned; it then holds 0.
    return speed == 0 ? RET_NOT_SET : RET_OK;
}

Engine::ReturnType Engine::GetCablePort(StringBase& port) {
    if (!CableApplies(*imp)) return RET_NOT_APPLICABLE;
    port = imp->cable->port;
    return port.IsEmpty() ? RET_NOT_SET : RET_OK;
}

Engine::ReturnType Engine::GetCableESN(StringBase& esn) {
    if (!CableApplies(*imp)) return RET_NOT_APPLICABLE;
    esn = imp->cable->esn;
    return esn.IsEmpty() ? RET_NOT_SET : RET_OK;
}

// The cable type must already be CABLE_PLUGIN; otherwise the call sets the error text and reads
// nothing.
int Engine::SetPluginCableOptions(StringBase options) {
    if (imp->cable->cableType != CABLE_PLUGIN) {
        SetErrorStr(kPluginOnlyText);
        return 1;
    }
    // The options may set fields of the current processor too.
    if (detail::CurrentForSetter(*imp) == nullptr) return 1;
    const int result = JvdOption_Parser::ReadJtagCableOptions(options, *imp);
    // Options with nothing to read count as success here, whereas ParseJtagCableInfo treats each
    // nonzero result of the same reader as a failure.
    return result == kReadAccepted || result == kReadNothingToRead ? 0 : 1;
}

// Looks only at the cable record and does not ask CableApplies, so it can answer while no
// processor is selected. With another cable type `options` is left alone; with no module name it
// is emptied.
Engine::ReturnType Engine::GetPluginCableOptions(StringBase& options) {
    const CableOption& cable = *imp->cable;
    if (cable.cableType != CABLE_PLUGIN) return RET_NOT_APPLICABLE;
    options.Empty();
    if (cable.moduleName.IsEmpty()) return RET_NOT_SET;
    options = PluginOptions(cable);
    return RET_OK;
}

// Works on the cable passed in and reads nothing from this engine. A missing module name is not
// singled out as it is in GetPluginCableOptions, and `out` is unchanged when 1 is returned.
int Engine::Get3rdPartyCableOptions(StringBase& out, CableOption cable) {
    if (cable.cableType != CABLE_PLUGIN) return 1;
    out = PluginOptions(cable);
    return 0;
}

}  // namespace RykDebugDialog
