#include <RykDebugDialog/Bsdl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string>

#include "bsdl/BsdlNotes.h"

namespace RykDebugDialog {

namespace {

// Larger descriptions than any device needs are refused rather than read.
constexpr std::size_t kMostBytes = std::size_t{64} << 20;

// Closes a descriptor on every path.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// The whole content of the regular file at `path`; false with `reason` set
// when it cannot be read. Opening without blocking and checking the opened
// file keeps a FIFO from hanging the read and a device from feeding it forever.
bool ReadWholeFile(const char* path, std::string& content, std::string& reason) {
    const Descriptor file{::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    struct stat status;
    if (file.fd < 0 || ::fstat(file.fd, &status) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    if (S_ISDIR(status.st_mode)) {
        reason = std::strerror(EISDIR);
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        reason = "not a regular file";
        return false;
    }
    if (static_cast<unsigned long long>(status.st_size) > kMostBytes) {
        reason = "larger than 64 MiB";
        return false;
    }
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(file.fd, buffer, sizeof buffer);
        if (count == 0) return true;
        if (count < 0) {
            if (errno == EINTR) continue;
            reason = std::strerror(errno);
            return false;
        }
        // The file may grow while it is read.
        if (content.size() + static_cast<std::size_t>(count) > kMostBytes) {
            reason = "larger than 64 MiB";
            return false;
        }
        content.append(buffer, static_cast<std::size_t>(count));
    }
}

}  // namespace

BsdlDevice ReadBsdlFile(const Port::StringBase& path) {
    std::string content;
    std::string reason;
    if (!ReadWholeFile(path.GetString(), content, reason)) {
        BsdlDevice refused;
        refused.error.file = path;
        refused.error.text = bsdl::NoteText(bsdl::Note::CannotRead, {reason});
        return refused;
    }
    return ReadBsdl(content, path);
}

}  // namespace RykDebugDialog
