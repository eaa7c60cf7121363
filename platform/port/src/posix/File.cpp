// Stream and File on POSIX descriptors.

#include <Port/File.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "../SystemFiles.h"
#include "Descriptors.h"

namespace Port {
namespace {

// 64 << 10 is 65536 bytes: the size a stream's buffer gets on its first fill, and so the most that
// one read can return.
constexpr std::size_t kReadChunk = std::size_t{64} << 10;

using posix::OpenAt;

}  // namespace

int os::OpenForReading(const StringBase& path, File::OpenError& reason) {
    int error = 0;
    return posix::OpenRegularForReading(AT_FDCWD, path.GetString(), true, reason, error);
}

// O_APPEND makes the system place each write at the current end, even if another process has grown
// the file meanwhile. The mode 0666 counts only for a file created here and is narrowed by the
// umask: 022 gives 0644.
int os::OpenForWriting(const StringBase& path, bool truncate, File::OpenError& reason) {
    const int descriptor = OpenAt(AT_FDCWD, path.GetString(),
                                  O_WRONLY | O_CREAT | O_CLOEXEC | (truncate ? O_TRUNC : O_APPEND), 0666);
    if (descriptor < 0) reason = os::ReasonOf(errno);
    return descriptor;
}

// With O_EXCL an existing name, even a dangling link, fails with EEXIST, which becomes
// OPEN_EXISTS.
int os::CreateNew(const StringBase& path, unsigned permissions, File::OpenError& reason) {
    const int descriptor =
        OpenAt(AT_FDCWD, path.GetString(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
               static_cast<mode_t>(permissions));
    reason = descriptor < 0 ? os::ReasonOf(errno) : File::OPEN_OK;
    return descriptor;
}

int os::CloseDescriptor(int descriptor) { return descriptor < 0 ? 0 : ::close(descriptor); }

int os::WriteAll(int descriptor, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(descriptor, data, size);
        if (written < 0 && errno == EINTR) continue;
        // A write of nothing sets no errno and would repeat forever, so it is reported as a full
        // disk.
        if (written == 0) return ENOSPC;
        if (written < 0) return errno;
        // A write may be partial: if 4 of 10 bytes are taken, the next round starts at byte 4 with
        // 6 left.
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

// False means end of file or an error; eof_ and failed_ tell which. A successful read overwrites
// the buffer from its start, so bytes still unread between begin_ and end_ would be lost.
bool Stream::fill() {
    if (buffer_.empty()) buffer_.resize(kReadChunk);
    ssize_t count;
    do {
        count = ::read(descriptor_, buffer_.data(), buffer_.size());
    } while (count < 0 && errno == EINTR);
    if (count < 0) {
        failed_ = true;
        error_ = errno;
    }
    if (count == 0) eof_ = true;
    if (count <= 0) return false;
    begin_ = 0;
    end_ = static_cast<std::size_t>(count);
    return true;
}

int Stream::sync() {
    // After an earlier failure nothing is synced, and error_ keeps the first cause.
    if (failed_) return -1;
    if (::fsync(descriptor_) == 0) return 0;
    error_ = errno;
    return -1;
}

int Stream::setPermissions(unsigned permissions) {
    if (::fchmod(descriptor_, static_cast<mode_t>(permissions)) == 0) return 0;
    error_ = errno;
    return -1;
}

int Stream::setOwner(long long owner, long long group) {
    const auto groupId = static_cast<gid_t>(group);
    if (::fchown(descriptor_, static_cast<uid_t>(owner), groupId) == 0) return 0;
    // Saved before the second fchown, which can overwrite errno. That call sets the group alone,
    // since an owner of -1 means unchanged; the result is -1 even if it succeeds.
    error_ = errno;
    ::fchown(descriptor_, static_cast<uid_t>(-1), groupId);
    return -1;
}

int Stream::finishWriting() {
    const int result = os::CloseDescriptor(descriptor_);
    // Cleared even when close fails, so the number is never closed twice; a second call finds -1
    // and returns 0.
    descriptor_ = -1;
    if (result == 0) return 0;
    error_ = errno;
    failed_ = true;
    return -1;
}

StringBase File::getcwd() {
    std::vector<char> buffer(256);
    // ERANGE means the buffer is too small, so it doubles: 256, 512, 1024.
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) return StringBase();
        buffer.resize(buffer.size() * 2);
    }
    std::string path(buffer.data());
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return StringBase(path.c_str());
}

int File::rename(const StringBase& from, const StringBase& to) {
    if (from.IsEmpty() || to.IsEmpty()) return -1;
    return std::rename(from.GetString(), to.GetString()) == 0 ? 0 : -1;
}

int File::remove(const StringBase& path) {
    if (path.IsEmpty()) return -1;
    // Unlike std::remove, unlink does not turn to rmdir for a directory.
    return ::unlink(path.GetString()) == 0 ? 0 : -1;
}

File::Found File::lookup(const StringBase& path, unsigned* permissions) {
    struct stat status;
    if (path.IsEmpty()) return FOUND_NOTHING;
    // stat follows links, so a dangling link or a loop of links counts as nothing found, while a
    // refused search such as EACCES gives FOUND_UNKNOWN.
    if (::stat(path.GetString(), &status) != 0)
        return os::Absent(errno) || errno == ELOOP ? FOUND_NOTHING : FOUND_UNKNOWN;
    if (!S_ISREG(status.st_mode)) return FOUND_OTHER;
    if (permissions != nullptr) *permissions = static_cast<unsigned>(status.st_mode & 0777);
    return FOUND_REGULAR;
}

bool File::writable(const StringBase& path) {
    // access checks against the real user and group ids, not the effective ones.
    return !path.IsEmpty() && ::access(path.GetString(), W_OK) == 0;
}

int File::listDirectory(const StringBase& path, std::vector<StringBase>* names) {
    if (path.IsEmpty() || names == nullptr) return -1;
    DIR* directory = ::opendir(path.GetString());
    if (directory == nullptr) return -1;
    // Cleared only once the directory is open, so a failed open leaves the caller's list as it
    // was.
    names->clear();
    while (const dirent* entry = ::readdir(directory)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names->emplace_back(entry->d_name);
    }
    ::closedir(directory);
    return 0;
}

int File::syncDirectory(const StringBase& path) {
    if (path.IsEmpty()) return -1;
    const int descriptor = OpenAt(AT_FDCWD, path.GetString(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return -1;
    // Syncing the directory itself puts its entries on disk, such as a new name after a rename;
    // syncing the file does not ensure that.
    const int result = ::fsync(descriptor);
    ::close(descriptor);
    return result == 0 ? 0 : -1;
}

}  // namespace Port
