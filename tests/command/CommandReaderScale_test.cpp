/*
 * Checks that the command reader copes with very long lines. CommandOf repeats a block of clauses
 * and SecondsPerToken times reads of the result. The first test compares ten repeats with ten
 * thousand, where a reader that rescans the line for each token would show a ratio near 1000. The
 * second checks that nothing is cut off, in the number of clauses or in the length of one word.
 */
#include <RykDebugDialog/RykDebugDialog.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "MessageCapture.h"
#include "ReaderTestStore.h"

using namespace RykDebugDialog;
using Port::StringBase;

namespace {

// One clause of each kind the general list reads; 21 tokens.
const char* const kClauses =
    " -cable type tolvan_parallel port LPT1 -debugdevice devicenr 1 cpunr 0 -configdevice devicenr 1 "
    "partname p"
    " -quiet -port COM1 -bscan USER1";
const std::size_t kTokensPerRepeat = 21;

std::string CommandOf(std::size_t repeats) {
    std::string command = "connect ppc hw";
    for (std::size_t i = 0; i < repeats; ++i) command += kClauses;
    return command;
}

// Best time per token over several runs, each of `reads` reads of the command.
double SecondsPerToken(const std::string& command, std::size_t tokens, int reads) {
    const StringBase text = command.c_str();
    // Larger than a real measurement, so the first run replaces it.
    double best = 1e9;
    // Taking the fastest run drops those slowed by other load on the machine.
    for (int run = 0; run < 5; ++run) {
        ReaderStore s;
        std::chrono::steady_clock::duration spent{};
        for (int i = 0; i < reads; ++i) {
            const auto start = std::chrono::steady_clock::now();
            const int result = JvdOption_Parser::ReadJvdCommand(text, s.store());
            spent += std::chrono::steady_clock::now() - start;
            EXPECT_EQ(result, 0);
            // Runs after the clock has stopped, so its cost is not counted.
            s.store().EngineImpInit();
        }
        best = std::min(best,
                        std::chrono::duration<double>(spent).count() / static_cast<double>(tokens * reads));
    }
    return best;
}

TEST(CommandReaderScaleTest, TimePerTokenStaysFlatFromTenToTenThousandClauses) {
    MessageCapture quiet;
    // 400 short reads against one long read make 4000 and 10000 repeats, so both sides run long
    // enough to time.
    const double small = SecondsPerToken(CommandOf(10), 10 * kTokensPerRepeat + 3, 400);
    const double large = SecondsPerToken(CommandOf(10000), 10000 * kTokensPerRepeat + 3, 1);
    RecordProperty("ns_per_token_10", std::to_string(small * 1e9));
    RecordProperty("ns_per_token_10000", std::to_string(large * 1e9));
    EXPECT_LT(large / small, 5.0) << "ns per token: " << small * 1e9 << " vs " << large * 1e9;
}

TEST(CommandReaderScaleTest, LongLinesAreReadWhole) {
    MessageCapture quiet;
    ReaderStore s;
    ASSERT_EQ(JvdOption_Parser::ReadJvdCommand(CommandOf(10000).c_str(), s.store()), 0);
    // Every repeat names devicenr 1, yet each adds its own entry: duplicates are not merged.
    EXPECT_EQ(s.store().jtagChain.size(), 10000u);
    EXPECT_EQ(s.record.bscanPort, 2);

    // A 1 MiB line: one huge value, then one huge unknown option.
    const std::string huge(1 << 20, 'x');
    ReaderStore t;
    EXPECT_EQ(JvdOption_Parser::ReadJvdCommand(("connect zl stub -port " + huge).c_str(), t.store()), 0);
    EXPECT_EQ(t.record.stubSerialPort.GetLength(), huge.size());
    EXPECT_EQ(JvdOption_Parser::ReadJvdCommand(("connect zl stub -" + huge).c_str(), t.store()), 3);
    // The refusal quotes the option in full, all 1048576 characters of it.
    EXPECT_EQ(t.ErrorText(), "UNKNOWN Option '-" + huge + "'");
}

}  // namespace
