/*
 * Checks the option files of the named processors, or of every debuggable one when none is named,
 * and reports a verdict for each. RunValidate opens one design and passes it to Validate for each
 * name in turn, so each selection replaces the one before. Validate appends an entry to the shared
 * results array, prints the matching lines, and returns whether the processor passed; the failures
 * are counted to decide the exit status.
 */
#include <memory>

#include "DesignEngine.h"
#include "Documents.h"
#include "Printable.h"
#include "Words.h"
#include "commands/Commands.h"

namespace rykdbg {

namespace {

using RykDebugDialog::JvdOption_Parser;

struct ValidateOptions {
    std::vector<std::string> processors;
};

// A processor whose option file reads but whose configuration, or the file
// itself, cannot work: each of the library's problems on a line of its own.
bool Problems(Output& out, const std::string& name, const std::string& file,
              const std::vector<RykDebugDialog::ConfigurationProblem>& problems, nlohmann::json& entry,
              nlohmann::json& results) {
    entry.update({{"result", "problems"}, {"problems", ProblemsJson(problems)}});
    results.push_back(entry);
    out.Line(Printable(name) + ": " + std::to_string(problems.size()) +
             (problems.size() == 1 ? " problem: " : " problems: ") + Printable(file));
    for (const RykDebugDialog::ConfigurationProblem& problem : problems)
        out.Line("  " + Printable(Str(problem.setting)) + ": " + Printable(Str(problem.reason)));
    // The result is fixed so that Validate can return this call directly as its own failure.
    return false;
}

// Reads one processor's option file against the design and reports it;
// false when the file is refused or cannot be read, or the name is no
// debuggable processor.
bool Validate(Session& session, DesignEngine& design, const std::string& typed, nlohmann::json& results) {
    Output& out = session.out;
    DesignEngine::OptionFileReading reading;
    const int read = design.SelectAndRead(typed, reading);
    if (read == DesignEngine::kNotListed) {
        std::string nearest;
        const std::string text = design.NotDebuggableText(session, typed, nearest);
        // Nothing was selected, so this entry is built from the name as typed and the record is
        // not consulted.
        results.push_back({{"processor", typed},
                           {"optionFile", OptionFileName(typed)},
                           {"result", design.IsProcessorInstance(typed) ? "not debuggable" : "not found"},
                           {"text", text}});
        out.Line(text);
        return false;
    }
    // From here on the name comes from the selected record, not from what was typed.
    const std::string name = Str(design.Current().name);
    const std::string file = OptionFileName(name);
    nlohmann::json entry = {{"processor", name}, {"optionFile", file}};
    if (read == JvdOption_Parser::PARSER_OK) {
        const std::string command = Str(design.Current().lastCommand);
        entry["command"] = command;
        std::vector<RykDebugDialog::ConfigurationProblem> problems;
        RykDebugDialog::CheckOptionFile(design.engine, problems);
        // What generate would warn of: settings that the command, written
        // again, does not keep.
        RykDebugDialog::ReadBackCheck check;
        // This has to run before CheckConfiguration, which takes the filled check as input. The
        // differences found here are only warned of in the loop; the verdict depends on the
        // problems list.
        RykDebugDialog::CheckReadBack(design.engine, check);
        for (const RykDebugDialog::ReadBackDifference& difference : check.differences)
            out.Warn(name + ": the saved settings do not keep the " + Str(difference.setting) + " (" +
                     Str(difference.written) + "; writing and reading them again gives " +
                     Str(difference.readBack) + ")");
        std::vector<RykDebugDialog::ConfigurationProblem> settings;
        RykDebugDialog::CheckConfiguration(design.engine, check, settings);
        // Problems of the file stay ahead of those of the configuration, and both count: one of
        // the file and two of the configuration are reported as "3 problems".
        problems.insert(problems.end(), settings.begin(), settings.end());
        if (!problems.empty()) return Problems(out, name, file, problems, entry, results);
        entry["result"] = "fine";
        results.push_back(entry);
        out.Line(Printable(name) + ": fine: " + Printable(file) + ": " + Printable(command));
        return true;
    }
    // The read gave no command, yet nothing was left unread: the file is absent or holds no
    // command. This comes before the error cases below because it need not be a failure.
    if (!reading.unread) {
        // A file without a command is one of the library's problems of the file.
        std::vector<RykDebugDialog::ConfigurationProblem> problems;
        if (RykDebugDialog::CheckOptionFile(design.engine, problems) != 0)
            return Problems(out, name, file, problems, entry, results);
        const bool exists = OptionFilePresent(file);
        const std::string said = exists ? "the option file holds no command" : "no option file";
        entry.update({{"result", "missing"}, {"text", said}});
        results.push_back(entry);
        out.Line(Printable(name) + ": " + said + " (" + Printable(file) + ")");
        // A missing file or command with no problem found counts as a pass, so a design without
        // option files can still end with EXIT_DONE.
        return true;
    }
    if (read == JvdOption_Parser::PARSER_FILE_ERROR) {
        entry.update({{"result", "unreadable"}, {"text", DocumentText(reading.text)}});
        results.push_back(entry);
        out.Line(Printable(name) + ": " + Printable(reading.context) + ": " + Printable(reading.text));
        return false;
    }
    // The reason may be empty; the text field and the colon before the reason are then left out,
    // while the position from the reading stop is still recorded.
    const std::string reason = DocumentText(Str(reading.stop.reason));
    entry.update({{"result", "refused"}});
    if (!reason.empty()) entry["text"] = reason;
    entry.update(ReadStopJson(reading.stop));
    results.push_back(entry);
    out.Line(Printable(name) + ": " + Printable(reading.context) +
             (reason.empty() ? "" : ": " + Printable(reason)));
    if (reading.stop.refused) {
        for (const std::string& line : CaretLines(reading.stop)) out.Line(line);
    }
    return false;
}

int RunValidate(Session& session, const ValidateOptions& options) {
    DesignEngine design;
    if (const int status = design.Open(session)) return status;
    const std::vector<std::string> names =
        options.processors.empty() ? design.DebuggableNames() : options.processors;
    // With no names the loop below does not run, so the results are an empty array and the command
    // succeeds.
    if (names.empty()) session.out.Note(session.DesignName() + " has no debuggable processor to validate");
    nlohmann::json results = nlohmann::json::array();
    std::size_t failed = 0;
    // A failure does not stop the loop, and a name given twice is validated and counted twice.
    for (const std::string& name : names) failed += Validate(session, design, name, results) ? 0 : 1;
    // Stored before the verdict so that the document holds the entries of a failed run too. With
    // three names and one refused, the message is "1 of 3 processors failed validation".
    session.out.Data()["results"] = results;
    if (failed == 0) return EXIT_DONE;
    return session.out.Reject(std::to_string(failed) + " of " + std::to_string(names.size()) +
                              (names.size() == 1 ? " processor" : " processors") + " failed validation");
}

}  // namespace

Command AddValidateCommand(CLI::App& parent) {
    auto options = std::make_shared<ValidateOptions>();
    CLI::App* app = parent.add_subcommand(
        "validate",
        "Read the option files of the processors named (all the design's debuggable processors when none is "
        "named) against the design and report each: fine, refused (where and why), missing, or the "
        "problems the library finds in the configuration or the file; exit status 1 if any is refused, "
        "cannot be read or has a problem");
    app->add_option("PROC", options->processors, "Processor instance (repeatable)");
    return {app, [options](Session& session) { return RunValidate(session, *options); }};
}

}  // namespace rykdbg
