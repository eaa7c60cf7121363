#pragma once

#include <RykDebugDialog/RykDebugDialog.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "ChainRecords.h"

namespace rykdbg::ui {

// What became of one change the dialog asked for.
struct ChangeResult {
    std::string key;
    std::string operation;   // the library call that took or refused it
    nlohmann::json error;    // null when taken; else the library's or the tool's refusal
    nlohmann::json details;  // more the page shows beside the field (BSDL files read)
    // A map base the library refused for a conflict, to be drawn where it would lie.
    std::optional<unsigned> refusedMapBase;
};

// Applies the change of the setting `key` (a key of the state's settings) to
// the selected processor through the library's setters; a value the library
// cannot be handed is refused by the tool. Chain devices the change creates
// become `chains`'.
ChangeResult ApplyChange(RykDebugDialog::Engine& engine, ChainRecords& chains, const std::string& key,
                         const nlohmann::json& value);

nlohmann::json ChangeResultJson(const ChangeResult& result);

}  // namespace rykdbg::ui
