/*
 * Runs the tool with BSDL files as the source of JTAG devices and compares exit status, output and
 * error text exactly. The tests cover chains built from files, files mixed with typed devices,
 * refused files, and the bsdl subcommand that shows what a file yields. Small faulty or unusual
 * files are written into a TempWorkDir, and the two example files serve as the regular cases.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TempWorkDir.h"
#include "ToolRun.h"

namespace {

// Also used while a TempWorkDir is the working directory, so RYKDBG_SOURCE_DIR has to be an
// absolute path.
const std::string kProm = std::string(RYKDBG_SOURCE_DIR) + "/examples/bsdl/kv_prom.bsd";
const std::string kFpga = std::string(RYKDBG_SOURCE_DIR) + "/examples/bsdl/kv_fpga.bsd";

TEST(BsdlTool, ChainFromBsdlFilesEqualsTheHandTypedDevices) {
    // The same chain typed by hand is the reference for the one read from files.
    const ToolRun typed =
        RunTool({"chain", "generate", "--cable", "parallel3", "--jtag-device", "KV_PROM:8:0x05026093",
                 "--jtag-device", "KV_FPGA20:6:0x21412093", "--debug-device", "2"});
    ASSERT_EQ(typed.status, 0) << typed.err;
    const ToolRun fromFiles = RunTool({"chain", "generate", "--cable", "parallel3", "--jtag-device-bsdl",
                                       kProm, "--jtag-device-bsdl", kFpga, "--debug-device", "2"});
    ASSERT_EQ(fromFiles.status, 0) << fromFiles.err;
    EXPECT_EQ(fromFiles.out, typed.out);
    // The literal text catches a mistake that both ways of giving devices would share. IDCODEs are
    // written without leading zeros, so 0x05026093 appears as 0x5026093.
    EXPECT_EQ(fromFiles.out,
              " -cable type tolvan_parallel3 port LPT1 frequency 200000 -configdevice devicenr 1 partname "
              "KV_PROM irlength 8 idcode 0x5026093 -configdevice devicenr 2 partname KV_FPGA20 irlength 6 "
              "idcode 0x21412093 -debugdevice deviceNr 2\n");
    EXPECT_EQ(fromFiles.err, "");
}

TEST(BsdlTool, BothDeviceOptionsKeepTheirOrderInTheChain) {
    // A typed device stands between two from files, so collecting each option separately and
    // joining the lists would give other device numbers than 1, 2, 3 in command-line order.
    const ToolRun run =
        RunTool({"--json", "generate", "zorlin_0", "--cable", "parallel", "--jtag-device-bsdl", kFpga,
                 "--jtag-device", "prom:8:0x93", "--jtag-device-bsdl", kProm});
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.Json()["connectCommand"].get<std::string>().find(
                  " -configdevice devicenr 1 partname KV_FPGA20 irlength 6 idcode 0x21412093 -configdevice "
                  "devicenr 2 partname prom irlength 8 idcode 0x93 -configdevice devicenr 3 partname KV_PROM "
                  "irlength 8 idcode 0x5026093"),
              std::string::npos)
        << run.out;
}

TEST(BsdlTool, ARefusedFileStopsGenerationAndNothingIsSaved) {
    // Created without etc, so the check for the option file below cannot meet an older one.
    TempWorkDir dir(false);
    // The length stands on the second line of the file, which is the 2 in the expected message.
    std::ofstream("bad.bsd") << "entity KV_BAD is\n  attribute INSTRUCTION_LENGTH of KV_BAD : entity is 0;\n";
    const ToolRun run = RunTool({"generate", "zorlin_0", "--jtag-device-bsdl", "bad.bsd", "--save"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "rykdbg: bad.bsd:2: INSTRUCTION_LENGTH 0 is outside 1..255\n");
    EXPECT_FALSE(std::filesystem::exists(dir.etc() / "jvd_zorlin_0.opt"));

    // With --json the refusal is reported inside the document. A file that cannot be opened has no
    // line to name, so its text carries no number after the file name.
    const ToolRun chain = RunTool({"--json", "chain", "generate", "--jtag-device-bsdl", "missing.bsd"});
    EXPECT_EQ(chain.status, 1);
    EXPECT_EQ(chain.Json()["error"]["source"], "library");
    EXPECT_EQ(chain.Json()["error"]["operation"], "ReadBsdlFile");
    EXPECT_EQ(chain.Json()["error"]["text"], "missing.bsd: cannot be read: No such file or directory");
}

TEST(BsdlTool, ShowsWhatEachFileGives) {
    TempWorkDir dir(false);
    // 200 lies within the accepted 1..255 but not in a signed 8-bit value, where it becomes 200 -
    // 256 = -56. The file also lacks an IDCODE, so it yields two warnings.
    std::ofstream("plain.bsd")
        << "entity KV_PLAIN is\n  attribute INSTRUCTION_LENGTH of KV_PLAIN : entity is 200;\n";
    const ToolRun text = RunTool({"bsdl", kProm});
    ASSERT_EQ(text.status, 0) << text.err;
    // The last line can be passed back to the tool as a typed device. The mask covers the top four
    // bits, which read 0 in the IDCODE.
    EXPECT_EQ(text.out, kProm +
                            "\n"
                            "  part        KV_PROM\n"
                            "  IR length   8\n"
                            "  IDCODE      0x05026093\n"
                            "  don't care  0xf0000000\n"
                            "  as option   --jtag-device KV_PROM:8:0x05026093\n");

    // The unreadable file stands in the middle to show that the files after it are still read,
    // although the exit status becomes 1.
    const ToolRun run = RunTool({"--json", "bsdl", "plain.bsd", "none.bsd", kFpga});
    EXPECT_EQ(run.status, 1);
    const nlohmann::json doc = run.Json();
    EXPECT_EQ(doc["subcommand"], "bsdl");
    // Parsed and compared as JSON, so spacing and key order do not matter. The path of kFpga is
    // inserted unescaped and must therefore contain no backslash or quote.
    const nlohmann::json expected = nlohmann::json::parse(R"json([
        {"file": "plain.bsd", "partName": "KV_PLAIN", "irLength": 200, "idcode": "0x00000000",
         "idcodeDontCare": "0x00000000", "jtagDevice": "KV_PLAIN:200:0x00000000", "warnings": [
           {"line": 2, "text": "INSTRUCTION_LENGTH 200 does not fit a chain device's signed 8-bit IR length and is kept as -56"},
           {"line": 1, "text": "entity KV_PLAIN has no IDCODE_REGISTER attribute: its IDCODE is 0 and cannot be checked"}]},
        {"file": "none.bsd", "error": {"line": 0, "text": "cannot be read: No such file or directory"}},
        {"file": ")json" + kFpga + R"json(", "partName": "KV_FPGA20", "irLength": 6, "idcode": "0x21412093",
         "idcodeDontCare": "0x00000000", "jtagDevice": "KV_FPGA20:6:0x21412093", "warnings": []}
    ])json");
    EXPECT_EQ(doc["bsdlFiles"], expected);
    EXPECT_EQ(doc["error"]["context"], "1 of 3 BSDL files refused");
    EXPECT_EQ(doc["notes"], nlohmann::json::array({"none.bsd: cannot be read: No such file or directory"}));
    // Both come from plain.bsd; the refused file is listed under notes instead.
    EXPECT_EQ(doc["warnings"].size(), 2u);
}

}  // namespace
