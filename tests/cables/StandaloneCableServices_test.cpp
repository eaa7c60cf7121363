/*
 * Tests the static functions that turn option text into a cable record and a device chain, and
 * those that do the reverse. ParseJtagCableInfo fills all of the caller's outputs, while
 * Set3rdPartyCableOptions takes just the cable from the same kind of text; a refusal by either
 * leaves the caller's values alone. The two forms of GenerateJtagCableCmdString append to a
 * string, and there a refusal leaves the part already written. The cases sit in tables, and small
 * fixtures supply the records and pointers that the caller owns.
 */
#include <RykDebugDialog/RykDebugDialog.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MessageCapture.h"

using namespace RykDebugDialog;
using Port::StringBase;

namespace {

// One device of a chain, used both as an expected result of parsing and as input for CallerChain,
// which does not pass isFpga on.
struct Device {
    int deviceNr;
    std::string partName;
    int irLength;
    unsigned idcode;
    int isFpga;
};

// The cable fields in which the cases differ. The SVF file name has no place here because
// ExpectCable wants it empty every time.
struct CableFields {
    Engine::CableType type;
    unsigned speed;
    std::string port;
    std::string esn;
    std::string moduleName;
    std::string moduleArgs;
};

void ExpectCable(const CableOption& actual, const CableFields& expected) {
    EXPECT_EQ(actual.cableType, expected.type);
    EXPECT_EQ(actual.speed, expected.speed);
    EXPECT_EQ(actual.port.GetString(), expected.port);
    EXPECT_EQ(actual.esn.GetString(), expected.esn);
    EXPECT_STREQ(actual.svfFile.GetString(), "");
    EXPECT_EQ(actual.moduleName.GetString(), expected.moduleName);
    EXPECT_EQ(actual.moduleArgs.GetString(), expected.moduleArgs);
}

// What the caller holds before a call, so a refusal can be seen to change nothing.
struct CallerOutputs {
    // No parse case expects port LPTX, cpuJtag 7 or device number 9, so an output that was not
    // written, or was written by mistake, shows up. The chain holds the address of own, so this
    // object must not be copied: the copy's chain would still point into the first object.
    CallerOutputs() {
        cable.CableOptionInit(Engine::CABLE_PARALLEL);
        cable.port = "LPTX";
        cable.speed = 625000;
        cable.esn = "keep";
        own.partName = "mine";
        chain.push_back(&own);
    }
    CableOption cable;
    JtagOption own;
    std::vector<JtagOption*> chain;
    int cpuJtag = 7;
    signed char debugDeviceNr = 9;
};

// Must stay equal to the cable set up in the CallerOutputs constructor, because the refusal tests
// compare against it.
const CableFields kCallerCable = {Engine::CABLE_PARALLEL, 625000, "LPTX", "keep", "", ""};

struct ParseCase {
    const char* text;
    CableFields cable;
    std::vector<Device> chain;
    int cpuJtag;
    int debugDeviceNr;
};

// Every output is replaced, so an empty text gives CABLE_NONE, an empty chain and zeros. Without a
// -debugdevice clause the debug device number is that of the first FPGA in the chain: FPGAs at 4
// and 5 give 4. An explicit devicenr takes precedence, 2 over 3, while cpunr 3 leaves the number
// at 0. A device without a partname is called UNKNOWN. Repeated modulearg options are joined with
// a semicolon, so a and b become "a;b".
const ParseCase kParseCases[] = {
    {"", {Engine::CABLE_NONE, 0, "", "", "", ""}, {}, 0, 0},
    {"-cable type tolvan_parallel3 port LPT1 frequency 200000 -configdevice devicenr 1 partname prom "
     "irlength 8 "
     "idcode 0xa001093",
     {Engine::CABLE_PARALLEL3, 200000, "LPT1", "", "", ""},
     {{1, "prom", 8, 0xa001093, 0}},
     0,
     0},
    {"-configdevice isfpga 1 devicenr 3",
     {Engine::CABLE_NONE, 0, "", "", "", ""},
     {{3, "UNKNOWN", 0, 0, 1}},
     0,
     3},
    {"-configdevice isfpga 1 devicenr 3 -debugdevice devicenr 2",
     {Engine::CABLE_NONE, 0, "", "", "", ""},
     {{3, "UNKNOWN", 0, 0, 1}},
     0,
     2},
    {"-configdevice devicenr 1 -configdevice isfpga 1 devicenr 4 -configdevice isfpga 1 devicenr 5",
     {Engine::CABLE_NONE, 0, "", "", "", ""},
     {{1, "UNKNOWN", 0, 0, 0}, {4, "UNKNOWN", 0, 0, 1}, {5, "UNKNOWN", 0, 0, 1}},
     0,
     4},
    {"-configdevice jtagport cpu", {Engine::CABLE_NONE, 0, "", "", "", ""}, {{0, "UNKNOWN", 0, 0, 0}}, 1, 0},
    {"-cable type tolvan_plugin modulename drv modulearg a modulearg b",
     {Engine::CABLE_PLUGIN, 0, "", "", "drv", "a;b"},
     {},
     0,
     0},
    // The cable clause ends at an option: the speed is neither defaulted nor tested.
    {"-cable type tolvan_stationusb esn E1 -bscan USER1 -debugdevice cpunr 3 romemStartAdr 0x10",
     {Engine::CABLE_STATION_USB, 0, "USB21", "E1", "", ""},
     {},
     0,
     0},
};

TEST(StandaloneCableServices, ParseJtagCableInfoHandsOutCableChainAndDeviceNumber) {
    for (const ParseCase& c : kParseCases) {
        SCOPED_TRACE(c.text);
        CallerOutputs out;
        // This has to be an ASSERT: after a refusal the chain would still hold the address of own,
        // which is a member of out, and the unique_ptrs below would try to delete it.
        ASSERT_EQ(Engine::ParseJtagCableInfo(c.text, out.cable, out.chain, out.cpuJtag, out.debugDeviceNr),
                  0);
        // The records handed out belong to the caller, who must delete them. The unique_ptrs do so
        // even if a later check ends the test early.
        std::vector<std::unique_ptr<JtagOption>> handedOut(out.chain.begin(), out.chain.end());
        ExpectCable(out.cable, c.cable);
        ASSERT_EQ(handedOut.size(), c.chain.size());
        for (std::size_t i = 0; i < c.chain.size(); ++i) {
            EXPECT_EQ(handedOut[i]->deviceNr, c.chain[i].deviceNr);
            EXPECT_EQ(handedOut[i]->partName.GetString(), c.chain[i].partName);
            EXPECT_EQ(handedOut[i]->irLength, c.chain[i].irLength);
            EXPECT_EQ(handedOut[i]->idcode, c.chain[i].idcode);
            EXPECT_EQ(handedOut[i]->isFpga, c.chain[i].isFpga);
        }
        EXPECT_EQ(out.cpuJtag, c.cpuJtag);
        EXPECT_EQ(out.debugDeviceNr, c.debugDeviceNr);
        // The caller's earlier record is dropped from the chain, but it is neither changed nor
        // deleted.
        EXPECT_STREQ(out.own.partName.GetString(), "mine");
    }
}

// Texts the reader refuses; some create devices before the refusal.
const char* const kRefusedTexts[] = {
    "-comm jtag",
    "port LPT1",
    "-cable type usb",
    "-cable type tolvan_stationusb frequency 1000000",
    "-cable type tolvan_svffile",
    "-cable type tolvan_plugin",
    "-configdevice devicenr 1 partname p -configdevice devicenr 2 -cable type usb",
    "-configdevice devicenr 1 -configdevice jtagport pins",
    "-configdevice devicenr 1 partname",
    "-bscan USER5",
};

TEST(StandaloneCableServices, RefusedParseLeavesEveryOutputUnchanged) {
    MessageCapture messages;
    for (const char* text : kRefusedTexts) {
        SCOPED_TRACE(text);
        CallerOutputs out;
        // Each refusal gives 3 here, while Set3rdPartyCableOptions reports the same text with 1.
        // Some texts fail only after complete device clauses, so the outputs must not show a
        // half-read text.
        EXPECT_EQ(Engine::ParseJtagCableInfo(text, out.cable, out.chain, out.cpuJtag, out.debugDeviceNr), 3);
        ExpectCable(out.cable, kCallerCable);
        ASSERT_EQ(out.chain.size(), 1u);
        // The address is compared, since a chain holding a copy of the record would also be a
        // change for the caller.
        EXPECT_EQ(out.chain[0], &out.own);
        EXPECT_EQ(out.cpuJtag, 7);
        EXPECT_EQ(out.debugDeviceNr, 9);

        CableOption cable = out.cable;
        EXPECT_EQ(Engine::Set3rdPartyCableOptions(cable, text), 1);
        ExpectCable(cable, kCallerCable);
    }
}

TEST(StandaloneCableServices, Set3rdPartyCableOptionsTakesTheCableOnly) {
    struct Case {
        const char* text;
        CableFields cable;
    };
    // A text without a cable clause still writes the cable: the caller's PARALLEL record becomes
    // CABLE_NONE with empty fields. Device clauses are accepted but have no effect on the result.
    const Case cases[] = {
        {"-cable type tolvan_plugin modulename drv modulearg a",
         {Engine::CABLE_PLUGIN, 0, "", "", "drv", "a"}},
        {"-configdevice devicenr 1 partname p -debugdevice devicenr 2",
         {Engine::CABLE_NONE, 0, "", "", "", ""}},
        {"", {Engine::CABLE_NONE, 0, "", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CallerOutputs out;
        EXPECT_EQ(Engine::Set3rdPartyCableOptions(out.cable, c.text), 0);
        ExpectCable(out.cable, c.cable);
    }
}

// A chain the caller owns for the generating forms.
struct CallerChain {
    // The records exist at full size before the loop takes their addresses. The vector must not
    // grow afterwards, because that could move them and leave chain with dangling pointers. Device
    // numbers and IR lengths are narrowed to signed char, so cases must keep them within -128 to
    // 127.
    explicit CallerChain(const std::vector<Device>& devices) : records(devices.size()) {
        for (std::size_t i = 0; i < devices.size(); ++i) {
            records[i].deviceNr = static_cast<signed char>(devices[i].deviceNr);
            records[i].partName = devices[i].partName.c_str();
            records[i].irLength = static_cast<signed char>(devices[i].irLength);
            records[i].idcode = devices[i].idcode;
            chain.push_back(&records[i]);
        }
    }
    std::vector<JtagOption> records;
    std::vector<JtagOption*> chain;
};

const std::vector<Device> kProm = {{1, "prom", 8, 0xa001093, 0}};

struct GenerateCase {
    const char* name;
    Engine::CableType type;
    unsigned speed;
    const char* port;
    std::vector<Device> chain;
    int debugDeviceNr;
    int result;
    const char* expected;  // appended to "prev"
};

// Empty parts are left out: CABLE_NONE writes no cable clause, an empty chain no device clause,
// and device number 0 no -debugdevice. The number is signed, so -56 is not written as 200. A
// plug-in cable gets its modulename option even without a name, which leaves a space at the end. A
// refused type gives 1 with " -cable" already appended, so a caller must check the result before
// using the text.
const GenerateCase kGenerateCases[] = {
    {"parallel cable, one device, device number", Engine::CABLE_PARALLEL, 5000000, "LPT1", kProm, 2, 0,
     "prev -cable type tolvan_parallel port LPT1 frequency 5000000 -configdevice devicenr 1 partname prom "
     "irlength 8 idcode 0xa001093 -debugdevice deviceNr 2"},
    {"plug-in without module",
     Engine::CABLE_PLUGIN,
     0,
     "",
     {},
     0,
     0,
     "prev -cable type tolvan_plugin modulename "},
    {"nothing at all", Engine::CABLE_NONE, 0, "", {}, 0, 0, "prev"},
    {"frequency not tested",
     Engine::CABLE_PARALLEL3,
     5000000,
     "LPT1",
     {},
     0,
     0,
     "prev -cable type tolvan_parallel3 port LPT1 frequency 5000000"},
    {"chain and signed device number without a cable", Engine::CABLE_NONE, 0, "", kProm, -56, 0,
     "prev -configdevice devicenr 1 partname prom irlength 8 idcode 0xa001093 -debugdevice deviceNr -56"},
    {"SVF file cable", Engine::CABLE_SVF_FILE, 0, "", kProm, 2, 1, "prev -cable"},
    {"type outside the enumeration", static_cast<Engine::CableType>(7), 0, "", {}, 0, 1, "prev -cable"},
};

TEST(StandaloneCableServices, GenerateFromTypeSpeedAndPort) {
    for (const GenerateCase& c : kGenerateCases) {
        SCOPED_TRACE(c.name);
        CallerChain caller(c.chain);
        const std::vector<JtagOption*> before = caller.chain;
        StringBase out("prev");
        EXPECT_EQ(Engine::GenerateJtagCableCmdString(out, c.type, c.speed, c.port, caller.chain,
                                                     static_cast<signed char>(c.debugDeviceNr)),
                  c.result);
        EXPECT_STREQ(out.GetString(), c.expected);
        // This compares pointers, so it shows that no entry was added, removed or swapped.
        EXPECT_EQ(caller.chain, before);
    }
}

TEST(StandaloneCableServices, GenerateFromCableRecord) {
    struct Case {
        const char* name;
        CableFields cable;
        int result;
        const char* expected;
    };
    // An ESN takes the place of the port: with both USB21 and E1 set, only esn E1 is written. The
    // module arguments are split at the semicolon, so "a=1;b=2" becomes two modulearg options, the
    // reverse of the joining done when parsing.
    const Case cases[] = {
        {"ESN instead of the port",
         {Engine::CABLE_STATION_USB, 6000000, "USB21", "E1", "", ""},
         0,
         " -cable type tolvan_stationusb esn E1 frequency 6000000 -configdevice devicenr 1 partname prom "
         "irlength 8 idcode 0xa001093 -debugdevice deviceNr 3"},
        {"plug-in parameters",
         {Engine::CABLE_PLUGIN, 0, "", "", "drv", "a=1;b=2"},
         0,
         " -cable type tolvan_plugin modulename drv modulearg a=1 modulearg b=2 -configdevice devicenr 1 "
         "partname "
         "prom irlength 8 idcode 0xa001093 -debugdevice deviceNr 3"},
        {"SVF file cable", {Engine::CABLE_SVF_FILE, 0, "", "", "", ""}, 1, " -cable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CableOption cable;
        cable.cableType = c.cable.type;
        cable.speed = c.cable.speed;
        cable.port = c.cable.port.c_str();
        cable.esn = c.cable.esn.c_str();
        // Set for every case although no expected text contains it: the file name is never
        // written, and the SVF file cable itself is refused.
        cable.svfFile = "out.svf";
        cable.moduleName = c.cable.moduleName.c_str();
        cable.moduleArgs = c.cable.moduleArgs.c_str();
        CallerChain caller(kProm);
        StringBase out;
        EXPECT_EQ(Engine::GenerateJtagCableCmdString(out, cable, caller.chain, 3), c.result);
        EXPECT_STREQ(out.GetString(), c.expected);
    }
}

TEST(StandaloneCableServices, GeneratingTwiceAppendsBothStrings) {
    CallerChain caller({});
    StringBase out;
    ASSERT_EQ(
        Engine::GenerateJtagCableCmdString(out, Engine::CABLE_PARALLEL3, 200000, "LPT1", caller.chain, 0), 0);
    // With no cable and no devices, this call adds only the -debugdevice clause. Each clause
    // brings its own leading space, so the two results join without a separator.
    ASSERT_EQ(Engine::GenerateJtagCableCmdString(out, Engine::CABLE_NONE, 0, "", caller.chain, 1), 0);
    EXPECT_STREQ(out.GetString(),
                 " -cable type tolvan_parallel3 port LPT1 frequency 200000 -debugdevice deviceNr 1");
}

}  // namespace
