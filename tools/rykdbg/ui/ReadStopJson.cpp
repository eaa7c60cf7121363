/*
 * Turns the engine's record of its last refused read into JSON, or null without a refusal. The
 * second overload filters the first by text, so a refusal of some other text is not shown against
 * this one.
 */
#include "ui/ReadStopJson.h"

#include "Words.h"

namespace rykdbg::ui {

nlohmann::json LastReadStopJson(RykDebugDialog::Engine& engine) {
    RykDebugDialog::ReadStop stop;
    engine.GetReadStop(stop);
    if (!stop.refused) return nullptr;
    return {{"text", Str(stop.text)},   {"position", stop.position},  {"length", stop.length},
            {"token", Str(stop.token)}, {"clause", Str(stop.clause)}, {"reason", Str(stop.reason)}};
}

nlohmann::json LastReadStopJson(RykDebugDialog::Engine& engine, const std::string& text) {
    nlohmann::json stop = LastReadStopJson(engine);
    return !stop.is_null() && stop["text"] == text ? stop : nullptr;
}

}  // namespace rykdbg::ui
