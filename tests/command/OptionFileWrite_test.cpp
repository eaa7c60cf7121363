/*
 * Checks how saving a processor's settings writes the option file etc/jvd_<name>.opt: what a good
 * save leaves behind, which settings are refused, and what remains when one step fails. The
 * program defines fstatat, openat, fsync, fchmod and close itself, so calls that bind to these
 * names land here and are passed on through dlsym. Three globals steer them: armedFault picks a
 * call to fail, callLog collects the calls, and swapEtcAtOpenOf exchanges two directories in the
 * middle of an operation. They outlive a single test, so whatever sets one has to see it cleared
 * before the next test. The tests mostly build a TempWorkDir, then settings, run one save, and
 * compare result, error text, directory entries and file content.
 */
#include <RykDebugDialog/RykDebugDialog.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "OptionFileSandbox.h"
#include "TempWorkDir.h"

using namespace RykDebugDialog;
using Port::StringBase;
namespace fs = std::filesystem;

// Fault injection: the calls the writer makes only for the option file are
// taken over here. While a fault is armed its call fails with EIO on the
// descriptors or the name it names; the calls are logged while a log is set.
// Every other call goes on to the system.
namespace {

// One value is armed at a time, so a test can make a single kind of call fail per save. The names
// give the call and the kind of descriptor or file it hits.
enum class Fault { NONE, STAT_OPTION_FILE, CHMOD_TEMPORARY, SYNC_TEMPORARY, CLOSE_TEMPORARY, SYNC_DIRECTORY };

// Stays armed until it is set back to NONE; it is not used up by the first failing call.
std::atomic<Fault> armedFault{Fault::NONE};
// Points to a vector owned by the test that sets it, so it must be null again before that vector
// goes out of scope. It is a plain pointer, unlike the two atomics, so change it only while no
// other thread is in one of the functions below.
std::vector<std::string>* callLog = nullptr;

// Finds the name behind an open descriptor through Linux's /proc/self/fd link. The link follows
// renames: once the temporary file has its final name, the descriptor is judged by that name.
bool IsTemporaryDescriptor(int descriptor) {
    char target[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
    // readlink adds no terminating zero, so the string is built from the returned length. A closed
    // descriptor gives -1 and counts as not temporary.
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
    return length > 0 &&
           IsTemporaryName(
               fs::path(std::string(target, static_cast<std::size_t>(length))).filename().string());
}

bool IsDirectoryDescriptor(int descriptor) {
    // fstat is not among the functions taken over here, so this check cannot lead back into them.
    struct stat status;
    return ::fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode);
}

// The kind of descriptor a fault or the log names, or "" for any other.
std::string KindOf(int descriptor) {
    // Directories are sorted out first, so the name is looked up only for other descriptors. A
    // descriptor that is not open fails both checks and yields "".
    if (IsDirectoryDescriptor(descriptor)) return "directory";
    if (IsTemporaryDescriptor(descriptor)) return "temporary";
    return "";
}

// Logs the call and tells whether it is to fail.
bool Intercept(const char* call, int descriptor, Fault onTemporary, Fault onDirectory) {
    const Fault fault = armedFault.load();
    // With no log and no fault the descriptor is not examined at all. This matters because close
    // and fsync pass through here for the whole process, not just for the save.
    if (callLog == nullptr && fault == Fault::NONE) return false;
    const std::string kind = KindOf(descriptor);
    // An entry reads like "fsync temporary". It is added before the call is carried out, while a
    // descriptor about to be closed can still be identified; calls made to fail are logged as
    // well.
    if (callLog != nullptr && !kind.empty()) callLog->push_back(std::string(call) + " " + kind);
    return (fault == onTemporary && kind == "temporary") || (fault == onDirectory && kind == "directory");
}

// Function has to repeat the real signature exactly, since dlsym returns an untyped pointer and
// the compiler cannot check the cast.
template <typename Function>
Function Next(const char* name) {
    // RTLD_NEXT searches the objects loaded after this one. A lookup of the default symbol could
    // return the replacement defined here, which would then call itself without end.
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

// C linkage and default visibility export the function under its plain name, which is what lets it
// stand in for the system's function.
extern "C" __attribute__((visibility("default"))) int fstatat(int directory, const char* path,
                                                              struct stat* status, int flags) noexcept {
    static const auto next = Next<int (*)(int, const char*, struct stat*, int)>("fstatat");
    // Compares only the last part of the path, so it matches however the directory is given. The
    // name is fixed: this fault works only for settings named zl_0.
    if (armedFault.load() == Fault::STAT_OPTION_FILE && fs::path(path).filename() == "jvd_zl_0.opt") {
        errno = EIO;
        return -1;
    }
    return next(directory, path, status, flags);
}

// While set, the first openat of a name that starts so swaps etc/ and other/
// (RENAME_EXCHANGE) just before it runs.
std::atomic<const char*> swapEtcAtOpenOf{nullptr};

extern "C" __attribute__((visibility("default"))) int openat(int directory, const char* path, int flags,
                                                             ...) {
    static const auto next = Next<int (*)(int, const char*, int, ...)>("openat");
    mode_t mode = 0;
    // The mode is fetched only when O_CREAT says the caller passed one; reading an absent variadic
    // argument is undefined. Otherwise 0 is passed on and goes unused.
    if ((flags & O_CREAT) != 0) {
        va_list args;
        va_start(args, flags);
        mode = static_cast<mode_t>(va_arg(args, int));
        va_end(args);
    }
    const char* trigger = swapEtcAtOpenOf.load();
    // rfind with position 0 can match only at the start, so this is a prefix test. The exchange
    // with nullptr lets one caller win, which limits the swap to a single time and tells the test
    // that the trigger was reached. Both directory names are relative, so the working directory
    // must hold etc and other.
    if (trigger != nullptr && std::string(path).rfind(trigger, 0) == 0 &&
        swapEtcAtOpenOf.compare_exchange_strong(trigger, nullptr)) {
        ::renameat2(AT_FDCWD, "etc", AT_FDCWD, "other", RENAME_EXCHANGE);
    }
    return next(directory, path, flags, mode);
}

extern "C" __attribute__((visibility("default"))) int fsync(int descriptor) {
    static const auto next = Next<int (*)(int)>("fsync");
    // Fails for the new file or for the directory depending on the armed fault. In that case the
    // real sync is not carried out.
    if (Intercept("fsync", descriptor, Fault::SYNC_TEMPORARY, Fault::SYNC_DIRECTORY)) {
        errno = EIO;
        return -1;
    }
    return next(descriptor);
}

extern "C" __attribute__((visibility("default"))) int fchmod(int descriptor, mode_t mode) noexcept {
    static const auto next = Next<int (*)(int, mode_t)>("fchmod");
    // When this fails, the file's mode has not been changed, just as with a real failure.
    if (Intercept("fchmod", descriptor, Fault::CHMOD_TEMPORARY, Fault::NONE)) {
        errno = EIO;
        return -1;
    }
    return next(descriptor, mode);
}

extern "C" __attribute__((visibility("default"))) int close(int descriptor) {
    static const auto next = Next<int (*)(int)>("close");
    if (Intercept("close", descriptor, Fault::CLOSE_TEMPORARY, Fault::NONE)) {
        // The descriptor is really closed even when failure is reported, so the test leaks none.
        // errno is set afterwards because the real close may overwrite it.
        next(descriptor);
        errno = EIO;
        return -1;
    }
    return next(descriptor);
}

namespace {

// The content put into the option file before a save; finding it again afterwards shows that the
// save left the file alone.
const char* const kOldContent = "connect zl sim\n";

// fs::status follows symbolic links, so this gives the mode of a link's target, not of the link.
unsigned PermissionsOf(const fs::path& path) { return static_cast<unsigned>(fs::status(path).permissions()); }

TEST(OptionFileWrite, WritesTheCommandAsTheOnlyLineAndLeavesNothingElse) {
    TempWorkDir dir;
    OptionFileSettings s("zl_0");
    ASSERT_EQ(s.engine.Generate(), 0);
    EXPECT_EQ(ReadWhole(dir.etc() / "jvd_zl_0.opt"), std::string(kSavedCommand) + "\n");
    EXPECT_STREQ(s.record().lastCommand.GetString(), kSavedCommand);
    // Comparing the whole directory listing also proves that no temporary file stayed behind.
    EXPECT_EQ(Entries(dir.etc()), std::set<std::string>{"jvd_zl_0.opt"});
}

TEST(OptionFileWrite, GeneratingTwiceKeepsOnlyTheSecondCommand) {
    TempWorkDir dir;
    OptionFileSettings s("zl_0");
    ASSERT_EQ(s.engine.Generate(), 0);
    s.record().connectionType = Engine::CONN_SIM;
    ASSERT_EQ(s.engine.Generate(), 0);
    // Comparing the whole file shows that the second save replaced the first command; neither
    // appended text nor a leftover tail would pass.
    EXPECT_EQ(ReadWhole(dir.etc() / "jvd_zl_0.opt"), "connect zl sim\n");
}

TEST(OptionFileWrite, NameIsUsedVerbatim) {
    const long nameMax = ::pathconf(fs::temp_directory_path().c_str(), _PC_NAME_MAX);
    // pathconf returns -1 when it fails or knows no limit. Stopping here keeps the subtraction
    // below from turning that into a huge length. With a limit of 255, "jvd_.opt" takes 8
    // characters and the name gets 247.
    ASSERT_GT(nameMax, 64);
    // The longest name whose option file the file system still allows.
    const std::string longest(static_cast<std::size_t>(nameMax) - std::string("jvd_.opt").size(), 'p');
    // The blank and the star show that nothing is escaped. The longest name leaves no room for a
    // longer file name, so a temporary name made by adding to the option file's name would fail
    // here.
    for (const std::string& name : {std::string("my proc*1"), longest}) {
        SCOPED_TRACE(name);
        TempWorkDir dir;
        OptionFileSettings s(name.c_str());
        ASSERT_EQ(s.engine.Generate(), 0);
        EXPECT_EQ(Entries(dir.etc()), std::set<std::string>{"jvd_" + name + ".opt"});
        EXPECT_EQ(ReadWhole(dir.etc() / ("jvd_" + name + ".opt")), std::string(kSavedCommand) + "\n");
    }
}

TEST(OptionFileWrite, WithoutEtcDirectoryFailsAndCreatesNothing) {
    TempWorkDir dir(false);
    OptionFileSettings s("zl_0");
    EXPECT_EQ(s.engine.Generate(), 4);
    EXPECT_EQ(s.ErrorText(), "Error Opening File");
    EXPECT_EQ(s.SaveFailureText(), "opening etc: No such file or directory");
    // The command was built before the file could not be opened, and the record keeps it. Settings
    // refused with result 1 leave lastCommand as it was.
    EXPECT_STREQ(s.record().lastCommand.GetString(), kSavedCommand);
    EXPECT_TRUE(Entries(dir.path()).empty());
}

TEST(OptionFileWrite, RefusedSettingsWriteNoFile) {
    TempWorkDir dir;
    OptionFileSettings s("zl_0");
    s.engine.imp->cable->CableOptionInit(Engine::CABLE_SVF_FILE);
    // A marker value: finding it unchanged below shows that the refusal came before the record was
    // updated.
    s.record().lastCommand = "connect zl sim";
    EXPECT_EQ(s.engine.Generate(), 1);
    EXPECT_EQ(s.ErrorText(), "Invalid Cable Type");
    EXPECT_STREQ(s.record().lastCommand.GetString(), "connect zl sim");
    EXPECT_TRUE(Entries(dir.etc()).empty());
}

TEST(OptionFileWrite, NoProcessorSelected) {
    TempWorkDir dir;
    Engine engine;
    EXPECT_EQ(engine.Generate(), 1);
    StringBase error;
    engine.GetErrorStr(error);
    EXPECT_STREQ(error.GetString(), "No processor selected");
    EXPECT_TRUE(Entries(dir.etc()).empty());
}

// The file holds one line: a setting with a line break would read back as
// other settings, so such a command is not written, though it is generated.
TEST(OptionFileWrite, ACommandWithALineBreakIsRefusedAndNothingWritten) {
    // Covers a line feed inside the value, a lone carriage return at its end, and a value made of
    // nothing but a line break.
    for (const char* port : {"LPT1\nconnect", "LPT1\r", "\r\n"}) {
        SCOPED_TRACE(port);
        TempWorkDir dir;
        WriteWhole(dir.etc() / "jvd_zl_0.opt", kOldContent);
        OptionFileSettings s("zl_0");
        s.record().lastCommand = "previous";
        // The setter refuses it; a caller may still write the record.
        EXPECT_EQ(s.engine.SetCablePort(port), 1);
        s.engine.imp->cable->port = port;
        // Save puts the result and the error text into one string, so a single comparison checks
        // both.
        EXPECT_EQ(s.Save(), "1 'Setting holds a line break'");
        EXPECT_STREQ(s.record().lastCommand.GetString(), "previous");
        EXPECT_EQ(ReadWhole(dir.etc() / "jvd_zl_0.opt"), kOldContent);
        EXPECT_EQ(Entries(dir.etc()), std::set<std::string>{"jvd_zl_0.opt"});

        StringBase command;
        // Generating the command alone still succeeds and carries the port unchanged: the check
        // belongs to saving, not to building the string.
        ASSERT_EQ(s.engine.GenerateCmdString(command), 0);
        EXPECT_NE(std::string(command.GetString()).find(port), std::string::npos);
    }
}

// A word the reader would not read back as one word is not written either,
// nor a value the reader refuses, whoever put it into the record; the old
// file stays.
TEST(OptionFileWrite, AWordTheReaderWouldSplitIsRefusedAndNothingWritten) {
    struct Case {
        // Runs on fresh settings and changes only what makes this case fail; text is then the
        // exact error expected from the save.
        std::function<void(OptionFileSettings&)> set;
        const char* text;
    };
    const Case cases[] = {
        {[](OptionFileSettings& s) {
             s.engine.SetCableType(Engine::CABLE_STATION_USB);
             s.engine.imp->cable->esn = "E 1";
         },
         "Cable ESN holds a blank or tab, which ends a word of the command"},
        {[](OptionFileSettings& s) {
             s.engine.SetCableType(Engine::CABLE_PARALLEL3);
             s.engine.imp->cable->port = "LPT\t1";
         },
         "Cable port holds a blank or tab, which ends a word of the command"},
        {[](OptionFileSettings& s) {
             s.engine.SetCableType(Engine::CABLE_PLUGIN);
             s.engine.imp->cable->moduleName = "drv";
             // The argument list is split at ';'. Here "a=1" is acceptable and "b 2" is the one
             // that causes the refusal.
             s.engine.imp->cable->moduleArgs = "a=1;b 2";
         },
         "Plug-in module argument holds a blank or tab, which ends a word of the command"},
        // A part name is written even when empty, which would leave its keyword without a value.
        {[](OptionFileSettings& s) {
             // Static, because the chain holds a pointer to the device and both must still exist
             // when the save runs, after this lambda has returned.
             static JtagOption device;
             device.deviceNr = 1;
             device.partName = "";
             device.irLength = 8;
             static std::vector<JtagOption*> chain{&device};
             s.engine.SetCableType(Engine::CABLE_PARALLEL3);
             s.engine.SetJtagChainOptions(chain);
         },
         "JTAG part name is empty"},
        // An empty port or module name leaves its keyword to take the next word.
        {[](OptionFileSettings& s) { s.engine.SetCablePort(""); }, "Cable port is empty"},
        {[](OptionFileSettings& s) { s.engine.SetCableType(Engine::CABLE_PLUGIN); },
         "Plug-in module is empty"},
        {[](OptionFileSettings& s) {
             s.record().connectionType = Engine::CONN_STUB;
             // The serial port is part of the command only for a stub connection of the serial
             // type, so both fields are set. With STUB_JTAG the same empty port is saved, as the
             // next test shows.
             s.record().stubType = Engine::STUB_SERIAL;
             s.engine.SetStubSerialPort("");
         },
         "Stub serial port is empty"},
        // Each argument is written as one word: one starting with '-' leaves "modulearg" without a value.
        {[](OptionFileSettings& s) {
             s.engine.SetCableType(Engine::CABLE_PLUGIN);
             // The first argument passes and the message names only "-quiet", so the arguments are
             // checked one by one.
             s.engine.SetPluginCable("drv", "a=1;-quiet");
         },
         "Plug-in module argument -quiet begins with '-', which the reader takes for an option"},
        // The command carries CPU numbers 0 to 127; the 8-bit number of a later processor wraps.
        {[](OptionFileSettings& s) { s.record().cpuNr = -127; },
         "CPU number -127 is outside 0 to 127, the numbers the command carries"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TempWorkDir dir;
        WriteWhole(dir.etc() / "jvd_zl_0.opt", kOldContent);
        OptionFileSettings s("zl_0");
        s.record().lastCommand = "previous";
        c.set(s);
        EXPECT_EQ(s.Save(), std::string("1 '") + c.text + "'");
        EXPECT_STREQ(s.record().lastCommand.GetString(), "previous");
        EXPECT_EQ(ReadWhole(dir.etc() / "jvd_zl_0.opt"), kOldContent);
    }
}

// The same values where the command does not carry them: saved.
TEST(OptionFileWrite, AValueTheCommandDoesNotCarryIsSaved) {
    // Each case takes a value of the kind refused above and picks settings whose command leaves it
    // out. The last case differs: its value is carried but acceptable.
    const std::pair<const char*, std::function<void(OptionFileSettings&)>> cases[] = {
        {"empty cable port, simulator",
         [](OptionFileSettings& s) {
             s.engine.SetCablePort("");
             s.record().connectionType = Engine::CONN_SIM;
         }},
        {"empty cable port behind an ESN",
         [](OptionFileSettings& s) {
             s.engine.SetCableType(Engine::CABLE_STATION_USB);
             s.engine.SetCablePort("");
             // With an ESN given, the cable is identified by it and the empty port does not get
             // into the command.
             s.engine.SetCableESN("E1");
         }},
        {"CPU number past 127, simulator",
         [](OptionFileSettings& s) {
             // -127 is what processor number 129 becomes in a signed 8-bit field: 129 - 256 =
             // -127.
             s.record().cpuNr = -127;
             s.record().connectionType = Engine::CONN_SIM;
         }},
        {"empty stub serial port, stub over JTAG",
         [](OptionFileSettings& s) {
             s.record().connectionType = Engine::CONN_STUB;
             s.record().stubType = Engine::STUB_JTAG;
             s.engine.SetStubSerialPort("");
         }},
        {"plug-in argument starting with '-', simulator",
         [](OptionFileSettings& s) {
             s.engine.SetCableType(Engine::CABLE_PLUGIN);
             s.engine.SetPluginCable("drv", "-quiet");
             s.record().connectionType = Engine::CONN_SIM;
         }},
        {"plug-in argument that is a negative number",
         [](OptionFileSettings& s) {
             s.engine.SetCableType(Engine::CABLE_PLUGIN);
             // "-5" also begins with '-', but as a number it is taken as a value, whereas "-quiet"
             // would be taken for an option.
             s.engine.SetPluginCable("drv", "-5");
         }},
    };
    for (const auto& [what, set] : cases) {
        SCOPED_TRACE(what);
        TempWorkDir dir;
        OptionFileSettings s("zl_0");
        set(s);
        EXPECT_EQ(s.Save(), "0 ''");
        // The cases produce different commands, so the file is compared with the one the record
        // holds instead of a fixed text.
        EXPECT_EQ(ReadWhole(dir.etc() / "jvd_zl_0.opt"),
                  std::string(s.record().lastCommand.GetString()) + "\n");
    }
}

TEST(OptionFileWrite, NamesLeadingOutOfEtcAreRefusedAndWriteNothing) {
    // These names give result 4 and the file error, not result 1 as refused settings do. ".." is
    // refused even though "jvd_...opt" would be an ordinary file name.
    for (const char* name : {"..", ".", "../zl_0", "sub/zl_0", "sub\\zl_0", "/tmp/zl_0"}) {
        SCOPED_TRACE(name);
        TempWorkDir dir;
        fs::create_directory(dir.etc() / "sub");
        OptionFileSettings s(name);
        EXPECT_EQ(s.engine.Generate(), 4);
        EXPECT_EQ(s.ErrorText(), "Error Opening File");
        EXPECT_EQ(Entries(dir.path()), std::set<std::string>{"etc"});
        EXPECT_EQ(Entries(dir.etc()), std::set<std::string>{"sub"});
        EXPECT_TRUE(Entries(dir.etc() / "sub").empty());
    }
}

TEST(OptionFileWrite, WithoutAWorkingDirectoryNothingIsWrittenOrRead) {
    // The process number keeps the name apart from files of other runs, so the check in the
    // system's /etc at the end means something.
    const std::string name = "zl_gone_" + std::to_string(getpid());
    TempWorkDir dir;
    OptionFileSettings s(name.c_str());
    fs::remove_all(dir.path());  // the working directory no longer exists
    EXPECT_EQ(s.engine.Generate(), 4);
    EXPECT_EQ(s.ErrorText(), "Error Opening File");
    EXPECT_EQ(JvdOption_Parser::ReadJvdOptFile(name.c_str(), *s.engine.imp), 4);
    // A path put together from an empty working directory and "/etc" would point to the system's
    // own /etc. This check catches a file written there.
    EXPECT_FALSE(fs::exists("/etc/jvd_" + name + ".opt"));
}

TEST(OptionFileWrite, AReplacedFileKeepsItsPermissionsANewOneGetsTheUmasks) {
    // With mask 027 a new file asked for with 0666 gets 0640. An existing 0666 must survive the
    // same mask, which creating the replacement alone would not achieve.
    const Umask umask(027);
    struct Case {
        bool existing;
        unsigned before;
        unsigned after;
    };
    const Case cases[] = {{true, 0600, 0600}, {true, 0666, 0666}, {true, 0640, 0640}, {false, 0, 0640}};
    for (const Case& c : cases) {
        // The trace prints the mode in decimal: 0600 appears as 384.
        SCOPED_TRACE(c.before);
        TempWorkDir dir;
        const fs::path optionFile = dir.etc() / "jvd_zl_0.opt";
        if (c.existing) {
            WriteWhole(optionFile, kOldContent);
            // The mode is set explicitly because the mask above also applies when the old file is
            // created.
            ASSERT_EQ(::chmod(optionFile.c_str(), c.before), 0);
        }
        OptionFileSettings s("zl_0");
        ASSERT_EQ(s.engine.Generate(), 0);
        EXPECT_EQ(PermissionsOf(optionFile), c.after);
        EXPECT_EQ(ReadWhole(optionFile), std::string(kSavedCommand) + "\n");
    }
}

TEST(OptionFileWrite, ReadOnlyEtcLeavesTheOldFile) {
    TempWorkDir dir;
    const fs::path optionFile = dir.etc() / "jvd_zl_0.opt";
    WriteWhole(optionFile, kOldContent);
    fs::permissions(optionFile, static_cast<fs::perms>(0666));  // only etc/ stands in the way
    OpenToEveryone(dir.path(), dir.etc());
    // Set after the directories were opened up, so that this mode is the one in force. Creating or
    // renaming a file needs write permission on the directory, which nobody is given here.
    fs::permissions(dir.etc(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                   fs::perms::others_exec);
    // The save runs in a child process with its own settings. Nothing it changes in memory is seen
    // here, so the result and the failure text come back as one string.
    const std::string saved = RunInChild(
        [] {
            OptionFileSettings s("zl_0");
            const std::string result = s.Save();
            return result + " " + s.SaveFailureText();
        },
        true);
    EXPECT_EQ(saved, "4 'Error Opening File' creating a temporary file in etc: Permission denied");
    EXPECT_EQ(ReadWhole(optionFile), kOldContent);
    EXPECT_EQ(Entries(dir.etc()), std::set<std::string>{"jvd_zl_0.opt"});
}

TEST(OptionFileWrite, SavingSyncsTheNewFileAndThenTheDirectory) {
    TempWorkDir dir;
    WriteWhole(dir.etc() / "jvd_zl_0.opt", kOldContent);
    std::vector<std::string> calls;
    OptionFileSettings s("zl_0");
    // Set only after the settings are built and cleared right after the save, so that calls made
    // by the set-up and the checks stay out of the log.
    callLog = &calls;
    const int result = s.engine.Generate();
    callLog = nullptr;
    ASSERT_EQ(result, 0);
    // The order is what protects the content: the new file is synced and closed before it takes
    // over the name, and the directory is synced after that so that the rename itself lasts. The
    // rename is not logged.
    const std::vector<std::string> expected = {"fchmod temporary", "fsync temporary", "close temporary",
                                               "fsync directory", "close directory"};
    // Listing the directory for stale temporary files closes it first.
    ASSERT_GE(calls.size(), expected.size());
    // Only the last five calls are compared. The size check before it keeps the start of this
    // range from lying ahead of the vector's first element.
    EXPECT_EQ(
        std::vector<std::string>(calls.end() - static_cast<std::ptrdiff_t>(expected.size()), calls.end()),
        expected);
}

// A fault that makes one step of the write fail after an old option file exists.
struct WriteFault {
    const char* name;
    // A plain function pointer takes only lambdas without captures, so anything undo needs has to
    // be kept in a global such as savedLimit.
    void (*inject)(const fs::path& optionFile);
    // Has to restore everything inject changed in the process, or the following cases run under
    // the same fault.
    void (*undo)();
    const char* saved;    // Generate's outcome
    const char* failure;  // the failed step and the system's reason
    bool replaced;        // the option file holds the new command
};

// Holds one limit only, so a second LowerLimit before the matching undo would lose the first
// value.
rlimit savedLimit;

void LowerLimit(int resource, rlim_t limit) {
    ::getrlimit(resource, &savedLimit);
    rlimit lowered = savedLimit;
    // Only the soft limit is lowered. The hard limit stays, so that undo can raise the soft one
    // again without special rights.
    lowered.rlim_cur = limit;
    ::setrlimit(resource, &lowered);
}

// The rows that fail up to and including the rename give result 4 and keep the old content. The
// last one fails after the rename, so the save counts as done and reports no failure.
const WriteFault kFaults[] = {
    // Whether it may be replaced and with which permissions is not known.
    {"the option file cannot be looked up", [](const fs::path&) { armedFault = Fault::STAT_OPTION_FILE; },
     [] { armedFault = Fault::NONE; }, "4 'Error Opening File'",
     "looking up etc/jvd_zl_0.opt: Input/output error", false},
    {"no descriptor left", [](const fs::path&) { LowerLimit(RLIMIT_NOFILE, 0); },
     [] { ::setrlimit(RLIMIT_NOFILE, &savedLimit); }, "4 'Error Opening File'",
     "opening etc: Too many open files", false},
    {"the permissions cannot be kept", [](const fs::path&) { armedFault = Fault::CHMOD_TEMPORARY; },
     [] { armedFault = Fault::NONE; }, "4 'Error Opening File'",
     "keeping the permissions of etc/jvd_zl_0.opt: Input/output error", false},
    {"writing fails: the file may not grow",
     [](const fs::path&) {
         ::signal(SIGXFSZ, SIG_IGN);
         // By default, exceeding this limit raises SIGXFSZ, which ends the process. With the
         // signal ignored beforehand, the write returns the "File too large" error instead.
         LowerLimit(RLIMIT_FSIZE, 0);
     },
     [] {
         ::setrlimit(RLIMIT_FSIZE, &savedLimit);
         ::signal(SIGXFSZ, SIG_DFL);
     },
     "4 'Error Opening File'", "writing etc/jvd_zl_0.opt: File too large", false},
    {"syncing the file fails", [](const fs::path&) { armedFault = Fault::SYNC_TEMPORARY; },
     [] { armedFault = Fault::NONE; }, "4 'Error Opening File'",
     "syncing etc/jvd_zl_0.opt: Input/output error", false},
    {"closing the file fails", [](const fs::path&) { armedFault = Fault::CLOSE_TEMPORARY; },
     [] { armedFault = Fault::NONE; }, "4 'Error Opening File'",
     "closing etc/jvd_zl_0.opt: Input/output error", false},
    {"rename over the option file fails",
     [](const fs::path& optionFile) {
         // A file cannot be renamed over a directory, so a directory of the same name blocks the
         // last step. The listing of etc/ stays the same, and the old content moves to "keep" so
         // that it can still be checked.
         fs::remove(optionFile);
         fs::create_directory(optionFile);
         WriteWhole(optionFile / "keep", kOldContent);
     },
     [] {}, "4 'Error Opening File'", "renaming the new file to etc/jvd_zl_0.opt: Is a directory", false},
    // The rename has happened: a failed directory sync cannot undo it.
    {"syncing the directory fails", [](const fs::path&) { armedFault = Fault::SYNC_DIRECTORY; },
     [] { armedFault = Fault::NONE; }, "0 ''", "", true},
};

TEST(OptionFileWrite, AFailedStepLeavesTheOldFileAndNoTemporaryFile) {
    for (const WriteFault& fault : kFaults) {
        SCOPED_TRACE(fault.name);
        TempWorkDir dir;
        const fs::path optionFile = dir.etc() / "jvd_zl_0.opt";
        WriteWhole(optionFile, kOldContent);
        OptionFileSettings s("zl_0");
        // Taken before the fault is injected; the listing afterwards must match it, which a
        // leftover temporary file would prevent.
        const std::set<std::string> before = Entries(dir.etc());
        MessageCapture messages;
        fault.inject(optionFile);
        const std::string saved = s.Save();
        // Undone before any check: with no descriptors allowed, for instance, the checks could not
        // open the files they compare.
        fault.undo();

        EXPECT_EQ(saved, fault.saved);
        EXPECT_EQ(s.SaveFailureText(), fault.failure);
        // The message manager hears of it too.
        const std::vector<std::string> expectedMessages =
            *fault.failure != '\0'
                ? std::vector<std::string>{std::string("Error Opening File: ") + fault.failure}
                : std::vector<std::string>{};
        EXPECT_EQ(messages.ErrorTexts(), expectedMessages);
        // Holds for the failing rows too: the record has the new command even though the option
        // file still has the old one.
        EXPECT_STREQ(s.record().lastCommand.GetString(), kSavedCommand);
        EXPECT_EQ(Entries(dir.etc()), before);
        const std::string expected = fault.replaced ? std::string(kSavedCommand) + "\n" : kOldContent;
        // In the rename case the option file is a directory by now, so the old content is read
        // from the file inside it.
        EXPECT_EQ(ReadWhole(fs::is_directory(optionFile) ? optionFile / "keep" : optionFile), expected);
    }
}

// etc/ is opened once: swapped for another directory halfway through a save
// or a read, it still gets every later step.
TEST(OptionFileWrite, ASwapOfEtcHalfwaySendsNoStepElsewhere) {
    struct Case {
        const char* operation;
        // The swap happens at the open of this name, when etc/ itself is already open: the
        // temporary file for a save, the option file for a read.
        const char* swapAtOpenOf;
        std::string outcome;  // the result and, for a read, the command read
        std::string nowInOpenedEtc;
    };
    const Case cases[] = {
        {"save", detail::kTemporaryPrefix, "0", std::string(kSavedCommand) + "\n"},
        {"read", "jvd_zl_0.opt", "0 connect zl sim -memsize 32", "connect zl sim -memsize 32\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        TempWorkDir dir;
        // RENAME_EXCHANGE needs both names to exist.
        fs::create_directory(dir.path() / "other");
        // "-memsize 32" tells the two directories apart: a read that went through the path again
        // after the swap would return the plain command from other/.
        WriteWhole(dir.etc() / "jvd_zl_0.opt", "connect zl sim -memsize 32\n");
        WriteWhole(dir.path() / "other" / "jvd_zl_0.opt", kOldContent);
        OptionFileSettings s("zl_0");
        // Armed last, so that none of the set-up can use up the one swap.
        swapEtcAtOpenOf = c.swapAtOpenOf;
        std::string outcome;
        if (std::string(c.operation) == "save") {
            outcome = std::to_string(s.engine.Generate());
        } else {
            outcome = std::to_string(JvdOption_Parser::ReadJvdOptFile("zl_0", *s.engine.imp));
            outcome += std::string(" ") + s.record().lastCommand.GetString();
        }
        // openat clears the trigger just before it swaps, so a value still set means that the
        // awaited name was never opened and the case has tested nothing.
        ASSERT_EQ(swapEtcAtOpenOf.load(), nullptr) << "the swap did not happen";
        EXPECT_EQ(outcome, c.outcome);
        // The directory opened first is other/ now.
        EXPECT_EQ(ReadWhole(dir.path() / "other" / "jvd_zl_0.opt"), c.nowInOpenedEtc);
        // The name etc now leads to the former other/. Its file must be unchanged, which shows
        // that the save did not look up the path a second time.
        EXPECT_EQ(ReadWhole(dir.etc() / "jvd_zl_0.opt"), kOldContent);
        EXPECT_EQ(Entries(dir.path() / "other"), std::set<std::string>{"jvd_zl_0.opt"});
        EXPECT_EQ(Entries(dir.etc()), std::set<std::string>{"jvd_zl_0.opt"});
    }
}

// A save by root over a user's option file leaves it the user's, so that the
// user's next save works; the mode comes from the old file itself, never from
// a link's target.
TEST(OptionFileWrite, AReplacedFileKeepsItsOwnerAndGroup) {
    if (::geteuid() != 0) GTEST_SKIP() << "handing a file to another user needs root";
    const passwd* nobody = ::getpwnam("nobody");
    // Without an account of that name the numbers are used directly; chown does not need the user
    // to exist.
    const uid_t user = nobody != nullptr ? nobody->pw_uid : 65534;
    const gid_t group = nobody != nullptr ? nobody->pw_gid : 65534;
    const Umask umask(022);
    struct Case {
        const char* name;
        bool link;  // the option file is a link to the user's file
        uid_t owner;
        gid_t group;
        unsigned permissions;
    };
    // Mask 022 would turn 0660 into 0640, so finding 0660 shows that the mode was carried over.
    // Behind a link nothing is carried over: the new file belongs to root with 0666 less 022,
    // which is 0644.
    const Case cases[] = {
        {"the user's file", false, user, group, 0660},
        {"a link to the user's file", true, 0, 0, 0644},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempWorkDir dir;
        const fs::path usersFile = dir.etc() / (c.link ? "users" : "jvd_zl_0.opt");
        WriteWhole(usersFile, kOldContent);
        ASSERT_EQ(::chown(usersFile.c_str(), user, group), 0);
        ASSERT_EQ(::chmod(usersFile.c_str(), 0660), 0);
        // The target is relative and resolves within etc/, next to the link.
        if (c.link) fs::create_symlink("users", dir.etc() / "jvd_zl_0.opt");
        OpenToEveryone(dir.path(), dir.etc());

        ASSERT_EQ(OptionFileSettings("zl_0").Save(), "0 ''");
        struct stat status;
        // lstat looks at the entry itself, so a link that survived the save would fail the regular
        // file check below.
        ASSERT_EQ(::lstat((dir.etc() / "jvd_zl_0.opt").c_str(), &status), 0);
        EXPECT_TRUE(S_ISREG(status.st_mode));
        EXPECT_EQ(status.st_uid, c.owner);
        EXPECT_EQ(status.st_gid, c.group);
        EXPECT_EQ(status.st_mode & 07777, c.permissions);
        // The rename replaces the link, not what it points to, so the user's file keeps its old
        // content in that case.
        EXPECT_EQ(ReadWhole(usersFile), c.link ? kOldContent : std::string(kSavedCommand) + "\n");
        if (!c.link) {
            // Saves once more over the file just handed back. The link case is left out because
            // its new file belongs to root.
            EXPECT_EQ(RunInChild([] { return OptionFileSettings("zl_0").Save(); }, true), "0 ''");
        }
    }
}

}  // namespace
