/*
 * Runs the built tool as a separate program and checks its exit status, both output streams and,
 * with `--json`, the document it prints. Many tests hold a table of cases and a loop that puts the
 * same checks to each row, so a new case is often just a new row. Tests that need files write them
 * into a TempWorkDir first and then run the tool there. In the tables status 2 goes with a command
 * line the tool turns down, and status 1 with a well-formed request that fails.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TempWorkDir.h"
#include "ToolRun.h"

namespace {

// This design has ppc405_0 as cpu 1 and ppc440_0 as cpu 2. The pair below has zorlin_main, which
// offers the hw connection, and zorlin_aux, which does not; the refusal tests rely on that
// difference.
const std::string kPpcDesign = ExampleDesign("ppc405_ppc440.json");
const std::string kPairDesign = ExampleDesign("zorlin_pair_sim.json");

TEST(Tool, ListsTheDefaultDesign) {
    const ToolRun run = RunTool({"list"});
    EXPECT_EQ(run.status, 0) << run.err;
    // The whole output is compared, so column widths and the order of the connections are pinned
    // along with the words.
    EXPECT_EQ(run.out,
              "design built-in zorlin_uart.json\n"
              "NAME      FAMILY  CORE         CPU  CONNECTIONS\n"
              "zorlin_0  zorlin  zorlin       1    sim hw stub serial-uart\n");
    EXPECT_EQ(run.err, "");
}

// Reads the document rather than the table, so column widths play no part. Each processor is
// joined into one line, such as "zorlin_aux zorlin zorlin 2 sim stub serial-uart", which makes a
// missing connection or a changed order show up as a plain difference.
TEST(Tool, ListsTheProcessorsOfEveryExampleDesign) {
    struct Case {
        std::string design;
        std::vector<std::string> rows;  // name family core cpu connections
    };
    const Case cases[] = {
        {"zorlin_uart.json", {"zorlin_0 zorlin zorlin 1 sim hw stub serial-uart"}},
        {"zorlin_pair_sim.json",
         {"zorlin_main zorlin zorlin 1 sim hw stub serial-uart",
          "zorlin_aux zorlin zorlin 2 sim stub serial-uart"}},
        {"ppc405_ppc440.json", {"ppc405_0 ppc ppc405 1 sim hw", "ppc440_0 ppc ppc440 2 sim hw"}},
        {"cortexa9_pair.json", {"cortexa9_0 arm cortexa9 1 hw", "cortexa9_1 arm cortexa9 2 hw"}},
        {"ppc405_high_debug_map.json", {"ppc405_0 ppc ppc405 1 sim hw"}},
    };
    for (const Case& c : cases) {
        const ToolRun run = RunTool({"--json", "--design", ExampleDesign(c.design), "list"});
        // A failed run has no processor list to read, so the test stops here instead of failing
        // again further down.
        ASSERT_EQ(run.status, 0) << c.design << run.err;
        const nlohmann::json doc = run.Json();
        EXPECT_EQ(doc["schemaVersion"], 2);
        std::vector<std::string> rows;
        for (const auto& p : doc["processors"]) {
            std::string row = p["name"].get<std::string>() + " " + p["family"].get<std::string>() + " " +
                              p["core"].get<std::string>() + " " + std::to_string(p["cpuNr"].get<int>());
            for (const auto& word : p["connections"]) row += " " + word.get<std::string>();
            rows.push_back(row);
        }
        // Comparing the vectors checks the number and the order of the processors too.
        EXPECT_EQ(rows, c.rows) << c.design;
        EXPECT_TRUE(doc["notDebuggable"].empty()) << c.design;
    }
}

TEST(Tool, ListsProcessorInstancesThatCannotBeDebugged) {
    // With false the directory starts without etc/, and the run is sent there by -C.
    TempWorkDir dir(false);
    std::ofstream(dir.path() / "d.json")
        << R"({"instances":[{"name":"ppc_lonely","type":"ppc405_kv4","processor":"ppc405"},
                           {"name":"arm_0","type":"cpx_cortexa9","processor":"cortexa9"}]})";
    // Neither instance is named by a debug module in this design. The cortexa9 is listed all the
    // same, while the ppc405 is reported as not debuggable, and the run still succeeds.
    const ToolRun run = RunTool({"-C", dir.path().string(), "--design", "d.json", "list"});
    EXPECT_EQ(run.status, 0) << run.err;
    // arm_0 is the second instance but shows cpu 1. Its column is five characters wide plus a gap
    // of two, so the longer name ppc_lonely, which stands outside the table, does not widen it.
    EXPECT_TRUE(Contains(run.out, "arm_0  arm     cortexa9     1    hw\n")) << run.out;
    EXPECT_TRUE(Contains(run.out,
                         "not debuggable: ppc_lonely (ppc405): Processor Instance ppc_lonely cannot be "
                         "debugged!!\n"))
        << run.out;
}

// Columns line up by the characters a name shows, not by its bytes.
TEST(Tool, ListAlignsNamesOfOtherScripts) {
    TempWorkDir dir(false);
    std::ofstream(dir.path() / "d.json")
        << R"({"instances":[{"name":"arm_ßü","type":"cpx_cortexa9","processor":"cortexa9"},
                           {"name":"arm_0000","type":"cpx_cortexa9","processor":"cortexa9"}]})";
    const ToolRun run = RunTool({"-C", dir.path().string(), "--design", "d.json", "list"});
    EXPECT_EQ(run.status, 0) << run.err;
    // The first name shows six characters but takes eight bytes in UTF-8, as many as arm_0000.
    // Padding by bytes would put two spaces after it; padding by characters puts four, which lines
    // up the families.
    EXPECT_TRUE(Contains(run.out,
                         "NAME      FAMILY  CORE         CPU  CONNECTIONS\n"
                         "arm_\u00df\u00fc    arm     cortexa9     1    hw\n"
                         "arm_0000  arm     cortexa9     2    hw\n"))
        << run.out;
}

TEST(Tool, ExitStatusAndReasonOfEachRefusal) {
    struct Case {
        Args args;
        int status;
        // It need only occur somewhere in standard error. Rows that run from "rykdbg: " to a line
        // break pin a whole line, and with it the absence of a suggestion.
        std::string err;
    };
    // Several rows sit just past a limit: 2147483648 is one above the largest time-out, 4294967296
    // is 2 to the power of 32, and 1.0000005M would be 1000000.5 Hz, not a whole number. The value
    // for --esn is split into two literals because \x takes in all hex digits that follow, and the
    // 1 would become part of the escape.
    const Case cases[] = {
        {{}, 2, "A subcommand is required"},
        {{"frobnicate"}, 2, "rykdbg: unknown subcommand \"frobnicate\"\nRun rykdbg --help"},
        {{"lsit"}, 2, "rykdbg: unknown subcommand \"lsit\"; did you mean list?\n"},
        {{"chain", "pasre", "x"}, 2, "rykdbg: unknown subcommand \"pasre\" of chain; did you mean parse?\n"},
        {{"generate", "zorlin_0", "--frequncy=3"},
         2,
         "rykdbg: unknown option \"--frequncy\"; did you mean --frequency?\nRun rykdbg generate --help"},
        {{"--desing", "d.json", "list"}, 2, "rykdbg: unknown option \"--desing\"; did you mean --design?\n"},
        // The text of chain parse is no stray word.
        {{"--frequency", "3", "chain", "parse", "-cable", "type", "x"},
         2,
         "rykdbg: unknown option \"--frequency\"\n"},
        {{"--design", "", "chain", "parse", "-cable", "type", "x"},
         2,
         "rykdbg: --design: \"\" is not a file name"},
        {{"list", "--names", "extra"}, 2, "rykdbg: The following argument was not expected: extra\n"},
        // An empty name is no way to ask for the defaults.
        {{"--design", "", "validate"}, 2, "rykdbg: --design: \"\" is not a file name"},
        {{"-C", "", "list"}, 2, "rykdbg: -C: \"\" is not a directory name"},
        {{"generate", "zorlin_0", "--cable", "foo"}, 2, "\"foo\" is not a cable type"},
        {{"generate", "zorlin_0", "--frequency", "12x"}, 2, "\"12x\" is not a frequency"},
        {{"generate", "zorlin_0", "--port", "LPT 1"}, 2, "\"LPT 1\" is not one word"},
        {{"-C", "/nonexistent-rykdbg-dir", "list"}, 2, "cannot enter the directory"},
        {{"--design", "/nonexistent/d.json", "list"}, 1, "/nonexistent/d.json: cannot open the design file"},
        {{"show", "nope"},
         1,
         "rykdbg: built-in zorlin_uart.json has no processor nope (debuggable: zorlin_0)\n"},
        {{"show", "zorlin0"},
         1,
         "rykdbg: built-in zorlin_uart.json has no processor zorlin0 (debuggable: zorlin_0); did you mean "
         "zorlin_0?\n"},
        {{"generate", "zorlin_0", "--frequency", "3G"}, 2, "\"3G\" is not a frequency"},
        {{"generate", "zorlin_0", "--frequency", "4294967296"}, 2, "\"4294967296\" is not a frequency"},
        {{"generate", "zorlin_0", "--frequency", "1.0000005M"}, 2, "is not a frequency"},
        {{"generate", "zorlin_0", "--debug-device", "300"},
         2,
         "\"300\" is not a decimal number from -128 to 127"},
        // The writer prints the time-out as a signed number, so a larger one cannot come back.
        {{"generate", "zorlin_0", "--connection", "stub", "--stub", "serial", "--timeout", "2147483648"},
         2,
         "\"2147483648\" is not a decimal number from 0 to 2147483647"},
        {{"generate", "zorlin_0", "--rom", "0x1000:08x"}, 2, "is not a window START:SIZE"},
        {{"generate", "zorlin_0", "--bscan", "USER5"}, 2, "\"USER5\" is not a boundary-scan port"},
        {{"generate", "zorlin_0", "--ipc-port", "host"}, 2, "\"host\" is not an IPC address HOST:PORT"},
        {{"generate", "zorlin_0", "--ipc-port", "h:70000"}, 2, "\"h:70000\" is not an IPC address"},
        {{"generate", "zorlin_0", "--window", "l2:0x10000"}, 2, "\"l2:0x10000\" is not a debug window"},
        {{"generate", "zorlin_0", "--jtag-device", "prom:256:0x1"}, 2, "is not a JTAG device"},
        {{"generate", "zorlin_0", "--jtag-device", "prom:0:0x1"}, 2, "is not a JTAG device"},
        {{"generate", "zorlin_0", "--esn",
          "E\x1b"
          "1"},
         2,
         "is not one word"},
        {{"--design", kPpcDesign, "generate", "ppc405_0", "--stub", "serial"},
         1,
         "UART device not present in system"},
        {{"--design", kPairDesign, "generate", "zorlin_aux", "--connection", "hw"},
         1,
         "connection hw is not supported by zorlin_aux (supported: sim stub serial-uart)"},
        {{"generate", "zorlin_0", "--cable", "svffile"}, 1, "Invalid Cable Type"},
        // The library's reason names the frequency it refused.
        {{"parse", "connect zl zdm -cable type tolvan_parallel3 frequency 625000"}, 1, "625000"},
        {{"parse", "--processor", "zorlin_0", "connect zl zdm -cable type tolvan_parallel3 frequency 625000"},
         1,
         "rykdbg: the library refused the command: "},
        {{"chain", "parse", "-cable type tolvan_stationusb frequency 1000000"}, 1, "1000000"},
        {{"--design", kPpcDesign, "generate", "ppc405_0", "--window", "icache:0x12345"},
         1,
         "Icache Start Address should be aligned at 64k boundry"},
        {{"chain", "generate", "--cable", "svffile"},
         1,
         "cannot write a cable string for the tolvan_svffile cable"},
        {{"addrmap", "zorlin_0"}, 1, "the debug address map does not apply to zorlin_0"},
        {{"addrmap", "ppc405_0"}, 1, "built-in zorlin_uart.json has no processor ppc405_0"},
        {{"--design", kPpcDesign, "addrmap", "ppc405_0", "--base", "0x12345"},
         1,
         "Debug Address Map Start Address should be aligned at 64k boundry"},
    };
    // EXPECT lets the loop go on after a failing row, and Joined in the message tells which row it
    // was.
    for (const Case& c : cases) {
        const ToolRun run = RunTool(c.args);
        EXPECT_EQ(run.status, c.status) << Joined(c.args) << "\n" << run.err;
        EXPECT_TRUE(Contains(run.err, c.err)) << Joined(c.args) << "\n got: " << run.err;
    }
}

// Goes through refusals from different stages: a command read on its own, a chain text, an unknown
// processor, wrong usage and a design that cannot be opened. In the error object `source` tells
// the library from the tool, and `operation` names the library step, so an error of the tool must
// not have one.
TEST(Tool, JsonErrorCarriesTheLibraryCodeTextAndMessages) {
    const ToolRun refused =
        RunTool({"--json", "parse", "connect zl zdm -cable type tolvan_parallel3 frequency 625000"});
    EXPECT_EQ(refused.status, 1);
    const nlohmann::json doc = refused.Json();
    EXPECT_EQ(doc["schemaVersion"], 2);
    EXPECT_EQ(doc["exitStatus"], 1);
    EXPECT_EQ(doc["error"]["source"], "library");
    EXPECT_EQ(doc["error"]["operation"], "GetProcessorInfo");
    // Checked with ASSERT because the next check reads the first message.
    ASSERT_EQ(doc["messages"].size(), 1u);
    EXPECT_EQ(doc["messages"][0],
              "UnSupported Tolvan Parallel3 Cable Frequency - 625000\n Supported Frequencies: 200000");
    // The library's words stay its own; the tool's go to "context".
    EXPECT_FALSE(doc["error"].contains("text"));  // the library issued its text as a message
    EXPECT_EQ(doc["error"]["context"], "the library refused the command");
    EXPECT_EQ(doc["error"]["token"], "625000");
    EXPECT_FALSE(doc["error"]["reason"].get<std::string>().empty());

    // A library text the engine holds is its error text, byte for byte but for the line break it ends in.
    const ToolRun cable =
        RunTool({"--json", "chain", "parse", "-cable type tolvan_stationusb frequency 1000000"});
    // Unlike the Parallel3 refusal above, this one has its text in the error object. The expected
    // string ends without a line break, while the break inside it stays.
    EXPECT_EQ(
        cable.Json()["error"]["text"],
        "UnSupported Tolvan StationUSB Cable Frequency - 1000000\nSupported Frequencies: 750000, 1500000, "
        "3000000, 6000000, 12000000, 24000000");

    // The library's own words stay in the document beside the tool's.
    const ToolRun notFound = RunTool({"--json", "show", "Zorlin_1"});
    EXPECT_EQ(notFound.status, 1);
    const nlohmann::json notFoundError = notFound.Json()["error"];
    EXPECT_EQ(notFoundError["operation"], "SetProcessor");
    EXPECT_EQ(notFoundError["code"], 2);
    EXPECT_EQ(
        notFoundError["text"],
        "Processor Instance Zorlin_1 cannot be Debugged !!, Please check  Processor Connection in your HWF "
        "file");
    EXPECT_EQ(notFoundError["processors"], (std::vector<std::string>{"zorlin_0"}));
    // Zorlin_1 differs from zorlin_0 in its capital and its last digit. The capital alone would be
    // no miss, since names are found in any letter case; the digit makes it a refusal with a
    // suggestion.
    EXPECT_EQ(notFoundError["suggestion"], "zorlin_0");

    // Each message of the library comes once, also where the tool reads the text again for a reason.
    for (const Args& args :
         {Args{"--json", "chain", "parse", "-configdevice bogus"},
          Args{"--json", "parse", "--processor", "zorlin_0", "connect zl zdm -configdevice bogus"}}) {
        const ToolRun run = RunTool(args);
        EXPECT_EQ(run.status, 1) << Joined(args);
        ASSERT_EQ(run.Json()["messages"].size(), 1u) << Joined(args) << "\n" << run.out;
        EXPECT_EQ(run.Json()["messages"][0], "Parameter 'bogus' needs a value.") << Joined(args);
    }

    // Wrong usage is a document too, also where an option lacks its value; it
    // names the subcommand once the command line has reached a whole one.
    const std::pair<Args, std::string> usages[] = {
        {{"--json", "generate", "zorlin_0", "--stub", "carrier-pigeon"}, "generate"},
        {{"--json", "generate", "zorlin_0", "--frequency"}, "generate"},
        {{"--json", "chain", "parse"}, "chain parse"},
        {{"--json", "-C", "/nonexistent-rykdbg-dir", "list"}, "list"},
        {{"--json", "chain"}, ""},
        {{"--json", "--design"}, ""},
    };
    for (const auto& [args, subcommand] : usages) {
        const ToolRun usage = RunTool(args);
        EXPECT_EQ(usage.status, 2) << Joined(args);
        // accept() tests the syntax without throwing, so malformed output fails here with its text
        // instead of ending in an exception from Json().
        ASSERT_TRUE(nlohmann::json::accept(usage.out)) << Joined(args) << "\n" << usage.out << usage.err;
        EXPECT_EQ(usage.Json()["error"]["source"], "tool") << Joined(args);
        EXPECT_FALSE(usage.Json()["error"].contains("operation")) << Joined(args);
        // value() gives the empty string for a missing field, which is what the rows without a
        // subcommand expect.
        EXPECT_EQ(usage.Json().value("subcommand", ""), subcommand) << Joined(args);
    }

    // The command line is well formed here, so the status is 1 rather than 2, and the error names
    // the step that failed.
    const ToolRun badDesign = RunTool({"--json", "--design", "/nonexistent/d.json", "list"});
    EXPECT_EQ(badDesign.status, 1);
    EXPECT_EQ(badDesign.Json()["error"]["operation"], "LoadDesignFile");
}

// The JSON option must count on either side of the version option, although the version request
// needs no subcommand.
TEST(Tool, VersionWithJsonIsOneDocument) {
    for (const Args& args :
         {Args{"--json", "--version"}, Args{"--version", "--json"}, Args{"-V", "--json"}}) {
        const ToolRun run = RunTool(args);
        EXPECT_EQ(run.status, 0) << Joined(args);
        ASSERT_TRUE(nlohmann::json::accept(run.out)) << Joined(args) << "\n" << run.out;
        EXPECT_EQ(run.Json()["schemaVersion"], 2) << Joined(args);
        EXPECT_FALSE(run.Json()["version"].get<std::string>().empty()) << Joined(args);
    }
    // rfind with position 0 can match only at the very start, so this asks whether the output
    // begins with "rykdbg ". Other tests use the same idiom.
    EXPECT_EQ(RunTool({"--version"}).out.rfind("rykdbg ", 0), 0u);
    EXPECT_EQ(RunTool({"-V"}).out, RunTool({"--version"}).out);
}

// A result that cannot be written is a failure, in prose and as a document.
TEST(Tool, OutputThatCannotBeWrittenFails) {
    if (kWindowsTool)
        GTEST_SKIP() << "the run needs /bin/sh and /dev/full, which a Windows program cannot use";
    for (const char* json : {"", "--json"}) {
        // The shell is needed for the redirection: /dev/full refuses each write as a full disk
        // would. After -c the first argument becomes $0, the tool, and the second $1. Leaving $1
        // unquoted matters, since an empty value then vanishes instead of reaching the tool as an
        // empty argument.
        const ProgramRun run = RunProgram("/bin/sh", {"-c", "\"$0\" $1 list > /dev/full", ToolPath(), json});
        EXPECT_EQ(run.status, 1) << json;
        // The reason goes to standard error in both forms, because standard output is the very
        // stream that fails.
        EXPECT_EQ(run.err, "rykdbg: cannot write the output: No space left on device\n") << json;
    }
}

// A processor name longer than a file name may be is refused where a file is
// written, and is simply without an option file where one is read.
TEST(Tool, AProcessorNameTooLongForAFileName) {
    TempWorkDir dir;
    // Common Linux file systems allow 255 bytes in a file name, so etc/jvd_<name>.opt cannot exist
    // for 300 letters.
    const std::string name(300, 'p');
    std::ofstream(dir.path() / "d.json")
        << R"({"instances":[{"name":")" << name << R"(","type":"zorlin","processor":"zorlin"},
                           {"name":"dbg","type":"opb_zdm","connectedProcessors":[")"
        << name << R"("]}]})";
    struct Case {
        Args args;
        int status;
        std::string err;  // a line of it; none at all where empty
    };
    // The first two rows only look for an option file and must stay silent; the third has to
    // create one and so must fail with the system's reason.
    const Case cases[] = {
        {{"validate"}, 0, ""},
        {{"show", name}, 0, ""},
        {{"generate", name, "--save"},
         1,
         "rykdbg: etc/jvd_" + name + ".opt was not written (looking up etc/jvd_" + name +
             ".opt: File name too long): Error Opening File\n"},
    };
    for (const Case& c : cases) {
        // Each row runs once as prose and once as a document. The status must agree, while the
        // wording is compared in the prose run alone.
        for (const bool json : {false, true}) {
            Args args = {"--design", "d.json"};
            if (json) args.push_back("--json");
            args.insert(args.end(), c.args.begin(), c.args.end());
            const ToolRun run = RunTool(args);
            EXPECT_EQ(run.status, c.status) << c.args[0] << json << "\n" << run.err;
            if (json) {
                EXPECT_TRUE(nlohmann::json::accept(run.out)) << c.args[0] << "\n" << run.out;
            } else {
                // Contains is true of any text when the part is empty, so a row without a message
                // needs its own test that nothing was reported.
                EXPECT_TRUE(c.err.empty() ? run.err.empty() : Contains(run.err, c.err))
                    << c.args[0] << run.err;
            }
        }
    }
}

// The steps build on each other: the save creates the option file, `show` reads it back, and then
// the file is overwritten with a command that cannot be read to see how `show` and `generate`
// differ. Moving a step changes what the later ones find.
TEST(Tool, SavedSettingsComeBackInShow) {
    TempWorkDir dir(false);  // --save makes etc/ itself
    const std::string path = dir.path().string();
    const ToolRun saved =
        RunTool({"-C", path, "--json", "generate", "zorlin_0", "--cable", "stationusb", "--frequency",
                 "3000000", "--port", "USB22", "--debug-device", "2", "--save"});
    ASSERT_EQ(saved.status, 0) << saved.out;
    // Serves as the reference for the rest: the same text must be the first line of the option
    // file and come back as `lastCommand`.
    const std::string command = saved.Json()["connectCommand"];
    EXPECT_EQ(saved.Json()["optionFile"]["saved"], true);

    std::ifstream file(dir.etc() / "jvd_zorlin_0.opt");
    std::string line;
    std::getline(file, line);
    EXPECT_EQ(line, command);

    const ToolRun shown = RunTool({"-C", path, "--json", "show", "zorlin_0"});
    ASSERT_EQ(shown.status, 0) << shown.out;
    const nlohmann::json settings = shown.Json()["settings"];
    EXPECT_EQ(settings["cableType"]["value"], "tolvan_stationusb");
    EXPECT_EQ(settings["cableFrequency"]["value"], 3000000);
    EXPECT_EQ(settings["cablePort"]["value"], "USB22");
    EXPECT_EQ(settings["debugDevice"]["value"], 2);
    // A setting without a value says why in `state`: "not applicable" where it has no meaning for
    // this processor or connection, "not set" where it could be given but was not.
    EXPECT_EQ(settings["stubType"]["state"], "not applicable");
    EXPECT_EQ(settings["stubBaudRate"]["state"], "not set");
    EXPECT_EQ(shown.Json()["lastCommand"], command);
    EXPECT_EQ(shown.Json()["optionFile"]["read"], true);

    // A saved command the library refuses is reported, not shown as defaults.
    std::ofstream(dir.etc() / "jvd_zorlin_0.opt") << "qconnect zl zdm\n";
    // The stream above was a temporary, so the file is closed and complete before this run starts.
    // Opening it had emptied the file, so nothing of the saved command is left.
    const ToolRun broken = RunTool({"-C", path, "show", "zorlin_0"});
    EXPECT_EQ(broken.status, 1);
    EXPECT_TRUE(Contains(broken.err, "rykdbg: etc/jvd_zorlin_0.opt: the library refused the saved command"))
        << broken.err;
    // generate starts afresh from the defaults, unless told to be strict.
    const ToolRun fresh = RunTool({"-C", path, "generate", "zorlin_0"});
    EXPECT_EQ(fresh.status, 0);
    // No cable appears, although the first save had one: nothing of the old settings may slip into
    // the fresh start.
    EXPECT_EQ(fresh.out, "connect zl zdm -debugdevice cpunr 1\n");
    EXPECT_TRUE(Contains(fresh.err, "starting from the defaults")) << fresh.err;
    // The same request as above; --strict turns the warning about the saved command into a
    // failure.
    EXPECT_EQ(RunTool({"-C", path, "generate", "zorlin_0", "--strict"}).status, 1);
}

TEST(Tool, NamesAProcessorWhateverItsLetterCase) {
    TempWorkDir dir(false);
    const std::string path = dir.path().string();
    struct Case {
        Args args;
        std::string out;  // a line the run prints
        std::string err;  // and one it reports
    };
    // The order of the rows matters: the first saves the option file that the second finds. Both
    // type the name in another case than the design does, and the path shown keeps the design's
    // spelling.
    const Case cases[] = {
        {{"generate", "Zorlin_0", "--cable", "parallel3", "--save"},
         "connect zl zdm -cable type tolvan_parallel3 port LPT1 frequency 200000 -debugdevice cpunr 1\n",
         "rykdbg: saved etc/jvd_zorlin_0.opt\n"},
        {{"show", "ZORLIN_0"}, "settings from etc/jvd_zorlin_0.opt\n", ""},
        {{"parse", "--processor", "ZORLIN_0", "connect zl zdm -cable type tolvan_parallel3"},
         "processor zorlin_0: zorlin zorlin, cpu 1, connections: sim hw stub serial-uart\n",
         ""},
        {{"--design", kPpcDesign, "addrmap", "PPC405_0"},
         "ppc405_0: debug address map at 0x10000000-0x1005ffff\n",
         ""},
    };
    for (const Case& c : cases) {
        Args args = {"-C", path};
        // -C comes before the row's own arguments, since it belongs to the tool and not to a
        // subcommand.
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ToolRun run = RunTool(args);
        EXPECT_EQ(run.status, 0) << Joined(args) << "\n" << run.err;
        EXPECT_TRUE(Contains(run.out, c.out)) << Joined(args) << "\n got: " << run.out;
        // Compared as a whole, so rows with an empty text demand that nothing is reported.
        EXPECT_EQ(run.err, c.err) << Joined(args);
    }
    // The file is named after the processor in the design, not after the Zorlin_0 that was typed.
    // Otherwise each spelling would get settings of its own.
    EXPECT_TRUE(std::filesystem::exists(dir.etc() / "jvd_zorlin_0.opt"));
}

TEST(Tool, ShowsEverySettingWithItsState) {
    const ToolRun run = RunTool({"--design", kPpcDesign, "show", "ppc405_0"});
    EXPECT_EQ(run.status, 0) << run.err;
    // The lines cover different kinds of state: a plain value, a setting that does not apply, one
    // that is not set, and hardware features made up of several numbers. The stub serial port
    // shows Com1 although the command line gave none. The spaces are part of the check, as they
    // form the columns.
    for (const char* line :
         {"processor ppc405_0: ppc ppc405, cpu 1, connections: sim hw\n", "  connection          hw\n",
          "  stub type           not applicable\n", "  stub serial port    Com1\n",
          "  stub baud rate      not set\n", "  debug address map   not set\n",
          "  ISOCM               0xffffc000, 16384 bytes, DCR base 0x00000100\n",
          "  FPU                 double precision\n"})
        EXPECT_TRUE(Contains(run.out, line)) << line << "\nin:\n" << run.out;
}

TEST(Tool, ParsesACommandForAProcessorOrOnItsOwn) {
    // The port is LPT2 because LPT1 is what the tool fills in by itself for this cable; only a
    // port that differs proves that it was read from the command.
    const std::string command = "connect zl zdm -cable type tolvan_parallel3 port LPT2 frequency 200000";
    const ToolRun forProcessor = RunTool({"--json", "parse", "--processor", "zorlin_0", command});
    ASSERT_EQ(forProcessor.status, 0) << forProcessor.out;
    EXPECT_EQ(forProcessor.Json()["processor"]["name"], "zorlin_0");
    EXPECT_EQ(forProcessor.Json()["settings"]["cablePort"]["value"], "LPT2");

    // Without a design or a processor there is no name to report. The family and the cpu number
    // still come back, taken from the words "ppc" and "cpunr 2" of the command.
    const ToolRun alone = RunTool({"--json", "parse", "connect ppc hw -debugdevice cpunr 2"});
    ASSERT_EQ(alone.status, 0) << alone.out;
    EXPECT_EQ(alone.Json()["processor"]["name"], "");
    EXPECT_EQ(alone.Json()["processor"]["family"], "ppc");
    EXPECT_EQ(alone.Json()["processor"]["cpuNr"], 2);

    // With a design the library matches the command to a listed processor.
    const ToolRun matched =
        RunTool({"--json", "--design", kPpcDesign, "parse", "connect ppc hw -debugdevice cpunr 2"});
    ASSERT_EQ(matched.status, 0) << matched.out;
    // cpunr 2 picks the second processor of the design, so the name can be filled in without
    // --processor.
    EXPECT_EQ(matched.Json()["processor"]["name"], "ppc440_0");

    // A command the library refuses without a reason leaves no empty message line.
    const ToolRun refused = RunTool({"parse", "connect bogus"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "");
    // The reason must be the very first thing on standard error; an empty message line would come
    // before it and break the match.
    EXPECT_EQ(refused.err.rfind("rykdbg: the library refused the command", 0), 0u) << refused.err;
}

TEST(Tool, PlacesAndDrawsTheDebugAddressMap) {
    const ToolRun placed =
        RunTool({"--json", "--design", ExampleDesign("ppc405_high_debug_map.json"), "addrmap", "ppc405_0"});
    ASSERT_EQ(placed.status, 0) << placed.out;
    const nlohmann::json doc = placed.Json();
    EXPECT_EQ(doc["debugAddressMap"]["base"], "0x30000000");
    // Collects each window as its name and its distance from the base, in the order of the
    // document. Entries of other kinds are passed over.
    std::vector<std::string> windows;
    for (const auto& entry : doc["entries"]) {
        if (entry["kind"] == "window")
            windows.push_back(
                entry["name"].get<std::string>() + "@" +
                std::to_string(std::stoul(entry["low"].get<std::string>(), nullptr, 16) - 0x30000000u));
    }
    // Each window takes 65536 bytes, or 0x10000, so the six of them reach from the base up to
    // 0x60000 above it. In the design used elsewhere, that makes the map 0x10000000-0x1005ffff.
    EXPECT_EQ(windows, (std::vector<std::string>{"icache@0", "itag@65536", "dcache@131072", "dtag@196608",
                                                 "DCR@262144", "TLB@327680"}));

    // The base is aligned at 64k, so that check does not stop it. Six windows from 0x405c0000 end
    // just before 0x40620000, and uart_0 at 0x40600000 lies inside them.
    const ToolRun conflict = RunTool({"--design", kPpcDesign, "addrmap", "ppc405_0", "--base", "0x405C0000"});
    EXPECT_EQ(conflict.status, 1);
    // The map is still drawn on standard output, with the conflicting range marked, although the
    // run fails.
    EXPECT_TRUE(Contains(conflict.out,
                         "  0x40600000-0x4060ffff  range  uart_0              <-- conflicts with the "
                         "debug address map\n"))
        << conflict.out;
    EXPECT_TRUE(Contains(conflict.err,
                         "Memory Map(0x405c0000-0x40620000) for accessing PowerPC features conflicts "
                         "with Address Map of Peripheral or Memory in the System"))
        << conflict.err;
}

TEST(Tool, CableAndChainStringsOnTheirOwn) {
    const ToolRun generated = RunTool({"chain", "generate", "--cable", "parallel", "--frequency", "5000000",
                                       "--jtag-device", "prom:8:0xa001093", "--debug-device", "2"});
    EXPECT_EQ(generated.status, 0) << generated.err;
    // The short cable name is written out as tolvan_parallel, and LPT1 is filled in. In
    // prom:8:0xa001093 the parts are the name, the instruction register length and the idcode. The
    // device gets number 1 from its place on the command line. The string itself begins with a
    // space, which belongs to it.
    EXPECT_EQ(
        generated.out,
        " -cable type tolvan_parallel port LPT1 frequency 5000000 -configdevice devicenr 1 partname prom "
        "irlength 8 idcode 0xa001093 -debugdevice deviceNr 2\n");

    const ToolRun parsed =
        RunTool({"--json", "chain", "parse",
                 "-cable type tolvan_parallel3 port LPT1 frequency 200000 -configdevice devicenr 3 "
                 "isfpga 1 partname xc irlength 6 idcode 0x1234"});
    ASSERT_EQ(parsed.status, 0) << parsed.out;
    const nlohmann::json doc = parsed.Json();
    EXPECT_EQ(doc["cable"]["type"], "tolvan_parallel3");
    EXPECT_EQ(doc["cable"]["frequency"], 200000);
    ASSERT_EQ(doc["jtagChain"].size(), 1u);
    EXPECT_EQ(doc["jtagChain"][0]["partName"], "xc");
    EXPECT_EQ(doc["debugDevice"], 3);  // from the FPGA in the chain

    // A string is read back too: one the library refuses is not printed unless forced, and --strict
    // refuses it even then.
    const std::string refusal =
        "the library refuses this cable string when it reads it back: frequency 1000000: the cable "
        "tolvan_stationusb runs only at 750000, 1500000, 3000000, 6000000, 12000000, 24000000";
    // The caret's place is the two columns of indent plus the offset of the token in the string,
    // 52 counting its leading space, which makes 54 spaces. The caret and six tildes cover the
    // seven digits of 1000000.
    const std::string caret =
        "   -cable type tolvan_stationusb port USB21 frequency 1000000\n"
        "                                                      ^~~~~~~\n";
    struct ReadBackCase {
        Args options;
        int status;
        std::string out;
        std::string err;
    };
    // The same string meets three outcomes: refused with a hint at --force, printed with a
    // warning, and refused again where --strict outweighs --force. The last one drops the hint, as
    // forcing was already tried.
    const ReadBackCase readBackCases[] = {
        {{}, 1, "", "rykdbg: " + refusal + "; not generated (--force generates it anyway)\n" + caret},
        {{"--force"},
         0,
         " -cable type tolvan_stationusb port USB21 frequency 1000000\n",
         "rykdbg: warning: " + refusal + "\n" + caret},
        {{"--force", "--strict"}, 1, "", "rykdbg: " + refusal + "\n" + caret},
    };
    // 1M is the 1000000 of the texts above, and the cable's list of frequencies does not contain
    // it.
    const Args refusedAtTheEnd = {"chain", "generate", "--cable", "stationusb", "--frequency", "1M"};
    for (const ReadBackCase& c : readBackCases) {
        Args args = refusedAtTheEnd;
        args.insert(args.end(), c.options.begin(), c.options.end());
        const ToolRun run = RunTool(args);
        EXPECT_EQ(run.status, c.status) << Joined(args);
        EXPECT_EQ(run.out, c.out) << Joined(args);
        EXPECT_EQ(run.err, c.err) << Joined(args);
    }
    // The document of a refused string carries the library's reason as its error; a forced one, as a warning.
    Args json = {"--json"};
    json.insert(json.end(), refusedAtTheEnd.begin(), refusedAtTheEnd.end());
    const ToolRun refused = RunTool(json);
    EXPECT_EQ(refused.status, 1);
    const nlohmann::json error = refused.Json()["error"];
    EXPECT_EQ(error["source"], "library");
    EXPECT_EQ(error["operation"], "CheckCableReadBack");
    EXPECT_EQ(error["token"], "1000000");
    EXPECT_TRUE(Contains(error["reason"].get<std::string>(), "runs only at 750000")) << error;
    EXPECT_EQ(refused.Json()["readBack"]["result"], "refused");
    // Added after the first run has been read, so the two documents come from command lines that
    // differ in this option alone.
    json.push_back("--force");
    const ToolRun forced = RunTool(json);
    EXPECT_EQ(forced.status, 0);
    // The document keeps the leading space of the string but not the line break that the prose
    // output ends in.
    EXPECT_EQ(forced.Json()["cableString"], " -cable type tolvan_stationusb port USB21 frequency 1000000");
    // The warning has the words of the refusal without the prefix that the prose puts before it.
    EXPECT_EQ(forced.Json()["warnings"], nlohmann::json::array({refusal}));
    EXPECT_FALSE(forced.Json().contains("error"));
    // Reading back can also lose a setting without refusing the string: with the serial number
    // given, the port USB22 returns as USB21, the default port of this cable. The loss must be
    // reported.
    const ToolRun port =
        RunTool({"chain", "generate", "--cable", "stationusb", "--esn", "E1", "--port", "USB22"});
    EXPECT_TRUE(Contains(port.err,
                         "the cable string does not keep the cable port (USB22; reading it back gives "
                         "USB21)"))
        << port.err;
}

// A cable string that reads back but cannot work, by the library's check: a
// frequency the cable does not run at before a chain or a debug device (the
// reader tests it only at the end).
TEST(Tool, CableStringTheLibraryFindsCannotWorkIsRefusedUnlessForced) {
    struct Input {
        Args options;
        std::string problem;
    };
    // Both inputs share this text, as they differ only in what follows the frequency, a JTAG
    // device or a debug device.
    const std::string frequency =
        "the cable tolvan_parallel does not run at 1000000 Hz (it runs at 200000, 625000, 2500000, 5000000)";
    const Input inputs[] = {
        {{"--cable", "parallel", "--frequency", "1M", "--jtag-device", "prom:8:0x1"}, frequency},
        {{"--cable", "parallel", "--frequency", "1M", "--debug-device", "1"}, frequency},
    };
    struct Case {
        Args options;
        int status;
        std::string refusal;  // "": none
    };
    // The problem is warned of in all three cases. What changes is the line after it, and --strict
    // takes away the effect of --force here as well.
    const Case cases[] = {
        {{}, 1, "the cable string cannot work (1 problem); not generated (--force generates it anyway)"},
        {{"--force"}, 0, ""},
        {{"--force", "--strict"}, 1, "the cable string cannot work (1 problem)"},
    };
    for (const Input& input : inputs) {
        for (const Case& c : cases) {
            Args args = {"chain", "generate"};
            args.insert(args.end(), input.options.begin(), input.options.end());
            args.insert(args.end(), c.options.begin(), c.options.end());
            const ToolRun run = RunTool(args);
            EXPECT_EQ(run.status, c.status) << Joined(args);
            // The whole of standard error is compared: first the warning, then the refusal, if the
            // case has one, and nothing else.
            EXPECT_EQ(run.err, "rykdbg: warning: " + input.problem + "\n" +
                                   (c.refusal.empty() ? "" : "rykdbg: " + c.refusal + "\n"))
                << Joined(args);
            // The string is printed exactly when the run succeeds; a refused one must not reach a
            // script that reads the output.
            EXPECT_EQ(run.out.empty(), c.status != 0) << Joined(args) << "\n" << run.out;
            // Uses the same arguments once more with the JSON option in front, so both forms are
            // held to one row of the table.
            args.insert(args.begin(), "--json");
            const nlohmann::json doc = RunTool(args).Json();
            EXPECT_EQ(doc["exitStatus"], c.status) << Joined(args);
            // The warning is the same whether the string was refused or forced, so a reader must
            // look at `error` or the status to tell the two apart.
            EXPECT_EQ(doc["warnings"], nlohmann::json::array({input.problem})) << Joined(args);
            if (c.refusal.empty()) {
                EXPECT_FALSE(doc.contains("error")) << Joined(args);
            } else {
                EXPECT_EQ(doc["error"]["text"], c.refusal) << Joined(args);
            }
        }
    }
}

TEST(Tool, CableCatalogueIsOneJsonDocument) {
    const ToolRun run = RunTool({"--json", "cables"});
    ASSERT_EQ(run.status, 0);
    const nlohmann::json doc = run.Json();  // the library's own plug-in line must not leak into it
    // The cables are read by position below, so their number and their order are both part of what
    // is checked.
    ASSERT_EQ(doc["cables"].size(), 6u);
    const nlohmann::json usb = doc["cables"][3];
    EXPECT_EQ(usb["name"], "tolvan_stationusb");
    EXPECT_EQ(usb["defaultPort"], "USB21");
    EXPECT_EQ(usb["defaultSpeed"], 6000000);
    EXPECT_EQ(usb["supportedSpeeds"],
              (std::vector<unsigned>{750000, 1500000, 3000000, 6000000, 12000000, 24000000}));
    // One cable can be asked for under more than one keyword.
    EXPECT_EQ(doc["cables"][2]["keywords"],
              (std::vector<std::string>{"tolvan_parallel", "tolvan_parallel4"}));
    // Tests the type but not the number, so a change in the count does not break the test.
    EXPECT_TRUE(doc["pluginCount"].is_number_integer());
}

TEST(Tool, BadDesignFileIsRefusedWithItsPlace) {
    TempWorkDir dir(false);
    std::ofstream(dir.path() / "bad.json") << "{\n  \"instances\": [\n    { \"name\": \"a\", }\n  ]\n}\n";
    const ToolRun run = RunTool({"-C", dir.path().string(), "--design", "bad.json", "list"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(Contains(run.err, "rykdbg: bad.json:3:20: malformed JSON: ")) << run.err;
}

}  // namespace

namespace {

// No byte a terminal acts on: control characters other than the line break.
// Bytes that steer a terminal, or reorder or hide what it shows: C0 controls
// but the line break, DEL, C1 controls, bidi controls and zero-width characters.
bool HasControlBytes(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Plain char may be signed, and then the bytes of a letter such as ß would be negative and
        // count as below 0x20.
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        if ((byte < 0x20 && byte != '\n') || byte == 0x7F) return true;
        // Zero stands for the end of the text, so a 0xC2 in last place does not match below.
        const unsigned char next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        // UTF-8 writes U+0080 to U+009F as 0xC2 and a byte from 0x80 to 0x9F. The byte 0xC2 alone
        // proves nothing, as it also begins printable characters such as U+00B5.
        if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) return true;
    }
    // These take two or three bytes each and are looked for as whole sequences; UTF-8 rules out a
    // match that starts in the middle of another character.
    for (const char* hiding :
         {"\u061c", "\u202a", "\u202b", "\u202c", "\u202d", "\u202e", "\u2066", "\u2067", "\u2068", "\u2069",
          "\u200b", "\u200c", "\u200d", "\u200e", "\u200f", "\u2060", "\ufeff"}) {
        if (text.find(hiding) != std::string::npos) return true;
    }
    return false;
}

TEST(Tool, EscapesControlCharactersFromFilesDesignsAndTheCommandLine) {
    TempWorkDir dir;
    const std::string path = dir.path().string();
    // An escape sequence by which a terminal changes its window title. It stands here for text in
    // a saved command that would act on the terminal if it were printed as it is.
    const std::string retitle = "\x1b]0;pwned\x07";
    std::ofstream(dir.etc() / "jvd_zorlin_0.opt")
        << "connect zl zdm -cable type tolvan_parallel3 port " << retitle << " frequency 200000\n";
    std::ofstream(dir.path() / "d.json")
        << R"({"instances":[{"name":"zl\u001b[31m","type":"zorlin","processor":"zorlin"},
                                                            {"name":"dbg","type":"opb_zdm","connectedProcessors":["zl\u001b[31m"]}]})";
    std::ofstream(dir.path() / "bidi.json")
        << R"({"instances":[{"name":"zl_\u202efdp.exe\u200b","type":"zorlin","processor":"zorlin"},
                           {"name":"dbg","type":"opb_zdm","connectedProcessors":["zl_\u202efdp.exe\u200b"]}]})";
    struct Case {
        Args args;
        std::string shown;  // the escaped form, on either stream
    };
    const Case cases[] = {
        {{"-C", path, "show", "zorlin_0"}, "  cable port          \\x1b]0;pwned\\x07\n"},
        {{"-C", path, "--design", "d.json", "list"}, "zl\\x1b[31m"},
        {{"show", "bad\x1b[2Jname"}, "has no processor bad\\x1b[2Jname"},
        // Wrong usage: the word the parser did not expect, and a value a check refused.
        {{"list",
          "--nam\x07"
          "es"},
         "unknown option \"--nam\\x07es\"; did you mean --names?"},
        {{"generate", "zorlin_0", "--port", "LPT\x07"}, "\"LPT\\x07\" is not one word"},
        {{"parse", "connect zl zdm -fast\x1b[2J"}, "rykdbg: the library refused the command"},
        {{"parse",
          "connect zl zdm -cable type tolvan_parallel3 port \xc2\x9b"
          "31m"},
         "port \\u{9b}31m"},
        {{"parse",
          "connect zl zdm -cable type tolvan_parallel3 port ab\xd8\x9c"
          "12"},
         "port ab\\u{61c}12"},
        {{"-C", path, "--design", "bidi.json", "list"}, "zl_\\u{202e}fdp.exe\\u{200b}"},
        {{"-C", path, "--design", "bidi.json", "show", "zl_\u202efdp.exe\u200b"},
         "zl_\\u{202e}fdp.exe\\u{200b}"},
        {{"-C", path, "--design", "bidi.json", "validate"}, "zl_\\u{202e}fdp.exe\\u{200b}"},
    };
    for (const Case& c : cases) {
        const ToolRun run = RunTool(c.args);
        EXPECT_FALSE(HasControlBytes(run.out)) << Joined(c.args) << "\n" << run.out;
        EXPECT_FALSE(HasControlBytes(run.err)) << Joined(c.args) << "\n" << run.err;
        // Listings go to standard output and refusals to standard error, so the two are joined
        // before the search.
        EXPECT_TRUE(Contains(run.out + run.err, c.shown)) << Joined(c.args) << "\n" << run.out << run.err;

        // The document is tested only for raw control characters. The prose form of the escape is
        // not expected in it.
        Args json = c.args;
        json.insert(json.begin(), "--json");
        const ToolRun document = RunTool(json);
        EXPECT_FALSE(HasControlBytes(document.out)) << Joined(c.args) << "\n" << document.out;
    }
}

// Where the library's reader records its stop, a refusal shows the text read
// with a caret under the token and the reason; the document carries them.
TEST(Tool, ShowsWhereTheReaderStoppedWithACaret) {
    TempWorkDir dir;
    const std::string path = dir.path().string();
    std::ofstream(dir.etc() / "jvd_zorlin_0.opt") << "connect zl zdm -comm usb\n";
    // The broken option file above would get in the way of `generate`, so that case runs in a
    // directory of its own.
    const std::string clean = (dir.path() / "clean").string();  // no option file
    std::filesystem::create_directory(clean);
    struct Case {
        Args args;
        std::string context;
        std::string input;
        // Counts bytes from zero in `input`. In "connect zl zdm -comm usb" the words before the
        // token take 8, 3, 4 and 6 bytes with their spaces, which gives 21.
        unsigned position;
        std::string token;
        // Differs from the token's size once a character is escaped: "-fast" with an escape
        // character is 6 bytes long but shows as 9 columns, 5 for the word and 4 for \x1b.
        std::size_t columns;  // that the token takes when shown
    };
    const Case cases[] = {
        {{"-C", path, "show", "zorlin_0"},
         "etc/jvd_zorlin_0.opt: the library refused the saved command",
         "connect zl zdm -comm usb",
         21,
         "usb",
         3},
        {{"parse", "--processor", "zorlin_0", "connect zl zdm -fast\x1b"},
         "the library refused the command",
         "connect zl zdm -fast\x1b",
         15,
         "-fast\x1b",
         9},  // shown as "-fast\x1b"
        {{"parse", "connect zl zdm -quiet yes"},
         "the library refused the command",
         "connect zl zdm -quiet yes",
         22,
         "yes",
         3},
        {{"-C", clean, "generate", "zorlin_0", "--cable", "plugin", "--module", "drv", "--module-arg=-quiet",
          "--force", "--strict"},
         "the library refuses this command when it reads it back",
         "connect zl zdm -cable type tolvan_plugin modulename drv modulearg -quiet -debugdevice cpunr 1",
         66,
         "-quiet",
         6},
        {{"chain", "parse", "-cable type tolvan_bogus"},
         "the library refused the cable string",
         "-cable type tolvan_bogus",
         12,
         "tolvan_bogus",
         12},
    };
    for (const Case& c : cases) {
        Args json = c.args;
        json.insert(json.begin(), "--json");
        const ToolRun document = RunTool(json);
        EXPECT_EQ(document.status, 1) << Joined(c.args);
        const nlohmann::json error = document.Json()["error"];
        // A refusal need not have a position, so this stops the test before the fields that go
        // with it are read.
        ASSERT_TRUE(error.contains("position")) << Joined(c.args) << "\n" << document.out;
        EXPECT_EQ(error["context"], c.context) << Joined(c.args);
        EXPECT_EQ(error["input"], c.input) << Joined(c.args);
        EXPECT_EQ(error["position"], c.position) << Joined(c.args);
        // The length is that of the raw token in bytes, not of its escaped form.
        EXPECT_EQ(error["length"], c.token.size()) << Joined(c.args);
        EXPECT_EQ(error["token"], c.token) << Joined(c.args);
        // The table does not fix the reason. It is taken from the document and then demanded of
        // the prose run, so the two must agree whatever the wording.
        const std::string reason = error["reason"];
        EXPECT_FALSE(reason.empty()) << Joined(c.args);

        const ToolRun text = RunTool(c.args);
        EXPECT_TRUE(Contains(text.err, "rykdbg: " + c.context + ": " + reason + "\n  ")) << text.err;
        // Two columns of indent, one space for each byte before the token, then a mark as wide as
        // the token is shown. Bytes can stand for columns because in these cases the text before
        // the token is plain ASCII without escapes. For "usb" the mark is ^~~ after 23 spaces.
        const std::string caret = "  " + std::string(c.position, ' ') + "^" + std::string(c.columns - 1, '~');
        // The line breaks on both sides make the match a whole line, so a mark that is too long or
        // starts too far right fails.
        EXPECT_TRUE(Contains(text.err, "\n" + caret + "\n")) << Joined(c.args) << "\n" << text.err;
    }
}

}  // namespace
