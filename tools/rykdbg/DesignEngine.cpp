/*
 * Opens a design's processors in the library's engine, selects one and turns the library's results
 * into refusals, warnings or success. Open or OpenOn comes first, as it sets the design and the
 * name list that later lookups use. Select then goes through SelectAndRead, which tells an
 * unlisted name, a missing option file and an unreadable one apart. The error text and the
 * reader's stop belong to the engine, so they are read soon after the call that set them.
 */
#include "DesignEngine.h"

#include <filesystem>

#include "Documents.h"
#include "NearestName.h"
#include "Words.h"

namespace rykdbg {

using RykDebugDialog::JvdOption_Parser;

namespace {

// Names listed in a refusal before "and N more".
constexpr std::size_t kNamesShown = 10;

}  // namespace

// The path is relative, so OptionFilePresent looks for it under the current working directory.
std::string OptionFileName(const std::string& processor) { return "etc/jvd_" + processor + ".opt"; }

bool OptionFilePresent(const std::string& file) {
    std::error_code unused;
    // The link itself is examined, not its target, so a dangling symbolic link counts as present.
    // The error code keeps a failed lookup from throwing.
    return std::filesystem::exists(std::filesystem::symlink_status(file, unused));
}

std::string NotWrittenContext(RykDebugDialog::Engine& engine, const std::string& processor) {
    RykDebugDialog::SaveFailure failure;
    engine.GetSaveFailure(failure);
    const std::string context = OptionFileName(processor) + " was not written";
    return failure.failed ? context + " (" + Str(failure.text) + ")" : context;
}

std::string DesignEngine::ErrorText() {
    Port::StringBase text;
    engine.GetErrorStr(text);
    return Str(text);
}

// The method hides the type of the same name inside the class, which is why the type is written
// with its namespace.
RykDebugDialog::ReadStop DesignEngine::ReadStop() {
    RykDebugDialog::ReadStop stop;
    engine.GetReadStop(stop);
    return stop;
}

std::vector<std::string> DesignEngine::DebuggableNames() const {
    std::vector<std::string> names;
    for (const RykDebugDialog::ProcessorInfoImp* record : engine.imp->processors)
        names.push_back(Str(record->name));
    return names;
}

// Asks for the number of each processor the engine does not list, just to make the library state
// its reason. This replaces the engine's error text, so a caller that still needs an earlier one
// must read it first.
std::vector<DesignEngine::NotDebuggable> DesignEngine::NotDebuggableProcessors() {
    std::vector<NotDebuggable> found;
    for (const Port::StringBase& name : processorNames) {
        if (engine.imp->FindProcessor(name) != nullptr) continue;
        engine.GetProcessorNr(name);  // sets the library's reason
        found.push_back({Str(name), Str(design_->GetProcessorKind(name)), DocumentText(ErrorText())});
    }
    return found;
}

int DesignEngine::Open(Session& session) {
    design_ = session.LoadDesign();
    // No message is added here; a failed load ends with the status alone.
    if (!design_) return EXIT_REFUSED;
    const int result = engine.GetProcessorList(design_, processorNames);
    if (result != 0) return session.out.Refuse("GetProcessorList", result, ErrorText());
    return EXIT_DONE;
}

// Shares the design already loaded by `opened` instead of loading it again. Unlike Open, it
// reports nothing and returns the library's own result, not an exit status.
int DesignEngine::OpenOn(const DesignEngine& opened) {
    design_ = opened.design_;
    return engine.GetProcessorList(design_, processorNames);
}

std::string DesignEngine::NotDebuggableText(Session& session, const std::string& typed,
                                            std::string& nearest) const {
    const std::vector<std::string> names = DebuggableNames();
    nearest = NearestName(typed, names);
    std::string prose = IsProcessorInstance(typed)
                            ? typed + " is not a debuggable processor of " + session.DesignName()
                            : session.DesignName() + " has no processor " + typed;
    if (names.empty()) {
        prose += ", which has none";
    } else {
        std::vector<std::string> shown;
        // With 12 debuggable names, ten are listed and the text ends in "and 2 more".
        for (std::size_t i = 0; i < names.size() && i < kNamesShown; ++i) shown.push_back(names[i]);
        prose += " (debuggable: " + Joined(shown, ", ") +
                 (names.size() > kNamesShown ? " and " + std::to_string(names.size() - kNamesShown) + " more"
                                             : "") +
                 ")";
    }
    if (!nearest.empty()) prose += "; did you mean " + nearest + "?";
    return prose;
}

// True for any instance the design gives a kind, debuggable or not; this separates "not
// debuggable" from "no such processor" in the refusal.
bool DesignEngine::IsProcessorInstance(const std::string& typed) const {
    return design_ && !design_->GetProcessorKind(typed.c_str()).IsEmpty();
}

// Call it right after the library refused the name, before another engine call can replace the
// text that ErrorText puts in the document.
int DesignEngine::RefuseNotDebuggable(Session& session, const char* operation, const std::string& typed) {
    std::string nearest;
    const std::string prose = NotDebuggableText(session, typed, nearest);
    nlohmann::json error = LibraryErrorJson(operation, kNotListed, ErrorText(), prose);
    error["processors"] = DebuggableNames();
    if (!nearest.empty()) error["suggestion"] = nearest;
    return session.out.RefuseAs(error, prose);
}

int DesignEngine::SelectAndRead(const std::string& typed, OptionFileReading& reading) {
    reading = OptionFileReading{};
    reading.result = engine.SetProcessor(typed.c_str(), info);
    // Cleared on each selection, so the flag never carries over from the processor selected
    // before.
    optionFileUnread_ = false;
    if (reading.result == kNotListed || reading.result == JvdOption_Parser::PARSER_OK) return reading.result;
    // The library matched the name whatever its letter case; the option file
    // is the listed processor's.
    const std::string file = OptionFileName(Str(Current().name));
    reading.text = ErrorText();
    // A file error without text means that no file exists yet. The result is still nonzero but
    // `unread` stays false, so callers have to test `unread` to find real trouble.
    if (reading.result == JvdOption_Parser::PARSER_FILE_ERROR && reading.text.empty())
        return reading.result;  // no option file yet
    reading.context = reading.result == JvdOption_Parser::PARSER_FILE_ERROR
                          ? file + ": the option file cannot be read"
                          : file + ": the library refused the saved command";
    // A refused command leaves the reader's stop; a file that cannot be read, the library's text.
    reading.stop = ReadStop();
    reading.unread = optionFileUnread_ = true;
    return reading.result;
}

// `trouble` matters only for an option file that exists but could not be taken over. An unlisted
// name is refused in either mode, and a missing file is no trouble in either.
int DesignEngine::Select(Session& session, const std::string& typed, FileTrouble trouble) {
    OptionFileReading reading;
    if (SelectAndRead(typed, reading) == kNotListed)
        return RefuseNotDebuggable(session, "SetProcessor", typed);
    if (!reading.unread) return EXIT_DONE;
    if (trouble == REFUSE_TROUBLE)
        return session.out.RefuseRead("SetProcessor", reading.result, reading.stop, reading.context,
                                      reading.text);
    session.out.WarnRead(reading.context, reading.stop, reading.text, "; starting from the defaults");
    return EXIT_DONE;
}

// Returns the notice for the user, or an empty text when the connection was left alone. Empty also
// covers a setter that failed, so it does not prove that the current connection is supported.
std::string DesignEngine::FallBackToASupportedConnection() {
    // Copied before SetConnectionType runs, because the notice names the old connection as well as
    // the new one.
    const RykDebugDialog::Engine::ConnectionType current = Current().connectionType;
    const RykDebugDialog::Engine::ConnectionType supported =
        RykDebugDialog::SupportedConnection(current, Current().supportedConnections);
    if (supported == current || engine.SetConnectionType(supported) != 0) return "";
    return Str(Current().name) + " does not support the " + ConnectionText(current) + " connection; using " +
           ConnectionText(supported);
}

}  // namespace rykdbg
