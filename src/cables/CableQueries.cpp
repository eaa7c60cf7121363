// Questions about cable types that read no engine setting, and the frequency
// rule of the cable-clause reader.

#include <KivJtag/KivJtag.h>
#include <RykDebugDialog/CableCatalogue.h>
#include <RykDebugDialog/CableOption.h>
#include <RykDebugDialog/Engine.h>
#include <RykDebugDialog/EngineImp.h>
#include <RykDebugDialog/JvdOption_Parser.h>

#include <cstdio>

#include "command/ReaderSteps.h"

namespace RykDebugDialog {

using Port::StringBase;

// A type outside the catalogue gets the placeholder row's values: speed 0 here, an empty port and
// "0" as supported speeds from the two functions below.
unsigned Engine::GetDefaultCableSpeed(CableType type) { return FindCableSpec(type).defaultSpeed; }

StringBase Engine::GetDefaultCablePort(CableType type) { return FindCableSpec(type).defaultPort; }

StringBase Engine::GetSupportedCableSpeed(CableType type) { return FindCableSpec(type).supportedSpeeds; }

// Fills the caller's record and touches no engine state. Speed and port are stored unchecked, and
// a refused plug-in type leaves the record as it was.
int Engine::SetTolvanCableOptions(CableOption& cable, CableType type, unsigned speed, StringBase port) {
    // A plug-in cable is set through its module options instead.
    if (type == CABLE_PLUGIN) return 1;
    cable.cableType = type;
    cable.speed = speed;
    cable.port = port;
    return 0;
}

int Engine::GetTolvanCablesList(std::vector<StringBase>& /*cables*/) { return 0; }

// Returns the target count of a short-lived KivJtag session, or -1 if none could be created; the
// caller's list is not filled.
int Engine::Get3rdPartyCablesList(std::vector<StringBase>& /*cables*/) {
    KivJtag_session* session = nullptr;
    if (KivJtag_session_create(0, 0, 0, &session) < 0) return -1;
    int count = 0;
    KivJtag_session_getTargetCount(session, &count);
    KivJtag_session_release(session);
    std::printf("Number of Plugins: %d\n", count);
    std::fflush(stdout);
    return count;
}

StringBase Engine::GetCableName(CableType /*type*/) { return StringBase(); }

Engine::CableType Engine::GetCableType(StringBase /*name*/) { return CABLE_SVF_FILE; }

// Relies on the cable type, and on the speed when one was given, being stored already. A nonzero
// `noFrequency` replaces the speed with the type's default: 6000000 for the StationUSB cable, 0
// for a plug-in.
JvdOption_Parser::PARSER_RETURN JvdOption_Parser::setcable_frequency(EngineImp& engine, int noFrequency) {
    CableOption& cable = *engine.cable;
    const CableSpec& spec = FindCableSpec(cable.cableType);
    if (noFrequency != 0) {
        cable.speed = spec.defaultSpeed;
        return PARSER_OK;
    }
    // Cables without a frequency list return here, so the null messages of their rows never reach
    // the formatting below. A parallel cable at 1000000 goes on to the error.
    if (CableRunsAt(spec, cable.speed)) return PARSER_OK;

    detail::SetReaderError(engine,
                           StringBase::doFormat(spec.frequencyMessage, static_cast<int>(cable.speed)));
    return PARSER_ERROR;
}

}  // namespace RykDebugDialog
