#pragma once

#include <RykDebugDialog/RykDebugDialog.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "ChainRecords.h"
#include "ui/AddressMapData.h"

namespace rykdbg::ui {

// What the dialog knows of the selected processor beyond the engine's
// settings: how its option file was read, and a map base the library refused.
struct Selection {
    std::string processor;             // as the design lists it
    bool optionFileRead = false;       // its settings came from the option file
    nlohmann::json optionFileRefused;  // the refusal of the saved command, or null
    bool optionFileUnread = false;     // it is there, but its settings are not in the engine
    std::vector<std::string> notes;    // what the selection changed on its own
    std::optional<RefusedMapBase> refusedMapBase;
};

// The dialog's state for the selected processor: its identity, every setting
// as the getters give it, for every control whether it applies (from the
// getters' RET_NOT_APPLICABLE), the choices each control offers, the connect
// command with what reading it back gives, or the writer's refusal, and for a
// PowerPC the address map.
nlohmann::json StateJson(RykDebugDialog::Engine& engine, const RykHwDb::HwDb& design, ChainRecords& chains,
                         const Selection& selection);

// The cable catalogue, as `cables --json` lists it.
nlohmann::json CableCatalogueJson(RykDebugDialog::Engine& engine);

}  // namespace rykdbg::ui
