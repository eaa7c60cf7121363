#pragma once

#include <RykDebugDialog/RykDebugDialog.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "Settings.h"

namespace rykdbg {

// The JSON shapes of the library's results, shared by every front end of the
// tool (the --json documents and the dialog's HTTP API). The schema file
// share/rykdbg/rykdbg.schema.json describes them; the version below is its.
constexpr int kSchemaVersion = 2;

// A library text as documents hold it: without the line breaks it ends in.
std::string DocumentText(std::string text);

// The --jtag-device text PART:IRLENGTH:IDCODE that gives the same device.
std::string JtagDeviceText(const RykDebugDialog::JtagOption& device);

// A processor record's identity: name, family, core, CPU number, connections.
nlohmann::json ProcessorJson(const RykDebugDialog::ProcessorInfoImp& record);

// A processor instance that has no record, with the library's reason.
nlohmann::json NotDebuggableJson(const std::string& name, const std::string& kind, const std::string& reason);

// Every setting: key -> {"state", "value" when set}.
nlohmann::json SettingsJson(const std::vector<Setting>& settings);

// A JTAG chain as an array of devices.
nlohmann::json ChainJson(const std::vector<RykDebugDialog::JtagOption*>& chain);

// A cable record; module arguments as an array.
nlohmann::json CableJson(const RykDebugDialog::CableOption& cable);

// The frequencies a cable of `spec` runs at, ascending; none when they are not tested.
std::vector<unsigned> Frequencies(const RykDebugDialog::CableSpec& spec);

// One entry of the cable catalogue.
nlohmann::json CableSpecJson(const RykDebugDialog::CableSpec& spec, RykDebugDialog::Engine& engine);

// Where a read stopped: the text read, the token's position and length, the
// token, its clause and the reason. Empty when the read did not refuse.
nlohmann::json ReadStopJson(const RykDebugDialog::ReadStop& stop);

// A refusal by the library's call `operation` with its result `code` (none
// for a call without one) and error text; `context` holds the front end's
// words about it. A read's stop, when it refused, adds its fields.
nlohmann::json LibraryErrorJson(const std::string& operation, std::optional<int> code,
                                const std::string& text, const std::string& context,
                                const RykDebugDialog::ReadStop* stop = nullptr);

// A refusal by the front end itself.
nlohmann::json ToolErrorJson(const std::string& text);

// The outcome of reading a generated command back.
nlohmann::json ReadBackJson(const RykDebugDialog::ReadBackCheck& check);
// The library's problems of a configuration: [{"setting", "reason"}, ...].
nlohmann::json ProblemsJson(const std::vector<RykDebugDialog::ConfigurationProblem>& problems);

// What the library read from the BSDL file `file`: the device (part name, IR
// length as the file states it, IDCODE, its don't-care bits, the same as a
// --jtag-device text) and the library's warnings, or its refusal.
nlohmann::json BsdlFileJson(const std::string& file, const RykDebugDialog::BsdlDevice& read);

// One stretch of a processor's address space: a range of the design, a
// window of the debug address map or a free stretch.
nlohmann::json AddressEntryJson(unsigned long long low, unsigned long long high, const std::string& kind,
                                const std::string& name, bool conflict);

}  // namespace rykdbg
