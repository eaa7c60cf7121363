#pragma once

#include <RykDebugDialog/RykDebugDialog.h>

#include <nlohmann/json.hpp>
#include <string>

namespace rykdbg::ui {

// Where the engine's last read refused its text, for the caret under the
// token and the reason beside it; null when the last read was no refusal.
nlohmann::json LastReadStopJson(RykDebugDialog::Engine& engine);
// The same, null also when the text refused was not `text`.
nlohmann::json LastReadStopJson(RykDebugDialog::Engine& engine, const std::string& text);

}  // namespace rykdbg::ui
