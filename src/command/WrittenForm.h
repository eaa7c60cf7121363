#pragma once

// What the connect command writer writes for a store's settings: the bounds
// of the numbers it prints and which settings a command carries.

#include <RykDebugDialog/CableOption.h>
#include <RykDebugDialog/EngineImp.h>
#include <RykDebugDialog/ProcessorInfoImp.h>

#include <string_view>
#include <vector>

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

// The cable whose clause the store's command carries; null when none.
const CableOption* WrittenCable(const EngineImp& store);

// The plug-in module's arguments as the writer writes them, one word after
// each "modulearg": the pieces of `cable.moduleArgs` between ';', empty
// pieces left out.
std::vector<std::string_view> ModuleArgWords(const CableOption& cable);

// The value the store's command would carry empty, leaving its keyword to
// take the next word: "Cable port", "Plug-in module" or "Stub serial port";
// null when none.
const char* EmptyWrittenValue(const EngineImp& store);

}  // namespace detail
}  // namespace RykDebugDialog
