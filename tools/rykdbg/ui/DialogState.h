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
    // The other debuggable processors on its debug module, as the library names them.
    std::vector<std::string> sameDebugModule;
    // The settings as the option file left them, or as last saved: what the
    // page's edits are compared with.
    nlohmann::json savedSettings;
};

// The dialog's state for the selected processor: its identity, every setting
// as the getters give it, for every control whether it applies (from the
// getters' RET_NOT_APPLICABLE), the choices each control offers, the connect
// command with what reading it back gives, or the writer's refusal, and for a
// PowerPC the address map. Every problem the library's configuration check
// finds ("problems"), each with the control it concerns, whether the
// settings differ from those saved ("unsaved"), and the other processors on
// its debug module ("sameDebugModule"). `cables` is the catalogue.
nlohmann::json StateJson(RykDebugDialog::Engine& engine, const RykHwDb::HwDb& design, ChainRecords& chains,
                         const Selection& selection, const nlohmann::json& cables);

// The settings of the current processor as the state shows them. Chain
// records handed out become `chains`', which the engine goes on using.
nlohmann::json SavedSettingsJson(RykDebugDialog::Engine& engine, ChainRecords& chains);

// The cable catalogue, as `cables --json` lists it.
nlohmann::json CableCatalogueJson(RykDebugDialog::Engine& engine);

// What the library says of the current processor's saved configuration, for
// the processor list: "fine", "no file", "problems" or "does not read back",
// with the first reason.
nlohmann::json ProcessorStatusJson(RykDebugDialog::Engine& engine, bool optionFileRead,
                                   const nlohmann::json& optionFileRefused);

}  // namespace rykdbg::ui
