#pragma once

// Words and tests the settings' checks share: how a value stands in a
// command, and the names of connections and frequencies in reasons.

#include <RykDebugDialog/CableCatalogue.h>
#include <RykDebugDialog/EngineImp.h>

#include <string>
#include <string_view>

namespace RykDebugDialog {
namespace detail {

// Why `word` cannot stand as one value of a command ("holds a blank or tab,
// which ends a word of the command", ...); empty when it can. An empty word
// is a problem too: the next word would be taken for it.
std::string WordProblem(std::string_view word);

// The same for a setter, which may empty a setting: empty when `word` is
// empty or can stand in a command; else the setter's refusal text, `what`
// first ("Cable ESN holds a blank or tab, ...").
std::string SetterWordProblem(const char* what, std::string_view word);

// A setter's refusal of `word` (SetterWordProblem) as the store's error
// text: true when refused.
bool RefuseWord(EngineImp& store, const char* what, const Port::StringBase& word);

// The first value of the store's settings that the writer would write and the
// reader would not read back as one word, as a refusal text; empty when none.
std::string UnwritableWord(const EngineImp& store);

// Why a plug-in module argument of `cable`, each written as one word, cannot
// stand in the command: `what` (the argument's name in the text), the
// argument (unless past the line bound) and its WordProblem ("plug-in module
// argument -quiet begins with '-', ..."). Empty when each can.
std::string ModuleArgProblem(const char* what, const CableOption& cable);

// Why the record's CPU number cannot stand in its command ("CPU number -127
// is outside 0 to 127, ..."): the command carries 0 to 127 only. Empty when
// it can, or when the command carries none.
std::string CpuNumberProblem(const ProcessorInfoImp& record);

// Whether `connections` is exactly one of CONN_SIM, CONN_HW, CONN_STUB, CONN_VP.
bool IsOneConnection(unsigned connections);
// The connection bits among CONN_SIM, CONN_HW, CONN_STUB and CONN_VP.
unsigned Connections(unsigned connections);
// "sim", "hw", "stub", "vp" for each of those bits, joined by "+"; "none".
std::string ConnectionText(unsigned connections);

// "100000, 200000, ..." of the frequencies a cable runs at.
std::string FrequencyList(const CableSpec& spec);

}  // namespace detail
}  // namespace RykDebugDialog
