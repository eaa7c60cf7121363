/*
 * Exercises three checks that tell why a configuration cannot work: one for the engine's current
 * settings, one for a saved option file and one for a cable record on its own. They share a
 * contract: the problems go into a list, and the return value is its size. The tests are mostly
 * tables whose rows bring about one situation and name the setting and part of the reason
 * expected, with an empty string standing for no problem. A processor has to be selected before
 * its settings are changed, and the option file has to be on disk before the selection reads it.
 */
#include <RykDebugDialog/RykDebugDialog.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../discovery/PpcDesign.h"
#include "../discovery/SoftProcessorDesign.h"
#include "SelectedProcessor.h"
#include "TempWorkDir.h"

using namespace RykDebugDialog;
using Port::StringBase;

namespace {

// PpcDesign with a UART on the soft processor and a soft processor that only
// has the simulator.
boost::shared_ptr<RykHwDb::MemoryHwDb> Design() {
    auto db = PpcDesign();
    // The rows with a serial stub run on mb0, and a serial stub needs a UART on the processor.
    db->AddInstance("uart0", "opb_uartmini").AddPeripheral("mb0", "uart0");
    db->SetProcessorKind("zl_sim", "zorlin");
    return db;
}

// Also holds the returned count against the list, so the tests that use it need only look at the
// contents. It uses EXPECT because googletest's ASSERT macros return without a value and so do not
// compile in a function that returns one.
std::vector<ConfigurationProblem> Problems(Engine& engine) {
    std::vector<ConfigurationProblem> problems;
    const int found = CheckConfiguration(engine, problems);
    EXPECT_EQ(found, static_cast<int>(problems.size()));
    return problems;
}

std::string Text(const StringBase& text) { return text.GetString(); }

// An empty list gives "", so comparing with "" tests that there is no problem and prints the
// unexpected ones when it fails.
std::string Listed(const std::vector<ConfigurationProblem>& problems) {
    std::string text;
    for (const ConfigurationProblem& p : problems) text += Text(p.setting) + ": " + Text(p.reason) + "\n";
    return text;
}

// The setting must match in full, the reason only in part. Further problems in the list do not
// matter, so a test that wants exactly one has to check the size itself.
bool Has(const std::vector<ConfigurationProblem>& problems, const std::string& setting,
         const std::string& part) {
    for (const ConfigurationProblem& p : problems) {
        if (Text(p.setting) == setting && Text(p.reason).find(part) != std::string::npos) return true;
    }
    return false;
}

// Takes ints and narrows them to the record's signed 8-bit fields, so a row can ask for a number
// that does not fit: 128 is stored as 128 - 256 = -128.
JtagOption Device(const char* part, int irLength, int deviceNr) {
    JtagOption device;
    device.partName = part;
    device.irLength = static_cast<signed char>(irLength);
    device.deviceNr = static_cast<signed char>(deviceNr);
    device.idcode = 0x1093;
    return device;
}

TEST(CheckConfiguration, ConfigurationsThatWorkHaveNoProblem) {
    const std::pair<const char*, std::function<void(Engine&)>> cases[] = {
        {"mb0", [](Engine&) {}},
        {"mb0",
         [](Engine& e) {
             e.SetCableType(Engine::CABLE_PARALLEL3);
             // This is also the speed the cable type starts with, so it is one the cable runs at.
             e.SetCableSpeed(200000);
         }},
        {"ppc0", [](Engine& e) { e.SetDefaultDebugAddressMap(); }},
        {"zl_sim", [](Engine& e) { e.SetConnectionType(Engine::CONN_SIM); }},
        // The chain lists a configuration device; the debug device is the one after it,
        // or one between listed devices.
        {"mb0",
         [](Engine& e) {
             // Static because the engine is handed a pointer, and the check runs after this lambda
             // has returned. A local device would be gone by then.
             static JtagOption prom = Device("prom", 8, 1);
             std::vector<JtagOption*> devices{&prom};
             e.SetJtagChainOptions(devices);
             e.SetDebugDevice(2);
         }},
        {"mb0",
         [](Engine& e) {
             static JtagOption first = Device("prom", 8, 1);
             static JtagOption third = Device("prom", 8, 3);
             std::vector<JtagOption*> devices{&first, &third};
             e.SetJtagChainOptions(devices);
             // Number 2 is the gap between the listed devices 1 and 3. It is accepted though no
             // listed device carries it.
             e.SetDebugDevice(2);
         }},
        // A negative number is a value, not an option.
        {"mb0",
         [](Engine& e) {
             e.SetCableType(Engine::CABLE_PLUGIN);
             // Split at ';' into "-5" and "a=1". The first begins with '-' but is a number, so it
             // passes, unlike "-quiet" in the next test.
             e.SetPluginCable("drv", "-5;a=1");
         }},
    };
    for (const auto& [processor, set] : cases) {
        // A new engine and selection for each row. The settings are applied after the selection,
        // as they belong to the selected processor.
        SelectedProcessor s(Design(), processor);
        set(s.engine);
        EXPECT_EQ(Listed(Problems(s.engine)), "") << processor;
    }
}

// One row per configuration that cannot work: what is set, and the problem
// the check names, by its setting and a part of its reason.
TEST(CheckConfiguration, NamesEachConfigurationThatCannotWork) {
    // These devices are static so that the lambdas can name them without a capture and the
    // pointers stay valid for as long as an engine may hold them.
    static JtagOption a = Device("prom", 8, 1);
    static JtagOption b = Device("fpga", 6, 2);
    struct Case {
        const char* what;
        const char* processor;
        std::function<void(Engine&)> set;
        const char* setting;
        const char* reason;
    };
    // Makes a row's setter out of a list of devices. The list is captured by value because the
    // setter runs long after this call has ended, and mutable makes that copy a non-const vector
    // inside the setter.
    const auto chain = [](std::vector<JtagOption*> devices) {
        return [devices](Engine& e) mutable { e.SetJtagChainOptions(devices); };
    };
    static JtagOption irZero = Device("prom", 0, 1);
    // Stored as -128, which is why the expected reason speaks of -128 and not of 128.
    static JtagOption irWrapped = Device("prom", 128, 1);
    static JtagOption numberWrapped = Device("prom", 8, 128);
    // Clashes with device a, which also has number 1. In the expected text "device 2 (fpga)" is
    // the place in the chain, while "device number 1" is the number stored in the record.
    static JtagOption twiceOne = Device("fpga", 6, 1);
    static JtagOption blankPart = Device("my part", 6, 2);
    const Case cases[] = {
        {"connection the processor lacks", "zl_sim", [](Engine&) {}, "connection",
         "connection hw is not supported by zl_sim (supported: sim)"},
        {"frequency past the number field", "mb0",
         [](Engine& e) {
             e.SetCableType(Engine::CABLE_PARALLEL3);
             // The largest 32-bit unsigned value, 2 * 2147483647 + 1. It fits the setter's
             // argument but not the command's field, which ends at 2147483647.
             e.SetCableSpeed(4294967295u);
         },
         "cable frequency", "4294967295 Hz does not fit the command's frequency field (at most 2147483647)"},
        {"frequency the cable does not run at", "mb0",
         [](Engine& e) {
             e.SetCableType(Engine::CABLE_PARALLEL3);
             // Small enough for the field, so this row gets past the size test above and is
             // refused for the cable's own list of speeds. The expected text stops after the first
             // speed of that list.
             e.SetCableSpeed(123);
         },
         "cable frequency", "does not run at 123 Hz (it runs at 200000"},
        {"IR length 0", "mb0", chain({&irZero}), "JTAG chain",
         "device 1 (prom): IR length 0 is outside 1 to 127"},
        {"IR length 128", "mb0", chain({&irWrapped}), "JTAG chain", "IR length -128 is outside 1 to 127"},
        {"device 128", "mb0", chain({&numberWrapped}), "JTAG chain",
         "device number -128 is outside 1 to 127"},
        {"two devices numbered 1", "mb0", chain({&a, &twiceOne}), "JTAG chain",
         "device 2 (fpga): device number 1 is taken by device 1 (prom)"},
        {"part name of two words", "mb0", chain({&a, &blankPart}), "JTAG chain",
         "device 2 (my part): part name holds a blank"},
        {"debug device outside the chain", "mb0",
         [&](Engine& e) {
             std::vector<JtagOption*> devices{&a, &b};
             e.SetJtagChainOptions(devices);
             // The chain has the numbers 1 and 2, so 3 would still pass as the device right after
             // it; 5 is beyond that.
             e.SetDebugDevice(5);
         },
         "debug device",
         "debug device 5 is neither a device of the JTAG chain (2 devices, the last numbered 2) nor the one "
         "right after it"},
        {"debug device outside the chain, a serial stub left on the hardware connection", "mb0",
         [&](Engine& e) {
             ChooseConnection(e, Engine::CONN_STUB);
             e.SetStubType(Engine::STUB_SERIAL);
             // Going back with ChooseConnection would reset the stub type to JTAG.
             // SetConnectionType leaves it serial, and the row shows that the leftover does not
             // hide the debug device from the check.
             e.SetConnectionType(Engine::CONN_HW);  // keeps the serial stub type
             std::vector<JtagOption*> devices{&a, &b};
             e.SetJtagChainOptions(devices);
             e.SetDebugDevice(5);
         },
         "debug device",
         "debug device 5 is neither a device of the JTAG chain (2 devices, the last numbered 2) nor the one "
         "right after it"},
        {"negative debug device", "mb0", [](Engine& e) { e.SetDebugDevice(-3); }, "debug device",
         "debug device -3 is outside 1 to 127"},
        {"empty cable port", "mb0",
         [](Engine& e) {
             e.SetCableType(Engine::CABLE_PARALLEL3);
             // The setter takes the empty port, so the mistake shows up in the check and not at
             // the call.
             e.SetCablePort("");
         },
         "cable port", "cable port is empty"},
        {"cable the writer has no keyword for", "mb0",
         [](Engine& e) { e.SetCableType(Engine::CABLE_SVF_FILE); }, "cable type",
         "the cable tolvan_svffile cannot be written in a connect command"},
        {"plug-in cable without its module", "mb0", [](Engine& e) { e.SetCableType(Engine::CABLE_PLUGIN); },
         "plug-in cable options", "plug-in module is empty"},
        {"plug-in argument read as an option", "mb0",
         [](Engine& e) {
             e.SetCableType(Engine::CABLE_PLUGIN);
             // The ';' makes two arguments of this, "a=1" and "-quiet". The second is not a
             // number, so the leading '-' counts.
             e.SetPluginCable("drv", "a=1;-quiet");
         },
         "plug-in cable options",
         "plug-in module argument -quiet begins with '-', which the reader takes for an option"},
        // Read as one argument, written as two words.
        {"plug-in argument read with a ';'", "mb0",
         [](Engine& e) {
             e.SetCableType(Engine::CABLE_PLUGIN);
             // The word "a;-v" starts with 'a', so it reads back without complaint. Split at ';'
             // it gives "a" and "-v", and the second is what the check names.
             e.SetPluginCableOptions("-cable type tolvan_plugin modulename drv modulearg a;-v");
         },
         "plug-in cable options", "plug-in module argument -v begins with '-'"},
        {"plug-in argument past the line bound", "mb0",
         [](Engine& e) {
             e.SetCableType(Engine::CABLE_PLUGIN);
             // One argument of a single character more than a line may have. The temporary string
             // lives until the call returns, so the pointer from c_str() holds that long.
             e.SetPluginCable("drv", std::string(Port::Stream::LINE_LIMIT + 1, 'a').c_str());
         },
         "plug-in cable options", "plug-in module argument is longer than a command line may be"},
        {"empty stub serial port", "mb0",
         [](Engine& e) {
             ChooseConnection(e, Engine::CONN_STUB);
             e.SetStubType(Engine::STUB_SERIAL);
             // The record starts with "Com1" here, so an empty port has to be asked for.
             e.SetStubSerialPort("");
         },
         "stub serial port", "stub serial port is empty"},
        {"ESN of two words", "mb0",
         [](Engine& e) {
             e.SetCableType(Engine::CABLE_STATION_USB);
             e.imp->cable->esn = "E 1";  // SetCableESN refuses it
         },
         "cable ESN", "cable ESN holds a blank or tab"},
        {"negative baud rate", "mb0",
         [](Engine& e) {
             ChooseConnection(e, Engine::CONN_STUB);
             e.SetStubType(Engine::STUB_SERIAL);
             e.SetStubBaudrate(-1);
         },
         "stub baud rate", "stub baud rate -1 is negative"},
        {"boundary-scan port the command does not carry", "mb0", [](Engine& e) { e.SetBscanPort(34); },
         "boundary-scan port",
         "boundary-scan port USER3 is not written in the command; it reads back as USER2"},
        {"instruction tag window on the instruction cache window", "ppc0",
         [](Engine& e) {
             e.SetDebugAddressMap(0x40000000);
             // A window is 0x10000 bytes long. The map puts the instruction cache window at its
             // base, so the same base for the tag window covers the whole of it, 0x40000000 to
             // 0x4000ffff.
             e.SetITagBaseAddr(0x40000000);
         },
         "instruction tag window",
         "instruction tag window 0x40000000-0x4000ffff lies on the instruction cache window"},
        {"window on the design's memory", "ppc0",
         [](Engine& e) {
             // Sets the windows at a base away from the design's memory first, then moves only the
             // TLB window onto it: 0x00100000 is inside ddr0, which ends at 0x0fffffff.
             e.SetDebugAddressMap(0x40000000);
             e.SetTlbBaseAddr(0x00100000);
         },
         "TLB window", "TLB window 0x00100000-0x0010ffff lies on ddr0 (0x00000000-0x0fffffff)"},
        {"window on the ISOCM", "ppc0",
         [](Engine& e) {
             e.SetDebugAddressMap(0x40000000);
             // The window runs from 0xffff0000 to 0xffffffff and the ISOCM starts at 0xffffc000,
             // so they share only the upper part. A partial overlap is enough for a problem.
             e.SetDcacheBaseAddr(0xFFFF0000);
         },
         "data cache window", "lies on the ISOCM (0xffffc000-0xffffffff)"},
        {"map past the 32-bit space", "ppc0", [](Engine& e) { e.SetIcacheBaseAddr(0xFFFB0000); },
         "debug address map",
         "debug address map 0xfffb0000-0x10000ffff passes the end of the 32-bit address space"},
    };
    for (const Case& c : cases) {
        SelectedProcessor s(Design(), c.processor);
        // Selecting a processor also tries to read its option file. The file error shows that
        // there was none, so the row's settings are not mixed with saved ones.
        ASSERT_EQ(s.selected, JvdOption_Parser::PARSER_FILE_ERROR) << c.what;  // no option file
        c.set(s.engine);
        // Taken after the row's settings and before the check, to show below that checking leaves
        // the last command as it was.
        const StringBase before = s.engine.imp->current->lastCommand;
        const std::vector<ConfigurationProblem> problems = Problems(s.engine);
        // Looks for the named problem among those found, since one bad setting may bring others
        // with it.
        EXPECT_TRUE(Has(problems, c.setting, c.reason)) << c.what << "\n" << Listed(problems);
        EXPECT_STREQ(s.engine.imp->current->lastCommand.GetString(), before.GetString()) << c.what;
    }
}

// The command carries CPU numbers 0 to 127; from the 128th soft processor on
// a debug module on, the signed 8-bit number wraps.
TEST(CheckConfiguration, NamesACpuNumberTheCommandCannotCarry) {
    struct Case {
        const char* processor;
        Engine::ConnectionType connection;
        const char* reason;  // empty: no problem
    };
    // The wrap in numbers: 127 fits, 128 becomes 128 - 256 = -128, and 129 becomes 129 - 256 =
    // -127.
    const Case cases[] = {
        {"zl127", Engine::CONN_HW, ""},
        {"zl128", Engine::CONN_HW, "CPU number -128 is outside 0 to 127"},
        {"zl129", Engine::CONN_HW, "CPU number -127 is outside 0 to 127"},
        {"zl129", Engine::CONN_SIM, ""},  // the simulator's command carries no CPU number
    };
    // Built once and shared by the rows, which only select from it.
    const auto design = SoftProcessorDesign(129);
    for (const Case& c : cases) {
        const std::string what =
            std::string(c.processor) + " on " + (c.connection == Engine::CONN_HW ? "hw" : "sim");
        SelectedProcessor s(design, c.processor);
        ASSERT_EQ(ChooseConnection(s.engine, c.connection), 0) << what;
        const std::vector<ConfigurationProblem> problems = Problems(s.engine);
        if (*c.reason == '\0') {
            EXPECT_EQ(Listed(problems), "") << what;
        } else {
            // Exactly one problem: a wrapped CPU number must not make the check complain about
            // another setting too. ASSERT leaves the test here if the count is off.
            ASSERT_EQ(problems.size(), 1u) << what << "\n" << Listed(problems);
            EXPECT_TRUE(Has(problems, "CPU number", c.reason)) << what << "\n" << Listed(problems);
        }
    }
}

// With nothing selected there are no settings to look at, so the missing processor is itself the
// one problem.
TEST(CheckConfiguration, WithoutProcessorNamesThat) {
    Engine engine;
    std::vector<ConfigurationProblem> problems;
    EXPECT_EQ(CheckConfiguration(engine, problems), 1);
    EXPECT_EQ(Text(problems[0].setting), "processor");
}

TEST(CheckOptionFile, NamesFilesThatCannotBeWhatWasSaved) {
    struct Case {
        const char* processor;
        std::string content;
        const char* reason;  // empty: no problem
    };
    // Blank lines past what the reader reads before the command: refused when
    // the processor was selected, so nothing is said of what the file holds.
    const std::string pastTheBound = std::string(3u << 20, '\n') + "connect zl zdm -debugdevice cpunr 1\n";
    // A command is compared with the processor by family and by core. The ppc440 row has the right
    // family for ppc0 and fails on the core alone; without a "proctype", as in the first row, the
    // core gives no problem.
    const Case cases[] = {
        {"mb0", "connect zl zdm -debugdevice cpunr 1\n", ""},
        {"mb0", "connect ppc hw -debugdevice cpunr 1\n",
         "command is for the ppc family; mb0 is of the zorlin family"},
        {"ppc0", "connect ppc hw -debugdevice cpunr 1 proctype ppc440\n",
         "for the ppc440 core; ppc0 has the ppc405 core"},
        {"ppc0", "connect ppc hw -debugdevice cpunr 1 proctype ppc405\n", ""},
        // Read on the design, "proctype" sets the core of a soft processor too.
        {"mb0", "connect zl zdm -debugdevice cpunr 1 proctype ppc405\n",
         "for the ppc405 core; mb0 has the zorlin core"},
        {"mb0", "", "the option file holds no command"},
        {"mb0", "\n\n", "the option file holds no command"},
        {"mb0", "connect zl zdm\nconnect zl sim\n", "holds 2 lines; only the first is read"},
        {"mb0", pastTheBound, ""},
    };
    for (const Case& c : cases) {
        // Comes first in the loop body, so it outlives the engine and is there before the relative
        // path below is opened. Each row has its own, which keeps a file written for one row away
        // from the next.
        TempWorkDir dir;
        // The stream is a temporary, closed at the end of this statement. The content is therefore
        // on disk when SetProcessor reads the file.
        std::ofstream(std::string("etc/jvd_") + c.processor + ".opt") << c.content;
        Engine engine;
        std::vector<StringBase> names;
        // SetProcessor is given just a name, so the engine has to get the design through this call
        // first.
        engine.GetProcessorList(Design(), names);
        ProcessorInfo info;
        engine.SetProcessor(c.processor, info);
        std::vector<ConfigurationProblem> problems;
        const int found = CheckOptionFile(engine, problems);
        // Keeps failure messages short: the content past the bound begins with 3 * 1048576 line
        // breaks.
        const std::string shown = c.content.substr(0, 80);
        EXPECT_EQ(found, static_cast<int>(problems.size())) << shown;
        if (*c.reason == '\0') {
            EXPECT_EQ(Listed(problems), "") << shown;
        } else {
            EXPECT_TRUE(Has(problems, "option file", c.reason)) << shown << "\n" << Listed(problems);
        }
    }
}

// A cable string on its own is checked as a processor's cable and chain are:
// what reads back but cannot work (a frequency before the chain) is named too.
TEST(CheckCableConfiguration, NamesWhatACableStringCannotWorkWith) {
    // Plain locals are enough here, as the rows and the checks that use the pointers end with this
    // test.
    JtagOption prom = Device("prom", 8, 1);
    JtagOption fpga = Device("fpga", 6, 2);
    JtagOption irZero = Device("prom", 0, 1);
    JtagOption twiceOne = Device("fpga", 6, 1);
    struct Case {
        const char* what;
        Engine::CableType type;
        unsigned speed;  // 0: the cable's default
        std::vector<JtagOption*> chain;
        int debugDevice;
        const char* setting;  // "": no problem
        const char* reason;
    };
    // The range of the debug device is checked even without a chain, so -3 is refused. Its place
    // is not, so 9 passes when there is no chain. A 0 stands for no debug device and passes beside
    // a chain.
    const Case cases[] = {
        {"a cable, chain and debug device that work", Engine::CABLE_PARALLEL3, 0, {&prom, &fpga}, 2, "", ""},
        {"no cable, no chain, any debug device", Engine::CABLE_NONE, 0, {}, 9, "", ""},
        {"a chain without a debug device", Engine::CABLE_NONE, 0, {&prom}, 0, "", ""},
        {"a frequency the cable does not run at, a chain after it",
         Engine::CABLE_PARALLEL,
         1000000,
         {&prom},
         1,
         "cable frequency",
         "the cable tolvan_parallel does not run at 1000000 Hz"},
        // The chain may list only the devices the debugger is told of, as the
        // PROM before the debug device 2.
        {"a debug device past the chain's devices", Engine::CABLE_PARALLEL3, 0, {&prom}, 2, "", ""},
        {"a negative debug device",
         Engine::CABLE_NONE,
         0,
         {},
         -3,
         "debug device",
         "debug device -3 is outside 1 to 127"},
        {"IR length 0", Engine::CABLE_NONE, 0, {&irZero}, 0, "JTAG chain", "IR length 0 is outside 1 to 127"},
        {"two devices numbered 1",
         Engine::CABLE_NONE,
         0,
         {&prom, &twiceOne},
         0,
         "JTAG chain",
         "device 2 (fpga): device number 1 is taken by device 1 (prom)"},
        {"a cable the writer has no keyword for",
         Engine::CABLE_SVF_FILE,
         0,
         {},
         0,
         "cable type",
         "the cable tolvan_svffile cannot be written in a connect command"},
    };
    for (const Case& c : cases) {
        CableOption cable;
        cable.CableOptionInit(c.type);
        // Has to follow CableOptionInit, which sets the type's default speed and would overwrite
        // the row's value. For the parallel cable 5000000 is replaced by 1000000 this way.
        if (c.speed != 0) cable.speed = c.speed;
        // The row is const, so the check is given a copy of its list.
        std::vector<JtagOption*> chain = c.chain;
        // The list starts with an old entry to show that the check empties it. If it only
        // appended, the rows without a problem would fail, and the others would hold two entries.
        std::vector<ConfigurationProblem> problems = {{"stale", "left from before"}};
        const int found =
            CheckCableConfiguration(cable, chain, static_cast<signed char>(c.debugDevice), problems);
        EXPECT_EQ(found, static_cast<int>(problems.size())) << c.what;
        if (*c.setting == '\0') {
            EXPECT_TRUE(problems.empty()) << c.what << "\n" << Listed(problems);
        } else {
            EXPECT_EQ(problems.size(), 1u) << c.what << "\n" << Listed(problems);
            EXPECT_TRUE(Has(problems, c.setting, c.reason)) << c.what << "\n" << Listed(problems);
        }
    }
}

}  // namespace
