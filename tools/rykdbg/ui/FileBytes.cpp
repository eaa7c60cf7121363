#include "ui/FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace rykdbg::ui {

// Read without blocking on a special file, whose kind is all it gives.
std::optional<std::string> FileBytes(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? std::nullopt : std::optional<std::string>("\x01unreadable");
    struct stat facts {};
    std::string bytes;
    if (::fstat(fd, &facts) != 0 || !S_ISREG(facts.st_mode)) {
        bytes = "\x01not a regular file";
    } else {
        char buffer[8192];
        ssize_t got = 0;
        constexpr std::size_t kCompared = 4 << 20;  // more than a command line may be
        while (bytes.size() < kCompared && (got = ::read(fd, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return bytes;
}

}  // namespace rykdbg::ui
