/*
 * Feeds option text to JvdOption_Parser::ReadJtagCableOptions and compares its result, its message
 * and the fields it leaves in a ReaderStore. The tables go through RunReaderCases, which pairs
 * each line of text with an expected result, 0 for accepted and 3 for refused, and often with a
 * check on the store. The -cable, -configdevice, -debugdevice and -bscan clauses of one line all
 * write to the same store, so the checks after a refused line also fix which values were stored
 * before the refusal. Tests that need a prepared store, two reads into one store or the unread
 * rest of the text call the reader directly.
 */
#include <RykDebugDialog/RykDebugDialog.h>
#include <gtest/gtest.h>

#include <string>

#include "ReaderCases.h"

using namespace RykDebugDialog;
using Port::StringBase;
using P = ProcessorInfo;

namespace {

// The reader takes its text by reference and cuts off what it has read, so the literal is first
// copied into a local string. The unread rest is dropped here; a test that wants to see it has to
// call the reader itself.
int ReadCableLine(const char* line, ReaderStore& s) {
    StringBase text = line;
    return JvdOption_Parser::ReadJtagCableOptions(text, s.store());
}

// The index counts clauses from 0 in the order they were read and has nothing to do with deviceNr,
// which is whatever the command gave. Check the size of the chain before calling this for a case
// that may store no device.
const JtagOption& Device(ReaderStore& s, std::size_t index) { return *s.store().jtagChain.at(index); }

// Compares the three values that a cable type fills in when the command leaves them out:
// tolvan_parallel3 alone gives LPT1 and 200000.
void ExpectCable(ReaderStore& s, Engine::CableType type, const char* port, unsigned speed) {
    EXPECT_EQ(s.cable().cableType, type);
    EXPECT_STREQ(s.cable().port.GetString(), port);
    EXPECT_EQ(s.cable().speed, speed);
}

// The refused frequency is part of the text, so this message fits only a case that asks for
// 1000000.
const char* const kUsbMessage =
    "UnSupported Tolvan StationUSB Cable Frequency - 1000000\nSupported Frequencies: 750000, 1500000, "
    "3000000, "
    "6000000, 12000000, 24000000";

// The order of parameters matters, because type sets the port to its own default: "port LPT2 type
// tolvan_parallel" ends with LPT1, while "type tolvan_parallel port LPT2" keeps LPT2. A frequency
// must also fit a signed 32-bit number, so 2147483648, one past the largest, is refused. After
// such a refusal the speed is 0, with no default filled in.
TEST(CableClauseReaderTest, KeywordsTypesAndEndOfTextChecks) {
    RunReaderCases(
        {
            {"-cable type tolvan_parallel4",
             0,
             "",
             {},
             [](ReaderStore& s) { ExpectCable(s, Engine::CABLE_PARALLEL, "LPT1", 5000000); }},
            {"-cable type tolvan_parallel3",
             0,
             "",
             {},
             [](ReaderStore& s) { ExpectCable(s, Engine::CABLE_PARALLEL3, "LPT1", 200000); }},
            {"-cable type tolvan_stationusb frequency 12000000",
             0,
             "",
             {},
             [](ReaderStore& s) { ExpectCable(s, Engine::CABLE_STATION_USB, "USB21", 12000000); }},
            {"-cable type tolvan_stationusb frequency 1000000",
             3,
             kUsbMessage,
             {},
             [](ReaderStore& s) { EXPECT_EQ(s.cable().speed, 1000000u); }},
            {"-cable type tolvan_stationusb frequency 1000000 -debugdevice devicenr 1",
             0,
             "",
             {},
             [](ReaderStore& s) {
                 // The same 1000000 that is refused when the cable clause ends the text is
                 // accepted here, because another option follows and the check of supported
                 // frequencies belongs to the end of the text.
                 ExpectCable(s, Engine::CABLE_STATION_USB, "USB21", 1000000);
                 EXPECT_EQ(s.record.debugDeviceNr, 1);
             }},
            {"-cable type tolvan_parallel3 frequency 625000",
             3,
             "UnSupported Tolvan Parallel3 Cable Frequency - 625000\n Supported Frequencies: 200000",
             {},
             nullptr},
            {"-cable type tolvan_svffile",
             3,
             "SVF File NOT specified for Cable Type tolvan_svffile",
             {},
             nullptr},
            {"-cable type tolvan_svffile fname out.svf",
             0,
             "",
             {},
             [](ReaderStore& s) {
                 // The clause without fname is refused, so the type and the file name have to
                 // arrive together unless the store already holds a name.
                 EXPECT_EQ(s.cable().cableType, Engine::CABLE_SVF_FILE);
                 EXPECT_STREQ(s.cable().svfFile.GetString(), "out.svf");
                 // The flag lives in the processor record and not in the cable options, so fname
                 // changes two places at once.
                 EXPECT_EQ(s.record.useSvfFile, 1);
             }},
            {"-cable type tolvan_plugin",
             3,
             "Plug-in Module NOT specified for Cable Type tolvan_plugin",
             {},
             nullptr},
            {"-cable type tolvan_plugin modulename drv modulearg a modulearg b",
             0,
             "",
             {},
             [](ReaderStore& s) {
                 // A plug-in cable has neither a default port nor a default speed, unlike the
                 // parallel and USB types.
                 ExpectCable(s, Engine::CABLE_PLUGIN, "", 0);
                 EXPECT_STREQ(s.cable().moduleName.GetString(), "drv");
                 // Each further modulearg is appended after a semicolon instead of replacing the
                 // one before: a, then b, gives "a;b".
                 EXPECT_STREQ(s.cable().moduleArgs.GetString(), "a;b");
             }},
            {"-cable port LPT2 type tolvan_parallel",
             0,
             "",
             {},
             [](ReaderStore& s) { EXPECT_STREQ(s.cable().port.GetString(), "LPT1"); }},
            {"-cable type tolvan_parallel port LPT2",
             0,
             "",
             {},
             [](ReaderStore& s) { EXPECT_STREQ(s.cable().port.GetString(), "LPT2"); }},
            {"-CABLE TYPE Tolvan_StationUSB ESN 00A1 FREQUENCY 24000000",
             0,
             "",
             {},
             [](ReaderStore& s) {
                 // Option, keywords and type name match in any letter case. The given frequency
                 // replaces the default, and port stays at the USB default because the clause
                 // names none.
                 ExpectCable(s, Engine::CABLE_STATION_USB, "USB21", 24000000);
                 // The value is kept as text, so the leading zeros of 00A1 survive.
                 EXPECT_STREQ(s.cable().esn.GetString(), "00A1");
             }},
            {"-cable type usb", 3, "", {}, nullptr},
            {"-cable speed 5", 3, "UNKNOWN Parameter 'speed' for  option '-cable'", {}, nullptr},
            {"-cable type", 3, "", {"Parameter 'type' needs a value.\n"}, nullptr},
            {"-cable port -bscan USER1", 3, "", {"Parameter 'port' needs a value.\n"}, nullptr},
            // A frequency that the command's signed number cannot hold is refused before the frequency rule.
            {"-cable type tolvan_parallel frequency 99999999999",
             3,
             "Value '99999999999' of 'frequency' does not fit its setting",
             {},
             [](ReaderStore& s) { EXPECT_EQ(s.cable().speed, 0u); }},
            {"-cable type tolvan_parallel frequency -1",
             3,
             "Value '-1' of 'frequency' does not fit its setting",
             {},
             [](ReaderStore& s) { EXPECT_EQ(s.cable().speed, 0u); }},
            {"-cable type tolvan_parallel frequency 2147483648",
             3,
             "Value '2147483648' of 'frequency' does not fit its setting",
             {},
             nullptr},
        },
        ReadCableLine);
}

// The check for a missing module looks at the store and not at what the current clause contained.
// A name left there by an earlier read therefore satisfies it, although the same text is refused
// on an empty store.
TEST(CableClauseReaderTest, EndOfTextChecksSeeValuesOfAnEarlierClause) {
    ReaderStore s;
    // Stands in for an earlier clause that carried a modulename.
    s.cable().moduleName = "kept";
    StringBase text = "-cable type tolvan_plugin";
    EXPECT_EQ(JvdOption_Parser::ReadJtagCableOptions(text, s.store()), 0);
    EXPECT_STREQ(s.cable().moduleName.GetString(), "kept");
}

// A clause normally adds one device to the chain when it is accepted, even when it has no
// parameters at all. An unknown keyword or a value out of range adds none. The two ways to select
// the CPU's JTAG differ: jtagport cpu adds a device, while jtagpin cpujtag on its own only sets
// the flag.
TEST(ConfigDeviceReaderTest, OneDevicePerClauseAndTheCpuJtagForms) {
    RunReaderCases(
        {
            {"-configdevice devicenr 1 partname prom irlength 8 idcode 0x93",
             0,
             "",
             {},
             [](ReaderStore& s) {
                 // A failed ASSERT leaves the lambda, so the lookups below are not reached with an
                 // empty chain.
                 ASSERT_EQ(s.store().jtagChain.size(), 1u);
                 EXPECT_EQ(Device(s, 0).deviceNr, 1);
                 EXPECT_STREQ(Device(s, 0).partName.GetString(), "prom");
                 EXPECT_EQ(Device(s, 0).irLength, 8);
                 EXPECT_EQ(Device(s, 0).idcode, 0x93u);
             }},
            {"-configdevice devicenr 1 -configdevice devicenr 2 partname fpga",
             0,
             "",
             {},
             [](ReaderStore& s) {
                 ASSERT_EQ(s.store().jtagChain.size(), 2u);
                 EXPECT_EQ(Device(s, 0).deviceNr, 1);
                 // A device whose clause has no partname gets the text UNKNOWN; the partname of
                 // the next clause does not reach back to it.
                 EXPECT_STREQ(Device(s, 0).partName.GetString(), "UNKNOWN");
                 EXPECT_EQ(Device(s, 1).deviceNr, 2);
             }},
            {"-configdevice jtagport cpu",
             0,
             "",
             {},
             [](ReaderStore& s) {
                 // The flag belongs to the whole store and not to the device, yet this form still
                 // adds a device with an unknown part name.
                 EXPECT_EQ(s.store().cpuJtag, 1);
                 ASSERT_EQ(s.store().jtagChain.size(), 1u);
                 EXPECT_STREQ(Device(s, 0).partName.GetString(), "UNKNOWN");
             }},
            {"-configdevice jtagport pins",
             3,
             "",
             {},
             [](ReaderStore& s) {
                 // The refused value leaves neither the flag nor a half-filled device behind.
                 EXPECT_EQ(s.store().cpuJtag, 0);
                 EXPECT_TRUE(s.store().jtagChain.empty());
             }},
            {"-configdevice jtagpin cpujtag",
             0,
             "",
             {},
             [](ReaderStore& s) {
                 // Without any other parameter this form describes no device, so the chain stays
                 // empty.
                 EXPECT_EQ(s.store().cpuJtag, 1);
                 EXPECT_TRUE(s.store().jtagChain.empty());
             }},
            {"-configdevice JTAGPIN CpuJtag -bscan USER1",
             0,
             "",
             {},
             [](ReaderStore& s) {
                 // The chain also stays empty when another option follows, so this rule does not
                 // depend on the clause ending the text. The value cpujtag matches in any letter
                 // case too.
                 EXPECT_EQ(s.store().cpuJtag, 1);
                 EXPECT_TRUE(s.store().jtagChain.empty());
             }},
            {"-configdevice jtagport cpu jtagpin pins",
             3,
             "",
             {},
             [](ReaderStore& s) {
                 // The flag is 0 after the bad jtagpin even though jtagport cpu came before it,
                 // and the device that jtagport would have added is missing as well.
                 EXPECT_EQ(s.store().cpuJtag, 0);
                 EXPECT_TRUE(s.store().jtagChain.empty());
             }},
            {"-configdevice devicenr 2 jtagpin cpujtag",
             0,
             "",
             {},
             [](ReaderStore& s) {
                 // With devicenr in front, the clause does describe a device, so jtagpin sets the
                 // flag and the device is still added.
                 EXPECT_EQ(s.store().cpuJtag, 1);
                 ASSERT_EQ(s.store().jtagChain.size(), 1u);
                 EXPECT_EQ(Device(s, 0).deviceNr, 2);
             }},
            {"-configdevice", 0, "", {}, [](ReaderStore& s) { EXPECT_EQ(s.store().jtagChain.size(), 1u); }},
            {"-configdevice hardppc ppc440 isfpga 1 nppc 2",
             0,
             "",
             {},
             [](ReaderStore& s) {
                 // The processor name is stored as a number: ppc440 gives 2 and ppc405 gives 1, in
                 // any letter case.
                 EXPECT_EQ(Device(s, 0).hardPpc, 2);
                 EXPECT_EQ(Device(s, 0).isFpga, 1);
                 EXPECT_EQ(Device(s, 0).nPpc, 2);
             }},
            {"-configdevice hardppc PPC405",
             0,
             "",
             {},
             [](ReaderStore& s) { EXPECT_EQ(Device(s, 0).hardPpc, 1); }},
            {"-configdevice devicenr 127 irlength 127 idcode 0xffffffff",
             0,
             "",
             {},
             [](ReaderStore& s) {
                 // 127 is the largest value of a signed 8-bit field, so this case sits on the
                 // upper limit of both numbers; 200 and 300 are refused. The idcode may use all 32
                 // bits.
                 EXPECT_EQ(Device(s, 0).deviceNr, 127);
                 EXPECT_EQ(Device(s, 0).irLength, 127);
                 EXPECT_EQ(Device(s, 0).idcode, 0xFFFFFFFFu);
             }},
            // An IDCODE past 32 bits is refused, not cut to 0xffffffff.
            {"-configdevice devicenr 1 idcode 0x1ffffffff",
             3,
             "Value '0x1ffffffff' of 'idcode' does not fit its setting",
             {},
             [](ReaderStore& s) { EXPECT_TRUE(s.store().jtagChain.empty()); }},
            {"-configdevice devicenr 1 idcode 99999999999999999999",
             3,
             "Value '99999999999999999999' of 'idcode' does not fit its setting",
             {},
             nullptr},
            // What the signed 8-bit fields cannot hold is refused, not wrapped.
            {"-configdevice devicenr 300 irlength 8",
             3,
             "Value '300' of 'devicenr' does not fit its setting",
             {},
             nullptr},
            {"-configdevice devicenr 1 irlength 200",
             3,
             "Value '200' of 'irlength' does not fit its setting",
             {},
             nullptr},
            {"-configdevice devicenr 1 irlength -128",
             3,
             "Value '-128' of 'irlength' does not fit its setting",
             {},
             nullptr},
            {"-configdevice devicenr 1 bogus 1",
             3,
             "UNKNOWN Parameter 'bogus' for  option '-configDevice'",
             {},
             [](ReaderStore& s) { EXPECT_TRUE(s.store().jtagChain.empty()); }},
            {"-configdevice devicenr 3 irlength",
             3,
             "",
             {"Parameter 'irlength' needs a value.\n"},
             [](ReaderStore& s) {
                 // A keyword without its value is reported and gives result 3, but the device read
                 // so far is still added. This differs from an unknown keyword, after which the
                 // chain is empty.
                 ASSERT_EQ(s.store().jtagChain.size(), 1u);
                 EXPECT_EQ(Device(s, 0).deviceNr, 3);
             }},
        },
        ReadCableLine);
}

// The reader appends and never clears, so a caller who wants only the devices of the new text has
// to begin with an empty chain.
TEST(ConfigDeviceReaderTest, AReadAddsToTheChainItFinds) {
    ReaderStore s;
    StringBase first = "-configdevice devicenr 1";
    StringBase second = "-configdevice devicenr 2";
    // Both reads must succeed before the chain is inspected, otherwise index 1 might not exist.
    ASSERT_EQ(JvdOption_Parser::ReadJtagCableOptions(first, s.store()), 0);
    ASSERT_EQ(JvdOption_Parser::ReadJtagCableOptions(second, s.store()), 0);
    ASSERT_EQ(s.store().jtagChain.size(), 2u);
    EXPECT_EQ(Device(s, 1).deviceNr, 2);
}

// What an address field of the record holds until a command sets it. The checks after a refused
// value compare with this to show that nothing was stored.
const unsigned kUnset = 0xFFFFFFFFu;

// A cache, tag, TLB or DCR window must start at a multiple of 0x10000, which means that its low 16
// bits are zero: 0x8000 is only half a step and 0x10001 is one past a step. Two kinds of refusal
// leave different traces. A value that does not fit its field is not stored, while a misaligned
// one is stored first and then refused.
TEST(DebugDeviceReaderTest, KeywordsConversionsAndWindowAlignment) {
    RunReaderCases(
        {
            {"-debugdevice deviceNr 2 cpunr 1",
             0,
             "",
             {},
             [](ReaderStore& s) {
                 EXPECT_EQ(s.record.debugDeviceNr, 2);
                 EXPECT_EQ(s.record.cpuNr, 1);
             }},
            {"-debugdevice devicenr 127",
             0,
             "",
             {},
             [](ReaderStore& s) { EXPECT_EQ(s.record.debugDeviceNr, 127); }},
            {"-debugdevice devicenr 200",
             3,
             "Value '200' of 'devicenr' does not fit its setting",
             {},
             [](ReaderStore& s) { EXPECT_EQ(s.record.debugDeviceNr, 0); }},
            {"-debugdevice deviceNr -3", 3, "Value '-3' of 'deviceNr' does not fit its setting", {}, nullptr},
            {"-debugdevice icacheStartAdr 0x70000000",
             0,
             "",
             {},
             [](ReaderStore& s) {
                 // The start of the instruction cache window is also taken as the debug address
                 // map, so one keyword sets two fields.
                 EXPECT_EQ(s.record.icacheStartAdr, 0x70000000u);
                 EXPECT_EQ(s.record.debugAddressMap, 0x70000000u);
             }},
            {"-debugdevice icacheStartAdr 0x70000100",
             3,
             "Icache Start Address should be aligned at 64k boundry",
             {},
             [](ReaderStore& s) {
                 // The misaligned address is already in its field when the check fails, as
                 // 0x70000100 leaves a remainder of 0x100. The address map is set only after the
                 // check has passed and so stays unset.
                 EXPECT_EQ(s.record.icacheStartAdr, 0x70000100u);
                 EXPECT_EQ(s.record.debugAddressMap, kUnset);
             }},
            {"-debugdevice dcacheStartAdr 0x70020000 itagStartAdr 0x70010000 dtagStartAdr 0x70030000 "
             "tlbStartAdr 0x70050000 dcrStartAdr 0x70040000",
             0,
             "",
             {},
             [](ReaderStore& s) {
                 // The keywords may come in any order, and each address goes to the field of its
                 // own keyword.
                 EXPECT_EQ(s.record.dcacheStartAdr, 0x70020000u);
                 EXPECT_EQ(s.record.itagStartAdr, 0x70010000u);
                 EXPECT_EQ(s.record.dtagStartAdr, 0x70030000u);
                 EXPECT_EQ(s.record.tlbStartAdr, 0x70050000u);
                 EXPECT_EQ(s.record.dcrStartAdr, 0x70040000u);
                 // None of these five windows touches the address map; of the window keywords,
                 // icacheStartAdr alone sets it.
                 EXPECT_EQ(s.record.debugAddressMap, kUnset);
             }},
            {"-debugdevice dcacheStartAdr 0x1",
             3,
             "Dcache Start Address should be aligned at 64k boundry",
             {},
             [](ReaderStore& s) { EXPECT_EQ(s.record.dcacheStartAdr, 1u); }},
            {"-debugdevice itagStartAdr 0x8000",
             3,
             "Itag Start Address should be aligned at 64k boundry",
             {},
             nullptr},
            {"-debugdevice dtagStartAdr 12",
             3,
             "Dtag Start Address should be aligned at 64k boundry",
             {},
             nullptr},
            {"-debugdevice tlbStartAdr 0xffff",
             3,
             "TLB Start Address should be aligned at 64k boundry",
             {},
             nullptr},
            {"-debugdevice dcrStartAdr 0x10001",
             3,
             "DCR Start Address should be aligned at 64k boundry",
             {},
             nullptr},
            // A size the writer prints with %d past 2^31 reads back as it was.
            {"-debugdevice isocmStartAdr 0xffff0010 isocmSize 65536 isocmDcrStartAdr 0x100 romemStartAdr 010 "
             "romemSize -1",
             0,
             "",
             {},
             [](ReaderStore& s) {
                 // The isocm and romem addresses have no 64k rule, so 0xffff0010 and 0x100 are
                 // accepted as they are.
                 EXPECT_EQ(s.record.isocmStartAdr, 0xffff0010u);
                 EXPECT_EQ(s.record.isocmSize, 65536u);
                 EXPECT_EQ(s.record.isocmDcrStartAdr, 0x100u);
                 // A leading zero makes the number octal: 010 is 8, not 10.
                 EXPECT_EQ(s.record.romemStartAdr, 8u);
                 // A negative number is accepted when it fits 32 bits and is stored as its bit
                 // pattern, so -1 becomes 0xFFFFFFFF. The value -4294967297 is past that range and
                 // is refused.
                 EXPECT_EQ(s.record.romemSize, 0xFFFFFFFFu);
             }},
            // An address past 32 bits is refused, not cut to 0xffffffff ("not set").
            {"-debugdevice romemStartAdr 0x100000000 romemSize 16",
             3,
             "Value '0x100000000' of 'romemStartAdr' does not fit its setting",
             {},
             [](ReaderStore& s) { EXPECT_EQ(s.record.romemStartAdr, kUnset); }},
            {"-debugdevice icacheStartAdr 0x1ffff0000",
             3,
             "Value '0x1ffff0000' of 'icacheStartAdr' does not fit its setting",
             {},
             [](ReaderStore& s) {
                 // 0x1ffff0000 is a multiple of 64k but needs 33 bits. The size of the number is
                 // judged before anything is stored, so both fields stay unset, unlike after a
                 // misaligned address.
                 EXPECT_EQ(s.record.icacheStartAdr, kUnset);
                 EXPECT_EQ(s.record.debugAddressMap, kUnset);
             }},
            {"-debugdevice isocmSize -4294967297",
             3,
             "Value '-4294967297' of 'isocmSize' does not fit its setting",
             {},
             nullptr},
            {"-debugdevice proctype ppc440",
             0,
             "",
             {},
             [](ReaderStore& s) { EXPECT_EQ(s.record.type, P::PROC_PPC440); }},
            {"-debugdevice proctype arm",
             3,
             "",
             {},
             [](ReaderStore& s) { EXPECT_EQ(s.record.type, P::PROC_PPC_UNKNOWN); }},
            {"-debugdevice nCpu 010 cpu_version 7.10 zdm_version 3.0",
             0,
             "",
             {},
             [](ReaderStore& s) {
                 // Read as octal like the addresses. A sign may stand before a prefix as well:
                 // -0x10 gives -16.
                 EXPECT_EQ(s.record.nCpu, 8);
                 // Versions are kept as text; read as a number, 7.10 would turn into 7.1.
                 EXPECT_STREQ(s.record.cpuVersion.GetString(), "7.10");
                 EXPECT_STREQ(s.record.zdmVersion.GetString(), "3.0");
             }},
            {"-debugdevice ncpu -0x10", 0, "", {}, [](ReaderStore& s) { EXPECT_EQ(s.record.nCpu, -16); }},
            {"-debugdevice fpuType dp", 0, "", {}, [](ReaderStore& s) { EXPECT_EQ(s.record.fpuType, 2); }},
            {"-debugdevice fpuType SP", 0, "", {}, [](ReaderStore& s) { EXPECT_EQ(s.record.fpuType, 1); }},
            {"-debugdevice fpuType quad",
             3,
             "UNKNOWN Parameter 'quad' for  option 'fpuType'",
             {},
             [](ReaderStore& s) { EXPECT_EQ(s.record.fpuType, 0); }},
            // The keyword as the command spells it.
            {"-debugdevice FPUTYPE quad", 3, "UNKNOWN Parameter 'quad' for  option 'FPUTYPE'", {}, nullptr},
            {"-debugdevice color red",
             3,
             "UNKNOWN Parameter 'color' for  option '-debugDevice'",
             {},
             nullptr},
            {"-debugdevice cpunr", 3, "", {"Parameter 'cpunr' needs a value.\n"}, nullptr},
        },
        ReadCableLine);
}

// Builds a store around a processor record of its own instead of the default one. The last
// argument is the CPU number that cpunr is compared with.
std::unique_ptr<ReaderStore> Ppc405WithDatabase() {
    return std::make_unique<ReaderStore>(ProcessorInfoImp("ppc405_0", P::ARCH_PPC, P::PROC_PPC405, 0x3, 0));
}

// Without a database cpunr is stored in the record. With one, the record's number stands and cpunr
// only has to equal it: 1 against 0 is refused and the record keeps 0. The device number and
// processor type can still be changed.
TEST(DebugDeviceReaderTest, WithADatabaseTheCpuNumberIsCheckedNotSet) {
    RunReaderCases(
        {
            {"-debugdevice cpunr 1", 3, "", {}, [](ReaderStore& s) { EXPECT_EQ(s.record.cpuNr, 0); }},
            {"-debugdevice cpunr 0 devicenr 4",
             0,
             "",
             {},
             [](ReaderStore& s) { EXPECT_EQ(s.record.debugDeviceNr, 4); }},
            {"-debugdevice proctype ppc440",
             0,
             "",
             {},
             [](ReaderStore& s) { EXPECT_EQ(s.record.type, P::PROC_PPC440); }},
        },
        ReadCableLine, Ppc405WithDatabase);
    // The record's number is taken with its sign: 200 stored is -56, which no
    // unsigned value of the command equals, however its low 8 bits read.
    const auto withCpu200 = [] {
        // 200 does not fit a signed 8-bit number and becomes 200 - 256 = -56.
        return std::make_unique<ReaderStore>(
            ProcessorInfoImp("ppc405_0", P::ARCH_PPC, P::PROC_PPC405, 0x3, static_cast<signed char>(200)));
    };
    // 200, 456 (256 + 200) and -56 all share the same low 8 bits, so a comparison of the low bytes
    // would accept all three. Each must be refused.
    RunReaderCases(
        {
            {"-debugdevice cpunr 200", 3, "", {}, [](ReaderStore& s) { EXPECT_EQ(s.record.cpuNr, -56); }},
            {"-debugdevice cpunr 456", 3, "", {}, [](ReaderStore& s) { EXPECT_EQ(s.record.cpuNr, -56); }},
            {"-debugdevice cpunr -56", 3, "", {}, nullptr},
        },
        ReadCableLine, withCpu200);
}

// Empty or blank text is accepted as a command without options. A word that is not an option, an
// option outside this list such as -comm, and a -bscan without its name are refused.
TEST(CableOptionLineReaderTest, OptionsOfTheCableOnlyList) {
    RunReaderCases(
        {
            {"", 0, "", {}, nullptr},
            {" \t ", 0, "", {}, nullptr},
            {"-bscan USER1 -cable type tolvan_parallel3",
             0,
             "",
             {},
             [](ReaderStore& s) {
                 // The port numbers do not run on from one name to the next: USER1 and USER2 give
                 // 2 and 3, but USER3 and USER4 give 34 and 35, so they cannot be calculated from
                 // the digit.
                 EXPECT_EQ(s.record.bscanPort, 2);
                 ExpectCable(s, Engine::CABLE_PARALLEL3, "LPT1", 200000);
             }},
            {"-bscan USER2", 0, "", {}, [](ReaderStore& s) { EXPECT_EQ(s.record.bscanPort, 3); }},
            {"-bscan user3", 0, "", {}, [](ReaderStore& s) { EXPECT_EQ(s.record.bscanPort, 34); }},
            {"-bscan USER4", 0, "", {}, [](ReaderStore& s) { EXPECT_EQ(s.record.bscanPort, 35); }},
            {"-bscan USER5", 3, "", {}, nullptr},
            {"-bscan", 3, "", {}, nullptr},
            {"-bscan -cable", 3, "", {}, nullptr},
            {"port LPT1", 3, "", {}, nullptr},
            {"-comm jtag", 3, "UNKNOWN Option '-comm'", {}, nullptr},
            {"-", 3, "UNKNOWN Option '-'", {}, nullptr},
        },
        ReadCableLine);
}

// The caller's string is shortened as the reader goes. The word that stopped it, "stray", is
// already cut off, and the rest begins with the blank after it.
TEST(CableOptionLineReaderTest, ConsumesTheTextUpToWhereItStopped) {
    ReaderStore s;
    StringBase text = "-bscan USER1 stray rest";
    EXPECT_EQ(JvdOption_Parser::ReadJtagCableOptions(text, s.store()), 3);
    EXPECT_STREQ(text.GetString(), " rest");
}

// The option used here is a valid one, so each refusal comes from the engine having no selected
// processor and not from the text.
TEST(CableOptionLineReaderTest, WithoutASelectedProcessorEveryPublicReaderRefuses) {
    Engine engine;
    StringBase text = "-bscan USER1";
    EXPECT_EQ(JvdOption_Parser::ReadJtagCableOptions(text, *engine.imp), 3);
    EXPECT_EQ(JvdOption_Parser::ReadJvdCommand("connect zl zdm -bscan USER1", *engine.imp), 3);
    EXPECT_EQ(JvdOption_Parser::ReadJvdOptFile("zl_0", *engine.imp), 3);
    // A new string, since the first call may already have cut its own text.
    StringBase options = "-bscan USER1";
    EXPECT_EQ(JvdOption_Parser::parse_options(options, *engine.imp), JvdOption_Parser::PARSER_ERROR);
}

}  // namespace
