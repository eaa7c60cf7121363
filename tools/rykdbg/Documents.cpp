/*
 * Turns the library's records and the tool's own errors into the JSON values that its documents
 * are made of. The builders share a few helpers: library strings pass through Str, enum values
 * become words through the functions of Words.h, and error texts and reasons lose their trailing
 * line breaks in DocumentText. ReadStopJson is the one part that is merged into larger objects, so
 * its keys land beside theirs. The code keeps no state of its own, and each call returns a fresh
 * value.
 */
#include "Documents.h"

#include "Words.h"

namespace rykdbg {

namespace {

// Leaves `key` out when nothing remains after trimming, so a text made only of line breaks gives
// no member rather than an empty string.
void AddText(nlohmann::json& object, const char* key, const std::string& text) {
    const std::string shown = DocumentText(text);
    if (!shown.empty()) object[key] = shown;
}

// The ';'-separated module arguments a cable record keeps, as the writer
// writes them: one "modulearg" per piece, empty pieces left out.
std::vector<std::string> ModuleArgs(const std::string& text) {
    std::vector<std::string> args;
    std::string piece;
    // The added ';' closes the last piece, so nothing has to be flushed after the loop: "a;;b" is
    // walked as "a;;b;" and gives "a" and "b".
    for (const char c : text + ";") {
        if (c != ';') {
            piece += c;
        } else if (!piece.empty()) {
            args.push_back(piece);
            piece.clear();
        }
    }
    return args;
}

nlohmann::json BsdlNoteJson(const RykDebugDialog::BsdlNote& note) {
    return {{"line", note.line}, {"text", DocumentText(Str(note.text))}};
}

// The length as the file states it (1..255); the chain keeps it in a signed byte.
unsigned StatedIrLength(const RykDebugDialog::JtagOption& device) {
    // Without the cast a length above 127 would come out negative: 200 is kept as -56 and returns
    // here as 200.
    return static_cast<unsigned char>(device.irLength);
}

}  // namespace

std::string JtagDeviceText(const RykDebugDialog::JtagOption& device) {
    // The length goes through StatedIrLength, which also makes it a number, so std::to_string
    // writes digits.
    return Str(device.partName) + ":" + std::to_string(StatedIrLength(device)) + ":" + HexWord(device.idcode);
}

std::vector<unsigned> Frequencies(const RykDebugDialog::CableSpec& spec) {
    // A count of 0 gives an empty list; CableSpecJson marks that case with "frequencyTested"
    // false.
    return std::vector<unsigned>(spec.frequencies, spec.frequencies + spec.frequencyCount);
}

// Works on its own copy of the text. Line breaks inside stay: "a\nb\r\n" becomes "a\nb".
std::string DocumentText(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

nlohmann::json ProcessorJson(const RykDebugDialog::ProcessorInfoImp& record) {
    // The connections are given twice, as words for people and as the record's own value under
    // "supportedConnections".
    return {{"name", Str(record.name)},
            {"family", FamilyWord(record.arch)},
            {"core", CoreWord(record.type)},
            {"cpuNr", record.cpuNr},
            {"connections", ConnectionWords(record.supportedConnections)},
            {"supportedConnections", record.supportedConnections}};
}

nlohmann::json NotDebuggableJson(const std::string& name, const std::string& kind,
                                 const std::string& reason) {
    return {{"name", name}, {"kind", kind}, {"reason", DocumentText(reason)}};
}

nlohmann::json SettingsJson(const std::vector<Setting>& settings) {
    // Made an object explicitly: a default json value is null, so an empty list of settings would
    // otherwise be written as null instead of {}.
    nlohmann::json object = nlohmann::json::object();
    for (const Setting& setting : settings) {
        nlohmann::json entry = {{"state", StateWord(setting.state)}};
        // The value is present only for RET_OK, so a consumer has to look at "state" before it
        // reads "value".
        if (setting.state == RykDebugDialog::Engine::RET_OK) entry["value"] = setting.value;
        // The key is the setting's name in the document; if two settings had the same key, the
        // later one would replace the earlier.
        object[setting.key] = entry;
    }
    return object;
}

nlohmann::json ChainJson(const std::vector<RykDebugDialog::JtagOption*>& chain) {
    // An explicit array, so an empty chain is written as [] and not as null.
    nlohmann::json list = nlohmann::json::array();
    // The devices are used without a null test, so the chain must hold valid pointers.
    for (const RykDebugDialog::JtagOption* device : chain) {
        list.push_back({{"deviceNr", device->deviceNr},
                        {"partName", Str(device->partName)},
                        {"irLength", device->irLength},
                        {"idcode", HexWord(device->idcode)},
                        {"isFpga", device->isFpga != 0}});
    }
    return list;
}

nlohmann::json CableJson(const RykDebugDialog::CableOption& cable) {
    // A cable without module arguments still gets "moduleArgs", as an empty array.
    return {{"type", CableWord(cable.cableType)},
            {"frequency", cable.speed},
            {"port", Str(cable.port)},
            {"esn", Str(cable.esn)},
            {"svfFile", Str(cable.svfFile)},
            {"moduleName", Str(cable.moduleName)},
            {"moduleArgs", ModuleArgs(Str(cable.moduleArgs))}};
}

nlohmann::json CableSpecJson(const RykDebugDialog::CableSpec& spec, RykDebugDialog::Engine& engine) {
    // An empty "supportedSpeeds" means that the frequency is not tested, not that no speed works;
    // "frequencyTested" tells a consumer so. A cable without a written keyword is listed too, with
    // "writable" false.
    return {{"type", static_cast<int>(spec.type)},
            {"name", CableWord(spec.type)},
            {"keywords", CableKeywords(spec)},
            {"writable", spec.writtenKeyword != nullptr},
            {"defaultPort", Str(engine.GetDefaultCablePort(spec.type))},
            {"defaultSpeed", engine.GetDefaultCableSpeed(spec.type)},
            {"supportedSpeeds", Frequencies(spec)},
            {"frequencyTested", spec.frequencyCount != 0}};
}

nlohmann::json ReadStopJson(const RykDebugDialog::ReadStop& stop) {
    // An empty object rather than null, because callers pass the result straight to update(),
    // which throws on anything but an object.
    if (!stop.refused) return nlohmann::json::object();
    return {{"input", Str(stop.text)},    {"position", stop.position},
            {"length", stop.length},      {"token", Str(stop.token)},
            {"clause", Str(stop.clause)}, {"reason", DocumentText(Str(stop.reason))}};
}

nlohmann::json LibraryErrorJson(const std::string& operation, std::optional<int> code,
                                const std::string& text, const std::string& context,
                                const RykDebugDialog::ReadStop* stop) {
    nlohmann::json error = {{"source", "library"}, {"operation", operation}};
    // A call without a result code gets no "code" member, which keeps it apart from a call that
    // returned 0.
    if (code) error["code"] = *code;
    AddText(error, "text", text);
    AddText(error, "context", context);
    // None of the stop's keys is used above, so the merge overwrites nothing; "reason" comes from
    // the stop, while "text" stays the library's error text.
    if (stop != nullptr) error.update(ReadStopJson(*stop));
    return error;
}

nlohmann::json ToolErrorJson(const std::string& text) {
    return {{"source", "tool"}, {"text", DocumentText(text)}};
}

nlohmann::json ReadBackJson(const RykDebugDialog::ReadBackCheck& check) {
    using RykDebugDialog::ReadBackCheck;
    // A result that is none of the three tested here is reported as "not read".
    const char* result = check.result == ReadBackCheck::READS_BACK ? "same"
                         : check.result == ReadBackCheck::REFUSED  ? "refused"
                         : check.result == ReadBackCheck::DIFFERS  ? "different"
                                                                   : "not read";
    nlohmann::json differences = nlohmann::json::array();
    for (const RykDebugDialog::ReadBackDifference& difference : check.differences) {
        differences.push_back({{"setting", Str(difference.setting)},
                               {"written", Str(difference.written)},
                               {"readBack", Str(difference.readBack)}});
    }
    nlohmann::json object = {{"result", result}, {"differences", differences}};
    if (!check.unsupportedFrequency.IsEmpty())
        object["unsupportedFrequency"] = Str(check.unsupportedFrequency);
    // Adds the stop's fields only when the read back was refused; otherwise the merged object is
    // empty and changes nothing.
    object.update(ReadStopJson(check.stop));
    return object;
}

nlohmann::json ProblemsJson(const std::vector<RykDebugDialog::ConfigurationProblem>& problems) {
    nlohmann::json list = nlohmann::json::array();
    for (const RykDebugDialog::ConfigurationProblem& problem : problems)
        list.push_back({{"setting", Str(problem.setting)}, {"reason", DocumentText(Str(problem.reason))}});
    return list;
}

nlohmann::json BsdlFileJson(const std::string& file, const RykDebugDialog::BsdlDevice& read) {
    // A refused file gives only its name and the error, so a consumer can tell the two shapes
    // apart by the "error" member.
    if (read.Refused()) return {{"file", file}, {"error", BsdlNoteJson(read.error)}};
    nlohmann::json warnings = nlohmann::json::array();
    for (const RykDebugDialog::BsdlNote& warning : read.warnings) warnings.push_back(BsdlNoteJson(warning));
    // "irLength" and "jtagDevice" both take the length from StatedIrLength, so they agree for
    // lengths above 127 as well.
    return {{"file", file},
            {"partName", Str(read.device.partName)},
            {"irLength", StatedIrLength(read.device)},
            {"idcode", HexWord(read.device.idcode)},
            {"idcodeDontCare", HexWord(read.idcodeDontCare)},
            {"jtagDevice", JtagDeviceText(read.device)},
            {"warnings", warnings}};
}

nlohmann::json AddressEntryJson(unsigned long long low, unsigned long long high, const std::string& kind,
                                const std::string& name, bool conflict) {
    // The addresses are written as text: a parser that reads numbers as doubles would round 64-bit
    // values above 2^53.
    return {{"low", HexWord(low)},
            {"high", HexWord(high)},
            {"kind", kind},
            {"name", name},
            {"conflict", conflict}};
}

}  // namespace rykdbg
