#include "ui/BrowserLaunch.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

extern char** environ;

namespace rykdbg::ui {

namespace {

std::string PrivateDirectory() {
    for (const char* variable : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
        const char* base = std::getenv(variable);
        if (base == nullptr || *base == '\0') continue;
        std::string pattern = std::string(base) + "/rykdbg-ui-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr) return pattern;
    }
    std::string pattern = "/tmp/rykdbg-ui-XXXXXX";
    return ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

bool WriteForwarding(const std::string& path, const std::string& url) {
    const std::string page =
        "<!DOCTYPE html>\n<meta charset=\"utf-8\">\n<meta http-equiv=\"refresh\" content=\"0;url=" + url +
        "\">\n<title>rykdbg</title>\n<a href=\"" + url + "\">Open the dialog</a>\n";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool written = ::write(fd, page.data(), page.size()) == static_cast<ssize_t>(page.size());
    return ::close(fd) == 0 && written;
}

}  // namespace

BrowserLaunch::~BrowserLaunch() {
    if (!file_.empty()) ::unlink(file_.c_str());
    if (!directory_.empty()) ::rmdir(directory_.c_str());
}

bool BrowserLaunch::Open(const std::string& url, std::string& error) {
    directory_ = PrivateDirectory();
    if (directory_.empty()) {
        error = std::string("no private directory for the browser's start page: ") + std::strerror(errno);
        return false;
    }
    file_ = directory_ + "/dialog.html";
    if (!WriteForwarding(file_, url)) {
        error = "cannot write " + file_ + ": " + std::strerror(errno);
        return false;
    }
    // Standard output carries the address alone.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // The browser takes Ctrl-C as it always does, though this process waits for it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    const std::string target = "file://" + file_;
    char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(target.c_str()), nullptr};
    pid_t child = 0;
    const int result = posix_spawnp(&child, "xdg-open", &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0) {
        error = std::string("cannot start xdg-open (") + std::strerror(result) +
                "); open the address in a browser";
        return false;
    }
    std::thread([child] { ::waitpid(child, nullptr, 0); }).detach();
    return true;
}

}  // namespace rykdbg::ui
