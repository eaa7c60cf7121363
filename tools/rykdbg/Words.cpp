/*
 * Translates between the library's enumerations, bit sets and catalogue entries and the words the
 * tool prints and accepts. Connections, families, cores, stubs and FPU types use the tables here,
 * while boundary-scan ports and cables are looked up in the library's own catalogues. The same
 * table or catalogue serves both directions where there are two, so a printed word can be typed
 * back. A value without a word is in most cases shown as "unknown(n)" instead of failing.
 */
#include "Words.h"

#include <strings.h>

#include <cstdio>
#include <iterator>

namespace rykdbg {

namespace {

using RykDebugDialog::Engine;
using RykDebugDialog::ProcessorInfo;

struct ConnectionName {
    Engine::ConnectionType type;
    const char* word;
};

// The order here is the order of the words in ConnectionWords and so in joined texts.
const ConnectionName kConnections[] = {
    {Engine::CONN_SIM, "sim"},
    {Engine::CONN_HW, "hw"},
    {Engine::CONN_STUB, "stub"},
    {Engine::CONN_VP, "vp"},
    {Engine::CONN_ZDM, "zdm"},
    {Engine::CONN_QMTC, "qmtc"},
    {Engine::CONN_JTAG_UART, "jtag-uart"},
    {Engine::CONN_SERIAL_UART, "serial-uart"},
};

// In these four tables the position is the numeric value of the enumerator or code, so entries
// must keep the library's order and new ones must go where their value puts them.
const char* const kFamilies[] = {"zorlin", "ppc", "arm"};
const char* const kCores[] = {"zorlin", "ppc405", "ppc440", "cortexa9", "ppc-unknown"};
const char* const kStubs[] = {"jtag", "serial"};
const char* const kFpus[] = {"none", "single precision", "double precision"};

template <std::size_t N>
std::string Lookup(const char* const (&table)[N], long index) {
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one. With the three families, index 1 gives "ppc" and index 3 gives "unknown(3)".
    if (index >= 0 && static_cast<std::size_t>(index) < N) return table[index];
    return "unknown(" + std::to_string(index) + ")";
}

// Catalogue keywords may be null, which strcasecmp must not be given; a null never matches.
bool SameWord(const std::string& a, const char* b) { return b != nullptr && strcasecmp(a.c_str(), b) == 0; }

}  // namespace

std::vector<std::string> ConnectionWords(unsigned connections) {
    std::vector<std::string> words;
    for (const ConnectionName& name : kConnections) {
        // Bits that have no table entry are dropped silently, so a value of 0 gives no words and
        // ConnectionText an empty string.
        if ((connections & static_cast<unsigned>(name.type)) != 0) words.emplace_back(name.word);
    }
    return words;
}

bool ConnectionFromWord(const std::string& word, Engine::ConnectionType& type) {
    for (const ConnectionName& name : kConnections) {
        if (SameWord(word, name.word)) {
            type = name.type;
            return true;
        }
    }
    return false;
}

// The mask covers the low eight bits; a connection type with a higher bit would be accepted by
// ConnectionFromWord but not listed until the mask is widened.
std::vector<std::string> ConnectionWordList() { return ConnectionWords(0xFFu); }

std::string ConnectionText(unsigned connections) { return Joined(ConnectionWords(connections), "+"); }

std::string FamilyWord(ProcessorInfo::ProcessorArch arch) { return Lookup(kFamilies, arch); }
std::string CoreWord(ProcessorInfo::ProcessorType type) { return Lookup(kCores, type); }
std::string StubWord(Engine::StubType type) { return Lookup(kStubs, type); }
std::string FpuWord(int fpuType) { return Lookup(kFpus, fpuType); }

bool StubFromWord(const std::string& word, Engine::StubType& type) {
    for (std::size_t i = 0; i < std::size(kStubs); ++i) {
        if (SameWord(word, kStubs[i])) {
            // The inverse of StubWord: the position found becomes the enumerator, which holds only
            // while kStubs follows the enumeration.
            type = static_cast<Engine::StubType>(i);
            return true;
        }
    }
    return false;
}

std::string BscanWord(int code) {
    const RykDebugDialog::BscanPort* port = RykDebugDialog::FindBscanPort(code);
    return port != nullptr ? port->keyword : "unknown(" + std::to_string(code) + ")";
}

// Searches the library's table in order, and `code` is written only when a keyword matches.
bool BscanFromWord(const std::string& word, int& code) {
    for (std::size_t i = 0; i < RykDebugDialog::kBscanPortCount; ++i) {
        if (SameWord(word, RykDebugDialog::kBscanPorts[i].keyword)) {
            code = RykDebugDialog::kBscanPorts[i].code;
            return true;
        }
    }
    return false;
}

std::vector<std::string> BscanWordList() {
    std::vector<std::string> words;
    for (std::size_t i = 0; i < RykDebugDialog::kBscanPortCount; ++i)
        words.emplace_back(RykDebugDialog::kBscanPorts[i].keyword);
    return words;
}

// Prefers the keyword used for writing and falls back to the first one accepted for reading. A
// type with neither is shown by its number.
std::string CableWord(Engine::CableType type) {
    if (type == Engine::CABLE_NONE) return "none";
    const RykDebugDialog::CableSpec& spec = RykDebugDialog::FindCableSpec(type);
    if (spec.writtenKeyword != nullptr) return spec.writtenKeyword;
    if (spec.readKeywords[0] != nullptr) return spec.readKeywords[0];
    return "unknown(" + std::to_string(static_cast<int>(type)) + ")";
}

std::vector<std::string> CableKeywords(const RykDebugDialog::CableSpec& spec) {
    std::vector<std::string> keywords;
    for (const char* keyword : spec.readKeywords) {
        // Unused slots of the fixed-size keyword array are null and are skipped.
        if (keyword != nullptr) keywords.emplace_back(keyword);
    }
    return keywords;
}

bool CableFromWord(const std::string& word, Engine::CableType& type) {
    if (SameWord(word, "none")) {
        type = Engine::CABLE_NONE;
        return true;
    }
    // The word is tried as typed first, so a full keyword is found at once; only then is the
    // prefix put in front for the short form.
    for (const std::string& keyword : {word, "tolvan_" + word}) {
        const RykDebugDialog::CableSpec* spec = RykDebugDialog::FindCableSpecByKeyword(keyword.c_str());
        if (spec != nullptr) {
            type = spec->type;
            return true;
        }
    }
    return false;
}

std::string HexWord(unsigned long long value) {
    // The longest result is "0x", 16 digits and the closing zero, 19 characters, so 24 are enough.
    // Eight digits are a minimum: 0x10 gives "0x00000010" and 0x100000000 keeps its nine digits.
    char text[24];
    std::snprintf(text, sizeof text, "0x%08llx", value);
    return text;
}

// Each pointer is dereferenced, so the chain must hold no nulls; an empty chain gives an empty
// string.
std::string ChainText(const std::vector<RykDebugDialog::JtagOption*>& chain) {
    std::vector<std::string> devices;
    for (const RykDebugDialog::JtagOption* device : chain) {
        devices.push_back("device " + std::to_string(device->deviceNr) + " " + Str(device->partName) +
                          " irlength " + std::to_string(device->irLength) + " idcode " +
                          HexWord(device->idcode));
    }
    return Joined(devices, "; ");
}

std::string ProblemCount(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " problem" : " problems");
}

std::string Joined(const std::vector<std::string>& words, const std::string& separator) {
    std::string text;
    // The separator goes before each word but the first, so there is none at the end and an empty
    // list gives "".
    for (std::size_t i = 0; i < words.size(); ++i) text += (i == 0 ? "" : separator) + words[i];
    return text;
}

}  // namespace rykdbg
