#pragma once

#include <Port/Export.h>

#include <functional>
#include <string>

namespace Port {

// Error messages and trace output. Errors go to the error handler (by default
// one line on standard error); traces to the trace handler (dropped by default).
class PORT_API Port_MsgManData {
public:
    using ErrorHandler = std::function<void(const char* product, const char* sourceFile, unsigned line,
                                            const char* revision, const char* text)>;
    using TraceHandler = std::function<void(const char* text)>;

    // The manager for one origin of messages.
    static Port_MsgManData createObject(const char* product, const char* sourceFile, unsigned line,
                                        const char* revision);

    // Formats printf-style and hands the text to the error handler once.
    void issueError(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;

    // Formats printf-style and hands the text to the trace handler once.
    static void debugStub(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 1, 2)))
#endif
        ;

    // Whether a trace handler is set: a caller may skip its traces while none is.
    static bool Tracing();

    // An empty function restores the default.
    static void SetErrorHandler(ErrorHandler handler);
    static void SetTraceHandler(TraceHandler handler);

    const std::string& product() const { return product_; }
    const std::string& sourceFile() const { return sourceFile_; }
    unsigned line() const { return line_; }
    const std::string& revision() const { return revision_; }

private:
    Port_MsgManData(const char* product, const char* sourceFile, unsigned line, const char* revision);

    std::string product_;
    std::string sourceFile_;
    unsigned line_;
    std::string revision_;
};

}  // namespace Port
