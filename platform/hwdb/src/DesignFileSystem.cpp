/*
 * Opens a design file and tells from the open descriptor what kind of file it is, with POSIX
 * calls.
 */
#include "DesignFileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace RykHwDb {
namespace detail {

int OpenDesignFile(const std::string& path) {
    // O_NOCTTY keeps a terminal from becoming the controlling one, and O_CLOEXEC keeps the
    // descriptor out of programs started by exec.
    return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

bool DescribeDesignFile(int fd, const char*& kind, std::uint64_t& size) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return false;
    size = static_cast<std::uint64_t>(info.st_size);
    kind = nullptr;
    if (S_ISREG(info.st_mode)) return true;
    kind = S_ISDIR(info.st_mode)                            ? "a directory"
           : S_ISFIFO(info.st_mode)                         ? "a FIFO"
           : S_ISSOCK(info.st_mode)                         ? "a socket"
           : S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode) ? "a device"
                                                            : "not a regular file";
    return true;
}

}  // namespace detail
}  // namespace RykHwDb
