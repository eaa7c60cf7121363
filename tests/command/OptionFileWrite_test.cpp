#include <RykDebugDialog/RykDebugDialog.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "TempWorkDir.h"

using namespace RykDebugDialog;
using Port::StringBase;
namespace fs = std::filesystem;

namespace {

// An engine whose current processor is a soft processor on the debug module
// with a parallel3 cable.
class OptionFileSettings {
public:
    explicit OptionFileSettings(const char* name) : record_(name, ProcessorInfo::PROC_ZORLIN, 0xFF, 0) {
        engine.imp->current = &record_;
        record_.connectionType = Engine::CONN_HW;
        engine.imp->cable->CableOptionInit(Engine::CABLE_PARALLEL3);
    }
    ~OptionFileSettings() { engine.imp->current = nullptr; }
    OptionFileSettings(const OptionFileSettings&) = delete;
    OptionFileSettings& operator=(const OptionFileSettings&) = delete;

    ProcessorInfoImp& record() { return record_; }
    std::string ErrorText() {
        StringBase text;
        engine.GetErrorStr(text);
        return text.GetString();
    }

    Engine engine;

private:
    ProcessorInfoImp record_;
};

const char* const kCommand =
    "connect zl zdm -cable type tolvan_parallel3 port LPT1 frequency 200000 -debugdevice cpunr 0";
const char* const kOldContent = "connect zl sim\n";

std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteWhole(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

std::set<std::string> Entries(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

std::string TemporaryName(const std::string& optionFile) {
    return (fs::path(optionFile).parent_path() /
            (".jvd_opt.tmp." + std::to_string(static_cast<long>(::getpid()))))
        .string();
}

TEST(OptionFileWrite, WritesTheCommandAsTheOnlyLineAndLeavesNothingElse) {
    TempWorkDir dir;
    OptionFileSettings s("zl_0");
    ASSERT_EQ(s.engine.Generate(), 0);
    EXPECT_EQ(ReadWhole(dir.etc() / "jvd_zl_0.opt"), std::string(kCommand) + "\n");
    EXPECT_STREQ(s.record().lastCommand.GetString(), kCommand);
    EXPECT_EQ(Entries(dir.etc()), std::set<std::string>{"jvd_zl_0.opt"});
}

TEST(OptionFileWrite, GeneratingTwiceKeepsOnlyTheSecondCommand) {
    TempWorkDir dir;
    OptionFileSettings s("zl_0");
    ASSERT_EQ(s.engine.Generate(), 0);
    s.record().connectionType = Engine::CONN_SIM;
    ASSERT_EQ(s.engine.Generate(), 0);
    EXPECT_EQ(ReadWhole(dir.etc() / "jvd_zl_0.opt"), "connect zl sim\n");
}

TEST(OptionFileWrite, NameIsUsedVerbatim) {
    const long nameMax = ::pathconf(fs::temp_directory_path().c_str(), _PC_NAME_MAX);
    ASSERT_GT(nameMax, 64);
    // The longest name whose option file the file system still allows.
    const std::string longest(static_cast<std::size_t>(nameMax) - std::string("jvd_.opt").size(), 'p');
    for (const std::string& name : {std::string("my proc*1"), longest}) {
        SCOPED_TRACE(name);
        TempWorkDir dir;
        OptionFileSettings s(name.c_str());
        ASSERT_EQ(s.engine.Generate(), 0);
        EXPECT_EQ(Entries(dir.etc()), std::set<std::string>{"jvd_" + name + ".opt"});
        EXPECT_EQ(ReadWhole(dir.etc() / ("jvd_" + name + ".opt")), std::string(kCommand) + "\n");
    }
}

TEST(OptionFileWrite, WithoutEtcDirectoryFailsAndCreatesNothing) {
    TempWorkDir dir(false);
    OptionFileSettings s("zl_0");
    EXPECT_EQ(s.engine.Generate(), 4);
    EXPECT_EQ(s.ErrorText(), "Error Opening File");
    EXPECT_STREQ(s.record().lastCommand.GetString(), kCommand);
    EXPECT_TRUE(Entries(dir.path()).empty());
}

TEST(OptionFileWrite, RefusedSettingsWriteNoFile) {
    TempWorkDir dir;
    OptionFileSettings s("zl_0");
    s.engine.imp->cable->CableOptionInit(Engine::CABLE_SVF_FILE);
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

TEST(OptionFileWrite, NamesLeadingOutOfEtcAreRefusedAndWriteNothing) {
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
    const std::string name = "zl_gone_" + std::to_string(getpid());
    TempWorkDir dir;
    OptionFileSettings s(name.c_str());
    fs::remove_all(dir.path());  // the working directory no longer exists
    EXPECT_EQ(s.engine.Generate(), 4);
    EXPECT_EQ(s.ErrorText(), "Error Opening File");
    EXPECT_EQ(JvdOption_Parser::ReadJvdOptFile(name.c_str(), *s.engine.imp), 4);
    EXPECT_FALSE(fs::exists("/etc/jvd_" + name + ".opt"));
}

// A fault that makes the write fail after an old option file exists.
struct WriteFault {
    const char* name;
    void (*inject)(const fs::path& optionFile);
    bool temporaryRemoved;  // the write removes what the fault put at the temporary name
};

const WriteFault kFaults[] = {
    {"temporary file cannot be created",
     [](const fs::path& optionFile) { fs::create_directory(TemporaryName(optionFile.string())); }, false},
    {"writing fails: the disk is full",
     [](const fs::path& optionFile) { fs::create_symlink("/dev/full", TemporaryName(optionFile.string())); },
     true},
    {"rename over the option file fails",
     [](const fs::path& optionFile) {
         fs::remove(optionFile);
         fs::create_directory(optionFile);
         WriteWhole(optionFile / "keep", kOldContent);
     },
     false},
};

TEST(OptionFileWrite, FailedWriteLeavesTheOldFileAndNoTemporaryFile) {
    for (const WriteFault& fault : kFaults) {
        SCOPED_TRACE(fault.name);
        TempWorkDir dir;
        const fs::path optionFile = dir.etc() / "jvd_zl_0.opt";
        WriteWhole(optionFile, kOldContent);
        fault.inject(optionFile);
        std::set<std::string> expected = Entries(dir.etc());
        if (fault.temporaryRemoved)
            expected.erase(fs::path(TemporaryName(optionFile.string())).filename().string());

        OptionFileSettings s("zl_0");
        EXPECT_EQ(s.engine.Generate(), 4);
        EXPECT_EQ(s.ErrorText(), "Error Opening File");
        EXPECT_STREQ(s.record().lastCommand.GetString(), kCommand);
        EXPECT_EQ(Entries(dir.etc()), expected);
        EXPECT_EQ(ReadWhole(fs::is_directory(optionFile) ? optionFile / "keep" : optionFile), kOldContent);
    }
}

TEST(OptionFileWrite, ReadOnlyEtcLeavesTheOldFile) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "permission bits do not stop root; the other faults cover this path";
    TempWorkDir dir;
    const fs::path optionFile = dir.etc() / "jvd_zl_0.opt";
    WriteWhole(optionFile, kOldContent);
    fs::permissions(dir.etc(), fs::perms::owner_read | fs::perms::owner_exec);
    OptionFileSettings s("zl_0");
    EXPECT_EQ(s.engine.Generate(), 4);
    EXPECT_EQ(s.ErrorText(), "Error Opening File");
    EXPECT_EQ(ReadWhole(optionFile), kOldContent);
    EXPECT_EQ(Entries(dir.etc()), std::set<std::string>{"jvd_zl_0.opt"});
}

}  // namespace
