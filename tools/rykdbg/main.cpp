#include <RykDebugDialog/Version.h>

#include <CLI/CLI.hpp>
#include <exception>
#include <iostream>
#include <vector>

#include "Output.h"
#include "Session.h"
#include "commands/Commands.h"

namespace {

int Run(int argc, char** argv) {
    rykdbg::Session session;
    CLI::App app{"Configure how the target debugger connects to the processors of a hardware design.",
                 "rykdbg"};
    app.fallthrough();
    app.require_subcommand(1);
    app.add_option("--design", session.options.design,
                   "Design file (JSON); without it the built-in example design is used")
        ->type_name("FILE");
    app.add_option("-C", session.options.directory,
                   "Run as if started in DIR: option files are DIR/etc/jvd_<processor>.opt and a relative "
                   "--design is taken from DIR")
        ->type_name("DIR");
    app.add_flag("--json", session.options.json, "Write one JSON document on standard output");
    app.set_version_flag("--version", std::string("rykdbg ") + RYKDBG_VERSION_STRING);
    app.set_help_all_flag("--help-all", "Print the help of every subcommand and exit");

    const std::vector<rykdbg::Command> commands = {
        rykdbg::AddListCommand(app),     rykdbg::AddShowCommand(app),    rykdbg::AddGenerateCommand(app),
        rykdbg::AddValidateCommand(app), rykdbg::AddParseCommand(app),   rykdbg::AddCablesCommand(app),
        rykdbg::AddChainCommand(app),    rykdbg::AddAddrMapCommand(app), rykdbg::AddBsdlCommand(app),
        rykdbg::AddUiCommand(app),
    };

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // A parse that stops early has not stored the flag yet, but has counted it.
        const bool json = session.options.json || app.get_option("--json")->count() != 0;
        if (error.get_exit_code() == 0) {
            // Scripts that ask with --json get the version as a document too.
            if (json && dynamic_cast<const CLI::CallForVersion*>(&error) != nullptr) {
                session.out.SetJson(true);
                session.out.Data()["version"] = RYKDBG_VERSION_STRING;
                return session.out.Finish(rykdbg::EXIT_DONE);
            }
            return app.exit(error);  // --help, --version
        }
        session.out.SetJson(json);
        // A mistyped subcommand reads as a stray word and a missing subcommand.
        const std::vector<std::string> stray = app.remaining();
        const std::string text = (app.get_subcommands().empty() && !stray.empty())
                                     ? "unknown subcommand \"" + stray.front() + "\""
                                     : std::string(error.what());
        if (!json) {
            std::cerr << text << "\nRun with --help for more information.\n";
            return rykdbg::EXIT_USAGE;
        }
        return session.out.Finish(session.out.Usage(text));
    }

    session.out.SetJson(session.options.json);
    int status = session.EnterDirectory();
    for (const rykdbg::Command& command : commands) {
        if (status == rykdbg::EXIT_DONE && command.app->parsed()) {
            session.out.Data()["subcommand"] = command.app->get_name();
            status = command.run(session);
        }
    }
    return session.out.Finish(status);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& fault) {
        std::cerr << "rykdbg: internal error: " << fault.what() << '\n';
        return rykdbg::EXIT_REFUSED;
    }
}
