// What is Windows' own about option files: names it forbids, alternate data
// streams, reparse points, devices and pipes, "\r\n" files, replacing a file
// that is open, and temporaries held open by their writer.

#include <Port/File.h>
#include <Port/WidePath.h>
#include <RykDebugDialog/RykDebugDialog.h>
#include <gtest/gtest.h>
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "OptionFileSettings.h"
#include "ReaderTestStore.h"
#include "TempWorkDir.h"
#include "command/OptionFileTemporary.h"

using RykDebugDialog::JvdOption_Parser;
namespace fs = std::filesystem;

namespace {

const char* const kOld = "connect zl sim";

std::wstring Wide(const fs::path& path) { return path.wstring(); }

// A handle on `path` that shares what `share` says, closed with the object.
class HeldOpen {
public:
    HeldOpen(const fs::path& path, DWORD access, DWORD share, DWORD creation)
        : handle_(::CreateFileW(Wide(path).c_str(), access, share, nullptr, creation, FILE_ATTRIBUTE_NORMAL,
                                nullptr)) {}
    ~HeldOpen() { Close(); }
    HeldOpen(const HeldOpen&) = delete;
    HeldOpen& operator=(const HeldOpen&) = delete;
    bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
    void Close() {
        if (IsOpen()) ::CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE handle_;
};

// ReadJvdOptFile's result and the command it stored, as "0 'connect zl sim'".
std::string Read(const char* processor) {
    ReaderStore s;
    const int result = JvdOption_Parser::ReadJvdOptFile(processor, s.store());
    return std::to_string(result) + " '" + s.record.lastCommand.GetString() + "'";
}

TEST(OptionFileWin32, NamesWindowsForbidsAreRefusedBeforeAnyFileCall) {
    TempWorkDir dir;
    // Were a colon let through, "jvd_a:b.opt" would be the stream b.opt of jvd_a.
    WriteWhole(dir.etc() / "jvd_a", "");
    std::ofstream stream(dir.etc().string() + "/jvd_a:b.opt", std::ios::binary);
    const bool streams = static_cast<bool>(stream << kOld << "\n");
    stream.close();
    // (Where the system has no streams, as Wine, that is a file of that name.)
    const std::set<std::string> before = Entries(dir.etc());
    const char* const names[] = {"a:b",
                                 "a*b",
                                 "a?b",
                                 "a\"b",
                                 "a<b",
                                 "a>b",
                                 "a|b",
                                 "a\\b",
                                 "a/b",
                                 "name.",
                                 "name ",
                                 "a\x01"
                                 "b",
                                 "a\tb",
                                 "a\x1f"
                                 "b"};
    for (const char* name : names) {
        OptionFileSettings settings(name);
        EXPECT_EQ(settings.Save(), "4 'Error Opening File'") << name;
        EXPECT_EQ(Read(name), "4 ''") << name;
    }
    EXPECT_EQ(Entries(dir.etc()), before);
    if (streams) {
        EXPECT_EQ(ReadWhole(dir.etc().string() + "/jvd_a:b.opt"), std::string(kOld) + "\n");
    }

    // What Windows allows stays allowed, blanks and dots inside the name included.
    OptionFileSettings allowed("zl #1 (a.b) c");
    EXPECT_EQ(allowed.Save(), "0 ''");
    EXPECT_EQ(Read("zl #1 (a.b) c"), std::string("0 '") + kSavedCommand + "'");
}

TEST(OptionFileWin32, FilesAreReadWithCrLfAndWrittenWithLf) {
    TempWorkDir dir;
    WriteWhole(dir.etc() / "jvd_zl_0.opt", "\r\n\r\nconnect zl sim -memsize 32\r\nconnect zl zdm\r\n");
    EXPECT_EQ(Read("zl_0"), "0 'connect zl sim -memsize 32'");
    OptionFileSettings settings("zl_0");
    EXPECT_EQ(settings.Save(), "0 ''");
    EXPECT_EQ(ReadWhole(dir.etc() / "jvd_zl_0.opt"), std::string(kSavedCommand) + "\n");
}

TEST(OptionFileWin32, DevicesPipesAndDirectoriesAreNotReadAsFiles) {
    TempWorkDir dir;
    const std::wstring pipeName = L"\\\\.\\pipe\\rykdbg-test-" + std::to_wstring(::GetCurrentProcessId());
    const HANDLE pipe =
        ::CreateNamedPipeW(pipeName.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 1, 512, 512, 0, nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    fs::create_directory(dir.etc() / "folder");
    const std::string pipePath = Port::Utf8(pipeName.c_str());
    const std::string folder = (dir.etc() / "folder").string();
    // Without a console (as under a test runner) CON cannot be opened at all.
    EXPECT_EQ(Port::File::open("CON", Port::File::ACCESS_READ, false), nullptr);
    for (const std::string& path : {std::string("NUL"), pipePath, folder}) {
        Port::File::OpenError error = Port::File::OPEN_OK;
        Port::Stream* stream = Port::File::open(path.c_str(), Port::File::ACCESS_READ, false, &error);
        EXPECT_EQ(stream, nullptr) << path;
        EXPECT_EQ(error, Port::File::OPEN_NOT_REGULAR) << path;
        Port::File::close(stream);
    }
    ::CloseHandle(pipe);
    fs::create_directory(dir.etc() / "jvd_zl_0.opt");
    ReaderStore s;
    EXPECT_EQ(JvdOption_Parser::ReadJvdOptFile("zl_0", s.store()), 4);
    EXPECT_EQ(s.ErrorText(), "Option file is not a regular file");
}

TEST(OptionFileWin32, AReparsePointAtTheNameIsNotFollowed) {
    TempWorkDir dir;
    WriteWhole(dir.path() / "elsewhere.opt", std::string(kOld) + "\n");
    const fs::path link = dir.etc() / "jvd_zl_0.opt";
    if (!::CreateSymbolicLinkW(Wide(link).c_str(), Wide(dir.path() / "elsewhere.opt").c_str(),
                               SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE))
        GTEST_SKIP() << "no symbolic link could be made here (Wine makes none): error " << ::GetLastError();
    ReaderStore s;
    EXPECT_EQ(JvdOption_Parser::ReadJvdOptFile("zl_0", s.store()), 4);
    EXPECT_EQ(s.record.lastCommand.GetString(), std::string());
    // A save puts a file in the link's place and leaves its target alone.
    OptionFileSettings settings("zl_0");
    EXPECT_EQ(settings.Save(), "0 ''");
    EXPECT_FALSE(fs::is_symlink(link));
    EXPECT_EQ(ReadWhole(link), std::string(kSavedCommand) + "\n");
    EXPECT_EQ(ReadWhole(dir.path() / "elsewhere.opt"), std::string(kOld) + "\n");
}

// Windows renames a file over another only when no handle holds that one open:
// while a reader has it, a save fails truthfully and leaves it whole, and the
// reader goes on with what it opened.
TEST(OptionFileWin32, ASaveWhileTheFileIsOpenFailsAndKeepsItWhole) {
    TempWorkDir dir;
    const fs::path file = dir.etc() / "jvd_zl_0.opt";
    for (const bool ours : {true, false}) {
        WriteWhole(file, std::string(kOld) + "\n");
        // The library's own reader, which shares everything, or another
        // program's, which shares only reading.
        Port::Stream* reading =
            ours ? Port::File::open(file.string().c_str(), Port::File::ACCESS_READ, false) : nullptr;
        HeldOpen other(ours ? fs::path() : file, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
        ASSERT_TRUE(ours ? reading != nullptr : other.IsOpen());
        OptionFileSettings settings("zl_0");
        EXPECT_EQ(settings.Save(), "4 'Error Opening File'") << ours;
        EXPECT_EQ(settings.SaveFailureText().rfind("renaming the new file to etc/jvd_zl_0.opt: ", 0), 0u)
            << settings.SaveFailureText();
        if (ours) {
            Port::StringBase line;
            EXPECT_EQ(reading->readline(&line), 14);
            EXPECT_STREQ(line.GetString(), kOld);
            EXPECT_EQ(Port::File::close(reading), 0);
        }
        other.Close();
        EXPECT_EQ(ReadWhole(file), std::string(kOld) + "\n") << ours;
        EXPECT_EQ(Entries(dir.etc()), (std::set<std::string>{"jvd_zl_0.opt"})) << ours;
        EXPECT_EQ(settings.engine.Generate(), 0) << "once the file is closed";
        EXPECT_EQ(ReadWhole(file), std::string(kSavedCommand) + "\n");
    }
}

TEST(OptionFileWin32, ATemporaryHeldByItsWriterStaysAStaleOneGoes) {
    TempWorkDir dir;
    const std::string live = RykDebugDialog::detail::TemporaryName(4242, 0xbeef).GetString();
    const std::string stale = RykDebugDialog::detail::TemporaryName(4243, 0xbeef).GetString();
    WriteWhole(dir.etc() / stale, "left behind\n");
    // As a live writer holds its temporary: shared with nothing but its rename.
    HeldOpen writer(dir.etc() / live, GENERIC_WRITE | DELETE, FILE_SHARE_DELETE, CREATE_NEW);
    ASSERT_TRUE(writer.IsOpen());
    OptionFileSettings settings("zl_0");
    EXPECT_EQ(settings.Save(), "0 ''");
    EXPECT_EQ(Entries(dir.etc()), (std::set<std::string>{"jvd_zl_0.opt", live}));
    writer.Close();
    EXPECT_EQ(settings.Save(), "0 ''");
    EXPECT_EQ(Entries(dir.etc()), (std::set<std::string>{"jvd_zl_0.opt"}));
}

}  // namespace
