#pragma once

#include <RykDebugDialog/RykDebugDialog.h>

#include <nlohmann/json.hpp>
#include <string>

#include "ChainRecords.h"

namespace rykdbg::ui {

// What became of one change the dialog asked for: taken, or refused by the
// library (its operation and error text) or by the tool (a value it cannot
// hand to the library).
struct ChangeResult {
    std::string key;
    bool taken = true;
    std::string source;     // "library" or "tool" when refused
    std::string operation;  // the library call, when it was the library
    int code = 0;           // its result
    std::string text;
    nlohmann::json readStop;  // where the library's reader stopped, when it read the value
};

// Applies the change of the setting `key` (a settings key of the state
// document) to the selected processor through the library's setters. Chain
// devices the change creates become `chains`'.
ChangeResult ApplyChange(RykDebugDialog::Engine& engine, ChainRecords& chains, const std::string& key,
                         const nlohmann::json& value);

nlohmann::json ChangeResultJson(const ChangeResult& result);

// The keys ApplyChange knows, in the order the dialog shows them.
const std::vector<std::string>& ChangeKeys();

}  // namespace rykdbg::ui
