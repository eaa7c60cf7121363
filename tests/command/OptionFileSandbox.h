#pragma once

// What the option-file tests share: an engine ready to save, file helpers, and
// the temporary names a save may pick, made known through the writer's seam.

#include <RykDebugDialog/RykDebugDialog.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "MessageCapture.h"
#include "OptionFileSettings.h"
#include "ReaderTestStore.h"
#include "command/OptionFileTemporary.h"

// Sets the umask for the life of the object.
class Umask {
public:
    explicit Umask(mode_t mask) : previous_(::umask(mask)) {}
    ~Umask() { ::umask(previous_); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

private:
    mode_t previous_;
};

// ReadJvdOptFile(`processor`) on a default record, in a child under the
// watchdog (as `unprivileged` asks, see RunInChild): its result, error text and
// messages, as "4 'Error Reading File' message 'Error Reading File <file>'",
// <file> standing for `optionFile`.
inline std::string ReadInChild(const char* processor, const std::filesystem::path& optionFile,
                               bool unprivileged = false) {
    return RunInChild(
        [processor, &optionFile] {
            MessageCapture messages;
            ReaderStore s;
            const int result = RykDebugDialog::JvdOption_Parser::ReadJvdOptFile(processor, s.store());
            std::string text = std::to_string(result) + " '" + s.ErrorText() + "'";
            for (std::string message : messages.ErrorTexts()) {
                const std::size_t at = message.find(optionFile.string());
                if (at != std::string::npos) message.replace(at, optionFile.string().size(), "<file>");
                text += " message '" + message + "'";
            }
            return text;
        },
        unprivileged);
}

// While it lives the random parts of temporary names count up from 0, so the
// names a save of this process may try are known ahead.
class KnownTemporaryNames {
public:
    KnownTemporaryNames() {
        next_ = 0;
        RykDebugDialog::detail::SetTemporarySuffixSource([] { return next_.fetch_add(1); });
    }
    ~KnownTemporaryNames() { RykDebugDialog::detail::SetTemporarySuffixSource(nullptr); }
    KnownTemporaryNames(const KnownTemporaryNames&) = delete;
    KnownTemporaryNames& operator=(const KnownTemporaryNames&) = delete;

    // The names the next save of this process tries, in order.
    static std::vector<std::string> Next() {
        std::vector<std::string> names;
        for (int i = 0; i < RykDebugDialog::detail::kTemporaryAttempts; ++i) {
            const std::uint32_t suffix = next_.load() + static_cast<std::uint32_t>(i);
            names.emplace_back(RykDebugDialog::detail::TemporaryName(::getpid(), suffix).GetString());
        }
        return names;
    }

private:
    static inline std::atomic<std::uint32_t> next_{0};
};

// True for a name the writer gives its temporary files.
inline bool IsTemporaryName(const std::string& name) {
    return name.rfind(RykDebugDialog::detail::kTemporaryPrefix, 0) == 0;
}

// Another process that holds a temporary file in etc/ locked, as a live
// writer does, until Release or the end of the object; the lock goes with the
// process. The file's name carries `namedPid`, or with 0 the holder's own
// process id as it sees it. With `ownPidNamespace` the holder runs in a PID
// namespace of its own, where it is process 1, as in a container.
class LockHolder {
public:
    LockHolder() = default;
    ~LockHolder() { Release(); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    // The held file's name, or "" with the reason in `why` when no holder started.
    std::string Start(const std::filesystem::path& etc, long namedPid, bool ownPidNamespace,
                      std::string& why) {
        int ready[2];
        int hold[2];
        if (::pipe(ready) != 0) return Fail(why, "no pipe");
        if (::pipe(hold) != 0) return Fail(why, "no pipe");
        const std::string directory = etc.string();
        child_ = ::fork();
        if (child_ == 0) {
            ::close(ready[0]);
            ::close(hold[1]);
            if (ownPidNamespace) {
                if (::unshare(CLONE_NEWPID) != 0) ::_exit(2);
                const pid_t inner = ::fork();
                if (inner != 0) {
                    int status = 0;
                    ::waitpid(inner, &status, 0);
                    ::_exit(inner < 0 ? 2 : 0);
                }
            }
            char name[64];
            std::snprintf(name, sizeof name, "%s%ld.%08x", RykDebugDialog::detail::kTemporaryPrefix,
                          namedPid != 0 ? namedPid : static_cast<long>(::getpid()), 0xbeefu);
            const std::string path = directory + "/" + name;
            const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            if (file < 0 || ::write(file, "in flight\n", 10) != 10 || ::flock(file, LOCK_EX) != 0) ::_exit(3);
            if (::write(ready[1], name, std::strlen(name)) <= 0) ::_exit(3);
            ::close(ready[1]);
            char byte;
            while (::read(hold[0], &byte, 1) > 0) {
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(hold[0]);
        release_ = hold[1];
        char name[64] = {};
        const ssize_t length = child_ > 0 ? ::read(ready[0], name, sizeof name - 1) : -1;
        ::close(ready[0]);
        if (length <= 0) {
            Release();
            return Fail(why, ownPidNamespace ? "no PID namespace of its own here (unshare refused)"
                                             : "the holder did not start");
        }
        return std::string(name, static_cast<std::size_t>(length));
    }

    // Ends the holder and waits for it.
    void Release() {
        if (release_ >= 0) ::close(release_);
        release_ = -1;
        if (child_ > 0) ::waitpid(child_, nullptr, 0);
        child_ = -1;
    }

private:
    static std::string Fail(std::string& why, const char* reason) {
        why = reason;
        return std::string();
    }

    pid_t child_ = -1;
    int release_ = -1;
};
