#pragma once

#include <Port/StringBase.h>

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
// or "..") gets no location: false, and the file system is not touched.
// Without a readable working directory there is no location either.
bool OptionFilePath(const Port::StringBase& processorName, OptionFileLocation& location);

}  // namespace detail
}  // namespace RykDebugDialog
