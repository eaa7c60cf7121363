/*
 * Checks the text that command generation produces from an engine's settings. Tables of rows each
 * fill a fresh fixture through a setup function, run the generator or one of its single steps, and
 * compare the result with a literal string, so spaces and clause order count. Successful full
 * commands must appear both in the caller's string and in the record's lastCommand, while refused
 * ones must leave both as they were. The single steps append straight into the string they are
 * given, so partial text after a refusal is checked separately, as is the error text the engine
 * holds.
 */
#include <RykDebugDialog/RykDebugDialog.h>
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "ParserTestAccess.h"

using namespace RykDebugDialog;
using Port::StringBase;

namespace {

using P = ProcessorInfo;

// Selects the record built by MakeRecord. The three PowerPC values are kept apart because the
// expected ISOCM clause appears for Ppc405 and not for Ppc440 or PpcUnknown.
enum class Kind { Zorlin, Ppc405, Ppc440, PpcUnknown, Arm };

// An engine whose current processor is a record of the given kind, cpunr 0.
class Settings {
public:
    // The engine receives a raw pointer to record_, a member of this same object, so the fixture
    // must stay where it was built for as long as the engine is used.
    explicit Settings(Kind kind) : record_(MakeRecord(kind)) { engine.imp->current = &record_; }
    // Members are destroyed in reverse order of declaration, so devices_ and record_ go before
    // engine. Emptying the chain and resetting current first means the engine is not left holding
    // pointers to destroyed objects while it is torn down itself.
    ~Settings() {
        engine.imp->jtagChain.clear();
        engine.imp->current = nullptr;
    }
    // A copy would carry an engine whose current pointer still refers to the record inside the
    // source object, so copying is ruled out.
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    EngineImp& store() { return *engine.imp; }
    ProcessorInfoImp& record() { return record_; }
    CableOption& cable() { return *engine.imp->cable; }

    // Port and speed are assigned after CableOptionInit, so the row's values win over whatever the
    // init puts there. Fields beyond these two, such as esn or moduleName, are set by the row
    // afterwards through cable().
    void Cable(Engine::CableType type, const char* port, unsigned speed) {
        cable().CableOptionInit(type);
        cable().port = port;
        cable().speed = speed;
    }
    // The object is stored in devices_ and only its address goes into the engine's chain. Call
    // order is therefore chain order, which the expected -configdevice clauses follow.
    void AddDevice(signed char deviceNr, const char* partName, signed char irLength, unsigned idcode) {
        JtagOption& device = devices_.emplace_back();
        device.deviceNr = deviceNr;
        device.partName = partName;
        device.irLength = irLength;
        device.idcode = idcode;
        store().jtagChain.push_back(&device);
    }
    // Copies the engine's text into a std::string, so the result outlives the local StringBase and
    // can be compared by value.
    std::string ErrorText() {
        StringBase text;
        engine.GetErrorStr(text);
        return text.GetString();
    }

    Engine engine;

private:
    static ProcessorInfoImp MakeRecord(Kind kind) {
        switch (kind) {
            case Kind::Zorlin:
                return ProcessorInfoImp("zl_0", P::PROC_ZORLIN, 0xFF, 0);
            case Kind::Ppc405:
                return ProcessorInfoImp("ppc405_0", P::ARCH_PPC, P::PROC_PPC405, 0xFF, 0);
            case Kind::Ppc440:
                return ProcessorInfoImp("ppc440_0", P::ARCH_PPC, P::PROC_PPC440, 0xFF, 0);
            case Kind::PpcUnknown:
                return ProcessorInfoImp("ppc_0", P::ARCH_PPC, P::PROC_PPC_UNKNOWN, 0xFF, 0);
            case Kind::Arm:
                return ProcessorInfoImp("arm_0", P::ARCH_ARM, P::PROC_CORTEXA9, 0xFF, 0);
        }
        // Each enumerator returns inside the switch, so this line is reached only by a value
        // outside Kind.
        return ProcessorInfoImp();
    }

    ProcessorInfoImp record_;
    // A deque keeps references to existing elements valid when emplace_back adds another. A vector
    // could reallocate and leave the engine's chain pointing at freed memory.
    std::deque<JtagOption> devices_;
};

// Every PowerPC-only setting at once, so that a row shows which of them a kind writes.
void SetAllPowerPcParams(ProcessorInfoImp& r) {
    // The addresses all differ, so a field written under the wrong keyword shows up in the
    // comparison. The expected text puts tlbStartAdr before dcrStartAdr, unlike the order of
    // assignment here.
    r.isocmStartAdr = 0xffff0000;
    r.isocmSize = 65536;
    r.isocmDcrStartAdr = 0x100;
    r.icacheStartAdr = 0x70000000;
    r.itagStartAdr = 0x70010000;
    r.dcacheStartAdr = 0x70020000;
    r.dtagStartAdr = 0x70030000;
    r.dcrStartAdr = 0x70040000;
    r.tlbStartAdr = 0x70050000;
    r.fpuType = 2;
}

struct WriteCase {
    const char* name;
    Kind kind;
    // A plain function pointer is enough because the setup lambdas capture nothing. A lambda with
    // captures would not convert, so a row has to take all its state from the Settings argument.
    void (*setup)(Settings&);
    const char* expected;
};

// Each row starts from a new Settings, so a field it does not mention keeps its default. Expected
// strings are split over adjacent literals that the language joins, and the space at a split
// belongs to the command.
const WriteCase kWriteCases[] = {
    // The worked examples.
    {"soft processor on the debug module", Kind::Zorlin,
     [](Settings& s) {
         s.record().connectionType = Engine::CONN_HW;
         s.Cable(Engine::CABLE_PARALLEL3, "LPT1", 200000);
         s.record().debugDeviceNr = 2;
         // The idcode is written in lowercase hex without padding, so 0x0a001093 would also read
         // 0xa001093. Lengths and device numbers are decimal.
         s.AddDevice(1, "prom", 8, 0xa001093);
     },
     "connect zl zdm -cable type tolvan_parallel3 port LPT1 frequency 200000 -configdevice devicenr 1 "
     "partname "
     "prom irlength 8 idcode 0xa001093 -debugdevice deviceNr 2 cpunr 0"},
    {"PowerPC 405 with every debug-device parameter", Kind::Ppc405,
     [](Settings& s) {
         s.record().connectionType = Engine::CONN_HW;
         s.Cable(Engine::CABLE_STATION_USB, "USB21", 6000000);
         // The value 2 is written as -bscan USER1.
         s.record().bscanPort = 2;
         s.store().cpuJtag = 1;
         // On this core the ISOCM group is written as well: start and DCR base in hex, size in
         // decimal. Two spaces follow the size and are part of the expected text. The fpuType of 2
         // comes out as dp.
         SetAllPowerPcParams(s.record());
     },
     "connect ppc hw -cable type tolvan_stationusb port USB21 frequency 6000000 -bscan USER1 -configdevice "
     "jtagpin "
     "cpujtag -debugdevice cpunr 0 isocmStartAdr 0xffff0000 isocmSize 65536  isocmDcrStartAdr 0x100 "
     "icacheStartAdr 0x70000000 itagStartAdr 0x70010000 dcacheStartAdr 0x70020000 dtagStartAdr 0x70030000 "
     "tlbStartAdr 0x70050000 dcrStartAdr 0x70040000 fpuType dp"},
    {"serial stub", Kind::Zorlin,
     [](Settings& s) {
         s.record().connectionType = Engine::CONN_STUB;
         s.record().stubType = Engine::STUB_SERIAL;
         // Port and timeout are left alone, so Com1 and 20000 in the expected text are the
         // record's defaults.
         s.record().stubBaudRate = 115200;
     },
     "connect zl stub -comm serial -port Com1 -baud 115200 -timeout 20000"},
    {"JTAG stub with a plug-in cable", Kind::Zorlin,
     [](Settings& s) {
         s.record().connectionType = Engine::CONN_STUB;
         s.Cable(Engine::CABLE_PLUGIN, "", 0);
         s.cable().moduleName = "cable_mod";
         // Each piece between semicolons becomes its own modulearg, so port=2;mode=fast gives two
         // of them. This cable type writes neither port nor frequency.
         s.cable().moduleArgs = "port=2;mode=fast";
     },
     "connect zl stub -comm jtag -cable type tolvan_plugin modulename cable_mod modulearg port=2 modulearg "
     "mode=fast"},
    {"virtual platform, cycle approximate", Kind::Zorlin,
     [](Settings& s) {
         s.record().connectionType = Engine::CONN_VP;
         s.record().vpConfig = 1;
         s.record().vpCycleApproximate = 1;
     },
     "vpconnect zl -config cycle_approximate"},

    // Soft-processor targets.
    {"simulator writes nothing after sim", Kind::Zorlin,
     [](Settings& s) {
         s.record().connectionType = Engine::CONN_SIM;
         s.record().simMemSize = 64;
         // The cable type here is refused on a hardware connection, yet the command succeeds,
         // because the simulator form does not write the cable at all.
         s.Cable(Engine::CABLE_SVF_FILE, "", 0);
         s.record().debugDeviceNr = 3;
     },
     "connect zl sim"},
    {"no cable", Kind::Zorlin, [](Settings& s) { s.record().connectionType = Engine::CONN_HW; },
     "connect zl zdm -debugdevice cpunr 0"},
    {"JTAG stub, no device number: no debug-device clause", Kind::Zorlin,
     [](Settings& s) { s.record().connectionType = Engine::CONN_STUB; }, "connect zl stub -comm jtag"},
    {"JTAG stub writes no cpunr", Kind::Zorlin,
     [](Settings& s) {
         s.record().connectionType = Engine::CONN_STUB;
         s.record().debugDeviceNr = 3;
         // A complete ROM window is set to show that a JTAG stub leaves it out together with
         // cpunr. Only the device number reaches the -debugdevice clause.
         s.record().romemStartAdr = 0x1000;
         s.record().romemSize = 16;
     },
     "connect zl stub -comm jtag -debugdevice deviceNr 3"},
    {"serial stub, baud unset", Kind::Zorlin,
     [](Settings& s) {
         s.record().connectionType = Engine::CONN_STUB;
         s.record().stubType = Engine::STUB_SERIAL;
         s.record().stubSerialPort = "COM3";
         s.record().stubTimeout = 500;
     },
     "connect zl stub -comm serial -port COM3 -baud 0 -timeout 500"},
    {"virtual platform without options", Kind::Zorlin,
     [](Settings& s) {
         s.record().connectionType = Engine::CONN_VP;
         // Without vpConfig the cycle-approximate flag has no effect, and the cable set on the
         // next line is ignored for a virtual platform too.
         s.record().vpCycleApproximate = 1;
         s.Cable(Engine::CABLE_PARALLEL, "LPT1", 5000000);
     },
     "vpconnect zl"},
    {"virtual platform -config alone", Kind::Zorlin,
     [](Settings& s) {
         s.record().connectionType = Engine::CONN_VP;
         s.record().vpConfig = 1;
         // A host with no port set yields no -ipcport. The following row sets both and gets
         // host:5000.
         s.record().ipcHost = "host";
     },
     "vpconnect zl -config"},
    {"virtual platform IPC port", Kind::Zorlin,
     [](Settings& s) {
         s.record().connectionType = Engine::CONN_VP;
         s.record().ipcHost = "host";
         s.record().ipcPort = 5000;
     },
     "vpconnect zl -ipcport host:5000"},

    // Cables.
    {"parallel cable, also when read as parallel4", Kind::Zorlin,
     [](Settings& s) {
         s.record().connectionType = Engine::CONN_HW;
         s.Cable(Engine::CABLE_PARALLEL, "LPT2", 625000);
     },
     "connect zl zdm -cable type tolvan_parallel port LPT2 frequency 625000 -debugdevice cpunr 0"},
    {"ESN replaces the port", Kind::Zorlin,
     [](Settings& s) {
         s.record().connectionType = Engine::CONN_HW;
         s.Cable(Engine::CABLE_STATION_USB, "USB21", 12000000);
         // With an esn present, the port USB21 given above is not written; the frequency still is.
         s.cable().esn = "ESN42";
     },
     "connect zl zdm -cable type tolvan_stationusb esn ESN42 frequency 12000000 -debugdevice cpunr 0"},
    {"empty port, frequency not checked", Kind::Zorlin,
     [](Settings& s) {
         s.record().connectionType = Engine::CONN_HW;
         // An empty port keeps its keyword, which leaves two spaces before frequency. The speed is
         // written as given, whatever the cable type.
         s.Cable(Engine::CABLE_PARALLEL3, "", 5000000);
     },
     "connect zl zdm -cable type tolvan_parallel3 port  frequency 5000000 -debugdevice cpunr 0"},
    {"plug-in without module name or arguments", Kind::Zorlin,
     [](Settings& s) {
         s.record().connectionType = Engine::CONN_HW;
         // The modulename keyword is written even for an empty name, hence the two spaces before
         // -debugdevice.
         s.Cable(Engine::CABLE_PLUGIN, "", 0);
     },
     "connect zl zdm -cable type tolvan_plugin modulename  -debugdevice cpunr 0"},
    {"plug-in arguments with empty pieces", Kind::Zorlin,
     [](Settings& s) {
         s.record().connectionType = Engine::CONN_STUB;
         s.Cable(Engine::CABLE_PLUGIN, "", 0);
         s.cable().moduleName = "drv";
         // Empty pieces at the start, middle and end are dropped, and a space inside a piece is
         // kept: the result is modulearg a and modulearg b c.
         s.cable().moduleArgs = ";a;;b c;";
     },
     "connect zl stub -comm jtag -cable type tolvan_plugin modulename drv modulearg a modulearg b c"},

    // JTAG clauses.
    {"USER3 and USER4 write no -bscan", Kind::Zorlin,
     [](Settings& s) {
         s.record().connectionType = Engine::CONN_HW;
         // A port value can be set and still produce no clause: 34 writes nothing, while 2 writes
         // USER1.
         s.record().bscanPort = 34;
     },
     "connect zl zdm -debugdevice cpunr 0"},
    {"-bscan without a cable, then chain in list order", Kind::Zorlin,
     [](Settings& s) {
         s.record().connectionType = Engine::CONN_HW;
         s.record().bscanPort = 2;
         s.store().cpuJtag = 1;
         // Device 2 is added before device 1 to show that the chain is written in insertion order
         // and not sorted by number. The second idcode, zero, is still written, as 0x0.
         s.AddDevice(2, "fpga", 6, 0xABCDEF01);
         s.AddDevice(1, "prom", 8, 0);
     },
     "connect zl zdm -bscan USER1 -configdevice jtagpin cpujtag -configdevice devicenr 2 partname fpga "
     "irlength 6 "
     "idcode 0xabcdef01 -configdevice devicenr 1 partname prom irlength 8 idcode 0x0 -debugdevice cpunr 0"},
    {"cpuJtag other than 1 writes nothing", Kind::Zorlin,
     [](Settings& s) {
         s.record().connectionType = Engine::CONN_HW;
         s.store().cpuJtag = 2;
     },
     "connect zl zdm -debugdevice cpunr 0"},
    {"8-bit values are signed", Kind::Zorlin,
     [](Settings& s) {
         s.record().connectionType = Engine::CONN_HW;
         // On a signed 8-bit type 200 becomes 200 - 256 = -56, and the irLength of 129 below
         // becomes 129 - 256 = -127. The writer must print them as signed decimals.
         s.record().cpuNr = static_cast<signed char>(200);
         // A device number of -1 is written like any other, so it is not the value that marks the
         // number as unset.
         s.record().debugDeviceNr = -1;
         s.AddDevice(static_cast<signed char>(200), "p", static_cast<signed char>(129), 0x93);
     },
     "connect zl zdm -configdevice devicenr -56 partname p irlength -127 idcode 0x93 -debugdevice deviceNr "
     "-1 "
     "cpunr -56"},

    // Debug-device conditions by kind.
    {"ARM: only cpunr and the ROM window", Kind::Arm,
     [](Settings& s) {
         s.record().connectionType = Engine::CONN_HW;
         s.record().cpuNr = 1;
         s.record().romemStartAdr = 0xFFFF0000;
         s.record().romemSize = 4096;
         // None of these settings may appear for ARM, although all are filled in.
         SetAllPowerPcParams(s.record());
     },
     "connect arm hw -debugdevice cpunr 1 romemStartAdr 0xffff0000 romemSize 4096"},
    {"PowerPC 440: windows and FPU, no ISOCM", Kind::Ppc440,
     [](Settings& s) {
         s.record().connectionType = Engine::CONN_HW;
         SetAllPowerPcParams(s.record());
         // Overrides the 2 set by the call above, so this row covers the sp spelling.
         s.record().fpuType = 1;
     },
     "connect ppc hw -debugdevice cpunr 0 icacheStartAdr 0x70000000 itagStartAdr 0x70010000 dcacheStartAdr "
     "0x70020000 dtagStartAdr 0x70030000 tlbStartAdr 0x70050000 dcrStartAdr 0x70040000 fpuType sp"},
    {"PowerPC of unknown core: no ISOCM; any other FPU value is dp", Kind::PpcUnknown,
     [](Settings& s) {
         s.record().connectionType = Engine::CONN_HW;
         // An ISOCM start is set but not expected in the output, because this core is not the 405.
         // Of the remaining windows only the one that was set is written.
         s.record().isocmStartAdr = 0x10000;
         s.record().dtagStartAdr = 0x20000;
         s.record().fpuType = -3;
     },
     "connect ppc hw -debugdevice cpunr 0 dtagStartAdr 0x20000 fpuType dp"},
    {"ISOCM size and DCR base written as stored", Kind::Ppc405,
     [](Settings& s) {
         s.record().connectionType = Engine::CONN_HW;
         // Zero counts as a set address, so the group is written. The untouched size and DCR base
         // then appear with their defaults, 0 and 0xffffffff, without a check of their own.
         s.record().isocmStartAdr = 0;
     },
     "connect ppc hw -debugdevice cpunr 0 isocmStartAdr 0x0 isocmSize 0  isocmDcrStartAdr 0xffffffff"},
    {"ROM window needs a start and a size", Kind::Ppc405,
     [](Settings& s) {
         s.record().connectionType = Engine::CONN_HW;
         s.record().romemStartAdr = 0x1000;
         // The start alone is not enough: with a size of 0 neither romem keyword is written.
         s.record().romemSize = 0;
     },
     "connect ppc hw -debugdevice cpunr 0"},

    // PowerPC simulator.
    {"PowerPC simulator: -icf wins over -ipcport", Kind::Ppc405,
     [](Settings& s) {
         s.record().connectionType = Engine::CONN_SIM;
         // The file takes precedence over the host and port set below, and the device number is
         // not written for a simulator either.
         s.record().icfFile = "a.icf";
         s.record().ipcHost = "h";
         s.record().ipcPort = 77;
         s.record().debugDeviceNr = 4;
     },
     "connect ppc sim -icf a.icf"},
    {"PowerPC simulator IPC port", Kind::Arm,
     [](Settings& s) {
         s.record().connectionType = Engine::CONN_SIM;
         s.record().ipcHost = "h";
         // The port is printed as a signed decimal with no range check.
         s.record().ipcPort = -12;
     },
     "connect ppc sim -ipcport h:-12"},
    {"PowerPC simulator without options", Kind::Ppc440,
     [](Settings& s) { s.record().connectionType = Engine::CONN_SIM; }, "connect ppc sim"},
};

// Runs the full generator on each row and checks the caller's string, the stored lastCommand and
// the error text, which must stay empty on success.
TEST(CommandWriter, WritesTheCommandOfEverySetting) {
    for (const WriteCase& c : kWriteCases) {
        SCOPED_TRACE(c.name);
        Settings s(c.kind);
        c.setup(s);
        // The old content must vanish: the full generator replaces the caller's text, unlike most
        // of its steps, which append.
        StringBase command("old text");
        // ASSERT leaves the test function on failure, so later rows are not run. The EXPECT checks
        // below let the loop go on.
        ASSERT_EQ(s.engine.GenerateCmdString(command), 0);
        EXPECT_STREQ(command.GetString(), c.expected);
        EXPECT_STREQ(s.record().lastCommand.GetString(), c.expected);
        EXPECT_EQ(s.ErrorText(), "");
    }
}

struct FailCase {
    const char* name;
    Kind kind;
    void (*setup)(Settings&);
    const char* error;  // null: the earlier error text stays
};

// Rows whose connection or cable cannot be written for their kind. ARM shares the PowerPC message,
// and the virtual-platform rows for PowerPC and ARM fail without setting a message.
const FailCase kFailCases[] = {
    {"debug-module connection on the soft processor", Kind::Zorlin,
     [](Settings& s) { s.record().connectionType = Engine::CONN_ZDM; },
     "Invalid Connect Type for Zorlin Target"},
    {"qmtc connection on the soft processor", Kind::Zorlin,
     [](Settings& s) { s.record().connectionType = Engine::CONN_QMTC; },
     "Invalid Connect Type for Zorlin Target"},
    {"device bit as connection", Kind::Zorlin,
     [](Settings& s) { s.record().connectionType = Engine::CONN_JTAG_UART; },
     "Invalid Connect Type for Zorlin Target"},
    {"stub on PowerPC", Kind::Ppc405, [](Settings& s) { s.record().connectionType = Engine::CONN_STUB; },
     "Invalid Connect Type for PowerPC Target"},
    {"debug-module connection on ARM", Kind::Arm,
     [](Settings& s) { s.record().connectionType = Engine::CONN_ZDM; },
     "Invalid Connect Type for PowerPC Target"},
    {"virtual platform on PowerPC", Kind::Ppc440,
     [](Settings& s) { s.record().connectionType = Engine::CONN_VP; }, nullptr},
    {"virtual platform on ARM", Kind::Arm, [](Settings& s) { s.record().connectionType = Engine::CONN_VP; },
     nullptr},
    {"SVF file cable on the debug module", Kind::Zorlin,
     [](Settings& s) {
         s.record().connectionType = Engine::CONN_HW;
         s.Cable(Engine::CABLE_SVF_FILE, "", 0);
         s.cable().svfFile = "out.svf";
     },
     "Invalid Cable Type"},
    {"cable type outside the enumeration on a JTAG stub", Kind::Zorlin,
     [](Settings& s) {
         s.record().connectionType = Engine::CONN_STUB;
         s.cable().cableType = static_cast<Engine::CableType>(6);
     },
     "Invalid Cable Type"},
    {"SVF file cable on PowerPC hardware", Kind::Ppc405,
     [](Settings& s) {
         s.record().connectionType = Engine::CONN_HW;
         s.Cable(Engine::CABLE_SVF_FILE, "", 0);
     },
     "Invalid Cable Type"},
};

// Recognisable old values are placed in lastCommand, the error text and the caller's string before
// the call. Return value 1 must leave the first and last untouched, and the error text changes
// only where the row names a message.
TEST(CommandWriter, RefusedSettingsChangeNeitherLastCommandNorTheCallersText) {
    for (const FailCase& c : kFailCases) {
        SCOPED_TRACE(c.name);
        Settings s(c.kind);
        c.setup(s);
        s.record().lastCommand = "connect zl sim";
        // Set after the setup so that a null error in the row can be told apart from a message
        // that was cleared.
        s.engine.SetErrorStr("earlier error");
        StringBase command("caller text");
        EXPECT_EQ(s.engine.GenerateCmdString(command), 1);
        EXPECT_STREQ(command.GetString(), "caller text");
        EXPECT_STREQ(s.record().lastCommand.GetString(), "connect zl sim");
        EXPECT_EQ(s.ErrorText(), c.error != nullptr ? c.error : "earlier error");
    }
}

// Uses a bare Engine, since Settings would select a record. Both entry points must return 1
// without touching the string they were given, and the full generator also reports why.
TEST(CommandWriter, NoProcessorSelected) {
    Engine engine;
    StringBase command("caller text");
    EXPECT_EQ(engine.GenerateCmdString(command), 1);
    EXPECT_STREQ(command.GetString(), "caller text");
    StringBase error;
    engine.GetErrorStr(error);
    EXPECT_STREQ(error.GetString(), "No processor selected");

    StringBase cable("x");
    EXPECT_EQ(JvdOption_Parser::WriteJtagCableOptionsString(*engine.imp, cable), 1);
    EXPECT_STREQ(cable.GetString(), "x");
}

// Rows for the separate entry point that writes only the cable and JTAG part. Unlike the full
// generator it extends the caller's string, also when it fails.
struct CableStringCase {
    const char* name;
    void (*setup)(Settings&);
    int result;
    const char* expected;  // appended to "X"
};

const CableStringCase kCableStringCases[] = {
    {"nothing to write", [](Settings&) {}, 0, "X"},
    {"cable, engine flags, chain and device number only",
     [](Settings& s) {
         s.record().connectionType = Engine::CONN_HW;
         s.Cable(Engine::CABLE_PARALLEL, "LPT1", 5000000);
         s.record().bscanPort = 2;
         s.store().cpuJtag = 1;
         s.AddDevice(1, "prom", 8, 0xa001093);
         s.record().debugDeviceNr = 2;
         // The ROM window is set but must not appear, and neither must cpunr: this string carries
         // only the device number in its -debugdevice clause.
         s.record().romemStartAdr = 0x1000;
         s.record().romemSize = 16;
     },
     0,
     "X -cable type tolvan_parallel port LPT1 frequency 5000000 -bscan USER1 -configdevice jtagpin cpujtag "
     "-configdevice devicenr 1 partname prom irlength 8 idcode 0xa001093 -debugdevice deviceNr 2"},
    {"refused cable leaves -cable behind",
     [](Settings& s) {
         // The keyword is appended before the cable type is examined, so it stays behind on
         // refusal. Writing stops there, and the device number set next never appears.
         s.Cable(Engine::CABLE_SVF_FILE, "", 0);
         s.record().debugDeviceNr = 2;
     },
     1, "X -cable"},
};

TEST(CommandWriter, CableStringAppendsToTheCallersText) {
    for (const CableStringCase& c : kCableStringCases) {
        SCOPED_TRACE(c.name);
        Settings s(Kind::Ppc405);
        c.setup(s);
        StringBase out("X");
        EXPECT_EQ(JvdOption_Parser::WriteJtagCableOptionsString(s.store(), out), c.result);
        EXPECT_STREQ(out.GetString(), c.expected);
    }
}

// Calls the plug-in writer directly on a CableOption, with no engine involved. The arguments made
// only of semicolons give no modulearg, and an empty module name still leaves the keyword and its
// trailing space.
TEST(CommandWriter, PluginParametersSplitTheArgumentsAtSemicolons) {
    struct Case {
        const char* moduleName;
        const char* moduleArgs;
        const char* expected;  // appended to "X"
    };
    const Case cases[] = {
        {"cable_mod", "port=2;mode=fast", "X modulename cable_mod modulearg port=2 modulearg mode=fast"},
        {"", "", "X modulename "},
        {"drv", ";;", "X modulename drv"},
        {"drv", "a;;b;", "X modulename drv modulearg a modulearg b"},
        {"drv", "one piece", "X modulename drv modulearg one piece"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moduleArgs);
        CableOption cable;
        cable.CableOptionInit(Engine::CABLE_PLUGIN);
        cable.moduleName = c.moduleName;
        cable.moduleArgs = c.moduleArgs;
        StringBase out("X");
        EXPECT_EQ(JvdOption_Parser::write_plugin_cableoptions(out, cable), JvdOption_Parser::PARSER_OK);
        EXPECT_STREQ(out.GetString(), c.expected);
        // Splitting has to work on a copy or by position, because the stored arguments must read
        // the same afterwards and may be written again by a later command.
        EXPECT_STREQ(cable.moduleArgs.GetString(), c.moduleArgs);
    }
}

// Calls the steps through TestAccess to see the partial text that the full generator hides from
// its caller. For example, the SVF cable under write_jtagoptions stops after -cable, so the -bscan
// that bscanPort 2 would give is not reached.
TEST(CommandWriter, RefusingStepsKeepWhatTheyAppendedBeforeTheRefusal) {
    using T = JvdOption_Parser::TestAccess;
    using Step = JvdOption_Parser::PARSER_RETURN (*)(StringBase&, EngineImp&);
    struct Case {
        const char* name;
        Kind kind;
        Step step;
        void (*setup)(Settings&);
        const char* expected;
        const char* error;
    };
    const Case cases[] = {
        {"soft processor, connection it cannot write", Kind::Zorlin, T::write_zloptions,
         [](Settings& s) { s.record().connectionType = Engine::CONN_QMTC; }, "X zl",
         "Invalid Connect Type for Zorlin Target"},
        {"PowerPC, connection it cannot write", Kind::Ppc405, T::write_ppcoptions,
         [](Settings& s) { s.record().connectionType = Engine::CONN_STUB; }, "X ppc",
         "Invalid Connect Type for PowerPC Target"},
        {"SVF cable on the debug module", Kind::Zorlin, T::write_zloptions,
         [](Settings& s) {
             s.record().connectionType = Engine::CONN_HW;
             s.Cable(Engine::CABLE_SVF_FILE, "", 0);
             s.record().debugDeviceNr = 2;
         },
         "X zl zdm -cable", "Invalid Cable Type"},
        {"SVF cable in the JTAG clauses", Kind::Ppc440, T::write_jtagoptions,
         [](Settings& s) {
             s.Cable(Engine::CABLE_SVF_FILE, "", 0);
             s.record().bscanPort = 2;
         },
         "X -cable", "Invalid Cable Type"},
        {"virtual platform on ARM", Kind::Arm, T::write_vpoptions,
         [](Settings& s) { s.record().connectionType = Engine::CONN_VP; }, "vpconnect", "earlier error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings s(c.kind);
        c.setup(s);
        s.engine.SetErrorStr("earlier error");
        StringBase text("X");
        // The step works on the string and the engine store directly, so a refusal leaves in text
        // exactly what had been appended up to that point.
        EXPECT_EQ(c.step(text, s.store()), JvdOption_Parser::PARSER_ERROR);
        EXPECT_STREQ(text.GetString(), c.expected);
        EXPECT_EQ(s.ErrorText(), c.error);
    }
}

// Each step gets a string holding X, and its survival shows that the step appended.
// write_vpoptions is the exception: it starts the command afresh with vpconnect, so it must run
// before anything else is put in the string.
TEST(CommandWriter, StepsAppendAndNeverClearExceptTheVirtualPlatform) {
    using T = JvdOption_Parser::TestAccess;
    using Step = JvdOption_Parser::PARSER_RETURN (*)(StringBase&, EngineImp&);
    struct Case {
        const char* name;
        Step step;
        const char* expected;
    };
    const Case cases[] = {
        {"write_zloptions", T::write_zloptions, "X zl sim"},
        {"write_vpoptions", T::write_vpoptions, "vpconnect zl"},
        {"write_commoptions", T::write_commoptions, "X -port Com1 -baud 0 -timeout 20000"},
        {"write_ppcsim_options", T::write_ppcsim_options, "X"},
        {"write_jtagoptions", T::write_jtagoptions, "X"},
        {"write_debugdeviceoptions", T::write_debugdeviceoptions, "X"},
        {"write_zlqlkoptions", T::write_zlqlkoptions, "X"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings s(Kind::Zorlin);
        // With the simulator connection the debug-device step writes nothing, not even the cpunr
        // expected for hardware. write_vpoptions and write_commoptions still write their text, so
        // choosing when to call them is up to the caller.
        s.record().connectionType = Engine::CONN_SIM;
        StringBase text("X");
        EXPECT_EQ(c.step(text, s.store()), JvdOption_Parser::PARSER_OK);
        EXPECT_STREQ(text.GetString(), c.expected);
    }
}

}  // namespace
