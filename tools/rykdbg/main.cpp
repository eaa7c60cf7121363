#include <RykDebugDialog/Version.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstring>
#include <exception>
#include <iostream>
#include <vector>

#include "Arguments.h"
#include "NearestName.h"
#include "Output.h"
#include "ProgramStart.h"
#include "Session.h"
#include "commands/Commands.h"

namespace {

// The deepest subcommand the command line reached (the tool itself when none).
const CLI::App& Reached(const CLI::App& app) {
    const CLI::App* at = &app;
    while (!at->get_subcommands().empty()) at = at->get_subcommands().front();
    return *at;
}

std::vector<const CLI::App*> SubcommandsOf(const CLI::App& app) {
    std::vector<const CLI::App*> found;
    for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; }))
        found.push_back(sub);
    return found;
}

// The subcommand path from the tool down to `app`, such as "chain parse".
std::string PathOf(const CLI::App& app) {
    if (app.get_parent() == nullptr) return "";
    const std::string above = PathOf(*app.get_parent());
    return above.empty() ? app.get_name() : above + " " + app.get_name();
}

// The subcommand a document names: the path reached, once it is a whole one.
std::string DocumentSubcommand(const CLI::App& app) {
    const CLI::App& at = Reached(app);
    return SubcommandsOf(at).empty() ? PathOf(at) : "";
}

// The options `app` takes, its parents' included (they fall through to them).
std::vector<std::string> OptionNames(const CLI::App& app) {
    std::vector<std::string> names;
    for (const CLI::App* at = &app; at != nullptr; at = at->get_parent()) {
        for (const CLI::Option* option : at->get_options()) {
            for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
            for (const std::string& name : option->get_snames()) names.push_back("-" + name);
        }
    }
    return names;
}

// The words of the command line that no option or subcommand took; a
// subcommand that takes everything after it as its text has none.
std::vector<std::string> StrayWords(const CLI::App& app) {
    std::vector<std::string> words;
    if (!app.get_prefix_command()) words = app.remaining(false);
    for (const CLI::App* sub : app.get_subcommands()) {
        const std::vector<std::string> below = StrayWords(*sub);
        words.insert(words.end(), below.begin(), below.end());
    }
    return words;
}

std::string Suggestion(const std::string& typed, const std::vector<std::string>& names) {
    const std::string nearest = rykdbg::NearestName(typed, names);
    return nearest.empty() ? "" : "; did you mean " + nearest + "?";
}

// What a refused command line is told: a word the parser did not expect is
// named as an unknown option or subcommand, with the nearest one; else the
// parser's own words.
std::string UsageText(const CLI::App& app, const CLI::ParseError& error) {
    const std::vector<std::string> stray = StrayWords(app);
    if (stray.empty()) return error.what();
    const CLI::App& at = Reached(app);
    const std::string& word = stray.front();
    // Options a subcommand does not know fall through to the tool, so where
    // one was given is not known; the suggestion is any the command line can take.
    if (word.size() > 1 && word[0] == '-') {
        const std::string name = word.substr(0, word.find('='));
        return "unknown option \"" + name + "\"" + Suggestion(name, OptionNames(at));
    }
    const std::vector<const CLI::App*> subcommands = SubcommandsOf(at);
    if (subcommands.empty()) return error.what();
    std::vector<std::string> names;
    for (const CLI::App* sub : subcommands) names.push_back(sub->get_name());
    const std::string path = PathOf(at);
    return "unknown subcommand \"" + word + "\"" + (path.empty() ? "" : " of " + path) +
           Suggestion(word, names);
}

int Run(rykdbg::Session& session, int argc, char** argv) {
    CLI::App app{"Configure how the target debugger connects to the processors of a hardware design.",
                 "rykdbg"};
    app.fallthrough();
    app.require_subcommand(1);
    app.add_option("--design", session.options.design,
                   "Design file (JSON); without it the built-in example design is used")
        ->type_name("FILE")
        ->check(rykdbg::PathArgument("a file name (leave --design out for the built-in design)"));
    app.add_option("-C", session.options.directory,
                   "Run as if started in DIR: option files are DIR/etc/jvd_<processor>.opt and a relative "
                   "--design is taken from DIR")
        ->type_name("DIR")
        ->check(rykdbg::PathArgument("a directory name (leave -C out for the working directory)"));
    app.add_flag("--json", session.options.json, "Write one JSON document on standard output");
    app.set_version_flag("-V,--version", std::string("rykdbg ") + RYKDBG_VERSION_STRING);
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
        const std::string subcommand = DocumentSubcommand(app);
        if (!subcommand.empty()) session.out.Data()["subcommand"] = subcommand;
        const int status = session.out.Usage(UsageText(app, error));
        if (!json) {
            const std::string path = PathOf(Reached(app));
            std::cerr << "Run rykdbg " << (path.empty() ? "" : path + " ")
                      << "--help for more information.\n";
        }
        return session.out.Finish(status);
    }

    session.out.SetJson(session.options.json);
    session.out.Data()["subcommand"] = DocumentSubcommand(app);
    int status = session.EnterDirectory();
    for (const rykdbg::Command& command : commands) {
        if (status == rykdbg::EXIT_DONE && command.app->parsed()) status = command.run(session);
    }
    return session.out.Finish(status);
}

// A result that could not be written is a failure, whatever the command did.
int Flushed(int status) {
    if (std::cout.flush()) return status;
    // The stream keeps no reason; a write of its own gives the system's.
    errno = 0;
    const bool failedAgain = ::write(STDOUT_FILENO, "\n", 1) != 1 && errno != 0;
    std::cerr << "rykdbg: cannot write the output"
              << (failedAgain ? std::string(": ") + std::strerror(errno) : "") << '\n';
    return rykdbg::EXIT_REFUSED;
}

}  // namespace

int main(int argc, char** argv) {
    rykdbg::Session session;
    int status = rykdbg::EXIT_REFUSED;
    try {
        std::vector<std::string> arguments = rykdbg::StartProgram(argc, argv);
        std::vector<char*> pointers;
        for (std::string& argument : arguments) pointers.push_back(argument.data());
        pointers.push_back(nullptr);
        status = Run(session, static_cast<int>(arguments.size()), pointers.data());
    } catch (const std::exception& fault) {
        // Whatever the fault, a --json run still writes its one document.
        status = session.out.Finish(session.out.Reject(std::string("internal error: ") + fault.what()));
    }
    return Flushed(status);
}
