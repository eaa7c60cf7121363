/*
 * Registers the "ui" subcommand and returns it with the action that serves the dialog.
 */
#include <memory>

#include "Arguments.h"
#include "commands/Commands.h"
#include "ui/DialogPart.h"

namespace rykdbg {

Command AddUiCommand(CLI::App& parent) {
    // Shared with the returned action, because parsing fills the options and the action reads them
    // after this function has returned.
    auto options = std::make_shared<ui::UiOptions>();
    CLI::App* app = parent.add_subcommand(
        "ui",
        "Serve the debug-configuration dialog for the design on 127.0.0.1 and print its address (with a "
        "token every request needs); runs until Ctrl-C");
    Checked(app->add_option("--port", options->port, "Port to listen on (default: a free one)"),
            IntegerArgument("PORT", 0, 65535));
    app->add_flag("--no-open", options->noOpen, "Only print the address; do not start a browser (xdg-open)");
    return {app, [options](Session& session) { return ui::ServeDialog(session, *options); }};
}

}  // namespace rykdbg
