/*
 * Runs the tool's validate command end to end and checks its exit status, text output, error
 * output and JSON results. The fixture gives each test its own work directory and puts the same
 * global options before the arguments of every run; option files are written into that directory
 * first, and validate then reads them. The last two tests use no fixture because they write small
 * designs of their own and name them with --design.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TempWorkDir.h"
#include "ToolRun.h"

namespace {

// The tool repeats the --design value in its messages, so the expected text for an unknown
// processor is built from this same string.
const std::string kPairDesign = ExampleDesign("zorlin_pair_sim.json");

// Two processors, each with its own option file state.
class Validation : public ::testing::Test {
protected:
    Validation() : global_{"-C", dir_.path().string(), "--design", kPairDesign} {}

    ToolRun Run(const Args& args) {
        Args all = global_;
        all.insert(all.end(), args.begin(), args.end());
        return RunTool(all);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next Run. A second call for the same processor replaces the file, and an empty line leaves a
    // file holding just a newline.
    void Save(const std::string& processor, const std::string& line) {
        std::ofstream(dir_.etc() / ("jvd_" + processor + ".opt")) << line << "\n";
    }

    // Must stay declared before global_, whose initializer calls dir_.path(); members are built in
    // declaration order.
    TempWorkDir dir_;
    Args global_;
};

TEST_F(Validation, ReportsEachProcessorOfTheDesign) {
    Save("zorlin_main",
         "connect zl zdm -cable type tolvan_parallel3 port LPT1 frequency 200000 -debugdevice cpunr 1");
    // zorlin_aux has no option file yet. That is reported but does not count as a failure, so the
    // status stays 0.
    const ToolRun fine = Run({"validate"});
    EXPECT_EQ(fine.status, 0) << fine.err;
    EXPECT_EQ(
        fine.out,
        "zorlin_main: fine: etc/jvd_zorlin_main.opt: connect zl zdm -cable type tolvan_parallel3 port LPT1 "
        "frequency 200000 -debugdevice cpunr 1\n"
        "zorlin_aux: no option file (etc/jvd_zorlin_aux.opt)\n");

    Save("zorlin_aux", "connect zl zdm -debugdevice cpunr 2");  // zorlin_aux has no hardware connection
    const ToolRun refused = Run({"validate"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(
        Contains(refused.out, "zorlin_aux: etc/jvd_zorlin_aux.opt: the library refused the saved command: "))
        << refused.out;
    // The report shows where the reader stopped: at the connection word zorlin_aux lacks.
    EXPECT_TRUE(Contains(refused.out, "\n  connect zl zdm -debugdevice cpunr 2\n             ^~~\n"))
        << refused.out;
    // The file saved earlier for zorlin_main is still there and still passes, hence 1 of 2.
    EXPECT_EQ(refused.err, "rykdbg: 1 of 2 processors failed validation\n");

    const ToolRun json = Run({"--json", "validate"});
    const nlohmann::json results = json.Json()["results"];
    // Stops the test on a wrong count, since indexing a const JSON array past its end is
    // undefined.
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0]["result"], "fine");
    EXPECT_EQ(results[0]["command"],
              "connect zl zdm -cable type tolvan_parallel3 port LPT1 frequency 200000 -debugdevice cpunr 1");
    EXPECT_EQ(results[1]["processor"], "zorlin_aux");
    EXPECT_EQ(results[1]["result"], "refused");
    EXPECT_EQ(results[1]["token"], "zdm");
    EXPECT_FALSE(results[1]["reason"].get<std::string>().empty());
    EXPECT_EQ(json.Json()["error"]["source"], "tool");
}

TEST_F(Validation, NamedProcessorsOnlyAndEachKindOfTrouble) {
    Save("zorlin_main", "");  // a file without a command
    // A directory under the option file's name exists but cannot be read as text, which yields
    // "unreadable" rather than a missing file.
    std::filesystem::create_directory(dir_.etc() / "jvd_zorlin_aux.opt");
    // Results come back in argument order, and the upper-case name still finds zorlin_main.
    const ToolRun run = Run({"--json", "validate", "ZORLIN_MAIN", "zorlin_aux", "uart_0"});
    EXPECT_EQ(run.status, 1);
    const nlohmann::json results = run.Json()["results"];
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0]["processor"], "zorlin_main");  // as the design lists it
    EXPECT_EQ(results[0]["result"], "problems");
    ASSERT_EQ(results[0]["problems"].size(), 1u);
    EXPECT_EQ(results[0]["problems"][0]["setting"], "option file");
    EXPECT_EQ(results[0]["problems"][0]["reason"], "the option file holds no command");
    EXPECT_EQ(results[1]["result"], "unreadable");
    EXPECT_FALSE(results[1]["text"].get<std::string>().empty());
    EXPECT_EQ(results[2]["result"], "not found");  // an instance, but no processor
    EXPECT_EQ(results[2]["text"],
              kPairDesign + " has no processor uart_0 (debuggable: zorlin_main, zorlin_aux)");
    // The name that was not found counts as a failure too, in both numbers.
    EXPECT_EQ(run.Json()["error"]["text"], "3 of 3 processors failed validation");
}

// What generate saves, validate accepts.
TEST_F(Validation, AcceptsWhatGenerateSaves) {
    // These are asserts because a missing option file does not fail validate: a generate that
    // failed before saving could otherwise go unnoticed.
    ASSERT_EQ(Run({"generate", "zorlin_main", "--connection", "stub", "--stub", "serial", "--save"}).status,
              0);
    ASSERT_EQ(Run({"generate", "zorlin_aux", "--save"}).status, 0);
    const ToolRun run = Run({"validate"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
}

// A processor instance that the library cannot debug is not a name the design lacks.
TEST(ValidationOfNames, TellsAProcessorThatCannotBeDebuggedFromANameTheDesignLacks) {
    TempWorkDir dir;
    std::ofstream(dir.path() / "d.json")
        << R"({"instances":[{"name":"ppc_lonely","type":"ppc405_kv4","processor":"ppc405"},
                           {"name":"arm_0","type":"cpx_cortexa9","processor":"cortexa9"}]})";
    struct Case {
        std::string name;
        std::string result;
        std::string text;
    };
    const Case cases[] = {
        {"ppc_lonely", "not debuggable",
         "ppc_lonely is not a debuggable processor of d.json (debuggable: arm_0)"},
        {"arm_1", "not found", "d.json has no processor arm_1 (debuggable: arm_0); did you mean arm_0?"},
    };
    // One name per run, so its entry is results[0]. Just arm_1 gets a suggestion, being one
    // character away from arm_0; ppc_lonely is in the design and needs none.
    for (const Case& c : cases) {
        const ToolRun run =
            RunTool({"-C", dir.path().string(), "--design", "d.json", "--json", "validate", c.name});
        EXPECT_EQ(run.status, 1) << c.name;
        const nlohmann::json result = run.Json()["results"][0];
        EXPECT_EQ(result["result"], c.result) << c.name;
        EXPECT_EQ(result["text"], c.text) << c.name;
    }
}

// A design without a debuggable processor has nothing to validate, and says so.
TEST(ValidationOfNothing, SaysThatTheDesignHasNoProcessor) {
    TempWorkDir dir;
    std::ofstream(dir.path() / "empty.json")
        << R"({"instances": [{"name": "bram_0", "type": "bram_block"}]})";
    const ToolRun run = RunTool({"-C", dir.path().string(), "--design", "empty.json", "validate"});
    // Nothing to validate counts as success: the notice goes to the error output, and standard
    // output stays empty.
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(Contains(run.err, "rykdbg: empty.json has no debuggable processor to validate\n")) << run.err;
}

}  // namespace
