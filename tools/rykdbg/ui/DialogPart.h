#pragma once

#include "Session.h"

namespace rykdbg::ui {

// What `rykdbg ui` was asked for.
struct UiOptions {
    int port = 0;
    bool noOpen = false;
};

// Serves the dialog until it is stopped. The server and its HTTP library live
// in a part of their own, rykdbg-dialog.so, loaded only here, so that every
// other subcommand starts without them.
int ServeDialog(Session& session, const UiOptions& options);

// The part's entry point, found by this name: it serves as ServeDialog does.
using DialogEntry = int(Session* session, const UiOptions* options);
inline constexpr const char kDialogEntryName[] = "RykdbgServeDialog";

}  // namespace rykdbg::ui
