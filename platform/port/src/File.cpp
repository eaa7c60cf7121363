#include <Port/File.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace Port {
namespace {

constexpr std::size_t kReadChunk = std::size_t{64} << 10;

// open(2), tried again when a signal interrupts it.
int OpenDescriptor(const char* path, int flags, mode_t permissions = 0) {
    int descriptor;
    do {
        descriptor = ::open(path, flags, permissions);
    } while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

bool Absent(int error) { return error == ENOENT || error == ENOTDIR || error == ENAMETOOLONG; }

// A socket or a device without a driver cannot be opened at all.
File::OpenError ReasonOf(int error) {
    if (Absent(error)) return File::OPEN_NOT_FOUND;
    if (error == ENXIO) return File::OPEN_NOT_REGULAR;
    if (error == EEXIST) return File::OPEN_EXISTS;
    return File::OPEN_FAILED;
}

// The read side: a regular file, opened without waiting. A FIFO without a
// writer or a device would block the open; the name is looked at first so that
// no device is opened at all, and the opened file again in case the name
// changed in between.
int OpenRegularForReading(const char* path, File::OpenError& error) {
    struct stat status;
    if (::stat(path, &status) != 0) {
        error = ReasonOf(errno);
        return -1;
    }
    if (!S_ISREG(status.st_mode)) {
        error = File::OPEN_NOT_REGULAR;
        return -1;
    }
    const int descriptor = OpenDescriptor(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        error = ReasonOf(errno);
        return -1;
    }
    if (::fstat(descriptor, &status) != 0) {
        error = File::OPEN_FAILED;
    } else if (!S_ISREG(status.st_mode)) {
        error = File::OPEN_NOT_REGULAR;
    } else {
        const int flags = ::fcntl(descriptor, F_GETFL);
        error = flags >= 0 && ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == 0 ? File::OPEN_OK
                                                                                     : File::OPEN_FAILED;
    }
    if (error == File::OPEN_OK) return descriptor;
    ::close(descriptor);
    return -1;
}

bool WriteAll(int descriptor, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(descriptor, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

bool Stream::fill() {
    if (buffer_.empty()) buffer_.resize(kReadChunk);
    ssize_t count;
    do {
        count = ::read(descriptor_, buffer_.data(), buffer_.size());
    } while (count < 0 && errno == EINTR);
    if (count < 0) failed_ = true;
    if (count == 0) eof_ = true;
    if (count <= 0) return false;
    begin_ = 0;
    end_ = static_cast<std::size_t>(count);
    return true;
}

int Stream::readline(StringBase* line) {
    if (line == nullptr) return READ_ERROR;
    std::string text;
    std::size_t consumed = 0;
    for (;;) {
        if (begin_ == end_ && !fill()) {
            if (failed_) return READ_ERROR;
            break;
        }
        const char* start = buffer_.data() + begin_;
        const char* newline = static_cast<const char*>(std::memchr(start, '\n', end_ - begin_));
        const std::size_t length =
            newline != nullptr ? static_cast<std::size_t>(newline - start) : end_ - begin_;
        consumed += length;
        if (consumed > LINE_LIMIT) return LINE_TOO_LONG;
        const std::size_t kept = text.size();
        text.append(start, length);
        text.erase(std::remove(text.begin() + static_cast<std::ptrdiff_t>(kept), text.end(), '\0'),
                   text.end());
        begin_ += length;
        if (newline != nullptr) {
            ++begin_;
            break;
        }
    }
    if (!text.empty() && text.back() == '\r') text.pop_back();
    line->Empty();
    line->Append(text.data(), static_cast<unsigned>(text.size()));
    return static_cast<int>(text.size());
}

bool Stream::geteof() const { return eof_; }

int Stream::writeline(const char* text) {
    std::string content = text != nullptr ? text : "";
    content.push_back('\n');
    if (!WriteAll(descriptor_, content.data(), content.size())) {
        failed_ = true;
        return -1;
    }
    return 0;
}

int Stream::flush() { return failed_ ? -1 : 0; }

int Stream::sync() { return !failed_ && ::fsync(descriptor_) == 0 ? 0 : -1; }

int Stream::setPermissions(unsigned permissions) {
    return ::fchmod(descriptor_, static_cast<mode_t>(permissions)) == 0 ? 0 : -1;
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
        descriptor = OpenRegularForReading(path.GetString(), reason);
    } else if (access == ACCESS_WRITE) {
        descriptor = OpenDescriptor(path.GetString(),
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
            OpenDescriptor(path.GetString(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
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
    const int result = ::close(stream->descriptor_);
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
    const int descriptor = OpenDescriptor(path.GetString(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return -1;
    const int result = ::fsync(descriptor);
    ::close(descriptor);
    return result == 0 ? 0 : -1;
}

}  // namespace Port
