#pragma once

#include <Port/File.h>
#include <Port/StringBase.h>

#include <cstddef>

namespace RykDebugDialog {
namespace detail {

// Where a processor's option file is: the working directory, "/etc/jvd_", the
// name verbatim and ".opt".
struct OptionFileLocation {
    Port::StringBase directory;  // the working directory and "/etc"
    Port::StringBase name;       // "jvd_<processor>.opt", the name inside it
    Port::StringBase path;       // the whole path
    Port::StringBase shown;      // "etc/jvd_<processor>.opt", as messages name it
};

// A name that would lead out of that directory (one with '/' or '\\', or "."
// or "..", and on Windows any character it does not allow in a file name) gets
// no location: false, and the file system is not touched.
// Without a readable working directory there is no location either.
bool OptionFilePath(const Port::StringBase& processorName, OptionFileLocation& location);

// Blank lines before the command may take this many bytes, so that reading
// ends soon whatever the file holds; the command's line has its own bound
// (Stream::LINE_LIMIT).
constexpr std::size_t kBlankLinesLimit = std::size_t{1} << 20;

// Opens the option file for reading: etc/ once, and in it the name without
// following a link and without waiting (see Port::Directory::openForReading).
// No etc/ counts as no file. Null on failure, with the reason.
Port::Stream* OpenOptionFile(const OptionFileLocation& location, Port::File::OpenError& reason);

}  // namespace detail
}  // namespace RykDebugDialog
