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
// picture, in the shapes of `addrmap --json`: whether it applies (the getter's
// answer), the map ("debugAddressMap": base, high, placed; null when not
// placed) and the address space ("entries": ranges, windows, free stretches).
// After a refused base, the map and windows where they would have lain, the
// conflicts marked, and the library's text.
nlohmann::json AddressMapJson(RykDebugDialog::Engine& engine, const RykHwDb::HwDb& design,
                              const std::optional<RefusedMapBase>& refused);

}  // namespace rykdbg::ui
