#pragma once

#include <RykDebugDialog/RykDebugDialog.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ChainRecords.h"
#include "Output.h"

namespace rykdbg {

// One setting of the current processor, the store or the cable as the
// engine's getters give it: a value, "not set" or "not applicable". Settings
// that no getter delivers are read from the records and always count as set.
struct Setting {
    const char* key;    // its name in JSON documents
    const char* label;  // its name in the text listing
    RykDebugDialog::Engine::ReturnType state = RykDebugDialog::Engine::RET_NOT_APPLICABLE;
    std::string text;      // the value shown, with RET_OK
    nlohmann::json value;  // the value in JSON documents, with RET_OK
};

// Every setting, in the order of the listing. Chain records handed out
// become `chains`'.
std::vector<Setting> ReadSettings(RykDebugDialog::Engine& engine, ChainRecords& chains);

// The setting `key` of `settings`; null when there is none.
const Setting* FindSetting(const std::vector<Setting>& settings, const std::string& key);

// Shows the identity of a processor record ("processor" in the document).
void ShowProcessor(Output& out, const RykDebugDialog::ProcessorInfoImp& record);

// Shows every setting of the current processor and its last command
// ("settings" and "lastCommand" in the document).
void ShowSettings(Output& out, RykDebugDialog::Engine& engine, ChainRecords& chains);

// "set", "not set" or "not applicable".
const char* StateWord(RykDebugDialog::Engine::ReturnType state);

}  // namespace rykdbg
