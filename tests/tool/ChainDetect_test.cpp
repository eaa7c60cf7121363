// rykdbg chain detect and generate --detect-chain against the chain simulator.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ChainFixtures.h"
#include "JtagChainSimulator.h"
#include "OpenOcdPeer.h"
#include "TempWorkDir.h"
#include "ToolRun.h"

using chainsim::SimulatedDevice;
using nlohmann::literals::operator""_json_pointer;

namespace {

// RYKDBG_BSDL_PATH for the runs made while it lives.
class BsdlPath {
public:
    // The last argument 1 makes setenv replace a value that is already there.
    explicit BsdlPath(const std::string& value) { ::setenv("RYKDBG_BSDL_PATH", value.c_str(), 1); }
    // The variable is removed, not set back to an earlier value, so the lifetimes of two such
    // objects must not overlap.
    ~BsdlPath() { ::unsetenv("RYKDBG_BSDL_PATH"); }
};

// Gives each test a small library of two BSDL files, one per directory. A test chooses which of
// them the tool can find by naming a directory with --bsdl-dir or in RYKDBG_BSDL_PATH; a device
// whose file is left out is UNKNOWN to the tool.
class ChainDetectTool : public ::testing::Test {
protected:
    // A value inherited from the caller's shell could add BSDL files the tests don't know of and
    // turn an expected UNKNOWN into a named part, so it is cleared first.
    void SetUp() override {
        ::unsetenv("RYKDBG_BSDL_PATH");
        // All 32 IDCODE bits are fixed here, which is why the tests expect the mask 0x00000000 for
        // this part.
        first_.Write("alpha.bsd", chainsim::BsdlText("KV_ALPHA", 6, chainsim::IdcodeBits(0x1a5e1e2b)));
        // The first four characters, the top hex digit, become don't-care bits. The file is
        // written for 0x0a0bc0d3, yet it also matches 0x3a0bc0d3 and 0x5a0bc0d3, and the expected
        // mask is 0xf0000000.
        second_.Write("beta.bsd",
                      chainsim::BsdlText("KV_BETA", 8, "XXXX" + chainsim::IdcodeBits(0x0a0bc0d3).substr(4)));
    }
    // The port comes from the running server, so the server must be created before this is called.
    std::string Address(const chainsim::RemoteBitbangServer& server) const {
        return "127.0.0.1:" + std::to_string(server.Port());
    }
    // Two directories rather than one, so that a test can supply the files by different routes or
    // leave one out.
    chainsim::BsdlDirectory first_;
    chainsim::BsdlDirectory second_;
};

// Covers the text output, with one library directory given by option and the other by environment.
TEST_F(ChainDetectTool, PrintsTheChainAsRowsAndAsJtagDeviceWords) {
    // The middle device has no BSDL file. Its IR length follows from the measured total: 19 - 6 -
    // 8 = 5, shown as "rest of total". This works because it is the one device of unknown length.
    chainsim::RemoteBitbangServer server({SimulatedDevice::WithIdcode(6, 0x1a5e1e2b),
                                          SimulatedDevice::WithIdcode(5, 0x7e57c0d1),
                                          SimulatedDevice::WithIdcode(8, 0x3a0bc0d3)});
    // The leading colon makes an empty first entry in the path list; the directory after it must
    // still be searched, or KV_BETA would print as UNKNOWN.
    const BsdlPath path(":" + second_.Path().string());
    const ToolRun run = RunTool(
        {"chain", "detect", "--remote-bitbang", Address(server), "--bsdl-dir", first_.Path().string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string alpha = (first_.Path() / "alpha.bsd").string();
    const std::string beta = (second_.Path() / "beta.bsd").string();
    // The whole text is compared, so column widths count too. KV_BETA shows the IDCODE read from
    // the chain, 0x3a0bc0d3, and not the one its file was written with.
    EXPECT_EQ(run.out,
              "position  part      IR length          IDCODE      mask        BSDL file\n"
              "1         KV_ALPHA  6                  0x1a5e1e2b  0x00000000  " +
                  alpha +
                  "\n"
                  "2         UNKNOWN   5 (rest of total)  0x7e57c0d1  -           -\n"
                  "3         KV_BETA   8                  0x3a0bc0d3  0xf0000000  " +
                  beta +
                  "\n"
                  "total IR length 19\n"
                  "--jtag-device KV_ALPHA:6:0x1a5e1e2b --jtag-device UNKNOWN:5:0x7e57c0d1 --jtag-device "
                  "KV_BETA:8:0x3a0bc0d3\n");
}

TEST_F(ChainDetectTool, JsonHoldsTheChainArray) {
    // With two devices of unknown length the remainder 13 - 6 = 7 cannot be divided between them,
    // so both lengths are null although the total is known.
    chainsim::RemoteBitbangServer server(
        {SimulatedDevice::WithIdcode(6, 0x1a5e1e2b), SimulatedDevice::Bypass(4), SimulatedDevice::Bypass(3)});
    const ToolRun run = RunTool({"--json", "chain", "detect", "--remote-bitbang", Address(server),
                                 "--bsdl-dir", first_.Path().string()});
    ASSERT_EQ(run.status, 0) << run.out;
    const nlohmann::json document = run.Json();
    EXPECT_EQ(document["subcommand"], "chain detect");
    EXPECT_EQ(document["totalIrLength"], 13);
    EXPECT_EQ(document["chain"], nlohmann::json::parse(R"([
        {"position": 1, "partName": "KV_ALPHA", "irLength": 6, "idcode": "0x1a5e1e2b",
         "idcodeDontCare": "0x00000000", "known": true, "bsdlFile": ")" +
                                                       (first_.Path() / "alpha.bsd").string() + R"("},
        {"position": 2, "partName": "UNKNOWN", "irLength": null, "idcode": null,
         "idcodeDontCare": "0x00000000", "known": false, "bsdlFile": null},
        {"position": 3, "partName": "UNKNOWN", "irLength": null, "idcode": null,
         "idcodeDontCare": "0x00000000", "known": false, "bsdlFile": null}])"));
    // The words are given for the whole chain or not at all: KV_ALPHA is fully known, but a list
    // holding it alone would describe a different chain.
    EXPECT_EQ(document["jtagDevices"], nlohmann::json::array());
    ASSERT_EQ(document["notes"].size(), 1u);
    // The note names device 2, the first device without a length, and does not go on to device 3.
    EXPECT_EQ(document["notes"][0],
              "no --jtag-device words for this chain: device 2 (BYPASS only) has no known IR length: add its "
              "BSDL file to the library");
}

// Every row is run with --json and checked by exit status and a part of the error text. Status 1
// stands for a chain that was tried and could not be used, status 2 for a wrong command line.
TEST_F(ChainDetectTool, RefusesWhatItCannotDetectAndWrongUsage) {
    // The device itself is ordinary; the fault holds the data output at 1, so no end of the data
    // registers is ever seen.
    chainsim::RemoteBitbangServer stuck({SimulatedDevice::WithIdcode(6, 0x1a5e1e2b)},
                                        chainsim::Fault::TDO_STUCK_1);
    chainsim::RemoteBitbangServer good({SimulatedDevice::WithIdcode(6, 0x1a5e1e2b)});
    // No row names a library directory, so the second device has no known length either, in spite
    // of its IDCODE. The total of 7 bits cannot be split between the two.
    chainsim::RemoteBitbangServer twoUnknown(
        {SimulatedDevice::Bypass(3), SimulatedDevice::WithIdcode(4, 0x11111111)});
    struct Case {
        Args args;
        int status;
        const char* text;  // part of the error text
    };
    const Case cases[] = {
        {{"chain", "detect", "--remote-bitbang", Address(stuck)},
         1,
         "broken chain: TDO stays at 1 within 1024 bits of the data registers"},
        {{"chain", "detect"}, 2, "--remote-bitbang HOST:PORT or --openocd HOST:PORT"},
        {{"chain", "detect", "--remote-bitbang", Address(good), "--openocd", "127.0.0.1:6666"},
         2,
         "excludes"},
        {{"chain", "detect", "--remote-bitbang", "127.0.0.1"}, 2, "is not HOST:PORT"},
        {{"generate", "zorlin_0", "--remote-bitbang", Address(good)}, 2, "requires --detect-chain"},
        {{"generate", "zorlin_0", "--detect-chain", "--remote-bitbang", Address(good), "--jtag-device",
          "p:4:0x1"},
         2,
         "excludes"},
        {{"generate", "zorlin_0", "--detect-chain", "--remote-bitbang", Address(twoUnknown)},
         1,
         "device 1 (BYPASS only) has no known IR length: add its BSDL file to the library"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Joined(c.args));
        const TempWorkDir work;
        // --json is a global option and goes before the subcommand.
        Args args = {"--json"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ToolRun run = RunTool(args, work.path().string());
        EXPECT_EQ(run.status, c.status) << run.out;
        const nlohmann::json document = run.Json();
        // Where the document has no /error/text, value() gives the empty string, so the row fails
        // with its output shown instead of ending the test with an exception.
        EXPECT_TRUE(Contains(document.value("/error/text"_json_pointer, std::string()), c.text)) << run.out;
        EXPECT_FALSE(std::filesystem::exists(work.etc() / "jvd_zorlin_0.opt"));
    }
}

TEST_F(ChainDetectTool, GeneratePutsTheDetectedChainInTheCommandAndTheOptionFile) {
    // The second IDCODE differs from the one in beta.bsd in the masked top digit only, so it is
    // still KV_BETA. The command must carry 0x5a0bc0d3, as read from the device.
    chainsim::RemoteBitbangServer server(
        {SimulatedDevice::WithIdcode(6, 0x1a5e1e2b), SimulatedDevice::WithIdcode(8, 0x5a0bc0d3)});
    const TempWorkDir work;
    // Both directories are needed: --bsdl-dir may be repeated, and each directory holds the file
    // of one device.
    const ToolRun run = RunTool({"generate", "zorlin_0", "--cable", "parallel3", "--detect-chain",
                                 "--remote-bitbang", Address(server), "--bsdl-dir", first_.Path().string(),
                                 "--bsdl-dir", second_.Path().string(), "--debug-device", "2", "--save"},
                                work.path().string());
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string command =
        "connect zl zdm -cable type tolvan_parallel3 port LPT1 frequency 200000 -configdevice devicenr 1 "
        "partname KV_ALPHA irlength 6 idcode 0x1a5e1e2b -configdevice devicenr 2 partname KV_BETA irlength 8 "
        "idcode 0x5a0bc0d3 -debugdevice deviceNr 2 cpunr 1";
    EXPECT_EQ(run.out, command + "\n");
    // getline drops the line end, so the saved line is compared with the bare command, while
    // standard output has one newline after it.
    std::ifstream saved(work.etc() / "jvd_zorlin_0.opt");
    std::string line;
    std::getline(saved, line);
    EXPECT_EQ(line, command);
}

TEST_F(ChainDetectTool, ThroughOpenOcdTheDocumentIsTheOneDirectDetectionGives) {
    REQUIRE_OPENOCD();
    // The device in the middle gives no IDCODE and has no file; direct detection still finds its
    // length as 19 - 6 - 8 = 5.
    chainsim::RemoteBitbangServer server({SimulatedDevice::WithIdcode(6, 0x1a5e1e2b),
                                          SimulatedDevice::Bypass(5),
                                          SimulatedDevice::WithIdcode(8, 0x3a0bc0d3)});
    const Args library = {"--bsdl-dir", first_.Path().string(), "--bsdl-dir", second_.Path().string()};
    Args direct = {"--json", "chain", "detect", "--remote-bitbang", Address(server)};
    direct.insert(direct.end(), library.begin(), library.end());
    // The direct run has ended before OpenOCD is started on the same simulator port, so the two do
    // not use the chain at once.
    const ToolRun directRun = RunTool(direct);
    ASSERT_EQ(directRun.status, 0) << directRun.out;

    chainsim::OpenOcdPeer openocd(server.Port());
    ASSERT_TRUE(openocd.Started()) << openocd.Log();
    Args through = {"--json", "chain", "detect", "--openocd",
                    "127.0.0.1:" + std::to_string(openocd.TclPort())};
    through.insert(through.end(), library.begin(), library.end());
    const ToolRun throughRun = RunTool(through);
    ASSERT_EQ(throughRun.status, 0) << throughRun.out;
    // The same document, but the length of the device without a file is only
    // what OpenOCD guessed for the TAP it probed itself, and it says so.
    nlohmann::json document = throughRun.Json();
    ASSERT_EQ(
        document["warnings"],
        nlohmann::json::array({"device 2: its IR length of 5 bits is only OpenOCD's guess for auto1.tap, too "
                               "short if the IR captures another 01 above its lowest two bits; add its BSDL "
                               "file, or declare the TAP to OpenOCD with -irlen"}));
    // The warning must reach standard error as well, even though --json already puts it in the
    // document.
    EXPECT_NE(throughRun.err.find(document["warnings"][0].get<std::string>()), std::string::npos)
        << throughRun.err;
    // The warnings were checked above and are the one permitted difference. Taking them from the
    // direct run lets the next line compare everything else at once.
    document["warnings"] = directRun.Json()["warnings"];
    EXPECT_EQ(document, directRun.Json());
    // A device without an IDCODE is written with 0x00000000. Its length is known here, so the
    // words exist, unlike for a chain with two devices of unknown length.
    EXPECT_EQ(directRun.Json()["jtagDevices"],
              nlohmann::json::parse(
                  R"(["KV_ALPHA:6:0x1a5e1e2b", "UNKNOWN:5:0x00000000", "KV_BETA:8:0x3a0bc0d3"])"));
}

}  // namespace
