/*
 * Runs the quick start example as a separate program in a temporary directory and checks its exit
 * status, output and saved file. It also holds the README to the example's exact source text.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "RunProgram.h"
#include "TempWorkDir.h"

namespace {

const std::string kSource = RYKDBG_SOURCE_DIR;

// Binary mode keeps the bytes unchanged for exact comparison. A file that cannot be opened gives
// an empty string, so callers must check for that where it matters.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

TEST(QuickStart, TheReadmeShowsTheExampleAsItIs) {
    const std::string example = ReadFile(kSource + "/examples/library/quick_start.cpp");
    // An unreadable example would otherwise reduce the search to an empty cpp block.
    ASSERT_FALSE(example.empty());
    EXPECT_NE(ReadFile(kSource + "/README.md").find("```cpp\n" + example + "```\n"), std::string::npos)
        << "README.md must show examples/library/quick_start.cpp in a cpp block, byte for byte";
}

TEST(QuickStart, SavesACommandThatTheLibraryReadsBack) {
    TempWorkDir dir(false);  // the example makes etc/ itself
    const ProgramRun run =
        RunProgram(RYKDBG_QUICK_START,
                   {kSource + "/examples/designs/zorlin_uart.json", kSource + "/examples/bsdl/kv_prom.bsd"},
                   dir.path().string());
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string command =
        "connect zl zdm -cable type tolvan_parallel3 port LPT1 frequency 200000 -configdevice devicenr 1 "
        "partname "
        "KV_PROM irlength 8 idcode 0x5026093 -debugdevice cpunr 1";
    EXPECT_EQ(run.out, command + "\nsaved etc/jvd_zorlin_0.opt\n");
    // The file holds the printed command and one newline, without the "saved" message.
    EXPECT_EQ(ReadFile((dir.etc() / "jvd_zorlin_0.opt").string()), command + "\n");
}

TEST(QuickStart, RefusesABadDesignWithItsReason) {
    TempWorkDir dir(false);
    const ProgramRun run = RunProgram(RYKDBG_QUICK_START, {"/nonexistent/design.json"}, dir.path().string());
    EXPECT_EQ(run.status, 1);
    // The error output must name the path that failed.
    EXPECT_NE(run.err.find("/nonexistent/design.json"), std::string::npos) << run.err;
}

}  // namespace
