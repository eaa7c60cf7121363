/*
 * Accepts a name unless it contains a slash or backslash or is "." or ".."; an empty name passes.
 */
#include "OptionFileName.h"

#include <cstring>

namespace RykDebugDialog {
namespace detail {

bool NameFitsFileName(const char* name) {
    return std::strpbrk(name, "/\\") == nullptr && std::strcmp(name, ".") != 0 &&
           std::strcmp(name, "..") != 0;
}

}  // namespace detail
}  // namespace RykDebugDialog
