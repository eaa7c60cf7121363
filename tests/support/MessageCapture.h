/*
 * Installs handlers with the Port message manager for as long as an object lives and stores copies
 * of what they receive, so a test can inspect messages after the calls that issued them.
 */
#pragma once

#include <Port/MsgMan.h>

#include <string>
#include <vector>

// Collects the messages and traces issued while it lives.
class MessageCapture {
public:
    struct Error {
        std::string product;
        std::string sourceFile;
        unsigned line;
        std::string revision;
        std::string text;
    };

    MessageCapture() {
        // The handler captures this, so the object must stay where it is until the destructor has
        // removed the handler. The strings are copied and none of the pointers may be null.
        Port::Port_MsgManData::SetErrorHandler([this](const char* product, const char* sourceFile, unsigned line,
                                                      const char* revision, const char* text) {
            errors.push_back({product, sourceFile, line, revision, text});
        });
        Port::Port_MsgManData::SetTraceHandler([this](const char* text) { traces.emplace_back(text); });
    }
    // Sets empty handlers instead of bringing back earlier ones, so captures must not overlap: the
    // end of one also stops the other.
    ~MessageCapture() {
        Port::Port_MsgManData::SetErrorHandler({});
        Port::Port_MsgManData::SetTraceHandler({});
    }
    // A copy would not be known to the handlers, yet its destructor would remove them.
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    std::vector<std::string> ErrorTexts() const {
        std::vector<std::string> texts;
        for (const Error& e : errors) texts.push_back(e.text);
        return texts;
    }

    std::vector<Error> errors;
    std::vector<std::string> traces;
};
