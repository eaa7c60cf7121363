#pragma once

#include <string>

namespace RykDebugDialog {
namespace bsdl {

// Opens the regular file at `path` for reading and gives its size: the
// descriptor, or -1 with `reason` set. A FIFO, pipe or device is refused
// without waiting on it or reading from it.
int OpenBsdlFile(const char* path, unsigned long long& size, std::string& reason);

}  // namespace bsdl
}  // namespace RykDebugDialog
