#include <cstring>

#include "OptionFileName.h"

namespace RykDebugDialog {
namespace detail {

// Windows allows none of these in a file name; a ':' would open an alternate
// data stream of "jvd_<before the colon>", and a trailing dot or blank would be
// dropped, so that two names led to one file.
bool NameFitsFileName(const char* name) {
    for (const char* c = name; *c != '\0'; ++c) {
        if (static_cast<unsigned char>(*c) < 0x20 || std::strchr("/\\:*?\"<>|", *c) != nullptr) return false;
    }
    const std::size_t length = std::strlen(name);
    return length == 0 || (name[length - 1] != '.' && name[length - 1] != ' ');
}

}  // namespace detail
}  // namespace RykDebugDialog
