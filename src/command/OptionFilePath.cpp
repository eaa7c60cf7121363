#include "OptionFilePath.h"

#include <Port/File.h>

#include <cstring>

namespace RykDebugDialog {
namespace detail {

bool OptionFilePath(const Port::StringBase& processorName, Port::StringBase& path) {
    const char* name = processorName.GetString();
    if (std::strpbrk(name, "/\\") != nullptr || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) {
        return false;
    }
    // Without a working directory the path would name the system's /etc.
    const Port::StringBase workingDirectory = Port::File::getcwd();
    if (workingDirectory.IsEmpty()) return false;
    path = workingDirectory;
    path += "/etc/jvd_";
    path += processorName;
    path += ".opt";
    return true;
}

}  // namespace detail
}  // namespace RykDebugDialog
