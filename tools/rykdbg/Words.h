#pragma once

#include <RykDebugDialog/RykDebugDialog.h>

#include <cstddef>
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
// The words of a connection type joined by "+" ("hw", or "hw+vp" for two bits).
std::string ConnectionText(unsigned connections);

std::string FamilyWord(RykDebugDialog::ProcessorInfo::ProcessorArch arch);
std::string CoreWord(RykDebugDialog::ProcessorInfo::ProcessorType type);

std::string StubWord(RykDebugDialog::Engine::StubType type);
bool StubFromWord(const std::string& word, RykDebugDialog::Engine::StubType& type);

std::string FpuWord(int fpuType);

// The boundary-scan USER port that a record's `bscanPort` code stands for
// ("USER1" for 2, ...), and back; false for a word that names none.
std::string BscanWord(int code);
bool BscanFromWord(const std::string& word, int& code);
// The words accepted by BscanFromWord, for help texts.
std::vector<std::string> BscanWordList();

// The catalogue keyword of a cable type ("none" for CABLE_NONE).
std::string CableWord(RykDebugDialog::Engine::CableType type);
// The keywords a command may name a cable type by.
std::vector<std::string> CableKeywords(const RykDebugDialog::CableSpec& spec);
// A cable type by "none" or a catalogue keyword, with or without its
// "tolvan_" prefix, letter case ignored.
bool CableFromWord(const std::string& word, RykDebugDialog::Engine::CableType& type);

// "0x%08x" of an address; a refused debug address map may reach past 32 bits.
std::string HexWord(unsigned long long value);

// A JTAG chain as one line: "device 1 prom irlength 8 idcode 0x0a001093; ...".
std::string ChainText(const std::vector<RykDebugDialog::JtagOption*>& chain);

// "1 problem", "3 problems".
std::string ProblemCount(std::size_t count);

// Words joined by `separator`.
std::string Joined(const std::vector<std::string>& words, const std::string& separator);

// A library text as a std::string.
inline std::string Str(const Port::StringBase& text) {
    return std::string(text.GetString(), text.GetLength());
}

}  // namespace rykdbg
