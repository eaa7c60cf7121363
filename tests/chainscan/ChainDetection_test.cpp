// Detection over remote-bitbang against the simulated chain.
#include <RykDebugDialog/BsdlLibrary.h>
#include <RykDebugDialog/ChainScan.h>
#include <RykDebugDialog/ChainTransports.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ChainFixtures.h"
#include "JtagChainSimulator.h"

using namespace RykDebugDialog;
using chainsim::SimulatedDevice;

namespace {

// The library every row reads from.
struct Part {
    // Names below the temporary directory; the suffixes .bsd, .BSDL and .bsm and the sub folder in
    // the table must all be found by the library.
    const char* file;
    const char* entity;
    unsigned irLength;
    unsigned idcode;
    const char* openBits;  // 'X' where the description leaves the IDCODE open, from the top
};
// KV_DUP_A and KV_DUP_B share one IDCODE and IR length on purpose, so a device with 0x0badf00d
// matches two files. KV_BETA is the one part with open bits, and its top four IDCODE bits are 0 so
// that a version can be ORed in. A new row also changes the size the first test asserts.
const Part kParts[] = {
    {"alpha.bsd", "KV_ALPHA", 6, 0x16912093, ""}, {"beta.BSDL", "KV_BETA", 8, 0x0a0bc0d3, "XXXX"},
    {"gamma.bsm", "KV_GAMMA", 2, 0x2468ace1, ""}, {"sub/wide.bsd", "KV_WIDE", 32, 0x13579bdf, ""},
    {"odd.bsd", "KV_ODD", 7, 0x0c0ffee1, ""},     {"dup_a.bsd", "KV_DUP_A", 5, 0x0badf00d, ""},
    {"dup_b.bsd", "KV_DUP_B", 5, 0x0badf00d, ""},
};

// The reference points into the static table, so callers may keep it. An entity that is not in the
// table throws, which makes a typing error in a test row fail at once instead of simulating a
// wrong device.
const Part& PartNamed(const std::string& entity) {
    for (const Part& part : kParts) {
        if (entity == part.entity) return part;
    }
    throw std::invalid_argument(entity);
}

// Shifts the version into bits 31..28 and ORs it in: KV_BETA with version 3 gives 0x0a0bc0d3 |
// 0x30000000 = 0x3a0bc0d3. The OR can only set bits, so a version other than 0 fits only a part
// whose top four bits are 0.
SimulatedDevice Simulated(const std::string& entity, unsigned version = 0) {
    const Part& part = PartNamed(entity);
    return SimulatedDevice::WithIdcode(part.irLength, part.idcode | version << 28);
}

// What detection should report for one device, in the order of the simulated devices.
struct Expected {
    std::optional<unsigned> idcode;
    const char* partName;
    // 0 means the length cannot be determined. A length other than 0 on an unknown device means it
    // was worked out from the total, which the table test also checks through irLengthFromTotal.
    unsigned irLength;
    bool known;
};

// Must combine version and IDCODE just as Simulated does, since the two are compared as the
// expected and the simulated side of one device.
Expected Known(const std::string& entity, unsigned version = 0) {
    const Part& part = PartNamed(entity);
    return {part.idcode | version << 28, part.entity, part.irLength, true};
}

struct Chain {
    const char* name;
    std::vector<SimulatedDevice> simulated;  // nearest to TDO first
    std::vector<Expected> expected;          // empty with an error
    unsigned totalIrLength;
    const char* error;  // part of the reason, or "" when the chain is detected
    // Part of a warning the scan must give. The empty default is a demand too: such a row fails if
    // the scan gives any warning at all.
    const char* warning = "";
};

// Used to reach the limit of the data registers: 32 devices with an IDCODE hold 32 * 32 = 1024
// bits, while 33 hold 1056.
std::vector<SimulatedDevice> Copies(const SimulatedDevice& device, unsigned count) {
    return std::vector<SimulatedDevice>(count, device);
}

std::vector<Chain> Chains() {
    // The second 01 sits in bits 2 and 3, so code that starts a new device at each 01 would see a
    // chain longer than the one 6-bit device that is there.
    SimulatedDevice oddCapture = Simulated("KV_ALPHA");
    oddCapture.irCapture = 0x35;  // 110101: more than one 01 in the capture
    // A missing length can be worked out for one device only. In the row of five, 52 - (2 + 7 + 32
    // + 6) leaves 5 for the unknown one. With two BYPASS-only devices, 13 - 6 leaves 7 bits that
    // could be split in several ways, so both are expected with length 0.
    return {
        {"one device", {Simulated("KV_ALPHA")}, {Known("KV_ALPHA")}, 6, ""},
        {"two devices, version bits left open",
         {Simulated("KV_ALPHA"),
          SimulatedDevice::FromBsdl(
              chainsim::BsdlText("KV_BETA", 8, "XXXX" + chainsim::IdcodeBits(0x0a0bc0d3).substr(4)),
              0x30000000)},
         {Known("KV_ALPHA"), Known("KV_BETA", 3)},
         14,
         ""},
        {"five devices, one IDCODE unknown: its IR length is what the total leaves",
         {Simulated("KV_GAMMA"), Simulated("KV_ODD"), SimulatedDevice::WithIdcode(5, 0x7e57c0d1),
          Simulated("KV_WIDE"), Simulated("KV_ALPHA")},
         {Known("KV_GAMMA"),
          Known("KV_ODD"),
          {0x7e57c0d1, "UNKNOWN", 5, false},
          Known("KV_WIDE"),
          Known("KV_ALPHA")},
         52,
         ""},
        {"32 devices fill the 1024 bits", Copies(Simulated("KV_ALPHA"), 32),
         std::vector<Expected>(32, Known("KV_ALPHA")), 192, ""},
        {"a BYPASS-only device beside known ones",
         {Simulated("KV_ODD"), SimulatedDevice::Bypass(9), Simulated("KV_GAMMA")},
         {Known("KV_ODD"), {std::nullopt, "UNKNOWN", 9, false}, Known("KV_GAMMA")},
         18,
         ""},
        {"two BYPASS-only devices stay unknown",
         {SimulatedDevice::Bypass(3), Simulated("KV_ALPHA"), SimulatedDevice::Bypass(4)},
         {{std::nullopt, "UNKNOWN", 0, false}, Known("KV_ALPHA"), {std::nullopt, "UNKNOWN", 0, false}},
         13,
         ""},
        {"two unknown IDCODEs stay unknown",
         {SimulatedDevice::WithIdcode(4, 0x11111111), SimulatedDevice::WithIdcode(3, 0x22222223)},
         {{0x11111111, "UNKNOWN", 0, false}, {0x22222223, "UNKNOWN", 0, false}},
         7,
         ""},
        {"IR lengths 2, 17 and 32",
         {Simulated("KV_GAMMA"), SimulatedDevice::WithIdcode(17, 0x00abc001), Simulated("KV_WIDE")},
         {Known("KV_GAMMA"), {0x00abc001, "UNKNOWN", 17, false}, Known("KV_WIDE")},
         51,
         ""},
        {"an IR capture with more than one 01", {oddCapture}, {Known("KV_ALPHA")}, 6, ""},
        {"several files match: the first is taken",
         {SimulatedDevice::WithIdcode(5, 0x0badf00d)},
         {Known("KV_DUP_A")},
         5,
         "",
         "matches 2 BSDL files"},
        {"33 devices are more than 1024 bits",
         Copies(Simulated("KV_ALPHA"), 33),
         {},
         0,
         "broken chain: the pattern shifted in did not come back within 1024 bits of the data registers"},
        {"no device: TDI meets TDO", {}, {}, 0, "no device on the chain"},
    };
}

// Writes the table's parts to disk once and shares the resulting library between all tests of the
// suite. The tests only read from it, so their order does not matter.
class ChainDetection : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The files have to be written before AddDirectory is called on the directory further
        // down.
        directory_ = new chainsim::BsdlDirectory();
        for (const Part& part : kParts) {
            std::string bits = chainsim::IdcodeBits(part.idcode);
            // Overwrites as many characters from the top as openBits has: "XXXX" replaces the
            // version digits of KV_BETA, and "" replaces nothing.
            bits.replace(0, std::string(part.openBits).size(), part.openBits);
            directory_->Write(part.file, chainsim::BsdlText(part.entity, part.irLength, bits));
        }
        library_ = new BsdlLibrary();
        library_->AddDirectory(directory_->Path().string().c_str());
    }
    static void TearDownTestSuite() {
        // The library goes first, because deleting the directory object also removes the files
        // from disk.
        delete library_;
        delete directory_;
    }
    // Plain pointers, valid only between SetUpTestSuite and TearDownTestSuite, so the files are
    // created and removed at those points and not during static initialization and exit.
    static chainsim::BsdlDirectory* directory_;
    static BsdlLibrary* library_;
};
chainsim::BsdlDirectory* ChainDetection::directory_ = nullptr;
BsdlLibrary* ChainDetection::library_ = nullptr;

TEST_F(ChainDetection, FindsEveryChainOfTheTable) {
    // All seven files must be in, both duplicates counted. Checking this first keeps a file that
    // was not picked up from showing as a puzzling mismatch in some later row.
    ASSERT_EQ(library_->Size(), std::size(kParts));
    for (const Chain& chain : Chains()) {
        SCOPED_TRACE(chain.name);
        // Each row gets a server with its own model and a port chosen by the system, so no TAP
        // state passes from one row to the next.
        chainsim::RemoteBitbangServer server(chain.simulated);
        const auto shifter = MakeRemoteBitbangShifter("127.0.0.1", server.Port());
        const ChainScan scan = ScanJtagChain(*shifter, *library_);
        // Rows with an error end here: the total and the warnings of a failed scan are not
        // checked.
        if (*chain.error != '\0') {
            EXPECT_FALSE(scan.detected);
            EXPECT_NE(std::string(scan.error.GetString()).find(chain.error), std::string::npos)
                << scan.error.GetString();
            EXPECT_TRUE(scan.devices.empty());
            continue;
        }
        ASSERT_TRUE(scan.detected) << scan.error.GetString();
        EXPECT_EQ(scan.totalIrLength, chain.totalIrLength);
        // Must stop the test on a mismatch, because the loop below indexes both lists with the
        // same i.
        ASSERT_EQ(scan.devices.size(), chain.expected.size());
        for (std::size_t i = 0; i < scan.devices.size(); ++i) {
            const DetectedDevice& found = scan.devices[i];
            const Expected& expected = chain.expected[i];
            SCOPED_TRACE("device " + std::to_string(i + 1));
            // Positions count from 1 at the TDO end, the order in which the simulated devices are
            // listed.
            EXPECT_EQ(found.position, i + 1);
            EXPECT_EQ(found.hasIdcode, expected.idcode.has_value());
            // A device without an IDCODE has to report 0, not a leftover value.
            EXPECT_EQ(found.idcode, expected.idcode.value_or(0));
            EXPECT_STREQ(found.partName.GetString(), expected.partName);
            EXPECT_EQ(found.irLength, expected.irLength);
            EXPECT_EQ(found.known, expected.known);
            EXPECT_EQ(found.bsdlFile.IsEmpty(), !expected.known);
            // The flag marks a length derived by subtraction. The BYPASS device of 9 bits must
            // have it; known devices and those left at length 0 must not.
            EXPECT_EQ(found.irLengthFromTotal, !expected.known && expected.irLength != 0);
        }
        // Starts out true when no warning is expected, so the loop then cannot turn it into a
        // failure; the check for an empty list below covers that case.
        bool warned = *chain.warning == '\0';
        for (const Port::StringBase& warning : scan.warnings)
            warned = warned || std::string(warning.GetString()).find(chain.warning) != std::string::npos;
        EXPECT_TRUE(warned) << chain.warning;
        if (*chain.warning == '\0') {
            // The streamed text is evaluated only when the expectation fails, that is when there
            // is a first warning, so front() is not called on an empty list.
            EXPECT_TRUE(scan.warnings.empty()) << scan.warnings.front().GetString();
        }
    }
}

// Version 9 makes the first device 0x9a0bc0d3, which matches KV_BETA only if the four open bits
// are left out of the comparison. The second device matches both duplicates: dup_a.bsd must become
// its file and dup_b.bsd the one other match.
TEST_F(ChainDetection, AKnownDeviceCarriesItsFileAndTheOtherMatches) {
    chainsim::RemoteBitbangServer server(
        {Simulated("KV_BETA", 9), SimulatedDevice::WithIdcode(5, 0x0badf00d)});
    const auto shifter = MakeRemoteBitbangShifter("127.0.0.1", server.Port());
    const ChainScan scan = ScanJtagChain(*shifter, *library_);
    ASSERT_TRUE(scan.detected) << scan.error.GetString();
    ASSERT_EQ(scan.devices.size(), 2u);
    // One mask bit for each 'X': four from the top give 0xf0000000.
    EXPECT_EQ(scan.devices[0].idcodeDontCare, 0xf0000000u);
    // Compared as paths and not as text, so a doubled separator would make no difference.
    EXPECT_EQ(std::filesystem::path(scan.devices[0].bsdlFile.GetString()), directory_->Path() / "beta.BSDL");
    EXPECT_EQ(std::filesystem::path(scan.devices[1].bsdlFile.GetString()), directory_->Path() / "dup_a.bsd");
    ASSERT_EQ(scan.devices[1].otherMatches.size(), 1u);
    EXPECT_EQ(std::filesystem::path(scan.devices[1].otherMatches[0].GetString()),
              directory_->Path() / "dup_b.bsd");
}

// The simulator keeps its TAP states between scans, so the second scan starts from wherever the
// first one left them. The connection count of 1 shows that the shifter did not reconnect in
// between.
TEST_F(ChainDetection, LeavesTheChainResetSoAnotherScanOnTheSameConnectionAgrees) {
    chainsim::RemoteBitbangServer server({Simulated("KV_ODD"), Simulated("KV_ALPHA")});
    const auto shifter = MakeRemoteBitbangShifter("127.0.0.1", server.Port());
    const ChainScan first = ScanJtagChain(*shifter, *library_);
    const ChainScan second = ScanJtagChain(*shifter, *library_);
    ASSERT_TRUE(first.detected && second.detected);
    ASSERT_EQ(second.devices.size(), 2u);
    EXPECT_EQ(second.devices[0].idcode, first.devices[0].idcode);
    EXPECT_EQ(second.devices[1].idcode, first.devices[1].idcode);
    EXPECT_EQ(server.Connections(), 1u);
}

// Runs a scan against each server fault and then against a port without a server. The error must
// name the cause, and no device may be reported from a scan that broke off.
TEST(ChainDetectionFaults, ABrokenChainOrServerIsAnErrorWithItsReason) {
    using chainsim::Fault;
    struct Case {
        const char* name;
        Fault fault;
        // Number of TDO reads answered before the server closes; only CLOSE_AFTER_READS uses it.
        // 500 falls within the 1024 data register bits, and 1200 lies beyond them.
        unsigned after;
        const char* reason;
    };
    // Byte 120 in the last row is the 'x' that the server sends for GARBAGE.
    const Case cases[] = {
        {"TDO stuck at 0", Fault::TDO_STUCK_0, 0,
         "broken chain: TDO stays at 0 within 1024 bits of the data registers"},
        {"TDO stuck at 1", Fault::TDO_STUCK_1, 0,
         "broken chain: TDO stays at 1 within 1024 bits of the data registers"},
        {"closes mid-scan", Fault::CLOSE_AFTER_READS, 500, "closed the connection"},
        {"closes in the IR scan", Fault::CLOSE_AFTER_READS, 1200, "closed the connection"},
        {"never answers", Fault::SILENT, 0, "within 300 ms"},
        {"garbage replies", Fault::GARBAGE, 0, "answered byte 120 where TDO ('0' or '1') belongs"},
    };
    BsdlLibrary empty;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chainsim::RemoteBitbangServer server({SimulatedDevice::WithIdcode(4, 0x12345679)}, c.fault, c.after);
        // The second value is the limit in milliseconds for an answer, which the "never answers"
        // row expects to find in the error text.
        const auto shifter = MakeRemoteBitbangShifter("127.0.0.1", server.Port(), {2000, 300});
        const ChainScan scan = ScanJtagChain(*shifter, empty);
        EXPECT_FALSE(scan.detected);
        EXPECT_TRUE(scan.devices.empty());
        EXPECT_NE(std::string(scan.error.GetString()).find(c.reason), std::string::npos)
            << scan.error.GetString();
        // A connection that broke stays broken: the next call says why, without waiting again.
        if (c.fault == Fault::TDO_STUCK_0 || c.fault == Fault::TDO_STUCK_1) continue;
        std::vector<bool> tdo;
        EXPECT_FALSE(shifter->ShiftDr({true}, tdo));
        EXPECT_STREQ(shifter->Error().GetString(), scan.error.GetString());
    }
    // The port was free a moment ago and nothing listens on it, so the connection is refused at
    // once and no timeout has to run out.
    const int port = chainsim::UnusedLoopbackPort();
    const auto shifter = MakeRemoteBitbangShifter("127.0.0.1", port, {2000, 300});
    const ChainScan scan = ScanJtagChain(*shifter, empty);
    EXPECT_FALSE(scan.detected);
    EXPECT_EQ(std::string(scan.error.GetString()),
              "cannot connect to 127.0.0.1:" + std::to_string(port) + ": Connection refused");
}

// Works on a ChainScan built by hand, without a server. DetectedChainOptions returns 0 on success
// and 1 with a reason when the chain cannot be used.
TEST(DetectedChainOptions, NumbersTheDevicesByPositionAndRefusesAnUnknownIrLength) {
    ChainScan scan;
    scan.detected = true;
    DetectedDevice first;
    first.position = 1;
    first.hasIdcode = true;
    first.idcode = 0x16912093;
    first.partName = "KV_ALPHA";
    first.irLength = 6;
    first.known = true;
    // Part name and IDCODE are left at their defaults, which must come out as "UNKNOWN" and 0. An
    // unknown device is accepted as long as its IR length is known.
    DetectedDevice second;
    second.position = 2;
    second.irLength = 9;
    scan.devices = {first, second};
    std::vector<JtagOption> chain;
    Port::StringBase why;
    ASSERT_EQ(DetectedChainOptions(scan, chain, why), 0);
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_STREQ(chain[0].partName.GetString(), "KV_ALPHA");
    EXPECT_EQ(chain[0].idcode, 0x16912093u);
    EXPECT_EQ(chain[0].irLength, 6);
    EXPECT_EQ(chain[0].deviceNr, 1);
    EXPECT_STREQ(chain[1].partName.GetString(), "UNKNOWN");
    EXPECT_EQ(chain[1].idcode, 0u);
    EXPECT_EQ(chain[1].deviceNr, 2);

    // The list still holds two entries from the call above and device 1 is still usable, yet a
    // refusal must leave the list empty and not half filled.
    scan.devices[1].irLength = 0;
    EXPECT_EQ(DetectedChainOptions(scan, chain, why), 1);
    EXPECT_TRUE(chain.empty());
    EXPECT_STREQ(why.GetString(),
                 "device 2 (BYPASS only) has no known IR length: add its BSDL file to the library");

    // Device 2 still has length 0 here, so getting the scan's own error back shows that a failed
    // scan is reported ahead of a missing IR length.
    scan.detected = false;
    scan.error = "broken chain: TDO stays at 0 within 1024 bits of the data registers";
    EXPECT_EQ(DetectedChainOptions(scan, chain, why), 1);
    EXPECT_STREQ(why.GetString(), scan.error.GetString());
}

TEST(SplitHostPort, ReadsHostAndPort) {
    struct Case {
        const char* text;
        bool ok;
        const char* host;
        int port;
    };
    const Case cases[] = {
        {"127.0.0.1:6666", true, "127.0.0.1", 6666},
        {":3335", true, "127.0.0.1", 3335},
        {"[::1]:44", true, "::1", 44},
        {"localhost:1", true, "localhost", 1},
        {"127.0.0.1", false, "", 0},
        {"127.0.0.1:", false, "", 0},
        {"127.0.0.1:0", false, "", 0},
        {"127.0.0.1:65536", false, "", 0},
        {"::1:44", false, "", 0},
        {"host:12a", false, "", 0},
        {"a b:12", false, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Port::StringBase host;
        int port = 0;
        EXPECT_EQ(SplitHostPort(c.text, host, port), c.ok);
        // What host and port hold after a refusal is not part of the check.
        if (!c.ok) continue;
        EXPECT_STREQ(host.GetString(), c.host);
        EXPECT_EQ(port, c.port);
    }
}

}  // namespace
