#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace rykdbg {

// Exit statuses of the tool.
enum ExitStatus { EXIT_DONE = 0, EXIT_REFUSED = 1, EXIT_USAGE = 2 };

// One message that the library issued through the message manager.
struct LibraryMessage {
    std::string product;
    std::string sourceFile;
    unsigned line = 0;
    std::string revision;
    std::string text;
};

// Everything a run shows: prose on standard output and standard error, or one
// JSON document on standard output.
class Output {
public:
    static constexpr int kSchemaVersion = 1;

    explicit Output(bool json = false) : json_(json) {}

    bool IsJson() const { return json_; }
    void SetJson(bool json) { json_ = json; }

    // The command's part of the JSON document.
    nlohmann::json& Data() { return data_; }

    // A line of prose on standard output (text mode only).
    void Line(const std::string& text);

    // A remark on standard error (text mode only), leaving standard output to the result.
    void Note(const std::string& text);

    // A warning: standard error in both modes, and "warnings" in the document.
    void Warn(const std::string& text);

    // A message from the library's message manager, kept for the document and
    // shown on standard error in text mode.
    void Message(LibraryMessage message);

    // While muted, the library's messages are neither kept nor shown: a
    // second reading that only recovers a reason would repeat them.
    void MuteMessages(bool muted) { muted_ = muted; }

    // The texts of the library's messages so far.
    std::vector<std::string> MessageTexts() const;

    // A refusal by the library (`operation` and its result `code`) or of a
    // design file; returns EXIT_REFUSED. `text` is the library's error text,
    // kept as it is in the document; `context`, the tool's words about it,
    // goes before it on standard error and into the document's "context".
    int Refuse(const std::string& operation, int code, const std::string& text,
               const std::string& context = std::string());

    // Wrong usage; returns EXIT_USAGE.
    int Usage(const std::string& text);

    // Writes the document (JSON mode) and returns `status`.
    int Finish(int status);

private:
    int Fail(const std::string& operation, int code, const std::string& text, const std::string& context,
             int status);

    bool json_;
    bool muted_ = false;
    nlohmann::json data_ = nlohmann::json::object();
    nlohmann::json error_;
    std::vector<std::string> warnings_;
    std::vector<LibraryMessage> messages_;
};

// Text without the line break that library texts often end with.
std::string WithoutTrailingNewline(std::string text);

}  // namespace rykdbg
