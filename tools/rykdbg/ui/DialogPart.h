#pragma once

#include "Session.h"

namespace rykdbg::ui {

// What `rykdbg ui` was asked for.
struct UiOptions {
    int port = 0;
    bool noOpen = false;
};

// Serves the dialog until it is stopped. The server and its HTTP library live
// in a part of their own, rykdbg-dialog.so (rykdbg-dialog.dll on Windows), loaded only here, so that every
// other subcommand starts without them.
int ServeDialog(Session& session, const UiOptions& options);

// The part's entry point, found by this name: it serves as ServeDialog does.
using DialogEntry = int(Session* session, const UiOptions* options);
#if defined(_WIN32)
#define RYKDBG_DIALOG_ENTRY __declspec(dllexport)
#else
#define RYKDBG_DIALOG_ENTRY __attribute__((visibility("default")))
#endif
inline constexpr const char kDialogEntryName[] = "RykdbgServeDialog";

}  // namespace rykdbg::ui
