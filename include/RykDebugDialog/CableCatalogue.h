#pragma once

#include <RykDebugDialog/Engine.h>
#include <RykDebugDialog/Export.h>

#include <string_view>

namespace RykDebugDialog {

// What the library knows of one cable type. The catalogue is fixed data; every
// part of the library that needs a keyword, default or frequency asks it.
struct CableSpec {
    Engine::CableType type;
    const char* writtenKeyword;    // keyword after "type" in a written command; null: cannot be written
    const char* readKeywords[2];   // keywords a command may name it by; unused entries are null
    const char* readPort;          // port that reading its keyword sets; null: the port is kept
    const char* defaultPort;       // "" when none
    unsigned defaultSpeed;         // Hz; 0 when none
    const char* supportedSpeeds;   // ascending, blank-separated; "0" when untested
    const unsigned* frequencies;   // frequencies accepted when a command is read
    unsigned frequencyCount;       // 0: frequencies are not tested
    const char* frequencyMessage;  // refusal text, with %d for the frequency; null when untested
};

// The entries for the six cable types, in the order of their values.
RYKDBG_API unsigned CableSpecCount();
RYKDBG_API const CableSpec& CableSpecAt(unsigned index);

// The entry of `type`; a value outside the enumeration gets an entry with no
// keyword, no defaults and no test.
RYKDBG_API const CableSpec& FindCableSpec(Engine::CableType type);

// Whether a cable of `spec` runs at `frequency` by the frequency rule: always
// for a type whose frequencies are not tested.
RYKDBG_API bool CableRunsAt(const CableSpec& spec, unsigned frequency);

// The entry that a command names by `keyword` (letter case ignored); null when none.
RYKDBG_API const CableSpec* FindCableSpecByKeyword(const char* keyword);
RYKDBG_API const CableSpec* FindCableSpecByKeyword(std::string_view keyword);

}  // namespace RykDebugDialog
