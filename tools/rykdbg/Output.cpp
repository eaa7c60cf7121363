/*
 * Sends what a run has to say to standard output, to standard error or into one JSON document.
 * Warnings, notes, messages and the latest error are collected as they come, and in JSON mode
 * Finish writes them together with the command's data, so it has to be called last and once. The
 * refusing methods store the error, show it in text mode and return an exit status; none of them
 * ends the run, so the caller must pass that status on.
 */
#include "Output.h"

#include <iostream>

#include "Documents.h"
#include "Printable.h"
#include "Words.h"

namespace rykdbg {

namespace {

void Print(std::ostream& stream, const std::string& text) { stream << Printable(text, true) << '\n'; }

}  // namespace

std::vector<std::string> CaretLines(const RykDebugDialog::ReadStop& stop) {
    const std::string text = Str(stop.text);
    // Both values are cut to the text, since substr throws for a start past the end: with 10
    // bytes, position 12 and length 5 become 10 and 0, and the caret stands just past the end.
    const std::size_t position = std::min<std::size_t>(stop.position, text.size());
    const std::size_t length = std::min<std::size_t>(stop.length, text.size() - position);
    // Measured on the printable form, because an escape is wider than its byte: one ESC shown as
    // "\x1b" moves the caret by four columns.
    const std::size_t column = PrintableWidth(text.substr(0, position));
    const std::size_t width = PrintableWidth(text.substr(position, length));
    std::string caret = "  " + std::string(column, ' ') + "^";
    // A token four columns wide gives "^~~~"; an empty one still gets the caret.
    if (width > 1) caret += std::string(width - 1, '~');
    // Line breaks are not kept here, so the text stays on one line and the caret fits under it.
    return {"  " + Printable(text), caret};
}

void Output::Line(const std::string& text) {
    if (!json_) Print(std::cout, text);
}

void Output::Note(const std::string& text) {
    notes_.push_back(text);
    if (!json_) Print(std::cerr, "rykdbg: " + text);
}

void Output::Warn(const std::string& text) {
    warnings_.push_back(text);
    Print(std::cerr, "rykdbg: warning: " + text);
}

std::string Output::ReadLine(const std::string& context, const RykDebugDialog::ReadStop& stop,
                             const std::string& text, const std::string& consequence) {
    // The stop's reason wins over `text`; with neither, the line is `context` and `consequence`
    // alone.
    const std::string given = stop.refused ? DocumentText(Str(stop.reason)) : std::string();
    const std::string reason = given.empty() ? DocumentText(text) : given;
    return context + (reason.empty() ? "" : ": " + reason) + consequence;
}

void Output::WarnRead(const std::string& context, const RykDebugDialog::ReadStop& stop,
                      const std::string& text, const std::string& consequence) {
    Warn(ReadLine(context, stop, text, consequence));
    if (stop.refused) {
        // CaretLines has already made the lines printable, so they bypass Print. They appear in
        // JSON mode too, like the warning itself, whereas RefuseRead shows its own only in text
        // mode.
        for (const std::string& line : CaretLines(stop)) std::cerr << line << '\n';
    }
}

void Output::Message(const std::string& text) {
    const std::string shown = DocumentText(text);
    if (shown.empty()) return;
    if (!json_) Print(std::cerr, "rykdbg: library message: " + shown);
    messages_.push_back(shown);
}

void Output::ErrorLine(const std::string& context, const std::string& text) {
    const std::string shown = DocumentText(text);
    if (json_) return;
    Print(std::cerr, "rykdbg: " + (shown.empty()     ? context
                                   : context.empty() ? shown
                                                     : context + ": " + shown));
}

int Output::Refuse(const std::string& operation, std::optional<int> code, const std::string& text,
                   const std::string& context) {
    // There is room for one error: a later refusal replaces an earlier one in the document.
    error_ = LibraryErrorJson(operation, code, text, context);
    ErrorLine(context, text);
    return EXIT_REFUSED;
}

int Output::RefuseRead(const std::string& operation, int code, const RykDebugDialog::ReadStop& stop,
                       const std::string& context, const std::string& text, const std::string& consequence) {
    error_ = LibraryErrorJson(operation, code, text, context + consequence, &stop);
    ErrorLine("", ReadLine(context, stop, text, consequence));
    if (!json_ && stop.refused) {
        for (const std::string& line : CaretLines(stop)) std::cerr << line << '\n';
    }
    return EXIT_REFUSED;
}

int Output::RefuseAs(nlohmann::json error, const std::string& prose) {
    error_ = std::move(error);
    ErrorLine("", prose);
    return EXIT_REFUSED;
}

int Output::Reject(const std::string& text) {
    error_ = ToolErrorJson(text);
    ErrorLine("", text);
    return EXIT_REFUSED;
}

int Output::Usage(const std::string& text) {
    error_ = ToolErrorJson(text);
    ErrorLine("", text);
    return EXIT_USAGE;
}

int Output::Finish(int status) {
    if (!json_) return status;
    nlohmann::json document = {{"schemaVersion", kSchemaVersion}, {"exitStatus", status}};
    // Copied before the lists are set, so a data key named "warnings", "notes" or "messages" would
    // be overwritten, while "exitStatus" in the data would replace the status.
    for (auto& item : data_.items()) document[item.key()] = item.value();
    document["warnings"] = warnings_;
    document["notes"] = notes_;
    document["messages"] = messages_;
    if (!error_.is_null()) document["error"] = error_;
    // Texts from a design file or the library may hold any bytes; never fail on them.
    std::cout << WithConcealingEscaped(document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace))
              << std::endl;
    return status;
}

}  // namespace rykdbg
