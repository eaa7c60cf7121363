#pragma once

#include <Port/StringBase.h>

namespace RykDebugDialog {
namespace detail {

// The option file of a processor: the working directory, "/etc/jvd_", the name
// verbatim and ".opt". A name that would lead out of that directory (one with
// '/' or '\\', or "." or "..") gets no path: false, and the file system is not
// touched. Without a readable working directory there is no path either.
bool OptionFilePath(const Port::StringBase& processorName, Port::StringBase& path);

}  // namespace detail
}  // namespace RykDebugDialog
