#include <Port/MsgMan.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

namespace Port {
namespace {

std::string FormatText(const char* format, std::va_list args) {
    if (format == nullptr) return std::string();
    std::va_list again;
    va_copy(again, args);
    const int needed = std::vsnprintf(nullptr, 0, format, args);
    std::string text;
    if (needed > 0) {
        std::vector<char> buffer(static_cast<std::size_t>(needed) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, again);
        text.assign(buffer.data(), static_cast<std::size_t>(needed));
    }
    va_end(again);
    return text;
}

void WriteErrorLine(const char* product, const char* sourceFile, unsigned line, const char* /*revision*/,
                    const char* text) {
    const std::size_t length = std::strlen(text);
    const bool endsLine = length != 0 && text[length - 1] == '\n';
    std::fprintf(stderr, "%s %s:%u: %s%s", product, sourceFile, line, text, endsLine ? "" : "\n");
}

void DropTrace(const char* /*text*/) {}

// Function-local statics: usable from other libraries' static initialisers.
Port_MsgManData::ErrorHandler& ErrorHandlerSlot() {
    static Port_MsgManData::ErrorHandler handler = WriteErrorLine;
    return handler;
}

Port_MsgManData::TraceHandler& TraceHandlerSlot() {
    static Port_MsgManData::TraceHandler handler = DropTrace;
    return handler;
}

const char* OrEmpty(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

Port_MsgManData::Port_MsgManData(const char* product, const char* sourceFile, unsigned line,
                                 const char* revision)
    : product_(OrEmpty(product)),
      sourceFile_(OrEmpty(sourceFile)),
      line_(line),
      revision_(OrEmpty(revision)) {}

Port_MsgManData Port_MsgManData::createObject(const char* product, const char* sourceFile, unsigned line,
                                              const char* revision) {
    return Port_MsgManData(product, sourceFile, line, revision);
}

void Port_MsgManData::issueError(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    const std::string text = FormatText(format, args);
    va_end(args);
    // A copy, so a handler may replace itself while it runs.
    const ErrorHandler handler = ErrorHandlerSlot();
    handler(product_.c_str(), sourceFile_.c_str(), line_, revision_.c_str(), text.c_str());
}

void Port_MsgManData::debugStub(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    const std::string text = FormatText(format, args);
    va_end(args);
    const TraceHandler handler = TraceHandlerSlot();
    handler(text.c_str());
}

void Port_MsgManData::SetErrorHandler(ErrorHandler handler) {
    ErrorHandlerSlot() = handler ? std::move(handler) : ErrorHandler(WriteErrorLine);
}

void Port_MsgManData::SetTraceHandler(TraceHandler handler) {
    TraceHandlerSlot() = handler ? std::move(handler) : TraceHandler(DropTrace);
}

}  // namespace Port
