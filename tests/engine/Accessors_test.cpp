/*
 * Checks the Engine's connection getters and setters against one processor record, with no
 * database or option file involved. The getters are wrapped as Getter objects that turn the return
 * code and the out arguments into one comparable Result; a table then runs them over combinations
 * of family, connection type and stub type. SelectedEngine supplies the record and makes it
 * current, and tests also write the record directly to reach states the setters refuse. The
 * remaining tests pin down the defaults, the answers without a processor, and what setters check,
 * store or leave alone.
 */
#include <RykDebugDialog/RykDebugDialog.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace RykDebugDialog;
using Port::StringBase;
using PI = ProcessorInfo;

using Result = std::pair<Engine::ReturnType, std::string>;

// Each getter is called with its out arguments preset to a marker, so that a
// result shows whether they were written.
struct Getter {
    const char* name;
    // Must print an unwritten marker exactly as untouched spells it, for example 0x5A as "90".
    std::function<Result(Engine&)> call;
    const char* untouched;
};

// At namespace scope so that the captureless lambda in kChain can use it; it is recognised there
// by address.
JtagOption markerDevice;

const Getter kConnection{"GetConnectionType",
                         [](Engine& e) {
                             auto type = static_cast<Engine::ConnectionType>(0x5A);
                             const auto r = e.GetConnectionType(type);
                             return Result{r, std::to_string(type)};
                         },
                         "90"};
const Getter kStubType{"GetStubType",
                       [](Engine& e) {
                           auto type = static_cast<Engine::StubType>(77);
                           const auto r = e.GetStubType(type);
                           return Result{r, std::to_string(type)};
                       },
                       "77"};
const Getter kStubPort{"GetStubSerialPort",
                       [](Engine& e) {
                           StringBase port("marker");
                           const auto r = e.GetStubSerialPort(port);
                           return Result{r, port.GetString()};
                       },
                       "marker"};
const Getter kBaudRate{"GetStubBaudRate",
                       [](Engine& e) {
                           // Not -1, which SetStubBaudrate accepts and the getter then delivers as
                           // a real rate.
                           int rate = -7;
                           const auto r = e.GetStubBaudRate(rate);
                           return Result{r, std::to_string(rate)};
                       },
                       "-7"};
const Getter kROMem{"GetROMem",
                    [](Engine& e) {
                        // Both outputs share the text "start/size", so a getter that wrote just
                        // one of them would be caught.
                        unsigned start = 7;
                        unsigned size = 7;
                        const auto r = e.GetROMem(start, size);
                        return Result{r, std::to_string(start) + "/" + std::to_string(size)};
                    },
                    "7/7"};
const Getter kDebugDevice{"GetDebugDevice",
                          [](Engine& e) {
                              int deviceNr = 99;
                              const auto r = e.GetDebugDevice(deviceNr);
                              return Result{r, std::to_string(deviceNr)};
                          },
                          "99"};
const Getter kSimFile{"GetPPCSimConfigFile",
                      [](Engine& e) {
                          StringBase file("marker");
                          const auto r = e.GetPPCSimConfigFile(file);
                          return Result{r, file.GetString()};
                      },
                      "marker"};
const Getter kChain{"GetJtagChainOptions",
                    [](Engine& e) {
                        // The list starts out non-empty: "prom;fpga;" without "marker;" then shows
                        // that the getter replaces the content instead of appending to it.
                        std::vector<JtagOption*> chain = {&markerDevice};
                        const auto r = e.GetJtagChainOptions(chain);
                        std::string parts;
                        for (const JtagOption* device : chain) {
                            parts += device == &markerDevice ? "marker" : device->partName.GetString();
                            parts += ";";
                        }
                        return Result{r, parts};
                    },
                    "marker;"};

// An engine with one selected processor of the given family and offers.
struct SelectedEngine {
    // Puts a new record into the engine's list and selects it by hand, which spares the tests a
    // database and an option file. The record member and engine.imp->current are the same object,
    // so what a setter stores can be read here directly.
    SelectedEngine(PI::ProcessorArch arch, unsigned supported) {
        engine.imp->processors.push_back(new ProcessorInfoImp("cpu_0", arch, supported, 1));
        record = engine.imp->processors.back();
        engine.imp->current = record;
    }
    Engine engine;
    ProcessorInfoImp* record;
};

constexpr unsigned kAll = 0xFF;

struct GetterCase {
    const Getter& getter;
    PI::ProcessorArch arch;
    // Plain unsigned, because rows use 0 and ORed values as well as single connection types.
    unsigned connection;
    Engine::StubType stub;
    // Runs before the row's connection and stub type are written, so it cannot count on them.
    std::function<void(Engine&, ProcessorInfoImp&)> prepare;
    Engine::ReturnType expected;
    const char* delivered;  // null: the out arguments stay untouched
};

void Nothing(Engine&, ProcessorInfoImp&) {}

// The rows spell out when a getter applies. The stub type needs the CONN_STUB bit, alone or with
// others. The ROM range needs exactly CONN_HW: adding CONN_VP makes it inapplicable. The debug
// device and the JTAG chain are given for CONN_HW and CONN_STUB with a JTAG stub, but not for
// CONN_SIM or a serial stub. The simulator file needs both ARCH_PPC and CONN_SIM. The serial port
// and baud rate answer under every connection type tried here.
TEST(Getters, ApplicabilityNotSetAndDelivery) {
    JtagOption prom;
    prom.partName = "prom";
    JtagOption fpga;
    fpga.partName = "fpga";
    // Captured by reference in the rows, so the vector and its two devices must live until the
    // loop has finished.
    std::vector<JtagOption*> chain = {&prom, &fpga};

    const auto Z = PI::ARCH_ZORLIN;
    const auto P = PI::ARCH_PPC;
    const auto J = Engine::STUB_JTAG;
    const auto S = Engine::STUB_SERIAL;
    // In the ROM rows the start address alone marks an unset range: 0xFFFFFFFF with size 16 is
    // RET_NOT_SET, while 0xFFFF0000 (4294901760) with size 0 is delivered. An empty serial port is
    // a real value too, but a connection type of 0 counts as not set.
    const GetterCase cases[] = {
        {kConnection, Z, Engine::CONN_HW, J, Nothing, Engine::RET_OK, "2"},
        {kConnection, Z, 0, J, Nothing, Engine::RET_NOT_SET, nullptr},
        {kConnection, Z, Engine::CONN_HW | Engine::CONN_VP, J, Nothing, Engine::RET_OK, "10"},

        {kStubType, Z, Engine::CONN_HW, J, Nothing, Engine::RET_NOT_APPLICABLE, nullptr},
        {kStubType, Z, Engine::CONN_STUB, J, Nothing, Engine::RET_OK, "0"},
        {kStubType, Z, Engine::CONN_STUB | Engine::CONN_HW, S, Nothing, Engine::RET_OK, "1"},

        {kStubPort, Z, Engine::CONN_SIM, J, Nothing, Engine::RET_OK, "Com1"},
        {kStubPort, Z, Engine::CONN_HW, J, [](Engine& e, ProcessorInfoImp&) { e.SetStubSerialPort(""); },
         Engine::RET_OK, ""},
        {kStubPort, Z, Engine::CONN_STUB, S,
         [](Engine& e, ProcessorInfoImp&) { e.SetStubSerialPort("COM7"); }, Engine::RET_OK, "COM7"},

        {kBaudRate, Z, Engine::CONN_STUB, S, Nothing, Engine::RET_NOT_SET, nullptr},
        {kBaudRate, Z, Engine::CONN_SIM, J, [](Engine& e, ProcessorInfoImp&) { e.SetStubBaudrate(115200); },
         Engine::RET_OK, "115200"},
        {kBaudRate, Z, Engine::CONN_HW, J, [](Engine& e, ProcessorInfoImp&) { e.SetStubBaudrate(-1); },
         Engine::RET_OK, "-1"},

        {kROMem, Z, Engine::CONN_HW, J, Nothing, Engine::RET_NOT_SET, nullptr},
        {kROMem, Z, Engine::CONN_HW, J, [](Engine& e, ProcessorInfoImp&) { e.SetROMem(0xFFFF0000u, 0); },
         Engine::RET_OK, "4294901760/0"},
        {kROMem, Z, Engine::CONN_HW, J, [](Engine& e, ProcessorInfoImp&) { e.SetROMem(0xFFFFFFFFu, 16); },
         Engine::RET_NOT_SET, nullptr},
        {kROMem, Z, Engine::CONN_STUB, J, [](Engine& e, ProcessorInfoImp&) { e.SetROMem(0x1000, 16); },
         Engine::RET_NOT_APPLICABLE, nullptr},
        {kROMem, Z, Engine::CONN_HW | Engine::CONN_VP, J,
         [](Engine& e, ProcessorInfoImp&) { e.SetROMem(0x1000, 16); }, Engine::RET_NOT_APPLICABLE, nullptr},

        {kDebugDevice, Z, Engine::CONN_HW, J, Nothing, Engine::RET_NOT_SET, nullptr},
        {kDebugDevice, Z, Engine::CONN_HW, J, [](Engine& e, ProcessorInfoImp&) { e.SetDebugDevice(3); },
         Engine::RET_OK, "3"},
        {kDebugDevice, Z, Engine::CONN_STUB, J, [](Engine& e, ProcessorInfoImp&) { e.SetDebugDevice(3); },
         Engine::RET_OK, "3"},
        {kDebugDevice, Z, Engine::CONN_SIM, J, [](Engine& e, ProcessorInfoImp&) { e.SetDebugDevice(3); },
         Engine::RET_NOT_APPLICABLE, nullptr},
        {kDebugDevice, Z, Engine::CONN_HW, S, [](Engine& e, ProcessorInfoImp&) { e.SetDebugDevice(3); },
         Engine::RET_NOT_APPLICABLE, nullptr},

        {kSimFile, P, Engine::CONN_HW, J,
         [](Engine& e, ProcessorInfoImp&) { e.SetPPCSimConfigFile("a.icf"); }, Engine::RET_NOT_APPLICABLE,
         nullptr},
        {kSimFile, P, Engine::CONN_SIM, J, Nothing, Engine::RET_NOT_SET, nullptr},
        {kSimFile, P, Engine::CONN_SIM, J,
         [](Engine& e, ProcessorInfoImp&) { e.SetPPCSimConfigFile("a.icf"); }, Engine::RET_OK, "a.icf"},
        {kSimFile, Z, Engine::CONN_SIM, J,
         [](Engine& e, ProcessorInfoImp&) { e.SetPPCSimConfigFile("a.icf"); }, Engine::RET_NOT_APPLICABLE,
         nullptr},

        {kChain, Z, Engine::CONN_HW, J, Nothing, Engine::RET_NOT_SET, nullptr},
        {kChain, Z, Engine::CONN_HW, J,
         [&chain](Engine& e, ProcessorInfoImp&) { e.SetJtagChainOptions(chain); }, Engine::RET_OK,
         "prom;fpga;"},
        {kChain, Z, Engine::CONN_STUB, J,
         [&chain](Engine& e, ProcessorInfoImp&) { e.SetJtagChainOptions(chain); }, Engine::RET_OK,
         "prom;fpga;"},
        {kChain, Z, Engine::CONN_SIM, J,
         [&chain](Engine& e, ProcessorInfoImp&) { e.SetJtagChainOptions(chain); }, Engine::RET_NOT_APPLICABLE,
         nullptr},
        {kChain, Z, Engine::CONN_HW, S,
         [&chain](Engine& e, ProcessorInfoImp&) { e.SetJtagChainOptions(chain); }, Engine::RET_NOT_APPLICABLE,
         nullptr},
    };
    int row = 0;
    for (const GetterCase& c : cases) {
        SelectedEngine e(c.arch, kAll);
        c.prepare(e.engine, *e.record);
        // Written straight to the record, because SetConnectionType refuses 0, which one row
        // needs.
        e.record->connectionType = static_cast<Engine::ConnectionType>(c.connection);
        e.record->stubType = c.stub;
        const Result result = c.getter.call(e.engine);
        EXPECT_EQ(result.first, c.expected) << "row " << row << " " << c.getter.name;
        EXPECT_EQ(result.second, c.delivered != nullptr ? c.delivered : c.getter.untouched)
            << "row " << row << " " << c.getter.name;
        ++row;
    }
}

// A new record is on CONN_HW with a JTAG stub, so the debug device and the chain are applicable
// but not set, while the stub type is not applicable for want of the CONN_STUB bit.
TEST(Getters, FreshSelectionGivesTheDefaults) {
    SelectedEngine e(PI::ARCH_ZORLIN, Engine::CONN_SIM | Engine::CONN_HW);
    EXPECT_EQ(kConnection.call(e.engine), Result(Engine::RET_OK, "2"));
    EXPECT_EQ(kStubType.call(e.engine), Result(Engine::RET_NOT_APPLICABLE, "77"));
    EXPECT_EQ(kStubPort.call(e.engine), Result(Engine::RET_OK, "Com1"));
    EXPECT_EQ(kBaudRate.call(e.engine), Result(Engine::RET_NOT_SET, "-7"));
    EXPECT_EQ(kROMem.call(e.engine), Result(Engine::RET_NOT_SET, "7/7"));
    EXPECT_EQ(kDebugDevice.call(e.engine), Result(Engine::RET_NOT_SET, "99"));
    EXPECT_EQ(kChain.call(e.engine), Result(Engine::RET_NOT_SET, "marker;"));
}

// A missing selection is reported as RET_NOT_APPLICABLE rather than RET_NOT_SET, and the out
// arguments keep their markers.
TEST(Getters, NothingAppliesWithoutProcessor) {
    for (const Getter* getter :
         {&kConnection, &kStubType, &kStubPort, &kBaudRate, &kROMem, &kDebugDevice, &kSimFile, &kChain}) {
        Engine engine;
        EXPECT_EQ(getter->call(engine), Result(Engine::RET_NOT_APPLICABLE, getter->untouched))
            << getter->name;
    }
}

TEST(Setters, RefusedWithoutProcessor) {
    const std::pair<const char*, std::function<int(Engine&)>> setters[] = {
        {"SetConnectionType", [](Engine& e) { return e.SetConnectionType(Engine::CONN_HW); }},
        {"SetStubType", [](Engine& e) { return e.SetStubType(Engine::STUB_SERIAL); }},
        {"SetStubSerialPort", [](Engine& e) { return e.SetStubSerialPort("COM2"); }},
        {"SetStubBaudrate", [](Engine& e) { return e.SetStubBaudrate(9600); }},
        {"SetROMem", [](Engine& e) { return e.SetROMem(0, 16); }},
        {"SetDebugDevice", [](Engine& e) { return e.SetDebugDevice(2); }},
        {"SetPPCSimConfigFile", [](Engine& e) { return e.SetPPCSimConfigFile("a.icf"); }},
    };
    for (const auto& setter : setters) {
        // A new engine per setter, as the error text could otherwise be left over from the one
        // before.
        Engine engine;
        EXPECT_EQ(setter.second(engine), 1) << setter.first;
        StringBase text;
        engine.GetErrorStr(text);
        EXPECT_STREQ(text.GetString(), "No processor selected") << setter.first;
    }
}

// One shared bit is enough, and the value is then stored whole. The offers are CONN_SIM | CONN_HW
// = 1 | 2 = 3. CONN_VP (8) shares nothing and is refused; CONN_HW | CONN_VP = 10 shares the 2 and
// is stored as 10 although CONN_VP is not offered; 0 can never match. A refusal returns 1 without
// touching the error text.
TEST(Setters, ConnectionTypeMustShareABitWithTheOffers) {
    const struct {
        unsigned type;
        int result;
        unsigned stored;
    } cases[] = {
        {Engine::CONN_VP, 1, Engine::CONN_STUB},
        {Engine::CONN_SIM, 0, Engine::CONN_SIM},
        {Engine::CONN_HW | Engine::CONN_VP, 0, Engine::CONN_HW | Engine::CONN_VP},
        {0, 1, Engine::CONN_STUB},
    };
    for (const auto& c : cases) {
        SelectedEngine e(PI::ARCH_ZORLIN, Engine::CONN_SIM | Engine::CONN_HW);
        // CONN_STUB is in none of the requests, so finding it afterwards shows that nothing was
        // stored.
        e.record->connectionType = Engine::CONN_STUB;
        e.engine.SetErrorStr("kept");
        EXPECT_EQ(e.engine.SetConnectionType(static_cast<Engine::ConnectionType>(c.type)), c.result)
            << c.type;
        EXPECT_EQ(static_cast<unsigned>(e.record->connectionType), c.stored) << c.type;
        StringBase text;
        e.engine.GetErrorStr(text);
        EXPECT_STREQ(text.GetString(), "kept");
    }
}

// Availability is judged from the offered bits, not from the current connection type, which stays
// CONN_SIM throughout. A serial stub passes with CONN_SERIAL_UART among the offers, a JTAG stub
// with CONN_JTAG_UART; CONN_STUB together with the serial UART does not admit a JTAG stub. A value
// that is neither type, here 5, is stored unchecked. Unlike SetConnectionType, a refusal sets the
// error text.
TEST(Setters, StubTypeNeedsItsDevice) {
    const struct {
        unsigned supported;
        Engine::StubType type;
        int result;
        Engine::StubType stored;
        const char* error;
    } cases[] = {
        {Engine::CONN_SIM | Engine::CONN_STUB | Engine::CONN_SERIAL_UART, Engine::STUB_SERIAL, 0,
         Engine::STUB_SERIAL, "before"},
        {Engine::CONN_SIM | Engine::CONN_HW, Engine::STUB_SERIAL, 1, Engine::STUB_JTAG,
         "UART device not present in system"},
        {Engine::CONN_STUB | Engine::CONN_SERIAL_UART, Engine::STUB_JTAG, 1, Engine::STUB_JTAG,
         "JTAG device not present in system"},
        {Engine::CONN_STUB | Engine::CONN_JTAG_UART, Engine::STUB_JTAG, 0, Engine::STUB_JTAG, "before"},
        {Engine::CONN_SIM, static_cast<Engine::StubType>(5), 0, static_cast<Engine::StubType>(5), "before"},
    };
    for (const auto& c : cases) {
        SelectedEngine e(PI::ARCH_ZORLIN, c.supported);
        e.record->connectionType = Engine::CONN_SIM;
        e.engine.SetErrorStr("before");
        EXPECT_EQ(e.engine.SetStubType(c.type), c.result) << c.supported << "/" << c.type;
        EXPECT_EQ(e.record->stubType, c.stored);
        EXPECT_EQ(e.record->connectionType, Engine::CONN_SIM);
        StringBase text;
        e.engine.GetErrorStr(text);
        EXPECT_STREQ(text.GetString(), c.error);
    }
}

// Starts from STUB_SERIAL, which differs from the default STUB_JTAG, so a refusal that reset or
// overwrote the field would show.
TEST(Setters, StubTypeRefusalKeepsTheEarlierValue) {
    SelectedEngine e(PI::ARCH_ZORLIN, Engine::CONN_STUB | Engine::CONN_SERIAL_UART);
    ASSERT_EQ(e.engine.SetStubType(Engine::STUB_SERIAL), 0);
    EXPECT_EQ(e.engine.SetStubType(Engine::STUB_JTAG), 1);
    EXPECT_EQ(e.record->stubType, Engine::STUB_SERIAL);
}

// The number is cut to a signed byte: 300 - 256 = 44, 200 - 256 = -56, -129 + 256 = 127, and
// 0x7FFFFF80 keeps 0x80, which is -128. 256 becomes 0, which stands for not set, so the getter
// leaves the 99 in place although the setter returned 0.
TEST(Setters, DebugDeviceKeepsTheLowEightBitsSigned) {
    const struct {
        int given;
        Engine::ReturnType result;
        int delivered;
    } cases[] = {
        {300, Engine::RET_OK, 44},          {256, Engine::RET_NOT_SET, 99}, {200, Engine::RET_OK, -56},
        {127, Engine::RET_OK, 127},         {-1, Engine::RET_OK, -1},       {-129, Engine::RET_OK, 127},
        {0x7FFFFF80, Engine::RET_OK, -128},
    };
    for (const auto& c : cases) {
        SelectedEngine e(PI::ARCH_ZORLIN, Engine::CONN_HW);
        ASSERT_EQ(e.engine.SetDebugDevice(c.given), 0);
        int deviceNr = 99;
        EXPECT_EQ(e.engine.GetDebugDevice(deviceNr), c.result) << c.given;
        EXPECT_EQ(deviceNr, c.delivered) << c.given;
    }
}

TEST(Setters, SimulatorFileIsStored) {
    SelectedEngine e(PI::ARCH_PPC, Engine::CONN_SIM | Engine::CONN_HW);
    EXPECT_EQ(e.engine.SetPPCSimConfigFile("board.icf"), 0);
    // Read from the record because the new selection is on CONN_HW, where GetPPCSimConfigFile
    // answers RET_NOT_APPLICABLE.
    EXPECT_STREQ(e.record->icfFile.GetString(), "board.icf");
}

}  // namespace
