/*
 * Checks what the tool does with a long processor name that has one wrong letter: the time a
 * refusal takes, and the length up to which a name is suggested. Both tests write their design
 * under a relative name, so each makes its TempWorkDir first and calls WriteDesign before the run
 * that reads it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>

#include "TempWorkDir.h"
#include "ToolRun.h"

namespace {

constexpr const char* kDesign = "long.json";

// A design whose one processor is named `length` letters a.
void WriteDesign(std::size_t length) {
    const std::string name(length, 'a');
    std::ofstream(kDesign) << R"({"instances":[{"name":")" << name
                           << R"(","type":"zorlin","processor":"zorlin"},{"name":"d0","type":"opb_zdm",)"
                           << R"("connectedProcessors":[")" << name << R"("]}]})";
}

// Best time over three runs of show with a name one letter off the
// processor's, per byte of that name.
double SecondsPerByte(std::size_t length) {
    WriteDesign(length);
    const std::string typed = std::string(length - 1, 'a') + "b";
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
        const auto start = std::chrono::steady_clock::now();
        const ToolRun refused = RunTool({"--design", kDesign, "show", typed});
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(refused.status, 1) << refused.err.substr(0, 200);
        EXPECT_TRUE(Contains(refused.err, "has no processor")) << refused.err.substr(0, 200);
        // The smallest of the runs is the one least disturbed by other load on the machine.
        best = std::min(best, took.count());
    }
    return best / static_cast<double>(length);
}

TEST(LongNameSuggestion, AnUnknownNameCostsTimeLinearInItsLength) {
    TempWorkDir dir;
    const double small = SecondsPerByte(2000);
    const double large = SecondsPerByte(20000);
    // With linear cost the two figures are about equal, and start-up time weighs less on the
    // longer name. Quadratic cost would bring the ratio near 10, so 5 tells them apart.
    EXPECT_LT(large / small, 5.0) << "per byte: " << small << " s at 2000, " << large << " s at 20000";
}

TEST(LongNameSuggestion, ShortNamesStillGetOne) {
    TempWorkDir dir;
    WriteDesign(128);
    const ToolRun typo = RunTool({"--design", kDesign, "show", std::string(127, 'a') + "b"});
    EXPECT_EQ(typo.status, 1);
    EXPECT_TRUE(Contains(typo.err, "; did you mean " + std::string(128, 'a') + "?")) << typo.err;
    // One letter more on both sides, still a single letter apart, and no suggestion comes.
    WriteDesign(129);
    const ToolRun tooLong = RunTool({"--design", kDesign, "show", std::string(128, 'a') + "b"});
    EXPECT_EQ(tooLong.status, 1);
    EXPECT_FALSE(Contains(tooLong.err, "did you mean")) << tooLong.err;
}

}  // namespace
