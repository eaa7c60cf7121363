#include "Output.h"

#include <iostream>

namespace rykdbg {

namespace {

nlohmann::json MessageJson(const LibraryMessage& message) {
    return {{"product", message.product},
            {"sourceFile", message.sourceFile},
            {"line", message.line},
            {"revision", message.revision},
            {"text", message.text}};
}

}  // namespace

std::string WithoutTrailingNewline(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

void Output::Line(const std::string& text) {
    if (!json_) std::cout << text << '\n';
}

void Output::Note(const std::string& text) {
    if (!json_) std::cerr << "rykdbg: " << text << '\n';
}

void Output::Warn(const std::string& text) {
    warnings_.push_back(text);
    std::cerr << "rykdbg: warning: " << text << '\n';
}

void Output::Message(LibraryMessage message) {
    if (muted_) return;
    const std::string shown = WithoutTrailingNewline(message.text);
    if (!json_ && !shown.empty()) std::cerr << "rykdbg: library message: " << shown << '\n';
    messages_.push_back(std::move(message));
}

std::vector<std::string> Output::MessageTexts() const {
    std::vector<std::string> texts;
    for (const LibraryMessage& message : messages_) texts.push_back(message.text);
    return texts;
}

int Output::Refuse(const std::string& operation, int code, const std::string& text,
                   const std::string& context) {
    return Fail(operation, code, text, context, EXIT_REFUSED);
}

int Output::Usage(const std::string& text) { return Fail("usage", EXIT_USAGE, text, "", EXIT_USAGE); }

int Output::Fail(const std::string& operation, int code, const std::string& text, const std::string& context,
                 int status) {
    error_ = {{"operation", operation}, {"code", code}, {"text", text.empty() ? context : text}};
    if (!context.empty()) error_["context"] = context;
    const std::string shown = WithoutTrailingNewline(text);
    if (!json_)
        std::cerr << "rykdbg: "
                  << (shown.empty()     ? context
                      : context.empty() ? shown
                                        : context + ": " + shown)
                  << '\n';
    return status;
}

int Output::Finish(int status) {
    if (!json_) return status;
    nlohmann::json document = {{"schemaVersion", kSchemaVersion}, {"exitStatus", status}};
    for (auto& item : data_.items()) document[item.key()] = item.value();
    document["warnings"] = warnings_;
    nlohmann::json messages = nlohmann::json::array();
    for (const LibraryMessage& message : messages_) messages.push_back(MessageJson(message));
    document["messages"] = messages;
    if (!error_.is_null()) {
        error_["messages"] = messages;
        document["error"] = error_;
    }
    // Texts from a design file or the library may hold any bytes; never fail on them.
    std::cout << document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << std::endl;
    return status;
}

}  // namespace rykdbg
