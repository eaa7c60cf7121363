/*
 * Feeds connect commands to JvdOption_Parser::ReadJvdCommand and checks the result (0 for read, 3
 * for refused), the error text, the traces and the settings left in the record. Tables of cases go
 * to RunReaderCases with ReadCommand as the read and, where the starting record matters, a
 * function that makes the store; a row ends with a check of the store after its read, or nullptr.
 * The tests of traces and of lasting error texts run their own reads, because they depend on order
 * or on one store read several times.
 */
#include <RykDebugDialog/RykDebugDialog.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ReaderCases.h"

using namespace RykDebugDialog;
using Port::StringBase;
using P = ProcessorInfo;

namespace {

// Hands back the reader's result and leaves the settings in the store, where the checks of a row
// find them.
int ReadCommand(const char* line, ReaderStore& s) {
    return JvdOption_Parser::ReadJvdCommand(line, s.store());
}

// Compares the connection bits as a whole mask, so a bit that a read adds or loses by mistake
// shows up too.
void ExpectIdentity(ReaderStore& s, P::ProcessorArch arch, P::ProcessorType type, unsigned connections) {
    EXPECT_EQ(s.record.arch, arch);
    EXPECT_EQ(s.record.type, type);
    EXPECT_EQ(s.record.supportedConnections, connections);
}

// The default record offers CONN_SIM only.
const unsigned kSim = Engine::CONN_SIM;

// An accepted line adds its connection bit to the CONN_SIM that the record starts with. The last
// rows are refused before an option matters: the target is missing or unknown, the pair does not
// exist, as with arm sim, or the first word is wrong, as with disconnect. Case does not count, so
// CONNECT Zl ZDM is read.
TEST(CommandReaderTest, TargetsAndConnectionWordsWithoutADatabase) {
    RunReaderCases(
        {
            {"connect zl sim",
             0,
             "",
             {},
             [](ReaderStore& s) {
                 // A sim line keeps its type even when it is refused: the row with -fast returns 3
                 // and still expects CONN_SIM.
                 EXPECT_EQ(s.record.connectionType, Engine::CONN_SIM);
                 ExpectIdentity(s, P::ARCH_ZORLIN, P::PROC_ZORLIN, kSim);
                 // 16 stands when the line has no -memsize. The rows below read 0x40 as
                 // hexadecimal, 64, and turn -fast in the place of the value into 0. What follows
                 // a value is not read, so -unread is no error.
                 EXPECT_EQ(s.record.simMemSize, 16u);
             }},
            {"connect zl sim -memsize 0x40",
             0,
             "",
             {},
             [](ReaderStore& s) { EXPECT_EQ(s.record.simMemSize, 64u); }},
            {"connect zl sim -memsize -fast",
             0,
             "",
             {},
             [](ReaderStore& s) { EXPECT_EQ(s.record.simMemSize, 0u); }},
            {"connect zl sim -memsize 8 -unread option",
             0,
             "",
             {},
             [](ReaderStore& s) { EXPECT_EQ(s.record.simMemSize, 8u); }},
            {"connect zl sim any words here", 0, "", {}, nullptr},
            {"connect zl sim -fast",
             3,
             "",
             {},
             [](ReaderStore& s) { EXPECT_EQ(s.record.connectionType, Engine::CONN_SIM); }},
            {"connect zl sim -memsize", 3, "", {"Parameter -memsize needs a value"}, nullptr},
            {"connect zl stub",
             0,
             "",
             {},
             [](ReaderStore& s) {
                 EXPECT_EQ(s.record.connectionType, Engine::CONN_STUB);
                 ExpectIdentity(s, P::ARCH_ZORLIN, P::PROC_ZORLIN, kSim | Engine::CONN_STUB);
             }},
            {"connect zl zdm",
             0,
             "",
             {},
             [](ReaderStore& s) {
                 // For zl the hardware connection is asked for with zdm; connect zl hw is refused
                 // further down.
                 EXPECT_EQ(s.record.connectionType, Engine::CONN_HW);
                 ExpectIdentity(s, P::ARCH_ZORLIN, P::PROC_ZORLIN, kSim | Engine::CONN_HW);
             }},
            {"connect arm hw",
             0,
             "",
             {},
             [](ReaderStore& s) {
                 EXPECT_EQ(s.record.connectionType, Engine::CONN_HW);
                 // arm hw fixes the type: the next row gives proctype ppc405 and the type stays
                 // PROC_CORTEXA9.
                 ExpectIdentity(s, P::ARCH_ARM, P::PROC_CORTEXA9, kSim | Engine::CONN_HW);
             }},
            {"connect arm hw -debugdevice proctype ppc405",
             0,
             "",
             {},
             [](ReaderStore& s) { EXPECT_EQ(s.record.type, P::PROC_CORTEXA9); }},
            {"connect ppc hw",
             0,
             "",
             {},
             [](ReaderStore& s) {
                 // ppc hw leaves the type open until proctype fills it in, as ppc405 does in the
                 // next row.
                 ExpectIdentity(s, P::ARCH_PPC, P::PROC_PPC_UNKNOWN, kSim | Engine::CONN_HW);
             }},
            {"connect ppc hw -debugdevice proctype ppc405",
             0,
             "",
             {},
             [](ReaderStore& s) { EXPECT_EQ(s.record.type, P::PROC_PPC405); }},
            {"qconnect ppc hw", 0, "", {}, [](ReaderStore& s) { EXPECT_EQ(s.record.arch, P::ARCH_PPC); }},
            {"CONNECT Zl ZDM", 0, "", {}, nullptr},
            // A refused rest of the line keeps the early settings only.
            {"connect ppc hw -fast",
             3,
             "UNKNOWN Option '-fast'",
             {},
             [](ReaderStore& s) {
                 // The architecture is kept from before -fast was met, but the CONN_HW bit is
                 // added only when the whole line is accepted.
                 ExpectIdentity(s, P::ARCH_PPC, P::PROC_PPC_UNKNOWN, kSim);
                 EXPECT_EQ(s.record.connectionType, Engine::CONN_HW);
             }},
            {"connect zl stub -fast",
             3,
             "UNKNOWN Option '-fast'",
             {},
             [](ReaderStore& s) {
                 // An accepted connect zl stub gives CONN_STUB here; a refused one does not switch
                 // the connection type.
                 EXPECT_EQ(s.record.connectionType, Engine::CONN_HW);
                 EXPECT_EQ(s.record.supportedConnections, kSim);
             }},
            {"", 3, "", {}, nullptr},
            {"   ", 3, "", {}, nullptr},
            {"connect", 3, "", {}, nullptr},
            {"connect zl", 3, "", {}, nullptr},
            {"connect zl hw", 3, "", {}, nullptr},
            {"connect zl -cable", 3, "", {}, nullptr},
            {"connect arm sim", 3, "", {}, nullptr},
            {"connect mips hw", 3, "", {}, nullptr},
            {"disconnect zl sim", 3, "", {}, nullptr},
            {"-connect zl sim", 3, "", {}, nullptr},
        },
        ReadCommand);
}

// connect zdm and connect qmtc take no connection word, and each has its own list of options: zdm
// refuses -quiet, and qmtc refuses -uart and -bscan.
TEST(CommandReaderTest, DebugModuleAndQmtcTargets) {
    const auto withOtherBits = [] {
        auto s = std::make_unique<ReaderStore>();
        // Starts with more bits than either target leaves, so that a mask of exactly 0x10 or 0x20
        // afterwards proves that the target replaces the bits instead of adding to them.
        s->record.supportedConnections = 0xFF;
        return s;
    };
    RunReaderCases(
        {
            {"connect zdm -uart",
             0,
             "",
             {},
             [](ReaderStore& s) {
                 EXPECT_EQ(s.record.supportedConnections, 0x10u);
                 EXPECT_EQ(s.record.zdmUart, 1);
                 EXPECT_EQ(s.record.connectionType, Engine::CONN_HW);
             }},
            {"connect zdm -bscan USER4 -cable type tolvan_parallel3 -configdevice devicenr 1 -debugdevice "
             "devicenr 2",
             0,
             "",
             {},
             [](ReaderStore& s) {
                 // USER4 gives 35, while other rows expect 2 for USER1 and 34 for USER3: the
                 // number does not follow from the digit by a fixed offset.
                 EXPECT_EQ(s.record.bscanPort, 35);
                 EXPECT_EQ(s.cable().cableType, Engine::CABLE_PARALLEL3);
                 EXPECT_EQ(s.store().jtagChain.size(), 1u);
                 EXPECT_EQ(s.record.debugDeviceNr, 2);
             }},
            {"connect zdm",
             0,
             "",
             {},
             [](ReaderStore& s) { EXPECT_EQ(s.record.supportedConnections, 0x10u); }},
            {"connect zdm stray", 3, "", {}, nullptr},
            {"connect zdm -quiet", 3, "UNKNOWN Option '-quiet'", {}, nullptr},
            {"connect zdm -bscan USER9", 3, "", {}, nullptr},
            {"connect qmtc -cable type tolvan_parallel -debugdevice devicenr 3",
             0,
             "",
             {},
             [](ReaderStore& s) {
                 EXPECT_EQ(s.record.supportedConnections, 0x20u);
                 EXPECT_EQ(s.record.debugDeviceNr, 3);
             }},
            {"connect qmtc -uart",
             3,
             "UNKNOWN Option '-uart'",
             {},
             [](ReaderStore& s) {
                 // Set although the line is refused, unlike the CONN_HW bit of a refused connect
                 // ppc hw: for this target the mask does not wait for the options.
                 EXPECT_EQ(s.record.supportedConnections, 0x20u);
                 EXPECT_EQ(s.record.zdmUart, 0);
             }},
            {"connect qmtc -bscan USER1", 3, "UNKNOWN Option '-bscan'", {}, nullptr},
        },
        ReadCommand, withOtherBits);
}

// Covers the options that the zl stub, zl zdm and ppc hw lines share. An option may be repeated,
// and the last one counts: USER1 followed by USER4 leaves 35. -quiet takes no value, so the word
// yes after it is refused.
TEST(CommandReaderTest, GeneralListOptions) {
    RunReaderCases(
        {
            {"connect zl zdm -quiet -noattach -writeonly", 0, "", {}, nullptr},
            {"connect zl zdm -quiet yes", 3, "", {}, nullptr},
            {"connect zl stub -comm serial -port COM3 -baud 9600 -timeout 500",
             0,
             "",
             {},
             [](ReaderStore& s) {
                 EXPECT_EQ(s.record.stubType, Engine::STUB_SERIAL);
                 EXPECT_STREQ(s.record.stubSerialPort.GetString(), "COM3");
                 EXPECT_EQ(s.record.stubBaudRate, 9600);
                 EXPECT_EQ(s.record.stubTimeout, 500u);
             }},
            {"connect ppc hw -comm SERIAL -comm jtag",
             0,
             "",
             {},
             [](ReaderStore& s) {
                 // The later -comm wins, and SERIAL in capitals was accepted before it. Below, usb
                 // is refused, while a bare -comm at the end of the line is accepted and leaves
                 // STUB_JTAG.
                 EXPECT_EQ(s.record.stubType, Engine::STUB_JTAG);
                 // -comm sets the stub's type only; it does not turn a hw line into a stub
                 // connection.
                 EXPECT_EQ(s.record.connectionType, Engine::CONN_HW);
             }},
            {"connect zl stub -comm usb", 3, "", {}, nullptr},
            {"connect zl stub -comm",
             0,
             "",
             {},
             [](ReaderStore& s) { EXPECT_EQ(s.record.stubType, Engine::STUB_JTAG); }},
            {"connect zl stub -port -baud 9600",
             3,
             "",
             {},
             [](ReaderStore& s) {
                 // Com1 is what the setting holds when no port was given; an option after -port is
                 // not taken for a port name.
                 EXPECT_STREQ(s.record.stubSerialPort.GetString(), "Com1");
                 // The 9600 does not arrive as a rate: the line is refused and the rate stays 0.
                 // The next row, with -quiet after -port, is accepted.
                 EXPECT_EQ(s.record.stubBaudRate, 0);
             }},
            {"connect zl stub -port -quiet",
             0,
             "",
             {},
             [](ReaderStore& s) { EXPECT_STREQ(s.record.stubSerialPort.GetString(), "Com1"); }},
            // A word is no number (0); a number that does not fit the setting is refused.
            {"connect zl stub -baud fast -timeout 2147483647",
             0,
             "",
             {},
             [](ReaderStore& s) {
                 EXPECT_EQ(s.record.stubBaudRate, 0);
                 // 2147483647 is the largest 32-bit signed number and still fits. The next rows
                 // refuse 99999999999, which leaves the timeout at 20000, and a baud rate of -1,
                 // which leaves the rate at 0.
                 EXPECT_EQ(s.record.stubTimeout, 2147483647u);
             }},
            {"connect zl stub -timeout 99999999999",
             3,
             "Value '99999999999' of '-timeout' does not fit its setting",
             {},
             [](ReaderStore& s) { EXPECT_EQ(s.record.stubTimeout, 20000u); }},
            {"connect zl stub -baud -1",
             3,
             "Value '-1' of '-baud' does not fit its setting",
             {},
             [](ReaderStore& s) { EXPECT_EQ(s.record.stubBaudRate, 0); }},
            {"connect zl zdm -bscan USER3",
             0,
             "",
             {},
             [](ReaderStore& s) { EXPECT_EQ(s.record.bscanPort, 34); }},
            {"connect zl zdm -bscan USER5", 3, "", {}, nullptr},
            {"connect zl zdm -pqlk port 1 type ms", 0, "", {}, nullptr},
            {"connect zl zdm -pqlk type S -bscan USER1",
             0,
             "",
             {},
             [](ReaderStore& s) { EXPECT_EQ(s.record.bscanPort, 2); }},
            {"connect zl zdm -pqlk type x", 3, "UNKNOWN Parameter 'x' for  option 'type'", {}, nullptr},
            {"connect zl zdm -pqlk speed 3", 3, "UNKNOWN Parameter 'speed' for  option '-pqlk'", {}, nullptr},
            {"connect zl zdm -pqlk port", 3, "", {"Parameter 'port' needs a value.\n"}, nullptr},
            {"connect zl zdm -fast", 3, "UNKNOWN Option '-fast'", {}, nullptr},
            {"connect zl zdm -", 3, "UNKNOWN Option '-'", {}, nullptr},
            {"connect zl zdm stray", 3, "", {}, nullptr},
            {"connect zl zdm -uart", 3, "UNKNOWN Option '-uart'", {}, nullptr},
            {"connect zl zdm -bscan USER1 -bscan USER4",
             0,
             "",
             {},
             [](ReaderStore& s) { EXPECT_EQ(s.record.bscanPort, 35); }},
        },
        ReadCommand);
}

// Makes a record that offers hw and sim but not stub, so that the tests can tell an offered
// connection from a refused one. The trace test uses it too, for its rows with withDatabase set.
std::unique_ptr<ReaderStore> ZorlinWithHwAndSim() {
    return std::make_unique<ReaderStore>(
        ProcessorInfoImp("zl_0", P::PROC_ZORLIN, Engine::CONN_HW | Engine::CONN_SIM, 0));
}

// A line may only use what the record offers: zl stub is refused for want of CONN_STUB, where a
// record without a database accepts the line and gains the bit. cpunr 1 is refused because the
// record was made with 0. The zdm and qmtc targets are still accepted and overwrite the mask.
TEST(CommandReaderTest, WithADatabaseTheRecordDecidesWhatIsOffered) {
    RunReaderCases(
        {
            {"connect zl stub",
             3,
             "",
             {},
             [](ReaderStore& s) { EXPECT_EQ(s.record.connectionType, Engine::CONN_HW); }},
            {"connect zl sim",
             0,
             "",
             {},
             [](ReaderStore& s) {
                 EXPECT_EQ(s.record.connectionType, Engine::CONN_SIM);
                 ExpectIdentity(s, P::ARCH_ZORLIN, P::PROC_ZORLIN, Engine::CONN_HW | Engine::CONN_SIM);
             }},
            // The record's identity stays: "arm hw" is offered through the CONN_HW bit.
            {"connect arm hw",
             0,
             "",
             {},
             [](ReaderStore& s) {
                 ExpectIdentity(s, P::ARCH_ZORLIN, P::PROC_ZORLIN, Engine::CONN_HW | Engine::CONN_SIM);
             }},
            {"connect ppc hw -debugdevice proctype ppc440",
             0,
             "",
             {},
             [](ReaderStore& s) {
                 // proctype replaces the type alone. The architecture stays the record's, so the
                 // two need not match after such a line.
                 ExpectIdentity(s, P::ARCH_ZORLIN, P::PROC_PPC440, Engine::CONN_HW | Engine::CONN_SIM);
             }},
            {"connect zl zdm -debugdevice cpunr 1", 3, "", {}, nullptr},
            {"connect zdm",
             0,
             "",
             {},
             [](ReaderStore& s) { EXPECT_EQ(s.record.supportedConnections, 0x10u); }},
            {"connect qmtc",
             0,
             "",
             {},
             [](ReaderStore& s) { EXPECT_EQ(s.record.supportedConnections, 0x20u); }},
        },
        ReadCommand, ZorlinWithHwAndSim);
}

TEST(CommandReaderTest, KeepsTheCommandAndTracesTheTarget) {
    // The first line is refused for its cable type and the second is accepted; both must leave the
    // command in the record and the target's trace.
    for (const char* command : {"connect zl zdm -cable type usb", "connect zl zdm"}) {
        ReaderStore s;
        MessageCapture capture;
        ReadCommand(command, s);
        EXPECT_STREQ(s.record.lastCommand.GetString(), command);
        // Searched for rather than compared as a whole list, because the -cable clause adds a
        // trace of its own.
        EXPECT_NE(std::find(capture.traces.begin(), capture.traces.end(), "Zorlin ZDM Options\n"),
                  capture.traces.end());
    }
}

// One read with its full list of traces. withDatabase picks the store from ZorlinWithHwAndSim(),
// for refusals that depend on what the record offers or on its cpunr.
struct TraceCase {
    const char* line;
    bool withDatabase;
    int result;
    std::vector<std::string> traces;
};

// Every trace of a read, in order: clauses that end at an option or at the end
// leave no exit trace; refusals with an error text do, refusals without one
// do not.
TEST(CommandReaderTest, TracesOfEachReaderInOrder) {
    // The target's trace comes first, followed by those of its clauses in the order of the line.
    // An accepted -pqlk clause does trace its exit. The -bscan between two -uart options leaves no
    // trace, and connect zl hw leaves an empty list because it matches no target.
    const TraceCase cases[] = {
        {"connect zl zdm -cable type tolvan_parallel3 -debugdevice devicenr 1 -configdevice devicenr 2",
         false,
         0,
         {"Zorlin ZDM Options\n", "ENTER Parse Cable\n", "ENTER Parse DebugDevice\n",
          "ENTER Parse ConfigDevice\n"}},
        {"connect zl zdm -cable speed 5",
         false,
         3,
         {"Zorlin ZDM Options\n", "ENTER Parse Cable\n", "EXIT Parse Cable\n"}},
        {"connect zl zdm -cable type usb", false, 3, {"Zorlin ZDM Options\n", "ENTER Parse Cable\n"}},
        {"connect zl zdm -configdevice partname p bogus 1",
         false,
         3,
         {"Zorlin ZDM Options\n", "ENTER Parse ConfigDevice\n", "EXIT Parse DebugDevice\n"}},
        {"connect zl zdm -configdevice jtagport pins",
         false,
         3,
         {"Zorlin ZDM Options\n", "ENTER Parse ConfigDevice\n"}},
        {"connect zl zdm -debugdevice dcacheStartAdr 0x1",
         false,
         3,
         {"Zorlin ZDM Options\n", "ENTER Parse DebugDevice\n", "EXIT Parse DebugDevice\n"}},
        {"connect zl zdm -debugdevice proctype arm",
         false,
         3,
         {"Zorlin ZDM Options\n", "ENTER Parse DebugDevice\n"}},
        {"connect ppc hw -debugdevice cpunr 1", true, 3, {"PPC HW Options\n", "ENTER Parse DebugDevice\n"}},
        {"connect zl stub", true, 3, {"Zorlin Stub Options\n"}},
        {"connect zl stub -comm serial -port -baud 9600",
         false,
         3,
         {"Zorlin Stub Options\n", "ENTER Parse Comm Options\n", "ENTER Parse Comm Options\n"}},
        {"connect arm hw -pqlk port 1",
         false,
         0,
         {"ARM HW Options\n", "ENTER Parse ZL QLK Options\n", "EXIT Parse ZL QLK Options\n"}},
        {"connect zdm -uart -bscan USER1 -uart", false, 0, {"ZDM Uart Option\n", "ZDM Uart Option\n"}},
        {"connect ppc sim -icf a -debugdevice devicenr 1",
         false,
         0,
         {"PPC SIM Options\n", "ENTER Parse PowerPC Sim Options\n", "ENTER Parse DebugDevice\n"}},
        {"connect zl zdm -sim -configdevice devicenr 1",
         false,
         0,
         {"Zorlin ZDM Options\n", "ENTER Parse Modelsim Options\n", "ENTER Parse ConfigDevice\n"}},
        {"vpconnect zl -ipcport h:1", false, 0, {"VP ZL Options\n"}},
        {"connect zl sim -memsize 4", false, 0, {"Zorlin SIM Options\n"}},
        {"connect zl hw", false, 3, {}},
    };
    for (const TraceCase& c : cases) {
        SCOPED_TRACE(c.line);
        std::unique_ptr<ReaderStore> s = c.withDatabase ? ZorlinWithHwAndSim() : StoreWithoutDatabase();
        // Made after the store and anew for each case, so that the list holds the traces of this
        // one read.
        MessageCapture capture;
        EXPECT_EQ(ReadCommand(c.line, *s), c.result);
        // The whole lists are compared, so an extra trace, a changed order or a lost newline fails
        // the case.
        EXPECT_EQ(capture.traces, c.traces);
    }
}

// The text outlives both a refusal that sets none, as for USER9, and an accepted line. A caller
// therefore has to judge a read by its result, and even after a 3 the text may come from an
// earlier read of the same store.
TEST(CommandReaderTest, AnErrorTextStaysUntilAnotherReplacesIt) {
    ReaderStore s;
    EXPECT_EQ(ReadCommand("connect zl zdm -fast", s), 3);
    EXPECT_EQ(ReadCommand("connect zl zdm -bscan USER9", s), 3);
    EXPECT_EQ(s.ErrorText(), "UNKNOWN Option '-fast'");
    EXPECT_EQ(ReadCommand("connect zl zdm", s), 0);
    EXPECT_EQ(s.ErrorText(), "UNKNOWN Option '-fast'");
}

}  // namespace
