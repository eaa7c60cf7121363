/*
 * Reads one connect command typed on the command line and shows the processor and settings it
 * yields. The handler takes one of two paths: with a processor named, the engine parses the text
 * for that processor of the design; otherwise the engine's store builds a separate record from the
 * text. Both paths open the design first and finish with ShowProcessor, then ShowSettings.
 */
#include <memory>

#include "DesignEngine.h"
#include "Settings.h"
#include "Words.h"
#include "commands/Commands.h"

namespace rykdbg {

namespace {

using RykDebugDialog::JvdOption_Parser;

struct ParseOptions {
    std::string command;
    std::string processor;
};

const char* const kRefused = "the library refused the command";

// Reads the command for a listed processor of the design.
int ParseForProcessor(Session& session, const ParseOptions& options) {
    DesignEngine design;
    if (const int status = design.Open(session)) return status;
    const int result =
        design.engine.ParseProcessorInfo(options.processor.c_str(), design.info, options.command.c_str());
    // Tested before the general failure below, which would otherwise report an unlisted name as a
    // refused command.
    if (result == DesignEngine::kNotListed)
        return design.RefuseNotDebuggable(session, "ParseProcessorInfo", options.processor);
    if (result != JvdOption_Parser::PARSER_OK) {
        return session.out.RefuseRead("ParseProcessorInfo", result, design.ReadStop(), kRefused);
    }
    ShowProcessor(session.out, design.Current());
    ShowSettings(session.out, design.engine, design.chains);
    return EXIT_DONE;
}

// Reads the command alone; the library then matches it to a processor of the design.
int ParseStandAlone(Session& session, const ParseOptions& options) {
    DesignEngine design;
    if (const int status = design.Open(session)) return status;
    RykDebugDialog::EngineImp& store = *design.engine.imp;
    std::unique_ptr<RykDebugDialog::ProcessorInfoImp> record(store.GetProcessorInfo(options.command.c_str()));
    // This call signals failure by a null record and gives no result code, so PARSER_END is
    // reported in its place.
    if (!record)
        return session.out.RefuseRead("GetProcessorInfo", JvdOption_Parser::PARSER_END, design.ReadStop(),
                                      kRefused);
    ShowProcessor(session.out, *record);
    ShowSettings(session.out, design.engine, design.chains);
    // ShowSettings gets the engine, not the record, so the pointer is cleared only after it has
    // run.
    store.current = nullptr;  // the record is ours and goes first
    return EXIT_DONE;
}

}  // namespace

Command AddParseCommand(CLI::App& parent) {
    // Parsing writes into these fields after this function has returned; the handler's copy of the
    // pointer keeps them alive until it runs.
    auto options = std::make_shared<ParseOptions>();
    CLI::App* app = parent.add_subcommand(
        "parse",
        "Read a connect command and show the settings it gives: with --processor for that processor of the "
        "design, else on its own, matched to the design's processor of its family and CPU number");
    app->add_option("COMMAND", options->command,
                    "Connect command, e.g. \"connect zl zdm -debugdevice cpunr 1\"")
        ->required();
    app->add_option("--processor", options->processor, "Processor instance of the design to read it for")
        ->type_name("PROC");
    return {app, [options](Session& session) {
                return options->processor.empty() ? ParseStandAlone(session, *options)
                                                  : ParseForProcessor(session, *options);
            }};
}

}  // namespace rykdbg
