/*
 * Turns connection settings into a command with GenerateCmdString, reads that command into a
 * second engine with ReadJvdCommand and checks what arrived. Each table row fills an Original
 * through its setup function, while a new ReadBack starts from defaults, so a non-default setting
 * that gets lost on the way shows up as a difference. Rows that should survive are compared field
 * by field and then written a second time, which must give the same text. Rows whose command
 * cannot be read back are still written without error; the refusal comes from the reader, as
 * result 3.
 */
#include <RykDebugDialog/RykDebugDialog.h>
#include <gtest/gtest.h>

#include <deque>
#include <ostream>
#include <string>

#include "MessageCapture.h"

namespace Port {
// Shows texts readably in failure messages of this file.
static void PrintTo(const StringBase& text, std::ostream* os) { *os << '"' << text.GetString() << '"'; }
}  // namespace Port

using namespace RykDebugDialog;
using Port::StringBase;

namespace {

using P = ProcessorInfo;

// A record whose unwritten settings equal those of a default-constructed one,
// so that everything it holds must come back from the command.
class Original {
public:
    // Takes supportedConnections and cpuNr from a default-constructed record, because this
    // constructor demands them and another value could differ from what ReadBack starts with. Only
    // the architecture and type come from the row.
    Original(P::ProcessorArch arch, P::ProcessorType type)
        : record("proc_0", arch, type, ProcessorInfoImp().supportedConnections, ProcessorInfoImp().cpuNr) {
        engine.imp->current = &record;
    }
    // Detaches the engine before the members go. Members are destroyed in reverse order of
    // declaration, so devices_ and record are gone before engine, whose chain and current pointer
    // would otherwise refer to dead objects.
    ~Original() {
        engine.imp->jtagChain.clear();
        engine.imp->current = nullptr;
    }
    Original(const Original&) = delete;
    Original& operator=(const Original&) = delete;

    CableOption& cable() { return *engine.imp->cable; }
    // Appends in call order, which is also the order ExpectSameChain compares. The chain receives
    // only an address; devices_ keeps the object.
    void AddDevice(signed char deviceNr, const char* partName, signed char irLength, unsigned idcode) {
        JtagOption& device = devices_.emplace_back();
        device.deviceNr = deviceNr;
        device.partName = partName;
        device.irLength = irLength;
        device.idcode = idcode;
        engine.imp->jtagChain.push_back(&device);
    }

    Engine engine;
    ProcessorInfoImp record;

private:
    // A deque, because adding at its end leaves earlier elements where they are. A vector could
    // move them and invalidate the addresses already in jtagChain.
    std::deque<JtagOption> devices_;
};

// A fresh store with a default-constructed current record and no database.
class ReadBack {
public:
    ReadBack() { engine.imp->current = &record; }
    // The record is destroyed before the engine here too, so the pointer to it is cleared first.
    ~ReadBack() { engine.imp->current = nullptr; }
    ReadBack(const ReadBack&) = delete;
    ReadBack& operator=(const ReadBack&) = delete;

    // Reads into this engine's current record, cable and chain. The result is 0 when the command
    // was accepted.
    int Read(const StringBase& command) { return JvdOption_Parser::ReadJvdCommand(command, *engine.imp); }
    std::string ErrorText() {
        StringBase text;
        engine.GetErrorStr(text);
        return text.GetString();
    }

    Engine engine;
    ProcessorInfoImp record;
};

// Every setting a command carries; identity fields are left to the caller.
void ExpectSameSettings(const ProcessorInfoImp& a, const ProcessorInfoImp& b) {
// Naming the field once keeps both sides of a comparison on the same field. The checks are
// EXPECTs, so one run reports every listed setting that differs.
#define RYKDBG_SAME(field) EXPECT_EQ(a.field, b.field) << #field
    RYKDBG_SAME(connectionType);
    RYKDBG_SAME(cpuNr);
    RYKDBG_SAME(simMemSize);
    RYKDBG_SAME(icfFile);
    RYKDBG_SAME(ipcHost);
    RYKDBG_SAME(ipcPort);
    RYKDBG_SAME(vpConfig);
    RYKDBG_SAME(vpCycleApproximate);
    RYKDBG_SAME(stubType);
    RYKDBG_SAME(stubSerialPort);
    RYKDBG_SAME(stubBaudRate);
    RYKDBG_SAME(stubTimeout);
    RYKDBG_SAME(debugDeviceNr);
    RYKDBG_SAME(debugAddressMap);
    RYKDBG_SAME(isocmStartAdr);
    RYKDBG_SAME(isocmSize);
    RYKDBG_SAME(isocmDcrStartAdr);
    RYKDBG_SAME(icacheStartAdr);
    RYKDBG_SAME(dcacheStartAdr);
    RYKDBG_SAME(itagStartAdr);
    RYKDBG_SAME(dtagStartAdr);
    RYKDBG_SAME(tlbStartAdr);
    RYKDBG_SAME(dcrStartAdr);
    RYKDBG_SAME(fpuType);
    RYKDBG_SAME(romemStartAdr);
    RYKDBG_SAME(romemSize);
    RYKDBG_SAME(bscanPort);
#undef RYKDBG_SAME
}

// Fields a row never set are compared as well, so reading must arrive at the same cable defaults
// that the original holds.
void ExpectSameCable(const CableOption& a, const CableOption& b) {
    EXPECT_EQ(a.cableType, b.cableType);
    EXPECT_EQ(a.speed, b.speed);
    EXPECT_EQ(a.port, b.port);
    EXPECT_EQ(a.esn, b.esn);
    EXPECT_EQ(a.svfFile, b.svfFile);
    EXPECT_EQ(a.moduleName, b.moduleName);
    EXPECT_EQ(a.moduleArgs, b.moduleArgs);
}

// Devices are compared by content, since the two chains point at different objects. The ASSERT on
// the sizes leaves this function before the loop could index past a shorter chain; the calling
// test carries on.
void ExpectSameChain(const EngineImp& a, const EngineImp& b) {
    EXPECT_EQ(a.cpuJtag, b.cpuJtag);
    ASSERT_EQ(a.jtagChain.size(), b.jtagChain.size());
    for (std::size_t i = 0; i < a.jtagChain.size(); ++i) {
        EXPECT_EQ(a.jtagChain[i]->deviceNr, b.jtagChain[i]->deviceNr);
        EXPECT_EQ(a.jtagChain[i]->partName, b.jtagChain[i]->partName);
        EXPECT_EQ(a.jtagChain[i]->irLength, b.jtagChain[i]->irLength);
        EXPECT_EQ(a.jtagChain[i]->idcode, b.jtagChain[i]->idcode);
    }
}

// The setup is a plain function pointer, so a row's lambda must not capture anything; all it
// changes is reached through the Original it is given.
struct RoundTripCase {
    const char* name;
    P::ProcessorArch arch;
    P::ProcessorType type;
    void (*setup)(Original&);
};

const RoundTripCase kRoundTrips[] = {
    {"soft processor simulator", P::ARCH_ZORLIN, P::PROC_ZORLIN,
     [](Original& o) { o.record.connectionType = Engine::CONN_SIM; }},
    {"serial stub", P::ARCH_ZORLIN, P::PROC_ZORLIN,
     [](Original& o) {
         o.record.connectionType = Engine::CONN_STUB;
         o.record.stubType = Engine::STUB_SERIAL;
         o.record.stubSerialPort = "COM3";
         o.record.stubBaudRate = 115200;
         o.record.stubTimeout = 500;
     }},
    {"JTAG stub, plug-in cable ending the command", P::ARCH_ZORLIN, P::PROC_ZORLIN,
     [](Original& o) {
         o.record.connectionType = Engine::CONN_STUB;
         o.cable().CableOptionInit(Engine::CABLE_PLUGIN);
         o.cable().moduleName = "cable_mod";
         // Two pieces joined by a semicolon, which must come back joined in the same way. Neither
         // begins with a dash; the refused table shows what happens when one does.
         o.cable().moduleArgs = "port=2;mode=fast";
     }},
    {"JTAG stub, parallel3 cable ending the command", P::ARCH_ZORLIN, P::PROC_ZORLIN,
     [](Original& o) {
         o.record.connectionType = Engine::CONN_STUB;
         o.cable().CableOptionInit(Engine::CABLE_PARALLEL3);
     }},
    {"debug module with cable, USER1, CPU JTAG, chain and device number", P::ARCH_ZORLIN, P::PROC_ZORLIN,
     [](Original& o) {
         o.record.connectionType = Engine::CONN_HW;
         o.cable().CableOptionInit(Engine::CABLE_PARALLEL);
         o.cable().port = "LPT2";
         o.cable().speed = 2500000;
         o.record.bscanPort = 2;
         // Held by the engine and not by the record, so ExpectSameChain checks it and
         // ExpectSameSettings does not.
         o.engine.imp->cpuJtag = 1;
         o.AddDevice(1, "prom", 8, 0xa001093);
         o.AddDevice(2, "xc2v", 6, 0x1008093);
         o.record.debugDeviceNr = 2;
         o.record.cpuNr = 3;
         o.record.romemStartAdr = 0xffff0000;
         o.record.romemSize = 4096;
     }},
    {"station USB by ESN", P::ARCH_ZORLIN, P::PROC_ZORLIN,
     [](Original& o) {
         o.record.connectionType = Engine::CONN_HW;
         o.cable().CableOptionInit(Engine::CABLE_STATION_USB);
         o.cable().esn = "ESN42";
         o.cable().speed = 24000000;
     }},
    {"virtual platform, cycle approximate", P::ARCH_ZORLIN, P::PROC_ZORLIN,
     [](Original& o) {
         o.record.connectionType = Engine::CONN_VP;
         // Both fields are needed for a readable command: vpConfig without vpCycleApproximate is a
         // row of the refused table.
         o.record.vpConfig = 1;
         o.record.vpCycleApproximate = 1;
     }},
    {"virtual platform IPC port", P::ARCH_ZORLIN, P::PROC_ZORLIN,
     [](Original& o) {
         o.record.connectionType = Engine::CONN_VP;
         o.record.ipcHost = "vphost";
         o.record.ipcPort = 5000;
     }},
    {"PowerPC simulator configuration file", P::ARCH_PPC, P::PROC_PPC440,
     [](Original& o) {
         o.record.connectionType = Engine::CONN_SIM;
         o.record.icfFile = "a.icf";
     }},
    {"PowerPC simulator IPC port", P::ARCH_PPC, P::PROC_PPC440,
     [](Original& o) {
         o.record.connectionType = Engine::CONN_SIM;
         o.record.ipcHost = "h";
         // A negative port must keep its sign through writing and reading.
         o.record.ipcPort = -12;
     }},
    {"PowerPC 405 with every window, ISOCM and FPU", P::ARCH_PPC, P::PROC_PPC405,
     [](Original& o) {
         o.record.connectionType = Engine::CONN_HW;
         o.cable().CableOptionInit(Engine::CABLE_STATION_USB);
         o.record.isocmStartAdr = 0xffff0000;
         // 65536 is 0x10000, so a window from 0xffff0000 has its last byte at 0xffffffff, the very
         // top of a 32-bit address space.
         o.record.isocmSize = 65536;
         o.record.isocmDcrStartAdr = 0x100;
         o.record.icacheStartAdr = 0x70000000;
         // Equal to icacheStartAdr, and both are compared after reading. The other windows start
         // at different addresses, 0x10000 apart, so two swapped fields would be noticed.
         o.record.debugAddressMap = 0x70000000;
         o.record.itagStartAdr = 0x70010000;
         o.record.dcacheStartAdr = 0x70020000;
         o.record.dtagStartAdr = 0x70030000;
         o.record.dcrStartAdr = 0x70040000;
         o.record.tlbStartAdr = 0x70050000;
         o.record.fpuType = 1;
     }},
    {"ARM hardware", P::ARCH_ARM, P::PROC_CORTEXA9,
     [](Original& o) {
         o.record.connectionType = Engine::CONN_HW;
         o.record.cpuNr = 0;
     }},
};

// For each row the order matters: the settings are compared before the identity is copied over,
// and the second command is written only after that.
TEST(RoundTrip, WrittenCommandsReadBackToTheSameSettings) {
    for (const RoundTripCase& c : kRoundTrips) {
        SCOPED_TRACE(c.name);
        Original original(c.arch, c.type);
        c.setup(original);
        StringBase command;
        // A failing ASSERT ends the whole test, so the rows after it do not run.
        ASSERT_EQ(original.engine.GenerateCmdString(command), 0);
        SCOPED_TRACE(command.GetString());

        ReadBack back;
        ASSERT_EQ(back.Read(command), 0) << back.ErrorText();
        ExpectSameSettings(original.record, back.record);
        // Compares only whether each side is ARCH_ZORLIN. A PowerPC record that came back as
        // another non-Zorlin architecture would pass this line.
        EXPECT_EQ(back.record.arch == P::ARCH_ZORLIN, c.arch == P::ARCH_ZORLIN);
        ExpectSameCable(*original.engine.imp->cable, *back.engine.imp->cable);
        ExpectSameChain(*original.engine.imp, *back.engine.imp);

        // The processor's identity comes from the design, not from the command.
        back.record.arch = original.record.arch;
        back.record.type = original.record.type;
        StringBase again;
        // Comparing the texts also reveals a difference in anything the writer puts into the
        // command but the comparisons above do not list.
        ASSERT_EQ(back.engine.GenerateCmdString(again), 0);
        EXPECT_EQ(again, command);
    }
}

// An empty error means that the reader refuses the command without leaving an error text.
struct RefusedCase {
    const char* name;
    void (*setup)(Original&);
    const char* error;
};

// Settings whose command the reader refuses.
const RefusedCase kRefused[] = {
    {"-config without cycle_approximate",
     [](Original& o) {
         // vpCycleApproximate keeps its default, unlike in the round-trip row that sets both
         // fields.
         o.record.connectionType = Engine::CONN_VP;
         o.record.vpConfig = 1;
     },
     ""},
    {"unsupported frequency in a cable clause that ends the command",
     [](Original& o) {
         o.record.connectionType = Engine::CONN_STUB;
         o.cable().CableOptionInit(Engine::CABLE_PARALLEL3);
         // The cable type is accepted but this speed is not; the error text repeats the refused
         // number and lists 200000 as the supported one.
         o.cable().speed = 5000000;
     },
     "UnSupported Tolvan Parallel3 Cable Frequency - 5000000\n Supported Frequencies: 200000"},
    // An empty port leaves "port" to take "frequency" as its value.
    {"empty cable port",
     [](Original& o) {
         o.record.connectionType = Engine::CONN_STUB;
         o.cable().CableOptionInit(Engine::CABLE_PARALLEL3);
         // Tokens are runs of characters between blanks, so an empty value leaves no token of its
         // own and the next word takes its place.
         o.cable().port = "";
     },
     ""},
    // A plug-in argument piece that looks like an option becomes one.
    {"plug-in argument piece beginning with a dash",
     [](Original& o) {
         o.record.connectionType = Engine::CONN_STUB;
         o.cable().CableOptionInit(Engine::CABLE_PLUGIN);
         o.cable().moduleName = "drv";
         o.cable().moduleArgs = "a;-b";
     },
     ""},
};

// Writing must succeed with 0 for every row, so a refusal is known to come from reading. The
// result and error text are EXPECTs, which lets the remaining rows run after a mismatch.
TEST(RoundTrip, FormsThatDoNotReadBackAreRefused) {
    MessageCapture messages;
    for (const RefusedCase& c : kRefused) {
        SCOPED_TRACE(c.name);
        Original original(P::ARCH_ZORLIN, P::PROC_ZORLIN);
        c.setup(original);
        StringBase command;
        ASSERT_EQ(original.engine.GenerateCmdString(command), 0);
        SCOPED_TRACE(command.GetString());
        ReadBack back;
        EXPECT_EQ(back.Read(command), 3);
        EXPECT_EQ(back.ErrorText(), c.error);
    }
}

}  // namespace
