/*
 * Tests whether settings can stand as single words of a command, and turns connection bits and
 * cable frequencies into text for messages. WordProblem holds the rules; SetterWordProblem lets an
 * empty value through and puts the setting's name in front, and RefuseWord makes that the error
 * text for the Engine setters. UnwritableWord applies the same rules to the values of a whole
 * store, ModuleArgProblem to the plug-in arguments. The functions that look for a problem answer
 * with a text that is empty when there is none, and only RefuseWord changes the store.
 */
#include "engine/SettingWords.h"

#include <Port/File.h>
#include <RykDebugDialog/CableOption.h>
#include <RykDebugDialog/JtagOption.h>
#include <RykDebugDialog/ProcessorInfoImp.h>

#include "command/TokenCursor.h"
#include "command/WrittenForm.h"

namespace RykDebugDialog {
namespace detail {

namespace {

struct ConnectionWord {
    Engine::ConnectionType type;
    const char* word;
};

// The order here is the order of the names in ConnectionText, and these rows alone decide which
// bits Connections keeps.
const ConnectionWord kConnectionWords[] = {
    {Engine::CONN_SIM, "sim"},
    {Engine::CONN_HW, "hw"},
    {Engine::CONN_STUB, "stub"},
    {Engine::CONN_VP, "vp"},
};

// A value of the store that the writer writes as one word, and its name.
struct WrittenWord {
    const char* what;
    // A view into the store's own string, valid only while that setting is unchanged.
    std::string_view word;
};

}  // namespace

// Reports the first problem in this order, so "-a b" is refused for its blank and not for its
// dash. A word of exactly LINE_LIMIT characters passes.
std::string WordProblem(std::string_view word) {
    if (word.empty()) return "is empty";
    if (word.size() > Port::Stream::LINE_LIMIT) return "is longer than a command line may be";
    if (word.find_first_of("\r\n") != std::string_view::npos) return "holds a line break";
    if (word.find_first_of(" \t") != std::string_view::npos)
        return "holds a blank or tab, which ends a word of the command";
    if (IsOptionToken(word)) return "begins with '-', which the reader takes for an option";
    return std::string();
}

std::string SetterWordProblem(const char* what, std::string_view word) {
    if (word.empty()) return std::string();
    const std::string problem = WordProblem(word);
    return problem.empty() ? problem : std::string(what) + " " + problem;
}

// An accepted word leaves the former error text in place.
bool RefuseWord(EngineImp& store, const char* what, const Port::StringBase& word) {
    const std::string problem = SetterWordProblem(what, word.GetView());
    if (problem.empty()) return false;
    store.errorStr = problem.c_str();
    return true;
}

// Without a processor it finds nothing to refuse, not even in the cable or the chain.
std::string UnwritableWord(const EngineImp& store) {
    if (store.current == nullptr) return std::string();
    const ProcessorInfoImp& record = *store.current;
    const CableOption& cable = *store.cable;
    std::vector<WrittenWord> words = {
        {"Cable ESN", cable.esn.GetView()},
        {"Cable port", cable.port.GetView()},
        {"Plug-in module", cable.moduleName.GetView()},
        {"Stub serial port", record.stubSerialPort.GetView()},
        {"Simulator configuration file", record.icfFile.GetView()},
        {"IPC host", record.ipcHost.GetView()},
    };
    // This loop only gathers names; they are tested below, after the cable and record values. An
    // empty part name returns at once, though, ahead of a problem in those values.
    for (const JtagOption* device : store.jtagChain) {
        if (device == nullptr) continue;
        // Written even when empty, which would leave "partname" without a value.
        if (device->partName.IsEmpty()) return "JTAG part name is empty";
        words.push_back({"JTAG part name", device->partName.GetView()});
    }
    for (const WrittenWord& written : words) {
        // Empty values pass here, as they do in the setters.
        std::string problem = SetterWordProblem(written.what, written.word);
        if (!problem.empty()) return problem;
    }
    // The plug-in arguments are written one word each, split at ';'.
    const std::string_view args = cable.moduleArgs.GetView();
    // The whole text is searched before any split, so a blank in any one argument is found.
    if (args.find_first_of(" \t") != std::string_view::npos)
        return "Plug-in module argument holds a blank or tab, which ends a word of the command";
    return std::string();
}

std::string ModuleArgProblem(const char* what, const CableOption& cable) {
    // Stops at the first argument with a problem. Here an empty one counts, since WordProblem is
    // asked directly.
    for (const std::string_view arg : ModuleArgWords(cable)) {
        const std::string problem = WordProblem(arg);
        if (problem.empty()) continue;
        // One past the line bound is not repeated in the text.
        const bool shown = arg.size() <= Port::Stream::LINE_LIMIT;
        return std::string(what) + " " + (shown ? std::string(arg) + " " : std::string()) + problem;
    }
    return std::string();
}

std::string CpuNumberProblem(const ProcessorInfoImp& record) {
    const int number = record.cpuNr;
    // A record whose number the command does not carry passes with any value. Otherwise -1 is
    // refused, while 0 and 127 pass.
    if (!WritesCpuNumber(record) || (number >= 0 && number <= static_cast<int>(kLargestSignedByte)))
        return std::string();
    return "CPU number " + std::to_string(number) + " is outside 0 to " + std::to_string(kLargestSignedByte) +
           ", the numbers the command carries";
}

// Compares for equality, not by bits: 0 and CONN_HW | CONN_SIM both answer false.
bool IsOneConnection(unsigned connections) {
    for (const ConnectionWord& name : kConnectionWords) {
        if (connections == static_cast<unsigned>(name.type)) return true;
    }
    return false;
}

// The mask is built from the table, so bits without a word in it drop out.
unsigned Connections(unsigned connections) {
    unsigned mask = 0;
    for (const ConnectionWord& name : kConnectionWords) mask |= static_cast<unsigned>(name.type);
    return connections & mask;
}

// CONN_HW | CONN_SIM gives "sim+hw", in table order. Bits outside the table add nothing, so they
// alone give "none".
std::string ConnectionText(unsigned connections) {
    std::string text;
    for (const ConnectionWord& name : kConnectionWords) {
        if ((connections & static_cast<unsigned>(name.type)) == 0) continue;
        if (!text.empty()) text += "+";
        text += name.word;
    }
    return text.empty() ? "none" : text;
}

std::string FrequencyList(const CableSpec& spec) {
    std::string text;
    // frequencyCount bounds the list; with a count of 0 the text is empty.
    for (unsigned i = 0; i < spec.frequencyCount; ++i) {
        if (!text.empty()) text += ", ";
        text += std::to_string(spec.frequencies[i]);
    }
    return text;
}

}  // namespace detail
}  // namespace RykDebugDialog
