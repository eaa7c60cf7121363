/*
 * Opens the dialog in the user's browser through a small forwarding page in a private directory.
 * Open makes the directory, writes the page, spawns xdg-open on it and leaves a detached thread to
 * wait for the result. The destructor removes page and directory, so the object must live until
 * the browser has read the page. RemoveStaleStartFiles searches the same base directories and
 * recognises leftovers by the process id in their names.
 */
#include "ui/BrowserLaunch.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

extern char** environ;

namespace rykdbg::ui {

namespace {

const char* const kStartFile = "dialog.html";
const std::string kDirectoryPrefix = "rykdbg-ui-";

// Where the private directories go: the user's runtime directory, else the
// temporary one.
std::vector<std::string> Bases() {
    std::vector<std::string> bases;
    for (const char* variable : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
        const char* base = std::getenv(variable);
        if (base != nullptr && *base != '\0') bases.emplace_back(base);
    }
    // Comes last and unconditionally, so the list is never empty even when neither variable is
    // set.
    bases.emplace_back("/tmp");
    return bases;
}

std::string PrivateDirectory() {
    for (const std::string& base : Bases()) {
        std::string pattern = base + "/" + kDirectoryPrefix + std::to_string(::getpid()) + "-XXXXXX";
        // mkdtemp fills in the six X characters in place, so the pattern then holds the real name;
        // a base that refuses just passes the turn to the next.
        if (::mkdtemp(pattern.data()) != nullptr) return pattern;
    }
    return std::string();
}

// The id of the server that made a directory of that name; 0 for another name.
pid_t OwnerOf(const std::string& name) {
    if (name.rfind(kDirectoryPrefix, 0) != 0) return 0;
    const std::string rest = name.substr(kDirectoryPrefix.size());
    const std::size_t dash = rest.find('-');
    // The dash and mkdtemp's six characters make 7: for "4321-aB3xYz" the size is 11 and the dash
    // is at 4.
    if (dash == 0 || dash == std::string::npos || rest.size() - dash != 7) return 0;
    pid_t pid = 0;
    for (std::size_t i = 0; i < dash; ++i) {
        // Checked before each multiplication, so the id reaches at most 1000000009 and cannot
        // overflow a 32-bit pid_t.
        if (rest[i] < '0' || rest[i] > '9' || pid > 100000000) return 0;
        pid = pid * 10 + (rest[i] - '0');
    }
    return pid;
}

bool WriteForwarding(const std::string& path, const std::string& url) {
    const std::string page =
        "<!DOCTYPE html>\n<meta charset=\"utf-8\">\n<meta http-equiv=\"refresh\" content=\"0;url=" + url +
        "\">\n<title>rykdbg</title>\n<a href=\"" + url + "\">Open the dialog</a>\n";
    // O_EXCL makes the call fail if anything already has this name, and mode 0600 keeps the
    // address from other users.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool written = ::write(fd, page.data(), page.size()) == static_cast<ssize_t>(page.size());
    // The close stands first so that the descriptor is released even after a failed or short
    // write.
    return ::close(fd) == 0 && written;
}

}  // namespace

BrowserLaunch::~BrowserLaunch() {
    // The file goes first, since rmdir removes only an empty directory.
    if (!file_.empty()) ::unlink(file_.c_str());
    if (!directory_.empty()) ::rmdir(directory_.c_str());
}

void BrowserLaunch::RemoveStaleStartFiles() {
    for (const std::string& base : Bases()) {
        DIR* listing = ::opendir(base.c_str());
        if (listing == nullptr) continue;
        while (const dirent* entry = ::readdir(listing)) {
            const pid_t owner = OwnerOf(entry->d_name);
            // Signal 0 delivers nothing and only tests for the process. Just ESRCH proves it gone;
            // EPERM, for one, means it runs under another user.
            if (owner <= 0 || ::kill(owner, 0) == 0 || errno != ESRCH) continue;  // it still runs
            // Only this user's own directories, not a link to one.
            const std::string directory = base + "/" + entry->d_name;
            struct stat facts {};
            if (::lstat(directory.c_str(), &facts) != 0 || !S_ISDIR(facts.st_mode) ||
                facts.st_uid != ::getuid())
                continue;
            ::unlink((directory + "/" + kStartFile).c_str());
            ::rmdir(directory.c_str());
        }
        ::closedir(listing);
    }
}

bool BrowserLaunch::Open(const std::string& url, std::string& error,
                         std::function<void(const std::string&)> failed) {
    // Kept in the member at once, so the destructor also cleans up when a later step fails.
    directory_ = PrivateDirectory();
    if (directory_.empty()) {
        error = std::string("no private directory for the browser's start page: ") + std::strerror(errno);
        return false;
    }
    file_ = directory_ + "/" + kStartFile;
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
    // A child otherwise inherits the signal mask of the calling thread, and signals blocked there
    // would stay blocked in the browser.
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    const std::string target = "file://" + file_;
    char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(target.c_str()), nullptr};
    pid_t child = 0;
    const int result = posix_spawnp(&child, "xdg-open", &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself, so the text comes from result and not from
    // errno.
    if (result != 0) {
        error =
            std::string("cannot start xdg-open (") + std::strerror(result) + "); open this address yourself";
        return false;
    }
    // Waiting also reaps the child, which would otherwise stay a zombie. The thread holds its own
    // copy of what it needs and may outlive this object, so whatever the callback refers to must
    // last as long.
    std::thread([child, failed = std::move(failed)] {
        int status = 0;
        if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            failed("xdg-open opened no browser; open this address yourself");
    }).detach();
    return true;
}

}  // namespace rykdbg::ui
