/*
 * Gives single command lines to ReadJvdCommand and checks the result, the error text and the
 * fields left behind, for the options of the virtual platform, the PowerPC simulator and ModelSim.
 * The tables go through RunReaderCases, which makes a new store for each line, so no row sees the
 * effects of another; the store maker passed in decides the starting state. Refused lines are
 * checked for their fields too, because what was read before the refusal can stay in the record.
 * The last test covers the host and port value on its own.
 */
#include <RykDebugDialog/RykDebugDialog.h>
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "ReaderCases.h"

using namespace RykDebugDialog;
using Port::StringBase;
using P = ProcessorInfo;

namespace {

// Adapts the parser to the ReadLine signature that RunReaderCases calls.
int ReadCommand(const char* line, ReaderStore& s) {
    return JvdOption_Parser::ReadJvdCommand(line, s.store());
}

// Marks the host fields, so that a case shows whether a value left them alone.
std::unique_ptr<ReaderStore> StoreWithOldHosts() {
    auto s = std::make_unique<ReaderStore>();
    s->record.ipcHost = "oldhost";
    // Differs from 2340 and 6470, the ports stored when a value has no colon, so an untouched port
    // can be told from a default one.
    s->record.ipcPort = 1;
    s->record.icfFile = "old.icf";
    return s;
}

// Compares the host as text, not by pointer. ModelSim keeps its host and port in other fields,
// which its test checks directly.
void ExpectIpc(ReaderStore& s, const char* host, int port) {
    EXPECT_STREQ(s.record.ipcHost.GetString(), host);
    EXPECT_EQ(s.record.ipcPort, port);
}

// A value without a colon is accepted but not taken as a host: "myhost" leaves "oldhost" in place
// and sets the port to 2340. When another option follows -ipcport directly, the line is refused
// and both fields keep their marks. An unknown option gets an error text, while a missing or wrong
// value and a stray word are refused with an empty one.
TEST(VirtualPlatformListReaderTest, ConfigAndIpcPort) {
    RunReaderCases(
        {
            {"vpconnect zl -config cycle_approximate -ipcport :5000",
             0,
             "",
             {},
             [](ReaderStore& s) {
                 EXPECT_EQ(s.record.vpConfig, 1);
                 EXPECT_EQ(s.record.vpCycleApproximate, 1);
                 // Nothing stands before the colon in ":5000", so the host becomes "localhost" and
                 // replaces the mark.
                 ExpectIpc(s, "localhost", 5000);
                 EXPECT_EQ(s.record.connectionType, Engine::CONN_VP);
                 // Without a database, reading the command sets the supported connections itself.
                 // The braces turn the combined constant into an unsigned value for the
                 // comparison.
                 EXPECT_EQ(s.record.supportedConnections, unsigned{Engine::CONN_SIM | Engine::CONN_VP});
                 EXPECT_EQ(s.record.type, P::PROC_ZORLIN);
             }},
            {"vpconnect zl -ipcport myhost",
             0,
             "",
             {},
             [](ReaderStore& s) { ExpectIpc(s, "oldhost", 2340); }},
            {"qvpconnect ZL -ipcport h:9", 0, "", {}, [](ReaderStore& s) { ExpectIpc(s, "h", 9); }},
            {"vpconnect zl", 0, "", {}, [](ReaderStore& s) { EXPECT_EQ(s.record.vpConfig, 0); }},
            {"vpconnect zl -config",
             3,
             "",
             {},
             [](ReaderStore& s) { EXPECT_EQ(s.record.connectionType, Engine::CONN_VP); }},
            {"vpconnect zl -config fast", 3, "", {}, [](ReaderStore& s) { EXPECT_EQ(s.record.vpConfig, 0); }},
            {"vpconnect zl -ipcport", 3, "", {}, nullptr},
            {"vpconnect zl -ipcport -config cycle_approximate",
             3,
             "",
             {},
             [](ReaderStore& s) { ExpectIpc(s, "oldhost", 1); }},
            {"vpconnect zl stray", 3, "", {}, nullptr},
            {"vpconnect zl -memsize 4", 3, "UNKNOWN  virtual platform Option '-memsize'", {}, nullptr},
            {"vpconnect ppc",
             3,
             "",
             {},
             [](ReaderStore& s) { EXPECT_EQ(s.record.connectionType, Engine::CONN_HW); }},
            {"vpconnect", 3, "", {}, nullptr},
        },
        ReadCommand, StoreWithOldHosts);
}

// With a database attached, the record's supported connections decide whether vpconnect is
// accepted, and the command does not replace the record's identity.
TEST(VirtualPlatformListReaderTest, WithADatabaseTheRecordMustOfferIt) {
    const auto withoutVp = [] {
        // Offers hardware only, so a line that is valid without a database must be refused.
        return std::make_unique<ReaderStore>(ProcessorInfoImp("zl_0", P::PROC_ZORLIN, Engine::CONN_HW, 0));
    };
    // An ARM identity under a "zl" command, so that an overwritten type would show.
    const auto withVp = [] {
        return std::make_unique<ReaderStore>(
            ProcessorInfoImp("zl_0", P::ARCH_ARM, P::PROC_CORTEXA9, Engine::CONN_VP, 0));
    };
    RunReaderCases({{"vpconnect zl -config cycle_approximate",
                     3,
                     "",
                     {},
                     [](ReaderStore& s) {
                         // The refusal leaves the connection alone, and the valid -config option
                         // has no effect either.
                         EXPECT_EQ(s.record.connectionType, Engine::CONN_HW);
                         EXPECT_EQ(s.record.vpConfig, 0);
                     }}},
                   ReadCommand, withoutVp);
    RunReaderCases({{"vpconnect zl",
                     0,
                     "",
                     {},
                     [](ReaderStore& s) {
                         EXPECT_EQ(s.record.connectionType, Engine::CONN_VP);
                         // Still the type given to the store; without a database the same command
                         // yields PROC_ZORLIN. The supported connections likewise stay at CONN_VP
                         // alone.
                         EXPECT_EQ(s.record.type, P::PROC_CORTEXA9);
                         EXPECT_EQ(s.record.supportedConnections, unsigned{Engine::CONN_VP});
                     }}},
                   ReadCommand, withVp);
}

// The options may come in different orders, and a -debugdevice clause ends where -icf begins. Here
// a value without a colon sets the port to 6470 and keeps the old host. An -icf at the end of the
// line is accepted and leaves the old file name.
TEST(PowerPcSimulatorListReaderTest, IcfIpcPortAndDebugDevice) {
    RunReaderCases(
        {
            {"connect ppc sim -icf a.icf -ipcport h:77",
             0,
             "",
             {},
             [](ReaderStore& s) {
                 EXPECT_STREQ(s.record.icfFile.GetString(), "a.icf");
                 ExpectIpc(s, "h", 77);
                 EXPECT_EQ(s.record.connectionType, Engine::CONN_SIM);
                 EXPECT_EQ(s.record.arch, P::ARCH_PPC);
                 // "ppc" alone names no particular processor; the row with "proctype ppc405" shows
                 // how the type gets set.
                 EXPECT_EQ(s.record.type, P::PROC_PPC_UNKNOWN);
             }},
            {"connect ppc sim -ipcport h", 0, "", {}, [](ReaderStore& s) { ExpectIpc(s, "oldhost", 6470); }},
            {"connect ppc sim -debugdevice devicenr 1 -icf a.icf",
             0,
             "",
             {},
             [](ReaderStore& s) {
                 EXPECT_EQ(s.record.debugDeviceNr, 1);
                 EXPECT_STREQ(s.record.icfFile.GetString(), "a.icf");
             }},
            {"connect ppc sim -debugdevice proctype ppc405",
             0,
             "",
             {},
             [](ReaderStore& s) { EXPECT_EQ(s.record.type, P::PROC_PPC405); }},
            {"connect ppc sim -icf",
             0,
             "",
             {},
             [](ReaderStore& s) { EXPECT_STREQ(s.record.icfFile.GetString(), "old.icf"); }},
            {"connect ppc sim -icf -ipcport h:1",
             3,
             "",
             {},
             [](ReaderStore& s) {
                 // -icf takes the next token even when it looks like an option. "h:1" is then left
                 // over as a stray word, which refuses the line, and the IPC fields keep their
                 // marks.
                 EXPECT_STREQ(s.record.icfFile.GetString(), "-ipcport");
                 ExpectIpc(s, "oldhost", 1);
             }},
            {"connect ppc sim -cable type tolvan_parallel",
             3,
             "UNKNOWN  PowerPC Sim Option '-cable'",
             {},
             nullptr},
            {"connect ppc sim a.icf", 3, "", {}, nullptr},
        },
        ReadCommand, StoreWithOldHosts);
}

// After -sim the list still accepts -ipcport and -configdevice, but -cable and -quiet are refused
// as unknown ModelSim options. These rows use the default store, without marked hosts.
TEST(ModelsimListReaderTest, RunsToTheEndOfTheLine) {
    RunReaderCases(
        {
            {"connect zl zdm -sim -ipcport host:4000 -configdevice devicenr 1 partname p",
             0,
             "",
             {},
             [](ReaderStore& s) {
                 EXPECT_EQ(s.record.useModelsim, 1);
                 EXPECT_STREQ(s.record.modelsimHost.GetString(), "host");
                 EXPECT_EQ(s.record.modelsimPort, 4000);
                 // Leaves only this check when the chain has another size, before the first
                 // element is used.
                 ASSERT_EQ(s.store().jtagChain.size(), 1u);
                 EXPECT_STREQ(s.store().jtagChain[0]->partName.GetString(), "p");
             }},
            {"connect zl zdm -sim -ipcport host",
             0,
             "",
             {},
             [](ReaderStore& s) {
                 // "host" has no colon, so it is not taken as the host name.
                 EXPECT_STREQ(s.record.modelsimHost.GetString(), "localhost");
                 EXPECT_EQ(s.record.modelsimPort, 9998);
             }},
            {"connect zl zdm -sim", 0, "", {}, [](ReaderStore& s) { EXPECT_EQ(s.record.useModelsim, 1); }},
            {"connect zl zdm -sim -cable type tolvan_parallel",
             3,
             "UNKNOWN  ModelSim Option '-cable'",
             {},
             [](ReaderStore& s) {
                 // -sim was read before the refused option, so its setting remains, while the
                 // cable clause has no effect.
                 EXPECT_EQ(s.record.useModelsim, 1);
                 EXPECT_EQ(s.cable().cableType, Engine::CABLE_NONE);
             }},
            {"connect zl zdm -sim -quiet", 3, "UNKNOWN  ModelSim Option '-quiet'", {}, nullptr},
        },
        ReadCommand);
}

// The value is the text that follows -ipcport; host and port are what the record must hold
// afterwards.
struct HostPortCase {
    const char* value;
    const char* host;
    int port;
};

// Every value here is accepted, even a malformed one. Reading the port stops at the first
// character that does not fit: "12ab" gives 12, "0x10" gives 0, and "a:b:7" gives 0 because "b:7"
// follows the first colon. Numbers too large for an int end at INT_MAX or INT_MIN. A lone ":"
// gives port 0 and not 2340, since that default applies only when there is no colon.
TEST(HostPortValueTest, SplitsAtTheFirstColonAndReadsASignedDecimal) {
    const HostPortCase cases[] = {
        {"h:-12", "h", -12},
        {"h:12ab", "h", 12},
        {"h:ab", "h", 0},
        {"h:", "h", 0},
        {":", "localhost", 0},
        {"h:+5", "h", 5},
        {"h:0x10", "h", 0},
        {"a:b:7", "a", 0},
        {"h:99999999999999", "h", INT_MAX},
        {"h:-99999999999999", "h", INT_MIN},
    };
    for (const HostPortCase& c : cases) {
        // A new store for each value, so a host or port from the previous one cannot make a check
        // pass.
        ReaderStore s;
        const std::string command = std::string("vpconnect zl -ipcport ") + c.value;
        ASSERT_EQ(JvdOption_Parser::ReadJvdCommand(command.c_str(), s.store()), 0) << c.value;
        ExpectIpc(s, c.host, c.port);
    }
}

}  // namespace
