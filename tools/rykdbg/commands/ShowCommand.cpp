/*
 * Shows the settings in force for one processor and says where they come from. The handler opens
 * the design, selects the processor, which reads its option file, and then prints the processor, a
 * line on the source of the settings, and the settings themselves.
 */
#include <memory>

#include "DesignEngine.h"
#include "Settings.h"
#include "Words.h"
#include "commands/Commands.h"

namespace rykdbg {

namespace {

struct ShowOptions {
    std::string processor;
};

int RunShow(Session& session, const ShowOptions& options) {
    DesignEngine design;
    if (const int status = design.Open(session)) return status;
    if (const int status = design.Select(session, options.processor, DesignEngine::REFUSE_TROUBLE))
        return status;

    const std::string optionFile = OptionFileName(Str(design.Current().name));
    // A command left on the selected record is the sign that the file supplied one. The file's
    // presence alone does not prove it, so a file without a command is reported as default
    // settings.
    const bool fromFile = !design.Current().lastCommand.IsEmpty();
    session.out.Data()["optionFile"] = {{"path", optionFile}, {"read", fromFile}};
    ShowProcessor(session.out, design.Current());
    const bool exists = OptionFilePresent(optionFile);
    session.out.Line(fromFile ? "settings from " + optionFile
                     : exists ? "default settings (" + optionFile + " holds no command)"
                              : "default settings (no " + optionFile + ")");
    ShowSettings(session.out, design.engine, design.chains);
    return EXIT_DONE;
}

}  // namespace

Command AddShowCommand(CLI::App& parent) {
    auto options = std::make_shared<ShowOptions>();
    CLI::App* app = parent.add_subcommand(
        "show",
        "Select a processor, reading its option file, and show every setting as the library gives it");
    app->add_option("PROC", options->processor, "Processor instance")->required();
    return {app, [options](Session& session) { return RunShow(session, *options); }};
}

}  // namespace rykdbg
