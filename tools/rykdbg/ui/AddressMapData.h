#pragma once

#include <RykDebugDialog/RykDebugDialog.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace rykdbg::ui {

// A base for the debug address map that the library refused, and its text.
struct RefusedMapBase {
    unsigned base = 0;
    std::string text;
};

// The selected processor's debug address map as data for the dialog's
// picture: whether it applies (the getter's answer), its base, the
// processor's address ranges from the design, and the six windows as placed;
// after a refused base, the windows where they would have lain, with the
// ranges and windows that conflict marked.
nlohmann::json AddressMapJson(RykDebugDialog::Engine& engine, const RykHwDb::HwDb& design,
                              const std::optional<RefusedMapBase>& refused);

}  // namespace rykdbg::ui
