/*
 * Tests the request that copies one processor's cable and JTAG chain to the other processors on
 * its debug module. The fixture writes a small design to a temporary file and starts a dialog
 * server on it; the tests then select zl_a, change its settings and post the copy. Results are
 * checked twice, in the JSON answer and in the option files under the server's working directory.
 * A processor has to be selected before settings or a copy are requested for it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ToolRun.h"
#include "UiProcess.h"

namespace {

using nlohmann::json;

// Three soft processors on one debug module, and one on none.
constexpr const char* kSharedModuleDesign = R"({
  "instances": [
    { "name": "zl_a", "type": "zorlin", "processor": "zorlin" },
    { "name": "zl_b", "type": "zorlin", "processor": "zorlin" },
    { "name": "zl_c", "type": "zorlin", "processor": "zorlin" },
    { "name": "zl_solo", "type": "zorlin", "processor": "zorlin" },
    { "name": "dbg_0", "type": "zdm", "connectedProcessors": ["zl_a", "zl_b", "zl_c"] }
  ]
})";

// These keys are compared one by one between source and copy. A setting left off this list could
// be lost in a copy without failing the test.
constexpr const char* kCableAndChain[] = {"cableType", "cableFrequency",     "cablePort",
                                          "cableEsn",  "pluginCableOptions", "bscanPort",
                                          "cpuJtag",   "jtagChain",          "debugDevice"};

// A file that is missing or cannot be opened gives an empty string, so comparing it with a command
// fails instead of throwing.
std::string FirstLine(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

class CopyCableAndChain : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time from overwriting each
        // other's design.
        design_ = std::filesystem::path(::testing::TempDir()) /
                  ("shared_module_" + std::to_string(::getpid()) + ".json");
        std::ofstream(design_) << kSharedModuleDesign;
        ui = std::make_unique<UiProcess>(std::vector<std::string>{"--design", design_.string()});
        ASSERT_FALSE(ui->Url().empty()) << ui->Errors();
        // The directory is made here because a test plants option files in it before any save has
        // run.
        std::filesystem::create_directories(ui->WorkDir() / "etc");
    }
    // This also runs when SetUp stopped at its assertion; removing a file that is not there is no
    // error.
    void TearDown() override { std::filesystem::remove(design_); }

    // POST api/<name> for `processor`; the answer must be 200.
    json Request(const std::string& name, const std::string& processor, json body = json::object()) {
        // The body is taken by value, so adding the processor does not alter the caller's object.
        body["processor"] = processor;
        const httplib::Result result = ui->Post("api/" + name, body);
        EXPECT_TRUE(result);
        // EXPECT_TRUE records the failure but goes on, so this return keeps the lines below from
        // using a result without a response.
        if (!result) return nullptr;
        EXPECT_EQ(result->status, 200) << result->body;
        return Body(result);
    }

    std::filesystem::path OptionFile(const std::string& processor) const {
        return ui->WorkDir() / "etc" / ("jvd_" + processor + ".opt");
    }

    // zl_a selected with a cable and chain of its own, not saved.
    json SetUpSource() {
        // Settings are accepted only for the selected processor, so the selection comes first.
        Request("select", "zl_a");
        return Request("settings", "zl_a",
                       {{"changes",
                         {{{"key", "cableType"}, {"value", "stationusb"}},
                          {{"key", "cableFrequency"}, {"value", "3000000"}},
                          {{"key", "cableEsn"}, {"value", "E7"}},
                          {{"key", "jtagChain"},
                           {"value",
                            {{{"partName", "prom"}, {"irLength", "8"}, {"idcode", "0xa001093"}},
                             {{"partName", "fpga"}, {"irLength", "6"}, {"idcode", "0x1234093"}}}}},
                          {{"key", "cpuJtag"}, {"value", true}},
                          {{"key", "debugDevice"}, {"value", "2"}}}}});
    }

    std::unique_ptr<UiProcess> ui;

private:
    std::filesystem::path design_;
};

// A processor is not listed among its own others. zl_solo is on no debug module, so its copy
// succeeds with an empty list and writes no file.
TEST_F(CopyCableAndChain, TheLibraryNamesTheOthersOnTheDebugModule) {
    EXPECT_EQ(Request("select", "zl_a")["sameDebugModule"], json({"zl_b", "zl_c"}));
    EXPECT_EQ(Request("select", "zl_c")["sameDebugModule"], json({"zl_a", "zl_b"}));
    EXPECT_EQ(Request("select", "zl_solo")["sameDebugModule"], json::array());
    const json none = Request("copy-cable-and-chain", "zl_solo");
    EXPECT_EQ(none["copies"], json::array());
    EXPECT_FALSE(std::filesystem::exists(OptionFile("zl_solo")));
}

TEST_F(CopyCableAndChain, EachOtherGetsTheCableAndChainSavedAndReadBack) {
    const json source = SetUpSource();
    // Were a change refused here, source and copies could later match on mere defaults and prove
    // nothing.
    for (const json& result : source["results"]) ASSERT_EQ(result["taken"], true) << result;
    const std::string command = source["connectCommand"];

    const json copied = Request("copy-cable-and-chain", "zl_a");
    ASSERT_EQ(copied["copies"].size(), 2u) << copied;
    for (const json& copy : copied["copies"]) {
        const std::string name = copy["processor"];
        EXPECT_EQ(copy["save"]["saved"], true) << copy;
        EXPECT_EQ(FirstLine(OptionFile(name)), copy["save"]["command"]) << name;
    }
    // The page keeps its processor and its unsaved edits.
    EXPECT_EQ(copied["processor"]["name"], "zl_a");
    // The copy writes the others' files only, so zl_a still counts as unsaved and has no file of
    // its own.
    EXPECT_EQ(copied["unsaved"], true);
    EXPECT_EQ(copied["connectCommand"], command);
    EXPECT_FALSE(std::filesystem::exists(OptionFile("zl_a")));

    // Read back from their files, the others hold zl_a's cable and chain.
    for (const char* other : {"zl_b", "zl_c"}) {
        // Selecting the other processor loads its option file, so the settings compared below come
        // from disk.
        const json state = Request("select", other);
        EXPECT_EQ(state["optionFile"]["read"], true) << other;
        EXPECT_EQ(state["unsaved"], false) << other;
        for (const char* key : kCableAndChain)
            EXPECT_EQ(state["settings"][key], source["settings"][key]) << other << " " << key;
    }
}

// In each case zl_b can take the copy and zl_c cannot, which shows that one refusal does not hold
// back the other. A second, forced copy then separates a refusal that force lifts from one that it
// does not.
TEST_F(CopyCableAndChain, AProcessorThatCannotTakeItOrWhoseFileIsUnreadIsNotSavedOver) {
    struct Case {
        const char* held;  // zl_c's option file before the copy
        const char* why;   // in the refusal
        bool forcedSaves;  // a forced copy saves over it
    };
    const Case cases[] = {
        // The cable does not apply to the simulator.
        {"connect zl sim", "does not hold the cableType, cableFrequency", false},
        {"connect zl zdm -cable type tolvan_bogus", "settings the library could not read", true},
    };
    for (const Case& c : cases) {
        std::ofstream(OptionFile("zl_c")) << c.held << "\n";
        // The round before left a saved file for zl_b; removing it gives each case the same start.
        std::filesystem::remove(OptionFile("zl_b"));
        SetUpSource();
        const json copied = Request("copy-cable-and-chain", "zl_a");
        ASSERT_EQ(copied["copies"].size(), 2u) << copied;
        // The copies follow the order of the debug module's list, so index 0 is zl_b and index 1
        // is zl_c.
        EXPECT_EQ(copied["copies"][0]["processor"], "zl_b");
        EXPECT_EQ(copied["copies"][0]["save"]["saved"], true) << c.held;
        const json& refused = copied["copies"][1];
        EXPECT_EQ(refused["processor"], "zl_c");
        EXPECT_EQ(refused["save"]["saved"], false) << c.held;
        EXPECT_NE(refused["save"]["error"].value("text", "").find(c.why), std::string::npos) << refused;
        EXPECT_EQ(FirstLine(OptionFile("zl_c")), c.held);

        const json forced = Request("copy-cable-and-chain", "zl_a", {{"force", true}});
        EXPECT_EQ(forced["copies"][1]["save"]["saved"], c.forcedSaves) << c.held << forced["copies"][1];
        // The file must agree with the answer: its first line differs from the planted one just
        // when the forced save went through.
        EXPECT_EQ(FirstLine(OptionFile("zl_c")) != c.held, c.forcedSaves) << c.held;
    }
    // A string is not accepted for the force flag, so "yes" gives 400.
    const httplib::Result wrongType =
        ui->Post("api/copy-cable-and-chain", {{"processor", "zl_a"}, {"force", "yes"}});
    ASSERT_TRUE(wrongType);
    EXPECT_EQ(wrongType->status, 400);
    // zl_a is the selected processor, so a copy from zl_b is a conflict, 409.
    const httplib::Result other = ui->Post("api/copy-cable-and-chain", {{"processor", "zl_b"}});
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 409);
}

}  // namespace
