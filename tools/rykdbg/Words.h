#pragma once

#include <RykDebugDialog/RykDebugDialog.h>

#include <string>
#include <vector>

namespace rykdbg {

// The words by which the tool names the library's values, in both directions.

// "sim", "hw", "stub", ... for each bit set, in bit order.
std::vector<std::string> ConnectionWords(unsigned connections);
// The connection type a word names; false for an unknown word.
bool ConnectionFromWord(const std::string& word, RykDebugDialog::Engine::ConnectionType& type);
// The words accepted by ConnectionFromWord, for help texts.
std::vector<std::string> ConnectionWordList();

std::string FamilyWord(RykDebugDialog::ProcessorInfo::ProcessorArch arch);
std::string CoreWord(RykDebugDialog::ProcessorInfo::ProcessorType type);

std::string StubWord(RykDebugDialog::Engine::StubType type);
bool StubFromWord(const std::string& word, RykDebugDialog::Engine::StubType& type);

std::string FpuWord(int fpuType);

// The catalogue keyword of a cable type ("none" for CABLE_NONE).
std::string CableWord(RykDebugDialog::Engine::CableType type);
// A cable type by "none" or a catalogue keyword, with or without its
// "tolvan_" prefix, letter case ignored.
bool CableFromWord(const std::string& word, RykDebugDialog::Engine::CableType& type);

// "0x%08x" of an address.
std::string HexWord(unsigned value);

// A library text as a std::string.
inline std::string Str(const Port::StringBase& text) {
    return std::string(text.GetString(), text.GetLength());
}

}  // namespace rykdbg
