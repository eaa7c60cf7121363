// Hostile states of etc/, as anyone who may write there could leave it: what
// reading and saving the option file give for each, what stays on disk, and
// that nothing outside etc/ changes.

#include <RykDebugDialog/RykDebugDialog.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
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
};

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

    return {
        {"symlink at every temporary name",
         linkEveryName(false, 0),
         "0 ''",
         "4 'Error Opening File'",
         "",
         {}},
        {"hard link at every temporary name",
         linkEveryName(true, 0),
         "0 ''",
         "4 'Error Opening File'",
         "",
         {}},
        {"links at every temporary name but the last",
         linkEveryName(true, 1),
         "0 ''",
         "0 ''",
         RegularFile(0600, 1, kSaved),
         {}},
        {"option file is a symlink to a file outside",
         [](const Sandbox& box) { fs::create_symlink("../outside/victim", box.optionFile()); },
         "0 ''",
         "0 ''",
         RegularFile(0640, 1, kSaved),
         {}},
        {"option file is a symlink to nothing",
         [](const Sandbox& box) { fs::create_symlink("../outside/missing", box.optionFile()); },
         "4 ''",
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
        {"option file links to /dev/zero",
         [](const Sandbox& box) { fs::create_symlink("/dev/zero", box.optionFile()); },
         "4 'Option file is not a regular file'",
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
        {"option file is a directory",
         [](const Sandbox& box) {
             fs::create_directory(box.optionFile());
             WriteWhole(box.optionFile() / "keep", kOldContent);
         },
         "4 'Option file is not a regular file'",
         "4 'Error Opening File'",
         "",
         {}},
        {"temporary files of ended and running processes",
         [=](const Sandbox& box) {
             box.PlantOptionFile(kOldContent, 0600);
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
         {endedTemporary, endedOldForm, endedLink}},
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
        EXPECT_EQ(Snapshot(box.root()), expected);
    }
}

}  // namespace
