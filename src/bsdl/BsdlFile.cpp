#include <RykDebugDialog/Bsdl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "bsdl/BsdlFileOpen.h"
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

// The text read: the first `size` bytes of `bytes`.
struct FileText {
    std::unique_ptr<char[]> bytes;  // not cleared before it is read into
    std::size_t size = 0;
};

// The whole content of the regular file at `path`; false with `reason` set
// when it cannot be read.
bool ReadWholeFile(const char* path, FileText& content, std::string& reason) {
    unsigned long long fileSize = 0;
    const Descriptor file{bsdl::OpenBsdlFile(path, fileSize, reason)};
    if (file.fd < 0) return false;
    if (fileSize > kMostBytes) {
        reason = "larger than 64 MiB";
        return false;
    }
    // Read straight into the content, sized for the file as it stands; one
    // byte more shows its end without another round.
    std::size_t capacity = static_cast<std::size_t>(fileSize) + 1;
    content.bytes.reset(new char[capacity]);
    for (;;) {
        if (content.size == capacity) {
            // The file grew while it was read.
            if (capacity > kMostBytes) {
                reason = "larger than 64 MiB";
                return false;
            }
            capacity = std::min(capacity * 2, kMostBytes + 1);
            std::unique_ptr<char[]> larger(new char[capacity]);
            std::memcpy(larger.get(), content.bytes.get(), content.size);
            content.bytes = std::move(larger);
        }
        const ssize_t count = ::read(file.fd, content.bytes.get() + content.size, capacity - content.size);
        if (count == 0) break;
        if (count < 0) {
            if (errno == EINTR) continue;
            reason = std::strerror(errno);
            return false;
        }
        content.size += static_cast<std::size_t>(count);
    }
    if (content.size > kMostBytes) {
        reason = "larger than 64 MiB";
        return false;
    }
    return true;
}

}  // namespace

BsdlDevice ReadBsdlFile(const Port::StringBase& path) {
    FileText content;
    std::string reason;
    if (!ReadWholeFile(path.GetString(), content, reason)) {
        BsdlDevice refused;
        refused.error.file = path;
        refused.error.text = bsdl::NoteText(bsdl::Note::CannotRead, {reason});
        return refused;
    }
    return ReadBsdl(std::string_view(content.bytes.get(), content.size), path);
}

}  // namespace RykDebugDialog
