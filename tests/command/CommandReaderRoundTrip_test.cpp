/*
 * Checks that reading a connect command and writing the settings back gives the same text. Each
 * command passes through ReadThenWrite twice, the second time from the first output, and each pass
 * starts with a new store, so the writer can use only the given identity and what the reader
 * stored from this command. A separate test looks at the cpujtag clause inside the store.
 */
#include <RykDebugDialog/RykDebugDialog.h>
#include <gtest/gtest.h>

#include <string>

#include "ReaderTestStore.h"

using namespace RykDebugDialog;
using Port::StringBase;
using P = ProcessorInfo;

namespace {

// Sets the low eight connection bits, so that no command below is refused because the record does
// not offer its connection.
const unsigned kAllConnections = 0xFF;

struct RoundTripCase {
    ProcessorInfoImp identity;
    const char* command;
};

// EXPECT rather than ASSERT, because the function returns a value; after a failed read the text is
// still compared and shows how far the read got.
std::string ReadThenWrite(const ProcessorInfoImp& identity, const std::string& command) {
    ReaderStore s(identity);
    EXPECT_EQ(JvdOption_Parser::ReadJvdCommand(command.c_str(), s.store()), 0) << command;
    StringBase written;
    EXPECT_EQ(JvdOption_Parser::WriteJvdCmdString(s.store(), written), 0) << command;
    return written.GetString();
}

// Commands in the writer's own form read back to settings that write the same
// command again, the CPU-JTAG clause included.
TEST(CommandReaderRoundTripTest, WrittenCommandsReadBackToTheSameCommand) {
    // The texts are compared character by character, so the two spaces after isocmSize 65536
    // belong to the writer's form. Where a command has cpunr, it agrees with the last number of
    // the identity: 3 in the PPC440 row.
    const RoundTripCase cases[] = {
        {ProcessorInfoImp("zl_0", P::PROC_ZORLIN, kAllConnections, 0),
         "connect zl zdm -cable type tolvan_parallel3 port LPT1 frequency 200000 -configdevice devicenr 1 "
         "partname "
         "prom irlength 8 idcode 0xa001093 -debugdevice deviceNr 2 cpunr 0"},
        {ProcessorInfoImp("ppc405_0", P::ARCH_PPC, P::PROC_PPC405, kAllConnections, 0),
         "connect ppc hw -cable type tolvan_stationusb port USB21 frequency 6000000 -bscan USER1 "
         "-configdevice "
         "jtagpin cpujtag -debugdevice cpunr 0 isocmStartAdr 0xffff0000 isocmSize 65536  isocmDcrStartAdr "
         "0x100 "
         "icacheStartAdr 0x70000000 itagStartAdr 0x70010000 dcacheStartAdr 0x70020000 dtagStartAdr "
         "0x70030000 "
         "tlbStartAdr 0x70050000 dcrStartAdr 0x70040000 fpuType dp"},
        {ProcessorInfoImp("zl_0", P::PROC_ZORLIN, kAllConnections, 0),
         "connect zl stub -comm serial -port Com1 -baud 115200 -timeout 20000"},
        {ProcessorInfoImp("zl_0", P::PROC_ZORLIN, kAllConnections, 0),
         "connect zl stub -comm jtag -cable type tolvan_plugin modulename cable_mod modulearg port=2 "
         "modulearg "
         "mode=fast"},
        {ProcessorInfoImp("zl_0", P::PROC_ZORLIN, kAllConnections, 0),
         "vpconnect zl -config cycle_approximate"},
        {ProcessorInfoImp("ppc440_0", P::ARCH_PPC, P::PROC_PPC440, kAllConnections, 3),
         "connect ppc hw -cable type tolvan_parallel port LPT2 frequency 625000 -configdevice jtagpin "
         "cpujtag "
         "-configdevice devicenr 2 partname xc irlength 10 idcode 0x1 -debugdevice cpunr 3 romemStartAdr "
         "0x1000 "
         "romemSize 4096"},
    };
    for (const RoundTripCase& c : cases) {
        const std::string once = ReadThenWrite(c.identity, c.command);
        EXPECT_EQ(once, c.command);
        EXPECT_EQ(ReadThenWrite(c.identity, once), once);
    }
}

// With devicenr, a -configdevice clause adds a device to jtagChain; with jtagpin cpujtag it must
// leave the chain empty.
TEST(CommandReaderRoundTripTest, TheCpuJtagClauseSetsTheFlagAndAddsNoDevice) {
    ReaderStore s(ProcessorInfoImp("ppc405_0", P::ARCH_PPC, P::PROC_PPC405, kAllConnections, 0));
    ASSERT_EQ(JvdOption_Parser::ReadJvdCommand("connect ppc hw -configdevice jtagpin cpujtag", s.store()), 0);
    EXPECT_EQ(s.store().cpuJtag, 1);
    EXPECT_TRUE(s.store().jtagChain.empty());
}

}  // namespace
