// Saves that run at the same time or are killed halfway: the option file
// always holds one whole command, every save's result is true, and no
// temporary file outlives the next save.

#include <RykDebugDialog/RykDebugDialog.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "OptionFileSandbox.h"
#include "TempWorkDir.h"

using namespace RykDebugDialog;
namespace fs = std::filesystem;

namespace {

// The whole content of the option file after a hardware save, line break included, so that a file
// cut short by even one byte is noticed.
const std::string kHardwareLine = std::string(kSavedCommand) + "\n";
const std::string kSimulatorLine = "connect zl sim\n";

// Compares for equality, so an empty file, a cut one or a mix of both commands does not count as
// whole.
bool IsWholeCommand(const std::string& content) {
    return content == kHardwareLine || content == kSimulatorLine;
}

int TemporaryFiles(const fs::path& etc) {
    const std::set<std::string> names = Entries(etc);
    return static_cast<int>(std::count_if(names.begin(), names.end(), IsTemporaryName));
}

TEST(OptionFileConcurrency, TwoEnginesInTwoThreadsEachSaveTheirWholeCommand) {
    constexpr int kSaves = 1000;
    TempWorkDir dir;
    const fs::path optionFile = dir.etc() / "jvd_zl_0.opt";
    // Starts at 2, not at 0 with a count upwards, so the watching loop cannot end before the
    // threads have begun.
    std::atomic<int> savers{2};
    std::atomic<int> failedSaves{0};
    // Captures locals by reference, so both threads must be joined before this test returns. Each
    // thread builds its own settings and engine; the two share only the file and the counters.
    const auto save = [&](Engine::ConnectionType connection) {
        OptionFileSettings s("zl_0");
        s.record().connectionType = connection;
        for (int i = 0; i < kSaves; ++i) {
            if (s.engine.Generate() != 0) ++failedSaves;
        }
        --savers;
    };
    std::thread hardware(save, Engine::CONN_HW);
    std::thread simulator(save, Engine::CONN_SIM);

    // Watches the file while they save: once there, it is always one command.
    int looks = 0;
    std::set<std::string> torn;
    bool existed = false;
    while (savers.load() > 0) {
        // The file may be missing before the first save. Once seen, its existence is not asked
        // again, so a moment without it would not be skipped.
        existed = existed || fs::exists(optionFile);
        if (!existed) continue;
        const std::string content = ReadWhole(optionFile);
        ++looks;
        if (!IsWholeCommand(content)) torn.insert(content);
    }
    hardware.join();
    simulator.join();

    EXPECT_EQ(failedSaves.load(), 0);
    // The streamed text is evaluated only when the expectation fails, so begin() is not
    // dereferenced on an empty set.
    EXPECT_TRUE(torn.empty()) << torn.size() << " torn contents, one: " << *torn.begin();
    EXPECT_TRUE(IsWholeCommand(ReadWhole(optionFile)));
    EXPECT_EQ(Entries(dir.etc()), std::set<std::string>{"jvd_zl_0.opt"});
    RecordProperty("looks", looks);
}

TEST(OptionFileConcurrency, AKilledSaveLeavesOneWholeCommandAndNoTemporaryAfterTheNextSave) {
    constexpr int kRounds = 40;
    TempWorkDir dir;
    const fs::path optionFile = dir.etc() / "jvd_zl_0.opt";
    std::minstd_rand random(20240611);
    int strays = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        const pid_t child = ::fork();
        // A failed fork gives -1, and kill with -1 would signal every process this user may
        // signal, so the test must stop here.
        ASSERT_GE(child, 0);
        // The child saves in an endless loop and never returns into the test framework; the alarm
        // ends it should the parent die first.
        if (child == 0) {
            ::alarm(30);
            OptionFileSettings s("zl_0");
            for (unsigned i = 0;; ++i) {
                // Alternates the two commands so that each save changes the content and a mixture
                // would show.
                s.record().connectionType = i % 2 == 0 ? Engine::CONN_HW : Engine::CONN_SIM;
                s.engine.Generate();
            }
        }
        ::usleep(static_cast<useconds_t>(random() % 3000));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);

        // In the first round the child may die before its first save has finished.
        if (fs::exists(optionFile)) {
            EXPECT_TRUE(IsWholeCommand(ReadWhole(optionFile))) << ReadWhole(optionFile);
        }
        strays += TemporaryFiles(dir.etc());
        OptionFileSettings s("zl_0");
        ASSERT_EQ(s.engine.Generate(), 0);
        EXPECT_EQ(Entries(dir.etc()), std::set<std::string>{"jvd_zl_0.opt"});
    }
    // Recorded but not checked, because it is chance whether a kill lands in the middle of a save.
    RecordProperty("strays", strays);
}

}  // namespace
