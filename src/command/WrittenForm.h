#pragma once

// What the connect command writer writes for a store's settings: the bounds
// of the numbers it prints and which settings a command carries.

#include <RykDebugDialog/EngineImp.h>
#include <RykDebugDialog/ProcessorInfoImp.h>

namespace RykDebugDialog {
namespace detail {

// The largest numbers the writer writes into the signed fields it prints.
inline constexpr unsigned kLargestSignedByte = 127;
inline constexpr unsigned kLargestWrittenNumber = 2147483647;

// Whether the record's command carries the cable, the JTAG chain and the
// debug-device clause.
bool WritesJtagClauses(const ProcessorInfoImp& record);

// Whether the record's command carries "cpunr".
bool WritesCpuNumber(const ProcessorInfoImp& record);

// The cable value the store's command would carry empty, leaving its keyword
// to take the next word: "Cable port" or "Plug-in module"; null when none.
const char* EmptyCableValue(const EngineImp& store);

}  // namespace detail
}  // namespace RykDebugDialog
