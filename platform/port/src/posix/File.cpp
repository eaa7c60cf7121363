// Stream and File on POSIX descriptors.

#include <Port/File.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "Descriptors.h"

namespace Port {
namespace {

constexpr std::size_t kReadChunk = std::size_t{64} << 10;

using posix::Absent;
using posix::OpenAt;
using posix::ReasonOf;

int CloseDescriptor(int& descriptor) {
    if (descriptor < 0) return 0;
    const int result = ::close(descriptor);
    descriptor = -1;
    return result;
}

}  // namespace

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

int Stream::writeline(const char* text) {
    std::string content = text != nullptr ? text : "";
    content.push_back('\n');
    if (!posix::WriteAll(descriptor_, content.data(), content.size())) {
        failed_ = true;
        error_ = errno;
        return -1;
    }
    return 0;
}

int Stream::sync() {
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
    error_ = errno;
    ::fchown(descriptor_, static_cast<uid_t>(-1), groupId);
    return -1;
}

int Stream::finishWriting() {
    if (CloseDescriptor(descriptor_) == 0) return 0;
    error_ = errno;
    failed_ = true;
    return -1;
}

StringBase File::getcwd() {
    std::vector<char> buffer(256);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) return StringBase();
        buffer.resize(buffer.size() * 2);
    }
    std::string path(buffer.data());
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return StringBase(path.c_str());
}

Stream* File::open(const StringBase& path, int access, bool truncate, OpenError* error) {
    OpenError reason = OPEN_FAILED;
    int descriptor = -1;
    if (path.IsEmpty()) {
        reason = OPEN_NOT_FOUND;
    } else if (access == ACCESS_READ) {
        int systemError = 0;
        descriptor = posix::OpenRegularForReading(AT_FDCWD, path.GetString(), true, reason, systemError);
    } else if (access == ACCESS_WRITE) {
        descriptor = OpenAt(AT_FDCWD, path.GetString(),
                            O_WRONLY | O_CREAT | O_CLOEXEC | (truncate ? O_TRUNC : O_APPEND), 0666);
        if (descriptor < 0) reason = ReasonOf(errno);
    }
    Stream* stream = nullptr;
    if (descriptor >= 0) {
        stream = new (std::nothrow) Stream(descriptor);
        if (stream == nullptr) ::close(descriptor);
        reason = stream != nullptr ? OPEN_OK : OPEN_FAILED;
    }
    if (error != nullptr) *error = reason;
    return stream;
}

Stream* File::create(const StringBase& path, unsigned permissions, OpenError* error) {
    OpenError reason = OPEN_NOT_FOUND;
    Stream* stream = nullptr;
    if (!path.IsEmpty()) {
        const int descriptor =
            OpenAt(AT_FDCWD, path.GetString(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                   static_cast<mode_t>(permissions));
        reason = descriptor < 0 ? ReasonOf(errno) : OPEN_OK;
        if (descriptor >= 0) {
            stream = new (std::nothrow) Stream(descriptor);
            if (stream == nullptr) {
                ::close(descriptor);
                ::unlink(path.GetString());
                reason = OPEN_FAILED;
            }
        }
    }
    if (error != nullptr) *error = reason;
    return stream;
}

int File::close(Stream* stream) {
    if (stream == nullptr) return -1;
    int result = CloseDescriptor(stream->descriptor_);
    // The lock goes last: the file is written and closed by now.
    if (CloseDescriptor(stream->lockDescriptor_) != 0) result = -1;
    delete stream;
    return result == 0 ? 0 : -1;
}

int File::rename(const StringBase& from, const StringBase& to) {
    if (from.IsEmpty() || to.IsEmpty()) return -1;
    return std::rename(from.GetString(), to.GetString()) == 0 ? 0 : -1;
}

int File::remove(const StringBase& path) {
    if (path.IsEmpty()) return -1;
    return ::unlink(path.GetString()) == 0 ? 0 : -1;
}

File::Found File::lookup(const StringBase& path, unsigned* permissions) {
    struct stat status;
    if (path.IsEmpty()) return FOUND_NOTHING;
    if (::stat(path.GetString(), &status) != 0)
        return Absent(errno) || errno == ELOOP ? FOUND_NOTHING : FOUND_UNKNOWN;
    if (!S_ISREG(status.st_mode)) return FOUND_OTHER;
    if (permissions != nullptr) *permissions = static_cast<unsigned>(status.st_mode & 0777);
    return FOUND_REGULAR;
}

bool File::writable(const StringBase& path) {
    return !path.IsEmpty() && ::access(path.GetString(), W_OK) == 0;
}

int File::listDirectory(const StringBase& path, std::vector<StringBase>* names) {
    if (path.IsEmpty() || names == nullptr) return -1;
    DIR* directory = ::opendir(path.GetString());
    if (directory == nullptr) return -1;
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
    const int result = ::fsync(descriptor);
    ::close(descriptor);
    return result == 0 ? 0 : -1;
}

}  // namespace Port
