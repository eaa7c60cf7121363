#include "bsdl/BsdlFileOpen.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace RykDebugDialog {
namespace bsdl {

// Opening without blocking and checking the opened file keeps a FIFO from
// hanging the read and a device from feeding it forever.
int OpenBsdlFile(const char* path, unsigned long long& size, std::string& reason) {
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat status;
    if (fd < 0 || ::fstat(fd, &status) != 0) {
        reason = std::strerror(errno);
    } else if (S_ISDIR(status.st_mode)) {
        reason = std::strerror(EISDIR);
    } else if (!S_ISREG(status.st_mode)) {
        reason = "not a regular file";
    } else {
        size = static_cast<unsigned long long>(status.st_size);
        return fd;
    }
    if (fd >= 0) ::close(fd);
    return -1;
}

}  // namespace bsdl
}  // namespace RykDebugDialog
