/*
 * Runs the read-back check on engines whose settings are known and compares its verdict with the
 * expected one. A test builds a small in-memory design, selects a processor, changes settings
 * through the engine's setters or directly in the records behind them, and then calls the check.
 * The check generates the connect command, reads it again and fills a result with the command, the
 * settings that came back otherwise and a frequency the cable does not run at. Two tables split
 * the settings into those that survive the trip and those that do not. The remaining tests cover
 * the frequency rule, the cable-only check, what the check leaves untouched and which database
 * queries it makes.
 */
#include <RykDebugDialog/RykDebugDialog.h>
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <functional>
#include <string>

#include "../discovery/RecordingHwDb.h"
#include "SelectedProcessor.h"
#include "TempWorkDir.h"

using namespace RykDebugDialog;
using Port::StringBase;

namespace {

// A soft processor with a UART on a debug module, one that only has the
// simulator and a PowerPC 405 on the JTAG controller.
boost::shared_ptr<RykHwDb::MemoryHwDb> Design() {
    // A new database is built on each call, so a row of a table cannot see what an earlier row did
    // to its design.
    auto db = boost::make_shared<RykHwDb::MemoryHwDb>();
    db->SetProcessorKind("zl0", "zorlin")
        .SetProcessorKind("zl_sim", "zorlin")
        .SetProcessorKind("ppc0", "ppc405");
    // The link from dbg0 to zl0 is what sets zl0 apart from zl_sim: both are of the same kind, but
    // zl_sim hangs on no debug module, so the hardware connection is refused for it further down.
    db->AddInstance("dbg0", "opb_zdm").AddConnectedProcessor("dbg0", "zl0");
    db->AddInstance("uart0", "opb_uartmini").AddPeripheral("zl0", "uart0");
    db->AddInstance("jtag0", "ppcjtag_link").AddConnectedProcessor("jtag0", "ppc0");
    // The range covers 0x00000000 to 0x0FFFFFFF, 256 MiB of memory for ppc0. The debug address map
    // used below, 0x20000000, lies above it.
    db->AddInstance("ddr0", "memctl").AddAddressRange("ppc0", 0x00000000u, 0x0FFFFFFFu, "ddr0");
    // No processor kind is set for arm0; its core name is all the design says about it.
    db->AddInstance("arm0", "cpx_cortexa9");
    return db;
}

// Copies the text into a std::string, so that EXPECT_EQ compares characters, not pointers, and
// prints both sides when they differ.
std::string Text(const StringBase& text) { return text.GetString(); }

// A row passes when the check finds no difference and the command it reports is also the one the
// processor's record keeps as its last command.
TEST(CheckReadBack, CommandsThatReadBackToTheirSettings) {
    struct Case {
        const char* processor;
        std::function<void(Engine&)> set;
    };
    const Case cases[] = {
        {"zl0", [](Engine& e) { e.SetCableType(Engine::CABLE_PARALLEL3); }},
        {"zl0",
         [](Engine& e) {
             e.SetCableType(Engine::CABLE_STATION_USB);
             // 12000000 is one of the frequencies this cable runs at, so the reader accepts it
             // wherever the cable clause stands.
             e.SetCableSpeed(12000000);
             e.SetCablePort("USB22");
             // 127 is the largest value a signed char holds, the type in which the cable-only
             // table below passes its debug device.
             e.SetDebugDevice(127);
             e.SetCpuJtag();
             // Port value 2 comes back unchanged, whereas 34 and 35 in the tests below do not.
             e.imp->current->bscanPort = 2;  // USER1
         }},
        {"zl0",
         [](Engine& e) {
             e.SetConnectionType(Engine::CONN_STUB);
             e.SetStubType(Engine::STUB_SERIAL);
             e.SetStubSerialPort("/dev/ttyS1");
             e.SetStubBaudrate(115200);
             // The time-out survives here because the connection is a stub. The same 500 on the
             // hardware connection comes back as 20000, as a row of the next table shows.
             e.imp->current->stubTimeout = 500;
         }},
        {"zl0",
         [](Engine& e) {
             e.SetCableType(Engine::CABLE_PLUGIN);
             // Two module arguments are given, one with an equals sign and one without, so that
             // both forms have to survive the trip.
             e.SetPluginCableOptions("-cable type tolvan_plugin modulename drv modulearg a=1 modulearg b");
         }},
        {"ppc0",
         [](Engine& e) {
             e.SetCableType(Engine::CABLE_PARALLEL);
             e.SetCableESN("ESN7");
             e.SetROMem(0xFFFF0000u, 4096);
             // 0x20000000 is a multiple of 64 KiB (0x2000 times 0x10000). The reader refuses a
             // debug window that starts anywhere else.
             e.SetDebugAddressMap(0x20000000u);
         }},
        {"ppc0",
         [](Engine& e) {
             e.SetConnectionType(Engine::CONN_SIM);
             // Host and port are set together because the port is lost without a host: the next
             // table has 6000 coming back as 0.
             e.imp->current->ipcHost = "sim-host";
             e.imp->current->ipcPort = 6000;
         }},
        {"zl_sim", [](Engine& e) { e.SetConnectionType(Engine::CONN_SIM); }},
        // Read without a design, the command names the ARM family.
        {"arm0", [](Engine& e) { e.SetCableType(Engine::CABLE_PARALLEL3); }},
    };
    for (const Case& c : cases) {
        // The engine is new for each row, so settings made by one row do not leak into the next.
        SelectedProcessor s(Design(), c.processor);
        c.set(s.engine);
        ReadBackCheck check;
        EXPECT_EQ(CheckReadBack(s.engine, check), ReadBackCheck::READS_BACK) << Text(check.command);
        // The message after << is evaluated only when the expectation fails. That is why
        // differences[0] may stand here although the list is empty whenever the row passes.
        EXPECT_TRUE(check.differences.empty())
            << Text(check.command) << ": " << Text(check.differences[0].setting);
        // The check goes through the engine's own command generation, which leaves the command in
        // the current processor's record.
        EXPECT_EQ(Text(s.record().lastCommand), Text(check.command));
    }
}

// Every form known not to read back is caught, refused or naming the setting
// that comes back otherwise.
TEST(CheckReadBack, FormsThatDoNotReadBack) {
    struct Case {
        const char* what;
        const char* processor;
        std::function<void(Engine&)> set;
        ReadBackCheck::Result result;
        const char* setting;  // the first difference; with NOT_GENERATED the engine's error text
        // Used by the DIFFERS rows alone: the setting as the engine holds it and, in the next
        // field, as it came back from the command. The other rows leave both empty.
        const char* written;
        const char* readBack;
    };
    const Case cases[] = {
        {"frequency outside the cable's list, the cable clause last", "zl0",
         [](Engine& e) {
             e.SetConnectionType(Engine::CONN_STUB);  // over JTAG, no debug device: nothing follows the cable
             e.SetCableType(Engine::CABLE_STATION_USB);
             // 1000000 is not among the cable's frequencies. The reader looks at this because no
             // clause follows the cable; with a debug device behind it the same number is read
             // back, as the frequency test below shows.
             e.SetCableSpeed(1000000);
         },
         ReadBackCheck::REFUSED, "", "", ""},
        {"negative debug device", "zl0", [](Engine& e) { e.SetDebugDevice(-3); }, ReadBackCheck::REFUSED, "",
         "", ""},
        {"plug-in cable without module", "zl0", [](Engine& e) { e.SetCableType(Engine::CABLE_PLUGIN); },
         ReadBackCheck::REFUSED, "", "", ""},
        {"connection the processor lacks", "zl_sim", [](Engine&) {}, ReadBackCheck::REFUSED, "", "", ""},
        {"empty cable port", "zl0",
         [](Engine& e) {
             e.SetCableType(Engine::CABLE_PARALLEL3);
             e.SetCablePort("");
         },
         ReadBackCheck::REFUSED, "", "", ""},
        {"port of two words", "zl0",
         [](Engine& e) {
             e.SetCableType(Engine::CABLE_PARALLEL3);
             e.imp->cable->port = "LPT 1";  // SetCablePort refuses it
         },
         ReadBackCheck::NOT_GENERATED, "Cable port holds a blank or tab, which ends a word of the command",
         "", ""},
        {"simulator file with a carriage return", "ppc0",
         [](Engine& e) {
             e.SetConnectionType(Engine::CONN_SIM);
             e.imp->current->icfFile = "a.icf\r";  // SetPPCSimConfigFile refuses it
         },
         ReadBackCheck::NOT_GENERATED, "Setting holds a line break", "", ""},
        {"ESN with a line feed", "zl0",
         [](Engine& e) {
             e.SetCableType(Engine::CABLE_STATION_USB);
             // The line feed is written straight into the cable record. The generator then refuses
             // to build a command, because a command has to stay on one line.
             e.imp->cable->esn = "E\n1";
         },
         ReadBackCheck::NOT_GENERATED, "Setting holds a line break", "", ""},
        {"command longer than an option file line", "zl0",
         [](Engine& e) {
             e.SetCableType(Engine::CABLE_PARALLEL3);
             // 1 << 20 is 1048576, so the port alone takes the command past the length limit.
             e.imp->cable->port = std::string(1 << 20, 'P').c_str();
         },
         ReadBackCheck::NOT_GENERATED, "Command is longer than an option file line may be", "", ""},
        {"chain device on an FPGA", "zl0",
         [](Engine& e) {
             // The engine keeps the pointers it is given, and the check runs after this lambda has
             // returned. Device and vector are static so that they still exist then.
             static JtagOption device;
             device.deviceNr = 1;
             device.partName = "kvchip";
             device.irLength = 6;
             device.idcode = 0x1093;
             // These three values are in the written text but are gone from the one read back,
             // which ends after the idcode. That tail is the whole difference.
             device.isFpga = 1;
             device.hardPpc = 1;
             device.nPpc = 2;
             static std::vector<JtagOption*> chain{&device};
             e.SetJtagChainOptions(chain);
         },
         ReadBackCheck::DIFFERS, "JTAG chain",
         "devicenr 1 partname kvchip irlength 6 idcode 0x1093 isfpga 1 hardppc 1 nppc 2",
         "devicenr 1 partname kvchip irlength 6 idcode 0x1093"},
        {"IPC port without a host", "ppc0",
         [](Engine& e) {
             e.SetConnectionType(Engine::CONN_SIM);
             e.imp->current->ipcPort = 6000;
         },
         ReadBackCheck::DIFFERS, "IPC port", "6000", "0"},
        {"ISOCM window without the design's controller", "ppc0",
         [](Engine& e) {
             e.imp->current->isocmStartAdr = 0xFFFFC000u;
             // The window reaches the top of the 32-bit address space: 0xFFFFC000 plus 16384
             // (0x4000) bytes ends at 0xFFFFFFFF.
             e.imp->current->isocmSize = 16384;
             e.imp->current->isocmDcrStartAdr = 0x100;
         },
         ReadBackCheck::DIFFERS, "ISOCM", "0xffffc000 size 16384 DCR base 0x00000100", "not set"},
        {"virtual platform configuration on the hardware connection", "zl0",
         [](Engine& e) { e.imp->current->vpConfig = 1; }, ReadBackCheck::DIFFERS,
         "virtual platform configuration", "on", "off"},
        {"stub time-out on the hardware connection", "zl0",
         [](Engine& e) { e.imp->current->stubTimeout = 500; }, ReadBackCheck::DIFFERS, "stub time-out", "500",
         "20000"},
        {"plug-in cable with an ESN", "zl0",
         [](Engine& e) {
             e.SetCableType(Engine::CABLE_PLUGIN);
             e.SetPluginCableOptions("-cable type tolvan_plugin modulename drv");
             e.imp->cable->esn = "E1";
         },
         ReadBackCheck::DIFFERS, "cable ESN", "E1", "not set"},
        {"boundary-scan port USER3", "zl0", [](Engine& e) { e.imp->current->bscanPort = 34; },
         ReadBackCheck::DIFFERS, "boundary-scan port", "USER3", "USER2"},
        {"port beside an ESN", "zl0",
         [](Engine& e) {
             e.SetCableType(Engine::CABLE_STATION_USB);
             e.SetCableESN("E1");
             // With an ESN set, the port is not carried by the command, so the reader comes back
             // with USB21 in place of USB22.
             e.SetCablePort("USB22");
         },
         ReadBackCheck::DIFFERS, "cable port", "USB22", "USB21"},
        {"stub port on the hardware connection", "zl0", [](Engine& e) { e.SetStubSerialPort("Com2"); },
         ReadBackCheck::DIFFERS, "stub serial port", "Com2", "Com1"},
        {"ROM window of size 0", "zl0", [](Engine& e) { e.SetROMem(0x1000, 0); }, ReadBackCheck::DIFFERS,
         "ROM window", "0x00001000 size 0", "not set"},
        {"IPC address beside an ICF file", "ppc0",
         [](Engine& e) {
             e.SetConnectionType(Engine::CONN_SIM);
             e.SetPPCSimConfigFile("a.icf");
             // The ICF file takes the place of the IPC address in the command, so the host comes
             // back empty.
             e.imp->current->ipcHost = "h";
         },
         ReadBackCheck::DIFFERS, "IPC host", "h", ""},
        {"cable frequency of a plug-in cable", "zl0",
         [](Engine& e) {
             e.SetCableType(Engine::CABLE_PLUGIN);
             e.SetPluginCableOptions("-cable type tolvan_plugin modulename drv");
             e.SetCableSpeed(5000);
         },
         ReadBackCheck::DIFFERS, "cable frequency", "5000", "not set"},
        {"SVF file cable", "zl0", [](Engine& e) { e.SetCableType(Engine::CABLE_SVF_FILE); },
         ReadBackCheck::NOT_GENERATED, "Invalid Cable Type", "", ""},
    };
    for (const Case& c : cases) {
        SelectedProcessor s(Design(), c.processor);
        c.set(s.engine);
        ReadBackCheck check;
        EXPECT_EQ(CheckReadBack(s.engine, check), c.result) << c.what << ": " << Text(check.command);
        // The verdict is delivered twice, as return value and in the result, and both have to
        // agree.
        EXPECT_EQ(check.result, c.result) << c.what;
        if (c.result == ReadBackCheck::DIFFERS) {
            // An empty list would make the indexing below undefined. ASSERT leaves the whole test
            // at that point, so the rows after it are not run either.
            ASSERT_FALSE(check.differences.empty()) << c.what;
            EXPECT_EQ(Text(check.differences[0].setting), c.setting) << c.what;
            EXPECT_EQ(Text(check.differences[0].written), c.written) << c.what;
            EXPECT_EQ(Text(check.differences[0].readBack), c.readBack) << c.what;
        } else {
            // Differences belong to DIFFERS alone; a command that was refused or not generated has
            // no settings to compare.
            EXPECT_TRUE(check.differences.empty()) << c.what;
        }
        // The command is empty exactly when none could be generated. A refused command is still
        // handed back, so a caller can show it.
        EXPECT_EQ(check.command.IsEmpty(), c.result == ReadBackCheck::NOT_GENERATED) << c.what;
        // When generation fails, the reason is left in the engine's error text, which the row
        // keeps in its setting field. The record's last command stays empty as well.
        if (c.result == ReadBackCheck::NOT_GENERATED) {
            StringBase error;
            s.engine.GetErrorStr(error);
            EXPECT_EQ(Text(error), c.setting) << c.what;
            EXPECT_TRUE(s.record().lastCommand.IsEmpty()) << c.what;
        }
    }
}

// The reader tests a frequency only when the cable clause ends the command:
// the check names one the cable does not run at wherever it stands.
TEST(CheckReadBack, NamesAFrequencyTheCableDoesNotRunAt) {
    // The table below keeps pointers into these two strings, so they have to outlive it.
    const std::string usbRefusal =
        "frequency 1000000: the cable tolvan_stationusb runs only at 750000, 1500000, 3000000, 6000000, "
        "12000000, 24000000";
    // The writer prints the frequency as a signed number, and so does the rule;
    // the reader refuses a negative frequency.
    const std::string minusOne =
        "frequency -1: the cable tolvan_stationusb runs only at 750000, 1500000, 3000000, 6000000, "
        "12000000, 24000000";
    struct Case {
        Engine::ConnectionType connection;
        // 0xFFFFFFFF turns into -1 when printed as a signed 32-bit number, which is the text the
        // third row expects.
        unsigned speed;
        ReadBackCheck::Result result;
        const char* unsupported;
    };
    const Case cases[] = {
        {Engine::CONN_HW, 1000000, ReadBackCheck::READS_BACK, usbRefusal.c_str()},
        {Engine::CONN_HW, 3000000, ReadBackCheck::READS_BACK, ""},
        {Engine::CONN_HW, 0xFFFFFFFFu, ReadBackCheck::REFUSED, minusOne.c_str()},
        {Engine::CONN_SIM, 1000000, ReadBackCheck::READS_BACK, ""},  // no cable clause is written
    };
    for (const Case& c : cases) {
        SelectedProcessor s(Design(), "zl0");
        s.engine.SetConnectionType(c.connection);
        s.engine.SetCableType(Engine::CABLE_STATION_USB);
        s.engine.SetCableSpeed(c.speed);
        // The debug device puts a clause behind the cable clause, so the reader does not test the
        // frequency. The first row therefore reads back and yet names 1000000 as unsupported.
        s.engine.SetDebugDevice(2);
        ReadBackCheck check;
        EXPECT_EQ(CheckReadBack(s.engine, check), c.result) << Text(check.command);
        EXPECT_EQ(Text(check.unsupportedFrequency), c.unsupported) << Text(check.command);
    }

    // The cable-only check follows the same rule without an engine: device number 2 stands after
    // the cable, so the odd frequency is read back but still named.
    CableOption cable;
    cable.CableOptionInit(Engine::CABLE_STATION_USB);
    cable.speed = 1000000;
    std::vector<JtagOption*> chain;
    ReadBackCheck check;
    EXPECT_EQ(CheckCableReadBack(cable, chain, 2, check), ReadBackCheck::READS_BACK);
    EXPECT_EQ(Text(check.unsupportedFrequency), usbRefusal);
}

// The check generates and reads a command, and both can change an engine. Error text, chain and
// cable have to be the same afterwards.
TEST(CheckReadBack, LeavesTheEngineAsItWas) {
    SelectedProcessor s(Design(), "zl0");
    JtagOption prom;
    prom.deviceNr = 1;
    prom.partName = "prom";
    prom.irLength = 8;
    prom.idcode = 0xa001093;
    std::vector<JtagOption*> chain{&prom};
    s.engine.SetCableType(Engine::CABLE_PARALLEL3);
    s.engine.SetJtagChainOptions(chain);
    // Stored after the setters, so that the check is the only step between this text and the
    // comparison that can change it.
    s.engine.SetErrorStr("earlier text");

    ReadBackCheck check;
    EXPECT_EQ(CheckReadBack(s.engine, check), ReadBackCheck::READS_BACK);
    StringBase error;
    s.engine.GetErrorStr(error);
    EXPECT_EQ(Text(error), "earlier text");
    ASSERT_EQ(s.engine.imp->jtagChain.size(), 1u);
    // Compares addresses: the chain has to hold the caller's own device again, not a copy with
    // equal values.
    EXPECT_EQ(s.engine.imp->jtagChain[0], &prom);
    EXPECT_EQ(s.engine.imp->cable->cableType, Engine::CABLE_PARALLEL3);
}

TEST(CheckReadBack, ReportsEverySettingThatDiffersInOrder) {
    SelectedProcessor s(Design(), "zl0");
    s.engine.SetStubSerialPort("Com9");
    // 35 is a second value that does not come back, besides the 34 in the table above.
    s.engine.imp->current->bscanPort = 35;
    ReadBackCheck check;
    ASSERT_EQ(CheckReadBack(s.engine, check), ReadBackCheck::DIFFERS);
    // ASSERT is needed here, as the two lines below index both entries.
    ASSERT_EQ(check.differences.size(), 2u);
    EXPECT_EQ(Text(check.differences[0].setting), "stub serial port");
    EXPECT_EQ(Text(check.differences[1].setting), "boundary-scan port");
}

TEST(CheckReadBack, ARecordOfNoDatabaseIsNotRead) {
    Engine engine;
    // The third argument is the set of connections offered and the last one the CPU number, which
    // shows up below as cpunr 1.
    ProcessorInfoImp record("alone", ProcessorInfo::PROC_ZORLIN, 0xFF, 1);
    engine.imp->current = &record;
    engine.imp->EngineImpInit();
    ReadBackCheck check;
    EXPECT_EQ(CheckReadBack(engine, check), ReadBackCheck::NOT_LISTED);
    // The command is generated and reported even though the verdict is that the record is not
    // listed.
    EXPECT_EQ(Text(check.command), "connect zl zdm -debugdevice cpunr 1");
    // The record is destroyed before the engine, in reverse order of declaration. Clearing the
    // pointer keeps the engine from holding a dead record while it is destroyed.
    engine.imp->current = nullptr;

    Engine none;
    // The result object of the first check is used again, and the verdict is the new one.
    EXPECT_EQ(CheckReadBack(none, check), ReadBackCheck::NOT_GENERATED);
    StringBase error;
    none.GetErrorStr(error);
    EXPECT_EQ(Text(error), "No processor selected");
}

}  // namespace

namespace {

TEST(CheckCableReadBack, CableStringsThatReadBackAndThatDoNot) {
    JtagOption prom;
    prom.deviceNr = 1;
    prom.partName = "prom";
    prom.irLength = 8;
    prom.idcode = 0xa001093;
    struct Case {
        const char* what;
        Engine::CableType type;
        unsigned speed;
        const char* port;
        const char* esn;
        bool withChain;
        // 0 writes no clause after the cable, which is why the unsupported frequency is refused in
        // the row that has 0 here and no chain.
        signed char debugDevice;
        ReadBackCheck::Result result;
        const char* setting;
    };
    const Case cases[] = {
        {"parallel cable and a chain", Engine::CABLE_PARALLEL, 5000000, "LPT2", "", true, 2,
         ReadBackCheck::READS_BACK, ""},
        {"no cable at all", Engine::CABLE_NONE, 0, "", "", false, 0, ReadBackCheck::READS_BACK, ""},
        {"unsupported frequency, nothing after the cable", Engine::CABLE_STATION_USB, 1000000, "USB21", "",
         false, 0, ReadBackCheck::REFUSED, ""},
        {"port beside an ESN", Engine::CABLE_STATION_USB, 6000000, "USB22", "E1", false, 0,
         ReadBackCheck::DIFFERS, "cable port"},
        {"SVF file cable", Engine::CABLE_SVF_FILE, 0, "", "", false, 0, ReadBackCheck::NOT_GENERATED, ""},
    };
    for (const Case& c : cases) {
        CableOption cable;
        cable.CableOptionInit(c.type);
        cable.speed = c.speed;
        cable.port = c.port;
        cable.esn = c.esn;
        std::vector<JtagOption*> chain;
        if (c.withChain) chain.push_back(&prom);
        ReadBackCheck check;
        EXPECT_EQ(CheckCableReadBack(cable, chain, c.debugDevice, check), c.result) << c.what;
        if (c.result == ReadBackCheck::DIFFERS) {
            ASSERT_FALSE(check.differences.empty()) << c.what;
            EXPECT_EQ(Text(check.differences[0].setting), c.setting) << c.what;
        }
        // The check must leave the caller's chain as long as it was, one device or none.
        ASSERT_EQ(chain.size(), c.withChain ? 1u : 0u) << c.what;
    }
}

}  // namespace

// The design's enumeration is not run again: a check costs the same on a
// design of any size.
TEST(CheckReadBack, AsksTheDesignNothingButWhatTheCurrentProcessorNeeds) {
    // This database notes its calls as text, so the test can see what the check asks for.
    auto db = boost::make_shared<RecordingHwDb>();
    db->SetProcessorKind("zl0", "zorlin").SetProcessorKind("ppc0", "ppc405");
    db->AddInstance("dbg0", "opb_zdm").AddConnectedProcessor("dbg0", "zl0");
    db->AddInstance("jtag0", "ppcjtag_link").AddConnectedProcessor("jtag0", "ppc0");
    // Fifty memory controllers, other0 to other49, that belong to no processor. An enumeration of
    // the design would have to go through them.
    for (int i = 0; i < 50; ++i) db->AddInstance(("other" + std::to_string(i)).c_str(), "memctl");
    TempWorkDir dir;
    Engine engine;
    std::vector<StringBase> names;
    engine.GetProcessorList(db, names);
    for (const char* processor : {"zl0", "ppc0"}) {
        ProcessorInfo info;
        // The temporary directory has no option file for either processor, so this result is
        // expected and the processor is selected all the same.
        ASSERT_EQ(engine.SetProcessor(processor, info), JvdOption_Parser::PARSER_FILE_ERROR)
            << "no option file";
        engine.SetCableType(Engine::CABLE_PARALLEL3);
        // Listing and selecting query the design too. Clearing the log here leaves just the calls
        // made by the check.
        db->calls.clear();
        ReadBackCheck check;
        EXPECT_EQ(CheckReadBack(engine, check), ReadBackCheck::READS_BACK) << processor;
        for (const std::string& call : db->calls) {
            // rfind with position 0 returns 0 only for a call that begins with GetInstances.
            // GetProcessorInstances() does not begin so, which is why it has a line of its own.
            EXPECT_NE(call.rfind("GetInstances", 0), 0u) << processor << ": " << call;
            EXPECT_NE(call, "GetProcessorInstances()") << processor;
        }
    }
}

TEST(CheckReadBack, AProcessorTheDesignDoesNotListIsNotListed) {
    SelectedProcessor selected(Design(), "zl0");
    // The design has no zl9. The record lives on the stack and has the same kind as zl0, so what
    // sets it apart is that the design's list does not hold it.
    ProcessorInfoImp stranger(StringBase("zl9"), ProcessorInfo::PROC_ZORLIN, Engine::CONN_HW, 1);
    ProcessorInfoImp* const listed = selected.engine.imp->current;
    selected.engine.imp->current = &stranger;
    ReadBackCheck check;
    EXPECT_EQ(CheckReadBack(selected.engine, check), ReadBackCheck::NOT_LISTED);
    // Put back before the stranger is destroyed. The check above is an EXPECT, so this line is
    // reached even when that fails.
    selected.engine.imp->current = listed;
}
