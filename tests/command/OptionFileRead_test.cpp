/*
 * Checks how JvdOption_Parser::ReadJvdOptFile finds, reads and judges a processor's option file.
 * The tests plant jvd_<name>.opt in the etc directory of a temporary work directory, pass only the
 * processor name to the reader, then compare the result code with what reached the ReaderStore.
 * Code 0 means an accepted command, 3 a line that was stored but not accepted, and 4 that no line
 * was taken. Read failures are simulated by a replacement for read() that the failReads flag
 * switches on, and those cases run the reader in a child process.
 */
#include <RykDebugDialog/RykDebugDialog.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <string>

#include "ChildProcess.h"
#include "MessageCapture.h"
#include "OptionFileSandbox.h"
#include "ReaderTestStore.h"
#include "TempWorkDir.h"

using namespace RykDebugDialog;
using Port::StringBase;
using P = ProcessorInfo;
namespace fs = std::filesystem;

// While armed, reading the option file fails with EIO.
std::atomic<bool> failReads{false};

// Takes the place of the C library's read() for the whole process, so it needs C linkage and
// default visibility for the dynamic linker to bind other modules' calls to it.
extern "C" __attribute__((visibility("default"))) ssize_t read(int descriptor, void* buffer, size_t size) {
    // RTLD_NEXT finds the next definition after this one; a plain call to read() here would
    // recurse. Being static, the lookup is done once.
    static const auto next = reinterpret_cast<ssize_t (*)(int, void*, size_t)>(::dlsym(RTLD_NEXT, "read"));
    if (failReads.load()) {
        char target[4096];
        // read() gets only a descriptor, so the file's name is recovered from the link that /proc
        // keeps for it.
        const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
        const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
        // Only the option file fails. Other descriptors must keep working while the flag is set,
        // among them any pipe or library file the process reads. readlink adds no terminating NUL,
        // so the string is built from its length.
        if (length > 0 &&
            fs::path(std::string(target, static_cast<std::size_t>(length))).filename() == "jvd_zl_0.opt") {
            errno = EIO;
            return -1;
        }
    }
    return next(descriptor, buffer, size);
}

namespace {

// Put into lastCommand before a read, so that a result of 4 can be shown to leave the stored
// command untouched.
const char* const kPrevious = "previous command";

struct FileCase {
    // A std::string with an explicit length where needed, because some cases contain NUL bytes
    // that would end a C string.
    std::string content;
    int result;
    const char* lastCommand;
};

TEST(OptionFileReadTest, TheFirstLineWithContentIsTheCommand) {
    // Only the first line with content counts: "connect zdm" gives 3, and "  \t" gives 3 even
    // though a valid command follows, since blanks are content. Line ends and NUL bytes are not:
    // "\0\0\n" gives 4, and the 15-byte last case is stored without its NUL. A byte-order mark
    // after a newline stays in the line and makes it unacceptable.
    const FileCase cases[] = {
        {"connect zl zdm -cable type tolvan_parallel3 port LPT1 frequency 200000\n", 0,
         "connect zl zdm -cable type tolvan_parallel3 port LPT1 frequency 200000"},
        {"\n\n\nconnect zl sim -memsize 32\n", 0, "connect zl sim -memsize 32"},
        {"connect zl sim\nconnect zl zdm -fast\n", 0, "connect zl sim"},
        {"connect zl sim\r\n", 0, "connect zl sim"},
        {"vpconnect zl", 0, "vpconnect zl"},
        // A byte-order mark at the start of the file is no part of the command.
        {"\xEF\xBB\xBF"
         "connect zl sim\n",
         0, "connect zl sim"},
        {"\xEF\xBB\xBF\n\nconnect zl sim\n", 0, "connect zl sim"},
        {"\xEF\xBB\xBF", 4, kPrevious},
        {"\n\xEF\xBB\xBF"
         "connect zl sim\n",
         3,
         "\xEF\xBB\xBF"
         "connect zl sim"},
        {"", 4, kPrevious},
        {"\n\r\n\n", 4, kPrevious},
        {std::string("\0\0\n", 3), 4, kPrevious},
        {"qconnect ppc hw\n", 3, "qconnect ppc hw"},
        {"qvpconnect zl\n", 3, "qvpconnect zl"},
        {"connect zdm\n", 3, "connect zdm"},
        {"connect qmtc\n", 3, "connect qmtc"},
        {"connect zl zdm -fast\nconnect zl sim\n", 3, "connect zl zdm -fast"},
        {"  \t\nconnect zl sim\n", 3, "  \t"},
        {std::string("\x01\xfe\0connect\xff zl\n", 15), 3,
         "\x01\xfe"
         "connect\xff zl"},
    };
    for (const FileCase& c : cases) {
        TempWorkDir dir;
        WriteWhole(dir.etc() / "jvd_zl_0.opt", c.content);
        ReaderStore s;
        s.record.lastCommand = kPrevious;
        EXPECT_EQ(JvdOption_Parser::ReadJvdOptFile("zl_0", s.store()), c.result) << c.lastCommand;
        EXPECT_STREQ(s.record.lastCommand.GetString(), c.lastCommand);
    }
}

TEST(OptionFileReadTest, ReadsTheSettingsOfTheLine) {
    TempWorkDir dir;
    WriteWhole(
        dir.etc() / "jvd_zl_0.opt",
        "connect zl zdm -cable type tolvan_parallel3 port LPT1 frequency 200000 -debugdevice cpunr 0\n");
    ReaderStore s;
    ASSERT_EQ(JvdOption_Parser::ReadJvdOptFile("zl_0", s.store()), 0);
    EXPECT_EQ(s.record.connectionType, Engine::CONN_HW);
    EXPECT_EQ(s.cable().cableType, Engine::CABLE_PARALLEL3);
    EXPECT_STREQ(s.cable().port.GetString(), "LPT1");
    EXPECT_EQ(s.cable().speed, 200000u);
}

TEST(OptionFileReadTest, NoFileGivesFourSilently) {
    TempWorkDir dir;
    MessageCapture messages;
    ReaderStore s;
    s.record.lastCommand = kPrevious;
    EXPECT_EQ(JvdOption_Parser::ReadJvdOptFile("missing", s.store()), 4);
    // An empty processor name is treated like a missing file: same code, no error text, no
    // message.
    EXPECT_EQ(JvdOption_Parser::ReadJvdOptFile("", s.store()), 4);
    EXPECT_STREQ(s.record.lastCommand.GetString(), kPrevious);
    EXPECT_EQ(s.ErrorText(), "");
    EXPECT_TRUE(messages.errors.empty());
}

// A file that is there but cannot be read: 4, the error text, and for a read
// error a message naming the file.
TEST(OptionFileReadTest, AFileThatCannotBeReadIsReported) {
    struct Case {
        const char* name;
        void (*plant)(const fs::path& optionFile);
        bool unprivileged;
        const char* outcome;
    };
    // The limits are tested on both sides. 1u << 20 is 1048576: a line of that many bytes is read
    // and merely rejected as a command (3, no error text), while 1048577 bytes give 4. Leading
    // newlines have the same bound.
    const Case cases[] = {
        {"read error (EIO)",
         [](const fs::path& f) {
             WriteWhole(f, "connect zl sim\n");
             failReads = true;  // in the child that reads
         },
         false, "4 'Error Reading File' message 'Error Reading File <file>'"},
        {"no permission to read",
         [](const fs::path& f) {
             WriteWhole(f, "connect zl sim\n");
             // Replaces the mode with owner write alone. Root would read the file regardless,
             // which is why this case asks for an unprivileged child.
             fs::permissions(f, fs::perms::owner_write);
         },
         true, "4 'Error Reading File' message 'Error Reading File <file>'"},
        {"line of one byte too many",
         [](const fs::path& f) { WriteWhole(f, std::string((1u << 20) + 1, 'x')); }, false,
         "4 'Option file line is too long'"},
        {"longest line", [](const fs::path& f) { WriteWhole(f, std::string(1u << 20, 'x') + "\n"); }, false,
         "3 ''"},
        // Blank lines before the command may take 1 MiB.
        {"blank lines up to their bound, then the command",
         [](const fs::path& f) { WriteWhole(f, std::string(1u << 20, '\n') + "connect zl sim\n"); }, false,
         "0 ''"},
        {"one blank line past their bound",
         [](const fs::path& f) { WriteWhole(f, std::string((1u << 20) + 1, '\n') + "connect zl sim\n"); },
         false, "4 'Option file is too large'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempWorkDir dir;
        const fs::path optionFile = dir.etc() / "jvd_zl_0.opt";
        c.plant(optionFile);
        OpenToEveryone(dir.path(), dir.etc());
        EXPECT_EQ(ReadInChild("zl_0", optionFile, c.unprivileged), c.outcome);
        // The flag was set in this process, so it must be cleared before the next case.
        failReads = false;
    }
}

TEST(OptionFileReadTest, NamesThatLeaveTheDirectoryAreRefusedWithoutOpening) {
    // Each name's verbatim path exists and holds a valid command, so only the
    // refusal can give 4.
    struct Escape {
        const char* name;
        // The path the name would give if pasted unchecked between "jvd_" and ".opt": "." becomes
        // "jvd_..opt".
        const char* fileUnderEtc;
    };
    const Escape escapes[] = {
        {"../outside", "jvd_../outside.opt"},
        {"sub/inner", "jvd_sub/inner.opt"},
        {"back\\slash", "jvd_back\\slash.opt"},
        {".", "jvd_..opt"},
        {"..", "jvd_...opt"},
    };
    TempWorkDir dir;
    // "jvd_.." is an ordinary directory name, not a parent reference; without it
    // "jvd_../outside.opt" would not exist and a 4 would prove nothing.
    fs::create_directory(dir.etc() / "jvd_..");
    fs::create_directory(dir.etc() / "jvd_sub");
    for (const Escape& e : escapes) WriteWhole(dir.etc() / e.fileUnderEtc, "connect zl sim\n");
    WriteWhole(dir.etc() / "jvd_my proc.opt", "connect zl sim\n");

    for (const Escape& e : escapes) {
        ReaderStore s;
        s.record.lastCommand = kPrevious;
        EXPECT_EQ(JvdOption_Parser::ReadJvdOptFile(e.name, s.store()), 4) << e.name;
        EXPECT_STREQ(s.record.lastCommand.GetString(), kPrevious) << e.name;
    }
    // The counterpart: a blank inside a name is allowed, so the refusals above are not due to a
    // reader that rejects everything.
    ReaderStore s;
    EXPECT_EQ(JvdOption_Parser::ReadJvdOptFile("my proc", s.store()), 0);
}

TEST(OptionFileReadTest, AFileWrittenWithCpuJtagLoadsAndWritesTheSameLine) {
    TempWorkDir dir;
    ReaderStore s(ProcessorInfoImp("ppc405_0", P::ARCH_PPC, P::PROC_PPC405, 0xFF, 0));
    s.record.connectionType = Engine::CONN_HW;
    s.cable().CableOptionInit(Engine::CABLE_PARALLEL3);
    s.store().cpuJtag = 1;
    ASSERT_EQ(JvdOption_Parser::WriteJvdOptFile(s.store()), 0);
    const std::string written = ReadWhole(dir.etc() / "jvd_ppc405_0.opt");
    ASSERT_NE(written.find("-configdevice jtagpin cpujtag"), std::string::npos) << written;

    // Clears the flag, as the next line confirms, so a 1 after reading can only have come from the
    // file.
    s.store().EngineImpInit();
    ASSERT_EQ(s.store().cpuJtag, 0);
    ASSERT_EQ(JvdOption_Parser::ReadJvdOptFile("ppc405_0", s.store()), 0);
    EXPECT_EQ(s.store().cpuJtag, 1);
    // The cpujtag setting comes back as the flag alone and adds no entry to the chain.
    EXPECT_TRUE(s.store().jtagChain.empty());
    // Writing again from the loaded settings must give identical text, which also catches settings
    // lost or altered by the read.
    ASSERT_EQ(JvdOption_Parser::WriteJvdOptFile(s.store()), 0);
    EXPECT_EQ(ReadWhole(dir.etc() / "jvd_ppc405_0.opt"), written);
}

}  // namespace
