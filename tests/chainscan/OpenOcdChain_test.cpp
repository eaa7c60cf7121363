// The real OpenOCD against the chain simulator: its own scan_chain shows what
// the simulator holds, and detection through its Tcl server gives the chain
// direct detection gives.
#include <RykDebugDialog/BsdlLibrary.h>
#include <RykDebugDialog/ChainScan.h>
#include <RykDebugDialog/ChainTransports.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ChainFixtures.h"
#include "JtagChainSimulator.h"
#include "OpenOcdPeer.h"

using namespace RykDebugDialog;
using chainsim::SimulatedDevice;

namespace {

// Far longer than the 300 ms of the silent server test, because here a real OpenOCD process has to
// answer.
const TransportTimeouts kTimeouts{5000, 10000};

// One row of the comparison. The devices are listed from the TDO end, which is also the order of
// OpenOCD's TAPs.
struct Chain {
    const char* name;
    std::vector<SimulatedDevice> devices;
};

// Gives each test its own directory and library of three parts. The directory is declared first,
// so it is destroyed last and its files outlast the library.
class OpenOcdChain : public ::testing::Test {
protected:
    void SetUp() override {
        directory_.Write("alpha.bsd", chainsim::BsdlText("KV_ALPHA", 6, chainsim::IdcodeBits(0x1a5e1e2b)));
        // The four open version bits let 0x3a0bc0d3 and 0x5a0bc0d3 below both match KV_BETA.
        directory_.Write("beta.bsd", chainsim::BsdlText("KV_BETA", 8,
                                                        "XXXX" + chainsim::IdcodeBits(0x0a0bc0d3).substr(4)));
        directory_.Write("wide.bsd", chainsim::BsdlText("KV_WIDE", 32, chainsim::IdcodeBits(0x13579bdf)));
        library_.AddDirectory(directory_.Path().string().c_str());
    }
    // The chain as detection over remote-bitbang reads it, on a connection of its own.
    ChainScan ScanDirectly(const chainsim::RemoteBitbangServer& simulator) const {
        // The shifter lives for this call only. The simulator serves one connection at a time, so
        // OpenOCD, which connects next, would have to wait behind one that is still open.
        const auto shifter = MakeRemoteBitbangShifter("127.0.0.1", simulator.Port(), kTimeouts);
        return ScanJtagChain(*shifter, library_);
    }
    chainsim::BsdlDirectory directory_;
    BsdlLibrary library_;
};

// OpenOCD's own scan_chain; empty, and the test failed, when it cannot be read.
std::vector<OpenOcdTap> OpenOcdTaps(const chainsim::OpenOcdPeer& openocd) {
    std::vector<OpenOcdTap> taps;
    Port::StringBase why;
    if (ReadOpenOcdScanChain("127.0.0.1", openocd.TclPort(), kTimeouts, taps, why) != 0) {
        // A function that returns a value cannot use the fatal ASSERT macros, so the failure is
        // recorded here and the caller stops on the size of the empty list.
        ADD_FAILURE() << why.GetString() << openocd.Log();
        taps.clear();
    }
    return taps;
}

// Joins the warnings into one text, so that a test can search them all at once and print them when
// it fails.
std::string Lines(const std::vector<Port::StringBase>& texts) {
    std::string lines;
    for (const Port::StringBase& text : texts) lines += std::string(text.GetString()) + "\n";
    return lines;
}

// Takes the direct scan as the reference for the one through OpenOCD. A failed ASSERT in here
// leaves only this function, so the caller goes on with its next chain.
void ExpectSameChain(const ChainScan& direct, const ChainScan& through) {
    ASSERT_TRUE(direct.detected) << direct.error.GetString();
    ASSERT_TRUE(through.detected) << through.error.GetString();
    EXPECT_EQ(through.totalIrLength, direct.totalIrLength);
    ASSERT_EQ(through.devices.size(), direct.devices.size());
    for (std::size_t i = 0; i < direct.devices.size(); ++i) {
        SCOPED_TRACE("device " + std::to_string(i + 1));
        const DetectedDevice& a = direct.devices[i];
        const DetectedDevice& b = through.devices[i];
        EXPECT_EQ(b.position, a.position);
        EXPECT_EQ(b.hasIdcode, a.hasIdcode);
        EXPECT_EQ(b.idcode, a.idcode);
        EXPECT_STREQ(b.partName.GetString(), a.partName.GetString());
        EXPECT_EQ(b.irLength, a.irLength);
        EXPECT_EQ(b.known, a.known);
        EXPECT_EQ(b.irLengthFromTotal, a.irLengthFromTotal);
        EXPECT_STREQ(b.bsdlFile.GetString(), a.bsdlFile.GetString());
    }
}

TEST_F(OpenOcdChain, ScanChainShowsTheSimulatorsDevicesAndDetectionThroughItAgreesWithDirectDetection) {
    REQUIRE_OPENOCD();
    // Every device here captures a plain 0...01, from which OpenOCD can tell the true IR length,
    // so both ways must agree. In the chain of five, the total of 54 less 32 + 6 + 8 + 6 leaves 2
    // bits for the unknown device. The last chain has two devices without a file, so neither gets
    // a length.
    const std::vector<Chain> chains = {
        {"one device", {SimulatedDevice::WithIdcode(6, 0x1a5e1e2b)}},
        {"a BYPASS-only device between two known ones",
         {SimulatedDevice::WithIdcode(6, 0x1a5e1e2b), SimulatedDevice::Bypass(5),
          SimulatedDevice::WithIdcode(8, 0x3a0bc0d3)}},
        {"five devices, IR lengths 2 to 32, one IDCODE unknown",
         {SimulatedDevice::WithIdcode(32, 0x13579bdf), SimulatedDevice::WithIdcode(2, 0x7e57c0d1),
          SimulatedDevice::WithIdcode(6, 0x1a5e1e2b), SimulatedDevice::WithIdcode(8, 0x5a0bc0d3),
          SimulatedDevice::WithIdcode(6, 0x1a5e1e2b)}},
        {"two unknown devices", {SimulatedDevice::Bypass(3), SimulatedDevice::WithIdcode(4, 0x11111111)}},
    };
    for (const Chain& chain : chains) {
        SCOPED_TRACE(chain.name);
        chainsim::RemoteBitbangServer simulator(chain.devices);
        // The direct scan has to be finished before OpenOCD starts, as both use the same
        // simulator.
        const ChainScan direct = ScanDirectly(simulator);
        chainsim::OpenOcdPeer openocd(simulator.Port());
        ASSERT_TRUE(openocd.Started()) << openocd.Log();

        const std::vector<OpenOcdTap> taps = OpenOcdTaps(openocd);
        // Its first TAP is the device nearest to TDO, as in the simulator.
        ASSERT_EQ(taps.size(), chain.devices.size());
        for (std::size_t i = 0; i < taps.size(); ++i) {
            SCOPED_TRACE("TAP " + std::to_string(i));
            // OpenOCD's list is compared with the simulator itself and not with the direct scan,
            // so a mistake shared by both detections would still show. A TAP without an IDCODE
            // reads as 0.
            EXPECT_EQ(taps[i].idcode, chain.devices[i].idcode.value_or(0));
            EXPECT_EQ(taps[i].irLength, chain.devices[i].irLength);
        }
        ExpectSameChain(direct,
                        ScanJtagChainThroughOpenOcd("127.0.0.1", openocd.TclPort(), kTimeouts, library_));
    }
}

// Compares how the two ways cope with a misleading capture. Direct detection finds the total of 11
// bits, and KV_ALPHA's 6 leave 5 for the unknown device. OpenOCD derives lengths from the capture,
// so its total cannot be relied on.
TEST_F(OpenOcdChain, AnIrCaptureWithMoreThanOne01MisleadsOpenOcdButNotDirectDetection) {
    REQUIRE_OPENOCD();
    SimulatedDevice alpha = SimulatedDevice::WithIdcode(6, 0x1a5e1e2b);
    // Read from the low end, the capture shows 01 in bits 0 and 1 and again in bits 2 and 3.
    alpha.irCapture = 0x35;  // 110101
    chainsim::RemoteBitbangServer simulator({alpha, SimulatedDevice::WithIdcode(5, 0x7e57c0d1)});
    const ChainScan direct = ScanDirectly(simulator);
    ASSERT_TRUE(direct.detected) << direct.error.GetString();
    EXPECT_EQ(direct.totalIrLength, 11u);
    ASSERT_EQ(direct.devices.size(), 2u);
    EXPECT_EQ(direct.devices[1].irLength, 5u);

    chainsim::OpenOcdPeer openocd(simulator.Port());
    ASSERT_TRUE(openocd.Started()) << openocd.Log();
    const std::vector<OpenOcdTap> taps = OpenOcdTaps(openocd);
    ASSERT_EQ(taps.size(), 2u);
    EXPECT_EQ(taps[0].idcode, 0x1a5e1e2bu);
    EXPECT_NE(taps[0].irLength, 6u);  // its guess stops at the first 01 that follows

    const ChainScan through =
        ScanJtagChainThroughOpenOcd("127.0.0.1", openocd.TclPort(), kTimeouts, library_);
    ASSERT_TRUE(through.detected) << through.error.GetString();
    ASSERT_EQ(through.devices.size(), 2u);
    // The length in the BSDL file wins over OpenOCD's, and the difference is reported as a
    // warning.
    EXPECT_EQ(through.devices[0].irLength, 6u);
    EXPECT_EQ(through.devices[1].irLength, 0u);  // not taken from a total that is wrong
    const std::string warnings = Lines(through.warnings);
    // The number OpenOCD gave is taken from its own scan_chain, so the test does not depend on how
    // short its guess turns out.
    EXPECT_NE(warnings.find("device 1: OpenOCD takes its IR as " + std::to_string(taps[0].irLength) +
                            " bits, its BSDL file as 6"),
              std::string::npos)
        << warnings;
}

// OpenOCD guesses the IR length of a TAP it probed itself (autoN.tap) from the
// IR capture, and a capture such as 000101 is guessed short. The one device
// without a BSDL file then gets OpenOCD's guess as the rest of the total: a
// length nothing confirms, which is warned of. Where the guess shifts a known
// device's length too, the mismatch leaves the rest unknown. A TAP declared
// with -irlen is no guess.
TEST_F(OpenOcdChain, AnIrLengthOnlyOpenOcdsGuessGivesIsWarnedOf) {
    REQUIRE_OPENOCD();
    const SimulatedDevice alpha = SimulatedDevice::WithIdcode(6, 0x1a5e1e2b);
    SimulatedDevice unusual = SimulatedDevice::WithIdcode(6, 0x7e57c0d1);
    unusual.irCapture = 0x05;  // 000101
    SimulatedDevice unusualBypass = SimulatedDevice::Bypass(6);
    unusualBypass.irCapture = 0x05;
    struct Case {
        const char* name;
        std::vector<SimulatedDevice> devices;
        std::vector<std::string> declarations;  // OpenOCD commands before init
        // Counted from 1 like DetectedDevice::position, hence the - 1 wherever it is used as an
        // index.
        unsigned unknown;                       // the position of the device without a file
        bool guessed;                           // its TAP is one OpenOCD probed itself
        // If false, the device must end up with length 0 and a mismatch must be warned of.
        bool kept;                              // it gets OpenOCD's length as the rest of the total
    };
    // In the first row the known device comes first and is read correctly, so the short guess
    // behind it goes unnoticed and is kept. In the second the short guess comes first and shifts
    // the known device's length as well, which gives it away. The third guess is right but still
    // unconfirmed, so it is warned of too. In the last the lengths are declared, and no warning is
    // due.
    const std::vector<Case> cases = {
        {"an unknown IDCODE capturing 000101 after a known device", {alpha, unusual}, {}, 2, true, true},
        {"a BYPASS-only device capturing 000101 before a known one",
         {unusualBypass, alpha},
         {},
         1,
         true,
         false},
        {"an unknown IDCODE capturing 000001",
         {alpha, SimulatedDevice::WithIdcode(6, 0x7e57c0d1)},
         {},
         2,
         true,
         true},
        {"TAPs declared with -irlen",
         {alpha, unusual},
         {"jtag newtap one tap -irlen 6 -expected-id 0x1a5e1e2b", "jtag newtap two tap -irlen 6"},
         2,
         false,
         true},
    };
    for (const Case& chain : cases) {
        SCOPED_TRACE(chain.name);
        chainsim::RemoteBitbangServer simulator(chain.devices);
        const ChainScan direct = ScanDirectly(simulator);
        ASSERT_TRUE(direct.detected) << direct.error.GetString();
        // at() throws on an index out of range, so a scan that finds too few devices fails the
        // test instead of reading past the end.
        const DetectedDevice& measured = direct.devices.at(chain.unknown - 1);
        // Direct detection is not affected by the capture: in each row the total of 12 less the 6
        // of KV_ALPHA leaves 6.
        EXPECT_EQ(measured.irLength, 6u);
        EXPECT_TRUE(measured.irLengthFromTotal);

        chainsim::OpenOcdPeer openocd(simulator.Port(), chain.declarations);
        ASSERT_TRUE(openocd.Started()) << openocd.Log();
        const std::vector<OpenOcdTap> taps = OpenOcdTaps(openocd);
        ASSERT_EQ(taps.size(), chain.devices.size());
        const OpenOcdTap& tap = taps[chain.unknown - 1];
        const bool unusualCapture = chain.devices[chain.unknown - 1].irCapture != 1;
        // Checks both directions: a declared length or a plain capture must give 6, and a guess
        // from 000101 must not. If OpenOCD came to guess such captures correctly, this line would
        // fail and show that the row no longer tests anything.
        EXPECT_EQ(tap.irLength == 6, !chain.guessed || !unusualCapture) << tap.irLength;

        const ChainScan through =
            ScanJtagChainThroughOpenOcd("127.0.0.1", openocd.TclPort(), kTimeouts, library_);
        ASSERT_TRUE(through.detected) << through.error.GetString();
        const DetectedDevice& device = through.devices.at(chain.unknown - 1);
        // Compared with OpenOCD's number and not with 6, because in the first row the wrong guess
        // is what the device is expected to get.
        EXPECT_EQ(device.irLength, chain.kept ? tap.irLength : 0u);
        EXPECT_EQ(device.irLengthFromTotal, chain.kept);
        const std::string guess = "device " + std::to_string(chain.unknown) + ": its IR length of " +
                                  std::to_string(tap.irLength) + " bits is only OpenOCD's guess for " +
                                  tap.name.GetString();
        const std::string warnings = Lines(through.warnings);
        // The guess must be warned of in the first and third rows and in no other.
        EXPECT_EQ(warnings.find(guess) != std::string::npos, chain.guessed && chain.kept) << warnings;
        // Only the second row has a known device whose length contradicts its file.
        EXPECT_EQ(warnings.find("OpenOCD takes its IR as") != std::string::npos, !chain.kept) << warnings;
    }
}

// The simulator stands in for a Tcl server that accepts the connection, reads what arrives and
// sends nothing back. Its chain is empty, since no device is ever reached, and the scan has to end
// by the 300 ms limit with that limit in its error.
TEST(OpenOcdTcl, AServerThatNeverAnswersOrIsNotThereIsAnErrorWithItsReason) {
    BsdlLibrary empty;
    chainsim::RemoteBitbangServer silent({}, chainsim::Fault::SILENT);
    const ChainScan scan = ScanJtagChainThroughOpenOcd("127.0.0.1", silent.Port(), {2000, 300}, empty);
    EXPECT_FALSE(scan.detected);
    EXPECT_EQ(std::string(scan.error.GetString()),
              "no answer from 127.0.0.1:" + std::to_string(silent.Port()) + " within 300 ms");
}

}  // namespace
