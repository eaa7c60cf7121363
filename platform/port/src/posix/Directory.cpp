// Directory on a POSIX directory descriptor: every step is an *at() call
// relative to it. Locks are flock(2) locks, which hold across processes and
// PID namespaces and are released by the system when their holder ends.

#include <Port/Directory.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "Descriptors.h"

namespace Port {
namespace {

using posix::OpenAt;

int ErrorOf(int result) { return result == 0 ? 0 : (errno != 0 ? errno : EIO); }

int LockWithoutWaiting(int descriptor) {
    int result;
    do {
        result = ::flock(descriptor, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    return result;
}

// True while `name` in `directory` is the file open as `descriptor`.
bool StillNamed(int directory, const StringBase& name, int descriptor) {
    struct stat named;
    struct stat opened;
    const bool same = ::fstat(descriptor, &opened) == 0 &&
                      ::fstatat(directory, name.GetString(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                      posix::SameFile(named, opened);
    if (!same) errno = EWOULDBLOCK;
    return same;
}

}  // namespace

int os::OpenDirectory(const StringBase& path, int& error) {
    const int descriptor = OpenAt(AT_FDCWD, path.GetString(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) error = errno;
    return descriptor;
}

int os::OpenForReadingAt(int directory, const StringBase& name, File::OpenError& reason, int& error) {
    return posix::OpenRegularForReading(directory, name.GetString(), false, reason, error);
}

int Directory::lookup(const StringBase& name, Entry& entry) const {
    entry = Entry();
    struct stat status;
    if (::fstatat(descriptor_, name.GetString(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? 0 : ErrorOf(-1);
    if (S_ISLNK(status.st_mode)) {
        entry.kind = Entry::LINK;
    } else if (S_ISREG(status.st_mode)) {
        entry.kind = Entry::REGULAR;
        entry.permissions = static_cast<unsigned>(status.st_mode & 0777);
        entry.owner = static_cast<long long>(status.st_uid);
        entry.group = static_cast<long long>(status.st_gid);
    } else {
        entry.kind = Entry::OTHER;
    }
    return 0;
}

int Directory::checkWritable(const StringBase& name) const {
    return ErrorOf(::faccessat(descriptor_, name.GetString(), W_OK, 0));
}

Stream* Directory::createLocked(const StringBase& name, unsigned permissions, File::OpenError& reason,
                                int& error) const {
    const int descriptor =
        OpenAt(descriptor_, name.GetString(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
               static_cast<mode_t>(permissions));
    if (descriptor < 0) {
        error = errno;
        reason = os::ReasonOf(error);
        return nullptr;
    }
    // The lock lives on a second descriptor of the same open file, so that the
    // stream can close its writing side and still hold the lock until the file
    // has its final name. A save that locked the new file first has removed
    // it, or is removing it: the name counts as taken.
    const int lock = LockWithoutWaiting(descriptor) == 0 && StillNamed(descriptor_, name, descriptor)
                         ? ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0)
                         : -1;
    if (lock < 0) {
        error = errno == EWOULDBLOCK ? EEXIST : errno;
        reason = error == EEXIST ? File::OPEN_EXISTS : File::OPEN_FAILED;
        if (error != EEXIST) ::unlinkat(descriptor_, name.GetString(), 0);
        ::close(descriptor);
        return nullptr;
    }
    Stream* stream = new (std::nothrow) Stream(descriptor, lock);
    if (stream == nullptr) {
        ::unlinkat(descriptor_, name.GetString(), 0);
        ::close(descriptor);
        ::close(lock);
        reason = File::OPEN_FAILED;
        error = ENOMEM;
        return nullptr;
    }
    reason = File::OPEN_OK;
    error = 0;
    return stream;
}

int Directory::rename(const StringBase& from, const StringBase& to) const {
    return ErrorOf(::renameat(descriptor_, from.GetString(), descriptor_, to.GetString()));
}

int Directory::remove(const StringBase& name) const {
    return ErrorOf(::unlinkat(descriptor_, name.GetString(), 0));
}

int Directory::list(std::vector<StringBase>& names, std::size_t limit) const {
    names.clear();
    // fdopendir takes over the descriptor it is given: a fresh one, so that
    // this directory's own stays open and at its place.
    const int descriptor = OpenAt(descriptor_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return ErrorOf(-1);
    DIR* stream = ::fdopendir(descriptor);
    if (stream == nullptr) {
        const int error = ErrorOf(-1);
        ::close(descriptor);
        return error;
    }
    while (names.size() < limit) {
        const dirent* entry = ::readdir(stream);
        if (entry == nullptr) break;
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    }
    ::closedir(stream);
    return 0;
}

bool Directory::removeIfUnlocked(const StringBase& name) const {
    struct stat named;
    if (::fstatat(descriptor_, name.GetString(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode))
        return false;
    // A lock needs an open file; a temporary file keeps the mode of the file
    // it replaces, which may let its owner write it but not read it.
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int descriptor = OpenAt(descriptor_, name.GetString(), O_RDONLY | kFlags);
    if (descriptor < 0 && errno == EACCES)
        descriptor = OpenAt(descriptor_, name.GetString(), O_WRONLY | kFlags);
    if (descriptor < 0) return false;
    struct stat opened;
    bool removed = false;
    // Holding the lock while the name goes keeps a writer that created the
    // file but has not locked it yet from using it: its own lock then fails.
    if (::fstat(descriptor, &opened) == 0 && posix::SameFile(named, opened) &&
        LockWithoutWaiting(descriptor) == 0) {
        struct stat again;
        removed = ::fstatat(descriptor_, name.GetString(), &again, AT_SYMLINK_NOFOLLOW) == 0 &&
                  posix::SameFile(again, opened) && ::unlinkat(descriptor_, name.GetString(), 0) == 0;
    }
    ::close(descriptor);
    return removed;
}

int Directory::sync() const { return ErrorOf(::fsync(descriptor_)); }

StringBase SystemErrorText(int error) {
    char buffer[256];
    // The GNU strerror_r returns its text; the XSI one fills the buffer.
#if defined(__GLIBC__) && defined(_GNU_SOURCE)
    return StringBase(::strerror_r(error, buffer, sizeof buffer));
#else
    if (::strerror_r(error, buffer, sizeof buffer) != 0)
        std::snprintf(buffer, sizeof buffer, "error %d", error);
    return StringBase(buffer);
#endif
}

}  // namespace Port
