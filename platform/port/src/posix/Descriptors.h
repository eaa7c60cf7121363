#pragma once

// System calls shared by the POSIX file layer: each tried again when a signal
// interrupts it.

#include <Port/File.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "../SystemFiles.h"

namespace Port {
namespace posix {

inline int OpenAt(int directory, const char* path, int flags, mode_t permissions = 0) {
    int descriptor;
    do {
        descriptor = ::openat(directory, path, flags, permissions);
    } while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

inline bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Opens the regular file `path` (relative to `directory`) for reading without
// waiting, and keeps it so: O_NONBLOCK stays set for every read. The name is
// looked at first so that no device is opened at all, and the opened file
// again in case the name changed in between. With `followLink` false a link
// at the name is refused (OPEN_LINK). -1 on failure, with the reason and the
// system's error.
inline int OpenRegularForReading(int directory, const char* path, bool followLink, File::OpenError& reason,
                                 int& error) {
    struct stat named;
    if (::fstatat(directory, path, &named, followLink ? 0 : AT_SYMLINK_NOFOLLOW) != 0) {
        error = errno;
        reason = os::ReasonOf(error);
        return -1;
    }
    error = 0;
    if (S_ISLNK(named.st_mode)) {
        reason = File::OPEN_LINK;
        return -1;
    }
    if (!S_ISREG(named.st_mode)) {
        reason = File::OPEN_NOT_REGULAR;
        return -1;
    }
    const int descriptor =
        OpenAt(directory, path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
    if (descriptor < 0) {
        error = errno;
        reason = error == ELOOP && !followLink ? File::OPEN_LINK : os::ReasonOf(error);
        return -1;
    }
    struct stat opened;
    if (::fstat(descriptor, &opened) != 0) {
        error = errno;
        reason = File::OPEN_FAILED;
    } else if (!S_ISREG(opened.st_mode)) {
        reason = File::OPEN_NOT_REGULAR;
    } else {
        reason = File::OPEN_OK;
        return descriptor;
    }
    ::close(descriptor);
    return -1;
}

}  // namespace posix
}  // namespace Port
