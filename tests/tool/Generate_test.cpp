/*
 * Runs the command-line tool as a user would and checks what its generate command prints, saves
 * and refuses. The tests build an argument list, pass it to RunTool and look at the exit status,
 * at standard output for the command, at standard error for notes and warnings, or at the JSON
 * document that replaces both. State passes from one run to the next through the option file
 * etc/jvd_<processor>.opt below the directory given with -C, so the order of runs on the same
 * directory matters. Two ideas recur: a generated command is read back and compared with its
 * settings, and --force and --strict move the line between a warning and a refusal.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TempWorkDir.h"
#include "ToolRun.h"

namespace {

// Example designs for processors that the tool does not know without a design. The runs for
// zorlin_0 give no --design at all.
const std::string kPpcDesign = ExampleDesign("ppc405_ppc440.json");
const std::string kPairDesign = ExampleDesign("zorlin_pair_sim.json");
const std::string kArmDesign = ExampleDesign("cortexa9_pair.json");

// Takes args by value, so a list such as global can be extended again and again without being
// changed. The order of the parts counts: the global options come before the command, and the
// options of the command after it.
Args With(Args args, const Args& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// Reads through the stream buffer, so spaces and line ends are kept and the comparison is exact. A
// file that cannot be opened gives an empty text, not an error.
std::string FileText(const std::filesystem::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every form of command the writer has, produced through options: each reads
// back to the settings it came from, is saved as printed, and validates.
TEST(Generate, EveryCommandFormIsReachableAndReadsBack) {
    struct Case {
        Args args;  // after the global options
        std::string command;
    };
    // Numbers are accepted in several forms and written in one: the idcode 167837843 comes out as
    // 0xa010093. A cable without port or frequency gets its defaults, LPT1 and 200000 for
    // parallel3. With --debug-map 0x70000000 the windows follow at steps of 0x10000, and --window
    // moves the tlb alone to 0x71000000. An IPC port without a host, ":7000", becomes
    // localhost:7000. The expected text is exact, including the double space after isocmSize
    // 16384.
    const Case cases[] = {
        {{"generate", "zorlin_0", "--cable", "parallel3"},
         "connect zl zdm -cable type tolvan_parallel3 port LPT1 frequency 200000 -debugdevice cpunr 1"},
        {{"generate", "zorlin_0", "--cable", "tolvan_parallel", "--frequency", "625k", "--port", "LPT2",
          "--jtag-device", "prom:8:0xa001093", "--jtag-device", "fpga:6:167837843", "--debug-device", "2",
          "--bscan", "USER1", "--cpu-jtag"},
         "connect zl zdm -cable type tolvan_parallel port LPT2 frequency 625000 -bscan USER1 -configdevice "
         "jtagpin "
         "cpujtag -configdevice devicenr 1 partname prom irlength 8 idcode 0xa001093 -configdevice devicenr "
         "2 "
         "partname fpga irlength 6 idcode 0xa010093 -debugdevice deviceNr 2 cpunr 1"},
        {{"generate", "zorlin_0", "--cable", "stationusb", "--esn", "E1234", "--frequency", "12M", "--rom",
          "0xffff0000:4096"},
         "connect zl zdm -cable type tolvan_stationusb esn E1234 frequency 12000000 -debugdevice cpunr 1 "
         "romemStartAdr 0xffff0000 romemSize 4096"},
        {{"generate", "zorlin_0", "--cable", "plugin", "--module", "drv", "--module-arg", "a=1",
          "--module-arg", "mode=fast"},
         "connect zl zdm -cable type tolvan_plugin modulename drv modulearg a=1 modulearg mode=fast "
         "-debugdevice "
         "cpunr 1"},
        {{"generate", "zorlin_0", "--connection", "stub", "--stub", "serial", "--stub-port", "/dev/ttyS1",
          "--baud", "115200", "--timeout", "500"},
         "connect zl stub -comm serial -port /dev/ttyS1 -baud 115200 -timeout 500"},
        {{"generate", "zorlin_0", "--connection", "stub", "--cable", "parallel3", "--debug-device", "3"},
         "connect zl stub -comm jtag -cable type tolvan_parallel3 port LPT1 frequency 200000 -debugdevice "
         "deviceNr 3"},
        {{"generate", "zorlin_0", "--connection", "sim"}, "connect zl sim"},
        {{"--design", kPpcDesign, "generate", "ppc405_0", "--cable", "stationusb", "--frequency", "6MHz",
          "--cpu-jtag", "--bscan", "USER1", "--debug-map", "0x70000000", "--window", "tlb:0x71000000"},
         "connect ppc hw -cable type tolvan_stationusb port USB21 frequency 6000000 -bscan USER1 "
         "-configdevice "
         "jtagpin cpujtag -debugdevice cpunr 1 isocmStartAdr 0xffffc000 isocmSize 16384  isocmDcrStartAdr "
         "0x100 "
         "icacheStartAdr 0x70000000 itagStartAdr 0x70010000 dcacheStartAdr 0x70020000 dtagStartAdr "
         "0x70030000 "
         "tlbStartAdr 0x71000000 dcrStartAdr 0x70040000 fpuType dp"},
        {{"--design", kPpcDesign, "generate", "ppc405_0", "--connection", "sim", "--icf", "board.icf"},
         "connect ppc sim -icf board.icf"},
        {{"--design", kPpcDesign, "generate", "ppc440_0", "--connection", "sim", "--ipc-port",
          "simhost:7000"},
         "connect ppc sim -ipcport simhost:7000"},
        {{"--design", kPpcDesign, "generate", "ppc440_0", "--connection", "sim", "--ipc-port", ":7000"},
         "connect ppc sim -ipcport localhost:7000"},
        {{"--design", kArmDesign, "generate", "cortexa9_1", "--cable", "parallel3"},
         "connect arm hw -cable type tolvan_parallel3 port LPT1 frequency 200000 -debugdevice cpunr 2"},
    };
    for (const Case& c : cases) {
        // A new directory for each row, so no row starts from settings saved by the one before.
        // The tests that pass false let the tool write the first option file; those without the
        // argument put something into etc() themselves.
        TempWorkDir dir(false);
        const Args global = {"-C", dir.path().string()};
        // The arguments of a row may start with --design, a global option, so they go after
        // --json, and --save goes last, where it belongs to generate.
        const ToolRun run = RunTool(With(With(global, {"--json"}), With(c.args, {"--save"})));
        // Ends the whole test, not just this row, because the lines below need the JSON of a
        // successful run.
        ASSERT_EQ(run.status, 0) << Joined(c.args) << "\n" << run.out;
        const nlohmann::json doc = run.Json();
        EXPECT_EQ(doc["connectCommand"], c.command) << Joined(c.args);
        EXPECT_EQ(doc["readBack"]["result"], "same") << Joined(c.args) << "\n" << doc["readBack"].dump();
        EXPECT_TRUE(doc["warnings"].empty()) << Joined(c.args) << "\n" << doc["warnings"].dump();
        EXPECT_EQ(doc["optionFile"]["saved"], true);

        // The processor follows the word generate. With a design in front the list is --design,
        // path, generate, processor, which makes it index 3; without one it is index 1.
        const std::string processor = c.args[c.args[0] == "--design" ? 3 : 1];
        EXPECT_EQ(FileText(dir.etc() / ("jvd_" + processor + ".opt")), c.command + "\n") << Joined(c.args);
        // The later runs need the design again to know the processor, but get none of the other
        // options of the row.
        const Args design = c.args[0] == "--design" ? Args{"--design", c.args[1]} : Args{};
        const ToolRun validated = RunTool(With(With(global, design), {"validate", processor}));
        EXPECT_EQ(validated.status, 0) << Joined(c.args) << "\n" << validated.out << validated.err;
        // No setting is given here, so whatever appears in the command can come only from the
        // saved file and the defaults. The same text again shows that saving lost nothing.
        const ToolRun again = RunTool(With(With(global, design), {"generate", processor}));
        EXPECT_EQ(again.out, c.command + "\n")
            << "the saved settings give the command again:" << Joined(c.args);
    }
}

// The options are well formed, and it is the processor that lacks the connection. The refusal
// leaves standard output empty, so a script cannot mistake the message for a command, and it lists
// what the processor does support.
TEST(Generate, NoProcessorOffersTheVirtualPlatform) {
    const ToolRun run =
        RunTool({"generate", "zorlin_0", "--connection", "vp", "--vp-config", "cycle_approximate"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(
        Contains(run.err, "connection vp is not supported by zorlin_0 (supported: sim hw stub serial-uart)"))
        << run.err;
}

// A command that the library would refuse to read is not generated or saved unless forced.
TEST(Generate, SavesOnlyWhatTheLibraryReadsBack) {
    const Args cases[] = {
        // The reader refuses "deviceNr -3"; the check names the debug device.
        {"generate", "zorlin_0", "--debug-device", "-3"},
    };
    for (const Args& args : cases) {
        TempWorkDir dir(false);
        const Args global = {"-C", dir.path().string()};
        const ToolRun refused = RunTool(With(global, With(args, {"--save"})));
        EXPECT_EQ(refused.status, 1) << Joined(args);
        EXPECT_EQ(refused.out, "") << Joined(args);
        EXPECT_TRUE(Contains(refused.err, "cannot work")) << refused.err;
        // Checked before anything is forced, so a file here could come only from the refused save.
        EXPECT_FALSE(std::filesystem::exists(dir.etc() / "jvd_zorlin_0.opt")) << Joined(args);

        const ToolRun json = RunTool(With(With(global, {"--json"}), With(args, {"--save"})));
        // The two fields answer different questions: source says that the tool decided to stop,
        // and the result of the read-back says that the library had refused the command.
        EXPECT_EQ(json.Json()["error"]["source"], "tool");
        EXPECT_EQ(json.Json()["readBack"]["result"], "refused");

        const ToolRun refusedToShow = RunTool(With(global, args));  // without --save: not shown either
        EXPECT_EQ(refusedToShow.status, 1) << Joined(args);
        EXPECT_TRUE(Contains(refusedToShow.err, "; not generated (--force generates it anyway)\n"))
            << refusedToShow.err;
        EXPECT_EQ(refusedToShow.out, "");
        // Without --save, --force lets the command be shown. The objection stays on standard error
        // as a warning, and the status is 0.
        const ToolRun shown = RunTool(With(global, With(args, {"--force"})));  // shown, with a warning
        EXPECT_EQ(shown.status, 0) << Joined(args);
        EXPECT_TRUE(Contains(shown.err, "warning: the library refuses this command when it reads it back"));
        EXPECT_FALSE(shown.out.empty());

        const ToolRun forced = RunTool(With(global, With(args, {"--save", "--force"})));
        EXPECT_EQ(forced.status, 0) << Joined(args);
        EXPECT_TRUE(Contains(forced.err, "; saved anyway (--force)")) << forced.err;
        // What is saved is what was printed, with the line end that closes it.
        EXPECT_EQ(FileText(dir.etc() / "jvd_zorlin_0.opt"), forced.out);
        // The run names no processor, so it takes in the file just saved. Forcing changes what the
        // tool is willing to write, not what the library is able to read.
        EXPECT_EQ(RunTool(With(global, {"validate"})).status, 1) << "what was forced is refused when read";
    }
}

// A save that fails at the file says which step failed and why, besides the
// library's own text.
TEST(Generate, AFailedSaveNamesTheStepAndTheSystemsReason) {
    TempWorkDir dir;
    // A directory under the name of the option file makes the last step of the save fail: the new
    // file is written under another name and then renamed, and a file cannot be renamed over a
    // directory. This works for any user, unlike a test that takes away write permission.
    std::filesystem::create_directory(dir.etc() / "jvd_zorlin_0.opt");
    const Args args = {"-C", dir.path().string(), "generate", "zorlin_0", "--save", "--force"};
    // Names the file relative to the directory given with -C, although that was passed as a full
    // path. The text after the colon is the reason given by the system for the failed rename.
    const std::string context =
        "etc/jvd_zorlin_0.opt was not written (renaming the new file to etc/jvd_zorlin_0.opt: Is a "
        "directory)";
    const ToolRun run = RunTool(args);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(Contains(run.err, "rykdbg: " + context + ": Error Opening File\n")) << run.err;
    const ToolRun json = RunTool(With({"--json"}, args));
    // In JSON the step with its reason and the text of the library are separate fields; on
    // standard error they are joined by a colon.
    EXPECT_EQ(json.Json()["error"]["context"], context);
    EXPECT_EQ(json.Json()["error"]["text"], "Error Opening File");
    // The failed save has not removed or replaced what stood in the way.
    EXPECT_TRUE(std::filesystem::is_directory(dir.etc() / "jvd_zorlin_0.opt"));
}

// A processor that cannot use the default hw connection gets one it supports. That is a note and
// not a warning, and the status stays 0.
TEST(Generate, AProcessorFallsBackToAConnectionItSupports) {
    TempWorkDir dir(false);
    const Args global = {"-C", dir.path().string(), "--design", kPairDesign};
    const ToolRun run = RunTool(With(global, {"generate", "zorlin_aux", "--save"}));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "connect zl sim\n");
    EXPECT_TRUE(Contains(run.err, "rykdbg: zorlin_aux does not support the hw connection; using sim\n"))
        << run.err;
    EXPECT_EQ(RunTool(With(global, {"validate", "zorlin_aux"})).status, 0);

    // The connection now comes from the saved file, so nothing is replaced and there is nothing to
    // note.
    const ToolRun json = RunTool(With(global, {"--json", "generate", "zorlin_aux"}));
    EXPECT_EQ(json.Json()["notes"], (std::vector<std::string>{}));  // the saved file says sim now
    // Has no -C, so it does not see the file saved above, and the note is back. This shows that it
    // was the saved file that silenced it.
    const ToolRun fresh = RunTool({"--json", "--design", kPairDesign, "generate", "zorlin_aux"}, "/");
    EXPECT_EQ(fresh.Json()["notes"],
              (std::vector<std::string>{"zorlin_aux does not support the hw connection; using sim"}));
}

// Forms that the library reads back, but to other settings: each is named
// with the option that set it; --strict refuses them.
TEST(Generate, NamesEverySettingThatDoesNotComeBack) {
    struct Case {
        Args args;
        std::string warning;
    };
    // In these rows one setting leaves no room for another in the command. An esn is written in
    // place of the port, so USB22 is lost and the default USB21 comes back; an icf file displaces
    // the IPC host in the same way. The stub port and --cpu-jtag belong to other connections than
    // the one in use, and a ROM window of size 0 counts as not set.
    const Case cases[] = {
        {{"generate", "zorlin_0", "--cable", "stationusb", "--esn", "E1", "--port", "USB22"},
         "--port: the command does not keep the cable port (USB22; reading it back gives USB21)"},
        {{"generate", "zorlin_0", "--stub-port", "Com2"},
         "--stub-port: the command does not keep the stub serial port (Com2; reading it back gives Com1)"},
        {{"generate", "zorlin_0", "--rom", "0x1000:0"},
         "--rom: the command does not keep the ROM window (0x00001000 size 0; reading it back gives not "
         "set)"},
        {{"--design", kPpcDesign, "generate", "ppc405_0", "--connection", "sim", "--icf", "a.icf",
          "--ipc-port", "h:1"},
         "--ipc-port: the command does not keep the IPC host (h; reading it back gives empty)"},
        {{"generate", "zorlin_0", "--connection", "sim", "--cpu-jtag"},
         "--cpu-jtag: the command does not keep the CPU JTAG (on; reading it back gives off)"},
    };
    for (const Case& c : cases) {
        // Without --strict the command is still printed with status 0, and the loss is a warning.
        const ToolRun warned = RunTool(c.args);
        EXPECT_EQ(warned.status, 0) << Joined(c.args) << "\n" << warned.err;
        EXPECT_FALSE(warned.out.empty()) << Joined(c.args);
        EXPECT_TRUE(Contains(warned.err, "rykdbg: warning: " + c.warning + "\n")) << Joined(c.args) << "\n"
                                                                                  << warned.err;

        // With --strict the same sentence becomes the text of the error, without the "warning: "
        // before it.
        const ToolRun strict = RunTool(With({"--json"}, With(c.args, {"--strict"})));
        EXPECT_EQ(strict.status, 1) << Joined(c.args);
        // Refusing what the library reads back is the tool's choice.
        const nlohmann::json error = strict.Json()["error"];
        EXPECT_EQ(error["source"], "tool");
        EXPECT_EQ(error["text"], c.warning) << Joined(c.args);
        // The library did accept the command, so the result is "different" here, not "refused" as
        // for a command it cannot read.
        EXPECT_EQ(strict.Json()["readBack"]["result"], "different");
        EXPECT_EQ(RunTool(With(c.args, {"--strict"})).out, "") << Joined(c.args);
    }
}

// The reader tests a frequency only when the cable clause ends the command;
// the library's check names one the cable does not run at anyway.
// A frequency the cable does not run at is a problem of the configuration;
// forced, the read-back still names it.
TEST(Generate, WarnsOfAFrequencyTheCableDoesNotRunAt) {
    // 1M is 1000000, which lies between the supported 750000 and 1500000. The debug device adds a
    // clause after the cable, and that keeps the reader from testing the frequency, so the refusal
    // has to come from another check.
    const Args unforced = {"generate",    "zorlin_0", "--cable",        "stationusb",
                           "--frequency", "1M",       "--debug-device", "2"};
    const ToolRun refused = RunTool(unforced);
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(Contains(refused.err,
                         "rykdbg: warning: --frequency: the cable tolvan_stationusb does not run at "
                         "1000000 Hz (it runs at 750000, 1500000"))
        << refused.err;
    // With --force the run gets past the check of the configuration and reaches the read-back,
    // whose own warning about the frequency is expected below.
    const Args args = With(unforced, {"--force"});
    const std::string warning =
        "--frequency: frequency 1000000: the cable tolvan_stationusb runs only at 750000, 1500000, 3000000, "
        "6000000, 12000000, 24000000; the reader does not test it here, as another clause follows the cable";
    const ToolRun warned = RunTool(args);
    EXPECT_EQ(warned.status, 0);
    EXPECT_TRUE(Contains(warned.err, "rykdbg: warning: " + warning + "\n")) << warned.err;

    // The arguments still contain --force, so this also shows that --strict wins when both are
    // given.
    const ToolRun strict = RunTool(With({"--json"}, With(args, {"--strict"})));
    EXPECT_EQ(strict.status, 1);
    EXPECT_EQ(strict.Json()["error"]["source"], "tool");
    EXPECT_EQ(strict.Json()["error"]["text"], warning);
    // The number itself survives the read-back unchanged, so the settings are the same. That the
    // cable does not run at it is reported in a field of its own.
    EXPECT_EQ(strict.Json()["readBack"]["result"], "same");
    EXPECT_EQ(
        strict.Json()["readBack"]["unsupportedFrequency"],
        "frequency 1000000: the cable tolvan_stationusb runs only at 750000, 1500000, 3000000, 6000000, "
        "12000000, 24000000");

    // The control run: the same cable and the same following clause, but the default frequency,
    // must not bring the warning.
    const ToolRun supported =
        RunTool({"generate", "zorlin_0", "--cable", "stationusb", "--debug-device", "2"});
    EXPECT_FALSE(Contains(supported.err, "runs only at")) << supported.err;
}

// Leaving a saved serial stub for the hardware connection makes the cable
// apply again (the stub type goes back to JTAG), as in the dialog.
TEST(Generate, TheHardwareConnectionAfterASerialStubTakesTheCable) {
    TempWorkDir dir;
    const Args global = {"-C", dir.path().string(), "--json"};
    // The stream is a temporary that is destroyed at the end of the statement, so the file is
    // flushed and closed before the tool reads it.
    std::ofstream(dir.etc() / "jvd_zorlin_0.opt")
        << "connect zl stub -comm serial -port Com1 -baud 0 -timeout 20000\n";
    // Changes just the connection and the cable; the type of the stub comes from the saved file.
    // If it stayed serial, the cable given here would not apply and would be missing from the
    // command.
    const ToolRun run =
        RunTool(With(global, {"generate", "zorlin_0", "--connection", "hw", "--cable", "parallel3"}));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.Json()["connectCommand"],
              "connect zl zdm -cable type tolvan_parallel3 port LPT1 frequency 200000 -debugdevice cpunr 1");
    EXPECT_EQ(run.Json()["warnings"], nlohmann::json::array());
    EXPECT_EQ(run.Json()["readBack"]["result"], "same");
}

TEST(Generate, WarnsOfAnOptionThatDoesNotApply) {
    // Combines several options that mean nothing to a simulator. They must not change the command
    // or the status, and each gets a warning that names the option, the connection and the setting
    // concerned.
    const ToolRun sim = RunTool({"generate", "zorlin_0", "--connection", "sim", "--cable", "parallel3",
                                 "--frequency", "200k", "--debug-map", "default", "--jtag-device-bsdl",
                                 RYKDBG_SOURCE_DIR "/examples/bsdl/kv_prom.bsd", "--force"});
    EXPECT_EQ(sim.status, 0) << sim.err;
    EXPECT_EQ(sim.out, "connect zl sim\n");
    // The line end belongs to the text that is searched for, so a warning with something added
    // after it does not match.
    for (const char* warning :
         {"--cable does not apply with the sim connection (cable type: not applicable)",
          "--frequency does not apply with the sim connection (cable frequency: not applicable)",
          "--debug-map does not apply with the sim connection (debug address map: not applicable)",
          "--jtag-device-bsdl does not apply with the sim connection (JTAG chain: not applicable)",
          "--force does nothing without --save"})
        EXPECT_TRUE(Contains(sim.err, std::string("rykdbg: warning: ") + warning + "\n")) << sim.err;

    // A module for a cable that is no plug-in cable is a warning, not a refusal.
    const ToolRun module = RunTool({"generate", "zorlin_0", "--cable", "parallel3", "--module", "drv"});
    EXPECT_EQ(module.status, 0) << module.err;
    EXPECT_TRUE(Contains(module.err,
                         "--module does not apply with the hw connection and the tolvan_parallel3 cable "
                         "(plug-in options: not applicable)"))
        << module.err;
}

TEST(Generate, ValuesInTheirWrittenForms) {
    struct Case {
        Args options;
        std::string part;  // of the command
    };
    // The suffixes multiply by 1000 and 1000000, with or without Hz, and a fraction is allowed:
    // 2.5M is 2500000. A leading 0 does not mean octal here, so 010 is 10, whereas the number
    // texts of a design file read it as 8. For the ROM the start is written in hexadecimal and the
    // size in decimal: 4096:0x10 gives 0x1000 and 16, and 010:1 starts at 0xa.
    const Case cases[] = {
        {{"--cable", "parallel", "--frequency", "5000000"}, " frequency 5000000 "},
        {{"--cable", "parallel", "--frequency", "625k"}, " frequency 625000 "},
        {{"--cable", "parallel", "--frequency", "625kHz"}, " frequency 625000 "},
        {{"--cable", "parallel", "--frequency", "2.5M"}, " frequency 2500000 "},
        {{"--cable", "parallel", "--frequency", "5MHz"}, " frequency 5000000 "},
        {{"--cable", "parallel", "--frequency", "010"}, " frequency 10 "},  // decimal, not octal
        {{"--rom", "4096:0x10"}, " romemStartAdr 0x1000 romemSize 16"},
        {{"--rom", "010:1"}, " romemStartAdr 0xa romemSize 1"},
        {{"--debug-device", "127"}, " deviceNr 127 "},
        {{"--debug-device", "+5"}, " deviceNr 5 "},
        {{"--jtag-device", "p:127:0XFFFFFFFF"}, " irlength 127 idcode 0xffffffff "},
    };
    for (const Case& c : cases) {
        // The test is about how values are written, so --force keeps a problem of the
        // configuration, such as a frequency the cable does not run at, from stopping a row.
        const ToolRun run = RunTool(With({"--json", "generate", "zorlin_0", "--force"}, c.options));
        EXPECT_EQ(run.status, 0) << Joined(c.options) << "\n" << run.out;
        // The spaces around a part keep " deviceNr 5 " from matching a longer number. The ROM
        // parts have no space at the end.
        EXPECT_TRUE(Contains(run.Json()["connectCommand"].get<std::string>(), c.part))
            << Joined(c.options) << "\n"
            << run.Json()["connectCommand"];
    }
}

// Saves settings that differ from the defaults, then changes one thing at a time. The runs without
// --save leave the file as it is, so each comparison starts from the last saved state.
TEST(Generate, SavedSettingsStayUnlessAnOptionChangesThem) {
    TempWorkDir dir(false);
    const Args global = {"-C", dir.path().string()};
    // The other runs build on this file, so the test ends here if it was not saved.
    ASSERT_EQ(RunTool(With(global, {"generate", "zorlin_0", "--cable", "stationusb", "--port", "USB22",
                                    "--frequency", "3M", "--debug-device", "2", "--save"}))
                  .status,
              0);
    // The cable it already is keeps its port and frequency.
    const ToolRun same =
        RunTool(With(global, {"generate", "zorlin_0", "--cable", "stationusb", "--debug-device", "4"}));
    EXPECT_EQ(same.out,
              "connect zl zdm -cable type tolvan_stationusb port USB22 frequency 3000000 -debugdevice "
              "deviceNr 4 cpunr "
              "1\n");
    // Another cable starts from its own defaults.
    const ToolRun other = RunTool(With(global, {"generate", "zorlin_0", "--cable", "parallel3"}));
    EXPECT_EQ(other.out,
              "connect zl zdm -cable type tolvan_parallel3 port LPT1 frequency 200000 -debugdevice "
              "deviceNr 2 cpunr 1\n");

    // A flag given as false turns a saved setting off.
    ASSERT_EQ(RunTool(With(global, {"generate", "zorlin_0", "--cpu-jtag", "--save"})).status, 0);
    const ToolRun kept = RunTool(With(global, {"generate", "zorlin_0"}));
    EXPECT_TRUE(Contains(kept.out, " -configdevice jtagpin cpujtag ")) << kept.out;
    // Leaving the option out means keeping what is saved, as the run before shows, so turning the
    // flag off needs an explicit false. The rest of the command must stay as it was.
    const ToolRun off = RunTool(With(global, {"generate", "zorlin_0", "--cpu-jtag=false"}));
    EXPECT_EQ(off.status, 0) << off.err;
    EXPECT_EQ(off.out,
              "connect zl zdm -cable type tolvan_stationusb port USB22 frequency 3000000 -debugdevice "
              "deviceNr 2 cpunr 1\n");
}

TEST(Generate, ARefusedOptionFileIsAWarningUnlessStrict) {
    TempWorkDir dir;
    const Args global = {"-C", dir.path().string()};
    // The library refuses this line as a whole, so nothing in it is taken over. The command
    // expected below has no cable clause, just the default debug device.
    std::ofstream(dir.etc() / "jvd_zorlin_0.opt") << "connect zl zdm -comm usb\n";
    const ToolRun fresh = RunTool(With(global, {"generate", "zorlin_0"}));
    EXPECT_EQ(fresh.status, 0);
    EXPECT_EQ(fresh.out, "connect zl zdm -debugdevice cpunr 1\n");
    EXPECT_TRUE(
        Contains(fresh.err, "rykdbg: warning: etc/jvd_zorlin_0.opt: the library refused the saved command"))
        << fresh.err;
    EXPECT_TRUE(Contains(fresh.err, "; starting from the defaults")) << fresh.err;

    // The same file under --strict ends the run. The error now names the library operation that
    // failed and its code, because here it is the library that refused, not the tool.
    const ToolRun strict = RunTool(With(global, {"--json", "generate", "zorlin_0", "--strict"}));
    EXPECT_EQ(strict.status, 1);
    EXPECT_EQ(strict.Json()["error"]["operation"], "SetProcessor");
    EXPECT_EQ(strict.Json()["error"]["code"], 3);
}

// Saving over an option file the library could not read would lose its
// settings: only --force replaces it.
TEST(Generate, ASaveKeepsAnOptionFileTheLibraryCouldNotRead) {
    TempWorkDir dir;
    const Args global = {"-C", dir.path().string()};
    const std::filesystem::path file = dir.etc() / "jvd_zorlin_0.opt";
    // Two ways to be unreadable. The first has a valid cable with LPT2 before the clause that is
    // refused, which shows what a careless save would lose. The second is a single line with 2u <<
    // 20, or 2097152, letters.
    const std::string unread[] = {"connect zl zdm -cable type tolvan_parallel3 port LPT2 -comm usb\n",
                                  "connect zl zdm " + std::string(2u << 20, 'x') + "\n"};
    for (const std::string& text : unread) {
        // Opening for writing empties the file, so the second pass does not see what the forced
        // save of the first pass left behind.
        std::ofstream(file) << text;
        const ToolRun kept = RunTool(With(global, {"generate", "zorlin_0", "--debug-device", "3", "--save"}));
        EXPECT_EQ(kept.status, 1);
        EXPECT_EQ(kept.out, "");
        EXPECT_TRUE(Contains(kept.err,
                             "rykdbg: etc/jvd_zorlin_0.opt holds settings the library could not "
                             "read; not saved over them (--force replaces the file)\n"))
            << kept.err;
        // The refused save must leave the file exactly as it was, down to the last byte.
        EXPECT_EQ(FileText(file), text);

        const ToolRun json = RunTool(With(global, {"--json", "generate", "zorlin_0", "--save"}));
        EXPECT_EQ(json.status, 1);
        // The library could not read the file, but refusing to replace it is the decision of the
        // tool, so the source is "tool". The field saved is given as false, not left out.
        EXPECT_EQ(json.Json()["error"]["source"], "tool");
        EXPECT_EQ(json.Json()["optionFile"]["saved"], false);
        EXPECT_EQ(FileText(file), text);

        // The last run of a pass, since it destroys the unreadable text that the runs above need.
        // Afterwards the file holds just the command that was printed.
        const ToolRun forced = RunTool(With(global, {"generate", "zorlin_0", "--save", "--force"}));
        EXPECT_EQ(forced.status, 0) << forced.err;
        EXPECT_EQ(FileText(file), forced.out);
    }
}

}  // namespace
