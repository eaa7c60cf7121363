#include <RykDebugDialog/RykDebugDialog.h>
#include <gtest/gtest.h>

using namespace RykDebugDialog;

namespace {

TEST(ConnectionFallback, KeepsASupportedConnectionElseTakesTheFirstSupportedOne) {
    struct Case {
        Engine::ConnectionType current;
        unsigned supported;
        Engine::ConnectionType expected;
    };
    const Case cases[] = {
        {Engine::CONN_HW, 0x87, Engine::CONN_HW},  // soft processor on a debug module
        {Engine::CONN_STUB, 0x87, Engine::CONN_STUB},
        {Engine::CONN_HW, 0x85, Engine::CONN_SIM},  // soft processor with the simulator and a stub only
        {Engine::CONN_HW, 0x84, Engine::CONN_STUB},
        {Engine::CONN_SIM, 0x02, Engine::CONN_HW},  // ARM
        {Engine::CONN_VP, 0x03, Engine::CONN_HW},
        {Engine::CONN_ZDM, 0x08, Engine::CONN_VP},
        {Engine::CONN_HW, 0x10, Engine::CONN_HW},  // nothing of the order: kept
        {Engine::CONN_HW, 0x00, Engine::CONN_HW},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SupportedConnection(c.current, c.supported), c.expected)
            << std::hex << c.current << " in 0x" << c.supported;
}

TEST(ConnectionFallback, OrderIsHardwareSimulatorStubVirtualPlatform) {
    ASSERT_EQ(kConnectionFallbackCount, 4u);
    EXPECT_EQ(kConnectionFallbackOrder[0], Engine::CONN_HW);
    EXPECT_EQ(kConnectionFallbackOrder[1], Engine::CONN_SIM);
    EXPECT_EQ(kConnectionFallbackOrder[2], Engine::CONN_STUB);
    EXPECT_EQ(kConnectionFallbackOrder[3], Engine::CONN_VP);
}

// A serial stub left behind would keep the cable, chain and debug device
// from applying; choosing a connection without the stub takes it back.
TEST(ConnectionFallback, ChoosingAConnectionWithoutTheStubResetsTheStubType) {
    struct Case {
        Engine::ConnectionType chosen;
        int result;
        Engine::StubType stubType;
        bool cableApplies;
    };
    const Case cases[] = {
        {Engine::CONN_HW, 0, Engine::STUB_JTAG, true},
        {Engine::CONN_SIM, 0, Engine::STUB_JTAG, false},
        {Engine::CONN_STUB, 0, Engine::STUB_SERIAL, false},  // the stub keeps how it is reached
        {Engine::CONN_VP, 1, Engine::STUB_SERIAL, false},    // refused: nothing changes
    };
    for (const Case& c : cases) {
        Engine engine;
        ProcessorInfoImp record("mb0", ProcessorInfo::PROC_ZORLIN, 0x87, 1);
        engine.imp->current = &record;
        ASSERT_EQ(engine.SetConnectionType(Engine::CONN_STUB), 0);
        ASSERT_EQ(engine.SetStubType(Engine::STUB_SERIAL), 0);
        EXPECT_EQ(ChooseConnection(engine, c.chosen), c.result) << c.chosen;
        EXPECT_EQ(record.stubType, c.stubType) << c.chosen;
        unsigned speed = 0;
        EXPECT_EQ(engine.GetCableSpeed(speed) != Engine::RET_NOT_APPLICABLE, c.cableApplies) << c.chosen;
        engine.imp->current = nullptr;
    }
}

// The stub's default is taken when asked for; a serial stub needs the UART;
// without the stub connection the type does not apply and stays.
TEST(ConnectionFallback, ChoosingTheStubTakesItsDefaultAndWantsAUartForSerial) {
    struct Case {
        unsigned supported;
        Engine::ConnectionType connection;
        Engine::StubType before;
        Engine::StubType chosen;
        int result;
        Engine::StubType after;
    };
    const Case cases[] = {
        {0x87, Engine::CONN_STUB, Engine::STUB_JTAG, Engine::STUB_JTAG, 0, Engine::STUB_JTAG},
        {0x87, Engine::CONN_STUB, Engine::STUB_SERIAL, Engine::STUB_JTAG, 0, Engine::STUB_JTAG},
        {0x87, Engine::CONN_STUB, Engine::STUB_JTAG, Engine::STUB_SERIAL, 0, Engine::STUB_SERIAL},
        {0x07, Engine::CONN_STUB, Engine::STUB_JTAG, Engine::STUB_SERIAL, 1, Engine::STUB_JTAG},  // no UART
        {0x87, Engine::CONN_HW, Engine::STUB_JTAG, Engine::STUB_SERIAL, 0, Engine::STUB_JTAG},
        {0x03, Engine::CONN_HW, Engine::STUB_JTAG, Engine::STUB_SERIAL, 1, Engine::STUB_JTAG},  // no UART
    };
    for (const Case& c : cases) {
        Engine engine;
        ProcessorInfoImp record("mb0", ProcessorInfo::PROC_ZORLIN, c.supported, 1);
        engine.imp->current = &record;
        record.connectionType = c.connection;
        record.stubType = c.before;
        EXPECT_EQ(ChooseStub(engine, c.chosen), c.result) << c.supported << " " << c.chosen;
        EXPECT_EQ(record.stubType, c.after) << c.supported << " " << c.chosen;
        engine.imp->current = nullptr;
    }
}

}  // namespace
