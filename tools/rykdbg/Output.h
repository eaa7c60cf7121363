#pragma once

#include <RykDebugDialog/ReadStop.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace rykdbg {

// Exit statuses of the tool.
enum ExitStatus { EXIT_DONE = 0, EXIT_REFUSED = 1, EXIT_USAGE = 2 };

// Everything a run shows: prose on standard output and standard error, or one
// JSON document on standard output. Prose is made printable on the way out.
class Output {
public:
    explicit Output(bool json = false) : json_(json) {}

    bool IsJson() const { return json_; }
    void SetJson(bool json) { json_ = json; }

    // The command's part of the JSON document.
    nlohmann::json& Data() { return data_; }

    // A line of prose on standard output (text mode only).
    void Line(const std::string& text);

    // A remark on standard error, leaving standard output to the result;
    // "notes" in the document.
    void Note(const std::string& text);

    // A warning: standard error in both modes, and "warnings" in the document.
    void Warn(const std::string& text);

    // A warning about a read the library refused, with the reason and, on
    // standard error, the caret lines; `text` stands in when no stop is known.
    void WarnRead(const std::string& context, const RykDebugDialog::ReadStop& stop, const std::string& text,
                  const std::string& consequence);

    // The text of a message from the library's message manager, kept for the
    // document and shown on standard error in text mode; an empty one is dropped.
    void Message(const std::string& text);

    // A refusal by the library's call `operation` with its result `code`;
    // returns EXIT_REFUSED. `text` is the library's error text; `context`, the
    // tool's words about it, goes before it on standard error.
    int Refuse(const std::string& operation, std::optional<int> code, const std::string& text,
               const std::string& context = std::string());

    // A read that the library refused: shown with the text read, a caret under
    // the token where the read stopped and the reason, when the library gave
    // them; else like Refuse with `text`. `consequence` follows the reason.
    int RefuseRead(const std::string& operation, int code, const RykDebugDialog::ReadStop& stop,
                   const std::string& context, const std::string& text = std::string(),
                   const std::string& consequence = std::string());

    // A refusal by the tool itself; returns EXIT_REFUSED.
    int Reject(const std::string& text);

    // A refusal whose document error is `error` and whose prose is `prose`;
    // returns EXIT_REFUSED.
    int RefuseAs(nlohmann::json error, const std::string& prose);

    // Wrong usage; returns EXIT_USAGE.
    int Usage(const std::string& text);

    // Writes the document (JSON mode) and returns `status`.
    int Finish(int status);

private:
    void ErrorLine(const std::string& context, const std::string& text);
    // What a refused read's line says: `context`, the reason its stop gives
    // (else `text`) and `consequence`.
    static std::string ReadLine(const std::string& context, const RykDebugDialog::ReadStop& stop,
                                const std::string& text, const std::string& consequence);

    bool json_;
    nlohmann::json data_ = nlohmann::json::object();
    nlohmann::json error_;
    std::vector<std::string> warnings_;
    std::vector<std::string> notes_;
    std::vector<std::string> messages_;
};

// The two lines that show a read's stop: the text read, then a caret under
// the token (or just past the end) the read stopped at, each indented by two.
std::vector<std::string> CaretLines(const RykDebugDialog::ReadStop& stop);

}  // namespace rykdbg
