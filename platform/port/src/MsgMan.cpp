#include <Port/MsgMan.h>
#include <Port/Printable.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "FormatInto.h"

namespace Port {
namespace {

// One line on standard error. Texts hold names and paths from files and
// designs: what could steer the terminal is shown escaped, a line break inside
// the text too, so that the message stays one line.
void WriteErrorLine(const char* product, const char* sourceFile, unsigned line, const char* /*revision*/,
                    const char* text) {
    std::string_view message(text);
    if (!message.empty() && message.back() == '\n') message.remove_suffix(1);
    std::string shown;
    AppendPrintable(shown, product);
    shown += ' ';
    AppendPrintable(shown, sourceFile);
    shown += ':' + std::to_string(line) + ": ";
    AppendPrintable(shown, message);
    shown += '\n';
    std::fwrite(shown.data(), 1, shown.size(), stderr);
}

// Function-local statics: usable from other libraries' static initialisers.
Port_MsgManData::ErrorHandler& ErrorHandlerSlot() {
    static Port_MsgManData::ErrorHandler handler = WriteErrorLine;
    return handler;
}

// Empty while traces are dropped, so nothing is formatted for them.
Port_MsgManData::TraceHandler& TraceHandlerSlot() {
    static Port_MsgManData::TraceHandler handler;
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
    // A copy, so a handler may replace itself while it runs.
    const ErrorHandler handler = ErrorHandlerSlot();
    std::va_list args;
    va_start(args, format);
    detail::FormatInto(format, args, [&](const char* text, unsigned) {
        handler(product_.c_str(), sourceFile_.c_str(), line_, revision_.c_str(), text);
    });
    va_end(args);
}

void Port_MsgManData::debugStub(const char* format, ...) {
    if (!TraceHandlerSlot()) return;
    const TraceHandler handler = TraceHandlerSlot();
    std::va_list args;
    va_start(args, format);
    detail::FormatInto(format, args, [&handler](const char* text, unsigned) { handler(text); });
    va_end(args);
}

bool Port_MsgManData::Tracing() { return static_cast<bool>(TraceHandlerSlot()); }

void Port_MsgManData::SetErrorHandler(ErrorHandler handler) {
    ErrorHandlerSlot() = handler ? std::move(handler) : ErrorHandler(WriteErrorLine);
}

void Port_MsgManData::SetTraceHandler(TraceHandler handler) { TraceHandlerSlot() = std::move(handler); }

}  // namespace Port
