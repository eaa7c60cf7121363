#pragma once

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

// Runs part of a test in a child process and returns the text the part
// produced. A watchdog ends a child that hangs, so that a call that never
// returns fails the test instead of stopping it. With `unprivileged` a test
// that runs as root has the part run as the user "nobody", for whom permission
// bits count; the directories it works in must then be open to that user.
inline std::string RunInChild(const std::function<std::string()>& part, bool unprivileged = false) {
    constexpr unsigned kWatchdogSeconds = 30;
    constexpr int kCannotDropRoot = 3;
    int channel[2];
    if (::pipe(channel) != 0) return "no pipe to a child";
    const pid_t child = ::fork();
    if (child < 0) return "no child process";
    if (child == 0) {
        ::close(channel[0]);
        ::alarm(kWatchdogSeconds);
        if (unprivileged && ::geteuid() == 0) {
            const passwd* nobody = ::getpwnam("nobody");
            const uid_t uid = nobody != nullptr ? nobody->pw_uid : 65534;
            const gid_t gid = nobody != nullptr ? nobody->pw_gid : 65534;
            if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
                ::_exit(kCannotDropRoot);
        }
        const std::string text = part();
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t written = ::write(channel[1], text.data() + done, text.size() - done);
            if (written <= 0) ::_exit(1);
            done += static_cast<std::size_t>(written);
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(channel[0], buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;
        text.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(channel[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status)) {
        return std::string("child ended by signal ") + ::strsignal(WTERMSIG(status)) +
               (WTERMSIG(status) == SIGALRM ? " (the watchdog: it hung)" : "");
    }
    if (WEXITSTATUS(status) == kCannotDropRoot) return "child could not drop root's privileges";
    if (WEXITSTATUS(status) != 0) return "child failed";
    return text;
}

// Lets every user into `directory` and write in `writable` below it.
inline void OpenToEveryone(const std::filesystem::path& directory, const std::filesystem::path& writable) {
    namespace fs = std::filesystem;
    fs::permissions(directory, fs::perms::all & ~(fs::perms::group_write | fs::perms::others_write));
    fs::permissions(writable, fs::perms::all);
}
