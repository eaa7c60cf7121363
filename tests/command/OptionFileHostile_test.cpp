// Hostile states of etc/, as anyone who may write there could leave it: what
// reading and saving the option file give for each, what stays on disk, and
// that nothing outside etc/ changes.

#include <RykDebugDialog/RykDebugDialog.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "OptionFileSandbox.h"
#include "TempWorkDir.h"

using namespace RykDebugDialog;
namespace fs = std::filesystem;

namespace {

const char* const kOldContent = "connect zl sim\n";
const char* const kVictimContent = "connect zl sim -memsize 64\n";
const std::string kSaved = std::string(kSavedCommand) + "\n";

// A working directory with etc/ and, beside it, outside/victim: the file the
// links planted in etc/ point to.
class Sandbox {
public:
    Sandbox() {
        fs::create_directory(outside());
        WriteWhole(victim(), kVictimContent);
        fs::permissions(victim(), static_cast<fs::perms>(0640));
    }
    fs::path root() const { return dir_.path(); }
    fs::path etc() const { return dir_.etc(); }
    fs::path outside() const { return dir_.path() / "outside"; }
    fs::path victim() const { return outside() / "victim"; }
    fs::path optionFile() const { return etc() / "jvd_zl_0.opt"; }

    void PlantOptionFile(const std::string& content, unsigned permissions) const {
        WriteWhole(optionFile(), content);
        fs::permissions(optionFile(), static_cast<fs::perms>(permissions));
    }

    // Another process's live temporary file; mutable so that a plant can start it.
    mutable LockHolder holder;

private:
    TempWorkDir dir_;
};

std::string Octal(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", value);
    return text;
}

std::string RegularFile(unsigned permissions, nlink_t links, const std::string& content) {
    return "file " + Octal(permissions) + " links " + std::to_string(links) + " '" + content + "'";
}

// One entry as the snapshot shows it; a long file by its size alone.
std::string Describe(const fs::path& path) {
    struct stat status;
    if (::lstat(path.c_str(), &status) != 0) return "gone";
    const unsigned permissions = status.st_mode & 07777;
    if (S_ISLNK(status.st_mode)) return "link to " + fs::read_symlink(path).string();
    if (S_ISDIR(status.st_mode)) return "directory " + Octal(permissions);
    if (S_ISFIFO(status.st_mode)) return "fifo " + Octal(permissions);
    if (!S_ISREG(status.st_mode)) return "special";
    const std::string content =
        status.st_size <= 4096 ? ReadWhole(path) : std::to_string(status.st_size) + " bytes";
    return RegularFile(permissions, status.st_nlink, content);
}

// Everything below `root`, by path relative to it.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        entries[entry.path().lexically_relative(root).string()] = Describe(entry.path());
    return entries;
}

// The id of a process that has ended.
pid_t EndedProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

std::string TemporaryOf(pid_t process, std::uint32_t suffix) {
    return detail::TemporaryName(process, suffix).GetString();
}

struct HostileState {
    std::string name;
    std::function<void(const Sandbox&)> plant;
    std::string read;                         // what reading gives
    std::string saved;                        // what saving gives
    std::string optionFileNow;                // the option file after the save; empty when unchanged
    std::vector<std::string> removedFromEtc;  // by the save
    bool unprivileged = false;                // saved as a user for whom permission bits count
    std::map<std::string, std::string> alsoChanged = {};  // entries outside etc/ the save changed
};

// A file of `size` bytes, NUL bytes but for a line break at the end of each
// of its first `lines` MiB; sparse where the system allows.
void PlantBlankLines(const Sandbox& box, std::uintmax_t size, int lines) {
    box.PlantOptionFile("", 0600);
    fs::resize_file(box.optionFile(), size);
    std::fstream file(box.optionFile(), std::ios::in | std::ios::out | std::ios::binary);
    for (int i = 1; i <= lines; ++i) {
        file.seekp((std::streamoff{i} << 20) - 1);
        file.put('\n');
    }
}

std::vector<HostileState> HostileStates() {
    const auto linkEveryName = [](bool hard, std::size_t leaveFree) {
        return [hard, leaveFree](const Sandbox& box) {
            box.PlantOptionFile(kOldContent, 0600);
            const std::vector<std::string> names = KnownTemporaryNames::Next();
            for (std::size_t i = 0; i + leaveFree < names.size(); ++i) {
                const fs::path at = box.etc() / names[i];
                hard ? fs::create_hard_link(box.victim(), at) : fs::create_symlink("../outside/victim", at);
            }
        };
    };
    const pid_t ended = EndedProcess();
    const std::string endedTemporary = TemporaryOf(ended, 0xabcd);
    const std::string endedOldForm = ".jvd_opt.tmp." + std::to_string(ended);
    const std::string endedLink = TemporaryOf(ended, 0xabce);
    std::vector<std::string> firstNames;  // those a save tries first
    for (std::uint32_t i = 0; i < detail::kTemporaryAttempts; ++i)
        firstNames.push_back(TemporaryOf(::getpid(), i));
    const std::string heldTemporary = TemporaryOf(ended, 0xbeef);

    return {
        {"symlink at every temporary name",
         linkEveryName(false, 0),
         "0 ''",
         "4 'Error Opening File'",
         "",
         {}},
        // Files nobody holds locked: stale, so their names go and the target stays.
        {"hard link at every temporary name",
         linkEveryName(true, 0),
         "0 ''",
         "0 ''",
         RegularFile(0600, 1, kSaved),
         firstNames,
         false,
         {{"outside/victim", RegularFile(0640, 1, kVictimContent)}}},
        {"symlinks at every temporary name but the last",
         linkEveryName(false, 1),
         "0 ''",
         "0 ''",
         RegularFile(0600, 1, kSaved),
         {}},
        // Reading refuses a link at the name and shows nothing of its target;
        // saving replaces the link, its mode not taken from the target.
        {"option file is a symlink to a file outside",
         [](const Sandbox& box) { fs::create_symlink("../outside/victim", box.optionFile()); },
         "4 'Option file is a symbolic link'",
         "0 ''",
         RegularFile(0644, 1, kSaved),
         {}},
        {"option file is a symlink to nothing",
         [](const Sandbox& box) { fs::create_symlink("../outside/missing", box.optionFile()); },
         "4 'Option file is a symbolic link'",
         "0 ''",
         RegularFile(0644, 1, kSaved),
         {}},
        {"option file links to a /proc file",
         [](const Sandbox& box) { fs::create_symlink("/proc/self/environ", box.optionFile()); },
         "4 'Option file is a symbolic link'",
         "0 ''",
         RegularFile(0644, 1, kSaved),
         {}},
        {"read-only option file",
         [](const Sandbox& box) { box.PlantOptionFile(kOldContent, 0444); },
         "0 ''",
         "4 'Error Opening File'",
         "",
         {},
         true},
        {"option file is a FIFO",
         [](const Sandbox& box) {
             ASSERT_EQ(::mkfifo(box.optionFile().c_str(), 0600), 0);
             fs::permissions(box.optionFile(), static_cast<fs::perms>(0620));
         },
         "4 'Option file is not a regular file'",
         "0 ''",
         RegularFile(0644, 1, kSaved),
         {}},
        {"option file is a socket",
         [](const Sandbox&) {
             const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             std::snprintf(address.sun_path, sizeof address.sun_path, "%s", "etc/jvd_zl_0.opt");
             ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
             ::close(listener);
         },
         "4 'Option file is not a regular file'",
         "0 ''",
         RegularFile(0644, 1, kSaved),
         {}},
        {"option file links to /dev/zero",
         [](const Sandbox& box) { fs::create_symlink("/dev/zero", box.optionFile()); },
         "4 'Option file is a symbolic link'",
         "0 ''",
         RegularFile(0644, 1, kSaved),
         {}},
        {"a line that never ends",
         [](const Sandbox& box) {
             box.PlantOptionFile(std::string(Port::Stream::LINE_LIMIT + 1, 'x'), 0600);
         },
         "4 'Option file line is too long'",
         "0 ''",
         RegularFile(0600, 1, kSaved),
         {}},
        {"NUL bytes that never end",
         [](const Sandbox& box) {
             box.PlantOptionFile("", 0600);
             fs::resize_file(box.optionFile(), std::uintmax_t{64} << 20);
         },
         "4 'Option file line is too long'",
         "0 ''",
         RegularFile(0600, 1, kSaved),
         {}},
        // Reading stops at a bound however the file goes on.
        {"a sparse file of 64 GiB with a line break every MiB",
         [](const Sandbox& box) { PlantBlankLines(box, std::uintmax_t{64} << 30, 3); },
         "4 'Option file is too large'",
         "0 ''",
         RegularFile(0600, 1, kSaved),
         {}},
        {"blank lines without end",
         [](const Sandbox& box) { box.PlantOptionFile(std::string(std::size_t{3} << 20, '\n'), 0600); },
         "4 'Option file is too large'",
         "0 ''",
         RegularFile(0600, 1, kSaved),
         {}},
        {"option file is a directory",
         [](const Sandbox& box) {
             fs::create_directory(box.optionFile());
             WriteWhole(box.optionFile() / "keep", kOldContent);
         },
         "4 'Option file is not a regular file'",
         "4 'Error Opening File'",
         "",
         {}},
        // Whatever process id a name carries, a temporary file nobody holds
        // locked is stale and a held one is not; links and directories that
        // look like one are left alone.
        {"temporary files, held or not, of ended and running processes",
         [=](const Sandbox& box) {
             box.PlantOptionFile(kOldContent, 0600);
             std::string why;
             ASSERT_EQ(box.holder.Start(box.etc(), ended, false, why), heldTemporary) << why;
             for (const std::string& name : {endedTemporary, endedOldForm,
                                             TemporaryOf(::getpid(), 0x12345678), TemporaryOf(1, 0x12345678)})
                 WriteWhole(box.etc() / name, "stale\n");
             for (const std::string& name :
                  {endedTemporary.substr(0, endedTemporary.size() - 1), endedTemporary + "0",
                   endedOldForm + ".x", std::string(".jvd_opt.tmp.0")})
                 WriteWhole(box.etc() / name, "not a temporary name\n");
             fs::create_symlink("../outside/victim", box.etc() / endedLink);
             fs::create_directory(box.etc() / TemporaryOf(ended, 0xabcf));
         },
         "0 ''",
         "0 ''",
         RegularFile(0600, 1, kSaved),
         {endedTemporary, endedOldForm, TemporaryOf(::getpid(), 0x12345678), TemporaryOf(1, 0x12345678)}},
    };
}

TEST(OptionFileHostileEtc, EachStateIsReadAndSavedSafely) {
    const Umask umask(022);
    for (const HostileState& state : HostileStates()) {
        SCOPED_TRACE(state.name);
        const KnownTemporaryNames names;
        Sandbox box;
        state.plant(box);
        OpenToEveryone(box.root(), box.etc());
        const std::map<std::string, std::string> before = Snapshot(box.root());

        EXPECT_EQ(ReadInChild("zl_0", box.optionFile()), state.read);
        EXPECT_EQ(Snapshot(box.root()), before);

        const std::string saved = state.unprivileged ? RunInChild(
                                                           [] {
                                                               OptionFileSettings s("zl_0");
                                                               return s.Save();
                                                           },
                                                           true)
                                                     : OptionFileSettings("zl_0").Save();
        EXPECT_EQ(saved, state.saved);
        std::map<std::string, std::string> expected = before;
        if (!state.optionFileNow.empty()) expected["etc/jvd_zl_0.opt"] = state.optionFileNow;
        for (const std::string& name : state.removedFromEtc) expected.erase("etc/" + name);
        for (const auto& [name, now] : state.alsoChanged) expected[name] = now;
        EXPECT_EQ(Snapshot(box.root()), expected);
    }
}

// A live writer in a container sharing the checkout is process 1 there: its
// temporary file stays while it holds it, whatever that id means here, and
// goes with the next save once the writer has ended.
TEST(OptionFileHostileEtc, ATemporaryOfAWriterInAnotherPidNamespaceStaysWhileItLives) {
    TempWorkDir dir;
    LockHolder holder;
    std::string why;
    const std::string held = holder.Start(dir.etc(), 0, true, why);
    if (held.empty()) GTEST_SKIP() << why;
    EXPECT_EQ(held, TemporaryOf(1, 0xbeef));
    OptionFileSettings s("zl_0");
    ASSERT_EQ(s.Save(), "0 ''");
    EXPECT_EQ(Entries(dir.etc()), (std::set<std::string>{held, "jvd_zl_0.opt"}));
    holder.Release();
    ASSERT_EQ(s.Save(), "0 ''");
    EXPECT_EQ(Entries(dir.etc()), std::set<std::string>{"jvd_zl_0.opt"});
}

// One save removes at most kStaleTemporariesPerSave stale files; the rest go
// with the next one, and names that are no temporary's do not count.
TEST(OptionFileHostileEtc, StaleTemporariesGoUpToTheBoundOfOneSave) {
    const std::size_t bound = detail::kStaleTemporariesPerSave;
    for (const std::size_t stale : {bound, bound + 1}) {
        SCOPED_TRACE(stale);
        TempWorkDir dir;
        for (std::size_t i = 0; i < stale; ++i)
            WriteWhole(dir.etc() / TemporaryOf(EndedProcess(), static_cast<std::uint32_t>(i)), "stale\n");
        for (std::size_t i = 0; i < bound; ++i)
            WriteWhole(dir.etc() / (".jvd_opt.tmp.x" + std::to_string(i)), "no temporary\n");
        OptionFileSettings s("zl_0");
        ASSERT_EQ(s.Save(), "0 ''");
        const auto temporaries = [&dir] {
            const std::set<std::string> names = Entries(dir.etc());
            return std::count_if(names.begin(), names.end(), [](const std::string& name) {
                return name.rfind(".jvd_opt.tmp.x", 0) != 0 && IsTemporaryName(name);
            });
        };
        EXPECT_EQ(temporaries(), static_cast<std::ptrdiff_t>(stale - bound));
        ASSERT_EQ(s.Save(), "0 ''");
        EXPECT_EQ(temporaries(), 0);
        EXPECT_EQ(Entries(dir.etc()).size(), bound + 1);
    }
}

}  // namespace
