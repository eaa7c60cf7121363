/*
 * Runs the tool on configurations that cannot work and checks that its subcommands agree about
 * them. The tables give the options and the expected setting, reason and option name; each row
 * goes through generate in its text, --json and forced forms, and validate or addrmap then reads
 * what was saved. That order matters, since the later commands depend on the option file that
 * generate --force --save left in the same directory. Each row has a temporary directory of its
 * own, so no saved file reaches the next row. Other tests write an option file by hand to check
 * how existing content is reported.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TempWorkDir.h"
#include "ToolRun.h"

namespace {

const std::string kPpcDesign = ExampleDesign("ppc405_ppc440.json");

// The first list is taken by value, so the caller's list stays as it was and can be extended
// again. The order of the lists is the order on the command line: global options first, then the
// subcommand and its options.
Args With(Args args, const Args& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// The setting must match exactly and the reason in part, both within the same entry; a setting
// from one problem and a reason from another do not count.
bool HasProblem(const nlohmann::json& problems, const std::string& setting, const std::string& part) {
    for (const nlohmann::json& problem : problems) {
        if (problem["setting"] == setting && Contains(problem["reason"].get<std::string>(), part))
            return true;
    }
    return false;
}

// One row per configuration that cannot work: the options that set it, the
// problem the library's check names (setting and a part of its reason), the
// option generate names it by, and what validate says of the file that
// generate --force --save leaves.
TEST(ConfigurationProblems, GenerateRefusesValidateNamesAndJsonListsEach) {
    // The rows name a problem in two ways: by setting in the JSON document and in validate's text,
    // and by option in generate's warnings, where the user can act on it.
    struct Case {
        Args design;
        std::string processor;
        Args options;
        std::string setting;
        std::string reason;
        std::string option;
        std::string validated;  // validate's result for the file saved anyway
    };
    // The value for validate depends on what survives in the saved command. "refused" is for text
    // the reader does not accept: an IR length of 128 has become -128. "problems" is for a command
    // that reads well but cannot work: with two devices, debug device 3 would still be allowed as
    // the one right after the chain, but 5 is not. "fine" is for USER3, which the command does not
    // hold, so the file reads back as the valid USER2.
    const Case cases[] = {
        {{},
         "zorlin_0",
         {"--cable", "parallel", "--frequency", "4294967295"},
         "cable frequency",
         "cable frequency 4294967295 Hz does not fit the command's frequency field",
         "--frequency",
         "refused"},
        {{},
         "zorlin_0",
         {"--cable", "stationusb", "--frequency", "1M"},
         "cable frequency",
         "the cable tolvan_stationusb does not run at 1000000 Hz",
         "--frequency",
         "problems"},
        {{},
         "zorlin_0",
         {"--jtag-device", "p:128:0x1"},
         "JTAG chain",
         "device 1 (p): IR length -128 is outside 1 to 127",
         "--jtag-device",
         "refused"},
        {{},
         "zorlin_0",
         {"--jtag-device", "a:8:1", "--jtag-device", "b:6:2", "--debug-device", "5"},
         "debug device",
         "debug device 5 is neither a device of the JTAG chain (2 devices, the last numbered 2) nor the one "
         "right after it",
         "--debug-device",
         "problems"},
        {{},
         "zorlin_0",
         {"--debug-device", "-3"},
         "debug device",
         "debug device -3 is outside 1 to 127",
         "--debug-device",
         "refused"},
        {{},
         "zorlin_0",
         {"--bscan", "USER3"},
         "boundary-scan port",
         "USER3 is not written in the command; it reads back as USER2",
         "--bscan",
         "fine"},
        {{"--design", kPpcDesign},
         "ppc405_0",
         {"--debug-map", "0x40000000", "--window", "itag:0x40000000"},
         "instruction tag window",
         "0x40000000-0x4000ffff lies on the instruction cache window",
         "--window",
         "problems"},
        {{"--design", kPpcDesign},
         "ppc405_0",
         {"--debug-map", "0x40000000", "--window", "tlb:0x40600000"},
         "TLB window",
         "0x40600000-0x4060ffff lies on uart_0 (0x40600000-0x4060ffff)",
         "--window",
         "problems"},
        {{"--design", kPpcDesign},
         "ppc405_0",
         {"--debug-map", "0x40000000", "--window", "dcache:0xffff0000"},
         "data cache window",
         "lies on iocm_cntlr (0xffffc000-0xffffffff)",
         "--window",
         "problems"},
        {{"--design", kPpcDesign},
         "ppc405_0",
         {"--window", "icache:0xfffe0000"},
         "debug address map",
         "debug address map 0xfffe0000-0x10003ffff passes the end of the 32-bit address space",
         "--window",
         "problems"},
    };
    for (const Case& c : cases) {
        // A new directory for each row: an option file saved by an earlier row would otherwise be
        // found by this one.
        TempWorkDir dir(false);
        // The same global options serve generate and validate, so that both work on the same
        // directory and design.
        const Args global = With({"-C", dir.path().string()}, c.design);
        const Args generate = With(With(global, {"generate", c.processor}), c.options);
        const std::string row = Joined(c.options);

        // Without --force nothing may reach standard output, so a script that captures the command
        // cannot pick up one that does not work.
        const ToolRun refused = RunTool(generate);
        EXPECT_EQ(refused.status, 1) << row << "\n" << refused.err;
        EXPECT_EQ(refused.out, "") << row;
        // The text form names the option to change, such as --window, while the JSON check below
        // looks for the setting, such as "TLB window".
        EXPECT_TRUE(Contains(refused.err, "rykdbg: warning: " + c.option + ": ")) << row << "\n"
                                                                                  << refused.err;
        EXPECT_TRUE(Contains(refused.err, c.reason)) << row << "\n" << refused.err;
        EXPECT_TRUE(Contains(refused.err, "cannot work")) << row;

        // --json is put in front of the finished list because it is a global option and must not
        // land behind the subcommand.
        const ToolRun json = RunTool(With({"--json"}, generate));
        EXPECT_EQ(json.status, 1) << row;
        EXPECT_TRUE(HasProblem(json.Json()["problems"], c.setting, c.reason)) << row << "\n" << json.out;
        EXPECT_EQ(json.Json()["error"]["source"], "tool") << row;

        // Forcing changes the exit status to 0 but does not silence the reason, which must still
        // be on standard error.
        const ToolRun saved = RunTool(With(generate, {"--force", "--save"}));
        EXPECT_EQ(saved.status, 0) << row << "\n" << saved.err;
        EXPECT_TRUE(Contains(saved.err, c.reason)) << row << "\n" << saved.err;

        // Reads the file the forced run has just saved, so it has to come after that run.
        const ToolRun validated = RunTool(With(With({"--json"}, global), {"validate", c.processor}));
        // Both "refused" and "problems" give status 1; the result field below tells them apart.
        EXPECT_EQ(validated.status, c.validated == "fine" ? 0 : 1) << row << "\n" << validated.out;
        const nlohmann::json result = validated.Json()["results"][0];
        EXPECT_EQ(result["result"], c.validated) << row << "\n" << validated.out;
        // Here the setting survives in the file, so validate must find the same problem that
        // generate named. The other rows are not checked for a problem entry.
        if (c.validated == "problems") {
            EXPECT_TRUE(HasProblem(result["problems"], c.setting, c.reason)) << row << "\n" << validated.out;
            const ToolRun text = RunTool(With(global, {"validate", c.processor}));
            EXPECT_TRUE(Contains(text.out, "  " + c.setting + ": ")) << row << "\n" << text.out;
        }
    }
}

// A design file of `count` soft processors "zl1", "zl2", ... on one debug
// module; from "zl128" on, the CPU number wraps.
std::string SoftProcessorDesign(const std::filesystem::path& directory, int count) {
    // Every processor is also entered in the list of the one debug module, since their CPU numbers
    // are counted on that module.
    nlohmann::json instances = nlohmann::json::array();
    nlohmann::json connected = nlohmann::json::array();
    for (int i = 1; i <= count; ++i) {
        const std::string name = "zl" + std::to_string(i);
        instances.push_back({{"name", name}, {"type", "zorlin"}, {"processor", "zorlin"}});
        connected.push_back(name);
    }
    instances.push_back({{"name", "zdm_0"}, {"type", "opb_zdm"}, {"connectedProcessors", connected}});
    const std::filesystem::path file = directory / "soft_processors.json";
    // The temporary stream is closed at the end of this statement, so the file is complete when
    // its path is returned.
    std::ofstream(file) << nlohmann::json{{"instances", instances}}.dump();
    return file.string();
}

// A command the reader would refuse that the library does not save either:
// generate names the problem, and even --force --save leaves no file.
TEST(ConfigurationProblems, WhatTheLibraryDoesNotSaveIsNotSavedWhenForced) {
    // Unlike the table above there is no column for validate, because no file is left for it to
    // read.
    struct Case {
        bool manyProcessors;
        std::string processor;
        Args options;
        std::string setting;
        std::string reason;
        std::string option;  // that generate names the problem by; none where empty
    };
    // The second row needs 129 processors: number 129 does not fit a signed 8-bit value and
    // becomes 129 - 256 = -127. It has no option to name, as the number comes from the design. The
    // last row gives its argument after "=", as the value itself begins with '-'.
    const Case cases[] = {
        {false, "zorlin_0", {"--cable", "plugin"}, "plug-in cable options", "plug-in module is empty", ""},
        {true, "zl129", {}, "CPU number", "CPU number -127 is outside 0 to 127", ""},
        {false,
         "zorlin_0",
         {"--cable", "plugin", "--module", "drv", "--module-arg=-quiet"},
         "plug-in cable options",
         "plug-in module argument -quiet begins with '-', which the reader takes for an option",
         "--module"},
    };
    for (const Case& c : cases) {
        TempWorkDir dir(false);
        Args global = {"-C", dir.path().string()};
        // The design goes into the row's own directory and is named among the global options,
        // before the subcommand.
        if (c.manyProcessors) global = With(global, {"--design", SoftProcessorDesign(dir.path(), 129)});
        const Args generate = With(With(global, {"generate", c.processor}), c.options);

        const ToolRun json = RunTool(With({"--json"}, generate));
        EXPECT_EQ(json.status, 1) << c.reason;
        EXPECT_TRUE(HasProblem(json.Json()["problems"], c.setting, c.reason)) << json.out;
        const ToolRun refused = RunTool(generate);
        // With no option to name, the reason follows "warning: " directly. The joined text
        // therefore checks that no other name stands between them.
        const std::string named = c.option.empty() ? "" : c.option + ": ";
        EXPECT_TRUE(Contains(refused.err, "rykdbg: warning: " + named + c.reason)) << refused.err;
        EXPECT_TRUE(Contains(refused.err, "cannot work")) << refused.err;

        // Nothing is shown as generated or saved when the library does not write it.
        const ToolRun forced = RunTool(With(With({"--json"}, generate), {"--force", "--save"}));
        // Here --force does not help: the status stays 1, where the forced runs of the test above
        // end with 0.
        EXPECT_EQ(forced.status, 1) << forced.out;
        EXPECT_EQ(forced.Json()["error"]["operation"], "Generate") << forced.out;
        EXPECT_FALSE(Contains(forced.Json()["warnings"].dump(), "saved anyway")) << forced.out;
        // The document must say outright that no file was saved, so that a caller need not infer
        // it from the error.
        EXPECT_EQ(forced.Json()["optionFile"]["saved"], false) << forced.out;
        const ToolRun forcedText = RunTool(With(generate, {"--force", "--save"}));
        EXPECT_EQ(forcedText.status, 1) << forcedText.err;
        EXPECT_EQ(forcedText.out, "") << c.reason;
        EXPECT_FALSE(Contains(forcedText.err, "saved anyway")) << forcedText.err;
        EXPECT_TRUE(Contains(forcedText.err, "was not written: ")) << forcedText.err;
        // Checked after both forced runs, JSON and text, so neither of them may have left a file.
        EXPECT_FALSE(std::filesystem::exists(dir.etc() / ("jvd_" + c.processor + ".opt"))) << c.reason;
    }
}

// The option file's own trouble: validate names it; generate warns and saving replaces it.
TEST(ConfigurationProblems, OptionFilesForAnotherFamilyOrWithASecondLine) {
    struct Case {
        std::string content;
        std::string reason;
    };
    // In the first row a ppc command sits in the file of a zorlin processor. In the second the
    // first line is good by itself, and the extra line alone is the problem.
    const Case cases[] = {
        {"connect ppc hw -debugdevice cpunr 1\n", "the option file's command is for the ppc family"},
        {"connect zl zdm -debugdevice cpunr 1\nconnect zl sim\n", "holds 2 lines; only the first is read"},
    };
    for (const Case& c : cases) {
        TempWorkDir dir;
        // Written before the first run, because validate and generate both have to meet this
        // content.
        std::ofstream(dir.etc() / "jvd_zorlin_0.opt") << c.content;
        const Args global = {"-C", dir.path().string()};
        const ToolRun validated = RunTool(With(global, {"--json", "validate"}));
        EXPECT_EQ(validated.status, 1) << c.content;
        const nlohmann::json result = validated.Json()["results"][0];
        EXPECT_EQ(result["result"], "problems") << validated.out;
        EXPECT_TRUE(HasProblem(result["problems"], "option file", c.reason)) << validated.out;

        // Trouble in the old file is a warning, not a refusal, since saving overwrites that file;
        // hence status 0 without --force.
        const ToolRun generated = RunTool(With(global, {"generate", "zorlin_0", "--save"}));
        EXPECT_EQ(generated.status, 0) << generated.err;
        EXPECT_TRUE(Contains(generated.err, "warning: etc/jvd_zorlin_0.opt: ")) << generated.err;
        // A clean validate shows that the new file has neither the wrong family nor the second
        // line.
        EXPECT_EQ(RunTool(With(global, {"validate"})).status, 0) << "saving replaced the file";
    }
}

}  // namespace

namespace {

// What generate warns of, validate warns of too: a saved setting that the
// command, written again, does not keep; it is no problem of the configuration.
TEST(ConfigurationProblems, ValidateWarnsOfSavedSettingsTheCommandDoesNotKeep) {
    TempWorkDir dir;
    // A ROM window with a start address but size 0 can be read, yet it is lost when the settings
    // are written again.
    std::ofstream(dir.etc() / "jvd_zorlin_0.opt")
        << "connect zl zdm -debugdevice cpunr 1 romemStartAdr 0x1000 "
           "romemSize 0\n";
    const ToolRun run = RunTool({"-C", dir.path().string(), "--json", "validate"});
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.Json()["results"][0]["result"], "fine");
    // The whole array is compared, so a second warning would fail the test as well as a missing
    // one.
    EXPECT_EQ(
        run.Json()["warnings"],
        nlohmann::json::array({"zorlin_0: the saved settings do not keep the ROM window (0x00001000 size "
                               "0; writing and reading them again gives not set)"}));
}

}  // namespace

namespace {

// addrmap marks a placed window that the library's check finds on another
// window or on the design, with the library's reason.
TEST(ConfigurationProblems, AddrmapMarksTheWindowsTheCheckNames) {
    TempWorkDir dir(false);
    const Args global = {"-C", dir.path().string(), "--design", kPpcDesign};
    // Both windows are placed on something else, so generate would refuse without --force. The run
    // is asserted because addrmap below reads the file it saves.
    ASSERT_EQ(RunTool(With(global, {"generate", "ppc405_0", "--debug-map", "0x40000000", "--window",
                                    "itag:0x40000000", "--window", "tlb:0x40600000", "--save", "--force"}))
                  .status,
              0);
    const ToolRun json = RunTool(With(global, {"--json", "addrmap", "ppc405_0"}));
    const nlohmann::json document = json.Json();
    std::vector<std::string> marked;
    for (const nlohmann::json& entry : document["entries"]) {
        // Entries of other kinds are passed over, so the list holds just the marked windows, in
        // the order of the document.
        if (entry["kind"] == "window" && entry["conflict"] == true) marked.push_back(entry["name"]);
    }
    // The exact list also shows which side is marked: itag lies on the instruction cache window,
    // and itag gets the mark while the cache window does not.
    EXPECT_EQ(marked, (std::vector<std::string>{"itag", "TLB"})) << json.out;
    const ToolRun text = RunTool(With(global, {"addrmap", "ppc405_0"}));
    // The text form puts the library's reason on the row of the window itself, after the arrow.
    EXPECT_TRUE(
        Contains(text.out, "window TLB                 <-- TLB window 0x40600000-0x4060ffff lies on uart_0"))
        << text.out;
}

}  // namespace
