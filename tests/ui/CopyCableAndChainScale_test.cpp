#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "UiProcess.h"

namespace {

using nlohmann::json;

constexpr int kOnTheModule = 16;

// kOnTheModule soft processors, all on each of `modules` debug modules.
std::string Design(int modules) {
    std::string names;
    std::string text = R"({"instances":[)";
    for (int i = 0; i < kOnTheModule; ++i) {
        const std::string name = "\"zl_" + std::to_string(i) + "\"";
        text += R"({"name":)" + name + R"(,"type":"zorlin","processor":"zorlin"},)";
        names += (i == 0 ? "" : ",") + name;
    }
    for (int i = 0; i < modules; ++i)
        text += R"({"name":"dbg_)" + std::to_string(i) + R"(","type":"zdm","connectedProcessors":[)" + names +
                "]},";
    text.back() = ']';
    return text + "}";
}

// The first copy of zl_0's cable to the others on its module, on `modules` debug
// modules: the best time of three dialogs.
double CopySeconds(int modules) {
    const std::filesystem::path design =
        std::filesystem::path(::testing::TempDir()) / ("copy_scale_" + std::to_string(::getpid()) + ".json");
    std::ofstream(design) << Design(modules);
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
        UiProcess ui({"--design", design.string()});
        EXPECT_FALSE(ui.Url().empty()) << ui.Errors();
        std::filesystem::create_directories(ui.WorkDir() / "etc");
        const json select = Body(ui.Post("api/select", {{"processor", "zl_0"}}));
        EXPECT_EQ(select["sameDebugModule"].size(), kOnTheModule - 1u) << select;
        Body(ui.Post("api/settings", {{"processor", "zl_0"},
                                      {"changes", {{{"key", "cableType"}, {"value", "stationusb"}}}}}));
        const auto start = std::chrono::steady_clock::now();
        const json copied = Body(ui.Post("api/copy-cable-and-chain", {{"processor", "zl_0"}}));
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(copied["copies"].size(), kOnTheModule - 1u) << copied.dump().substr(0, 300);
        for (const json& copy : copied["copies"]) EXPECT_EQ(copy["save"]["saved"], true) << copy;
        best = std::min(best, took.count());
    }
    std::filesystem::remove(design);
    return best;
}

// A copy costs as many processors as it goes to: it does not walk the design
// again for each of them, so ten times the modules take about the same time.
TEST(CopyCableAndChainScale, ACopyDoesNotGrowWithTheRestOfTheDesign) {
    const double small = CopySeconds(150);
    const double large = CopySeconds(1500);
    EXPECT_LT(large / small, 3.0) << "a copy to " << kOnTheModule - 1 << ": " << small
                                  << " s on 150 debug modules, " << large << " s on 1500";
}

}  // namespace
