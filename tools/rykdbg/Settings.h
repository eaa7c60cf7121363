#pragma once

#include <RykDebugDialog/RykDebugDialog.h>

#include "ChainRecords.h"
#include "Output.h"

namespace rykdbg {

// Shows the identity of the current processor record: name, family, core,
// connections and CPU number ("processor" in the document).
void ShowProcessor(Output& out, const RykDebugDialog::ProcessorInfoImp& record);
nlohmann::json ProcessorJson(const RykDebugDialog::ProcessorInfoImp& record);

// Shows every setting of the current processor, store and cable as the
// engine's getters give it: a value, "not set" or "not applicable"
// ("settings" in the document). Chain records handed out become `chains`'.
void ShowSettings(Output& out, RykDebugDialog::Engine& engine, ChainRecords& chains);

// The JSON form of a chain, and its text.
nlohmann::json ChainJson(const std::vector<RykDebugDialog::JtagOption*>& chain);
std::string ChainText(const std::vector<RykDebugDialog::JtagOption*>& chain);

// The JSON form of a cable record.
nlohmann::json CableJson(const RykDebugDialog::CableOption& cable);

}  // namespace rykdbg
