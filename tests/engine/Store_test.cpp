/*
 * Checks the state an engine keeps behind its imp pointer: how it starts, what EngineImpInit
 * resets, how error text gets in and out, and which side frees the devices of the JTAG chain.
 * Tests plant processors and devices directly in engine.imp, then act through the public Engine
 * calls and compare both views. Chain devices arrive either through AppendCreatedDevice, which
 * hands them to the store, or through SetJtagChainOptions, which lists pointers a caller may still
 * own. The ownership tests follow both kinds through fetch, set, reset and destruction, and some
 * of them prove a release only under a leak checker.
 */
#include <RykDebugDialog/RykDebugDialog.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace RykDebugDialog;
using Port::StringBase;
using PI = ProcessorInfo;

// An engine whose store lists one processor and has it selected.
struct SelectedEngine {
    SelectedEngine() {
        // The list, current and record all end up holding the same pointer, so a test can change
        // the selected processor through record and see what the engine did to it.
        engine.imp->processors.push_back(new ProcessorInfoImp("zl_0", PI::PROC_ZORLIN, Engine::CONN_HW, 1));
        record = engine.imp->processors.back();
        engine.imp->current = record;
    }
    EngineImp& store() { return *engine.imp; }

    Engine engine;
    ProcessorInfoImp* record;
};

// The record is on the heap because AppendCreatedDevice passes the duty to free it to the store.
// Fields not set here keep their defaults, which later show up as irlength 0 and idcode 0x0 in a
// generated command.
JtagOption* Device(const char* partName, signed char deviceNr) {
    auto* device = new JtagOption;
    device->partName = partName;
    device->deviceNr = deviceNr;
    return device;
}

TEST(Store, NewEngineStartsEmpty) {
    Engine engine;
    const EngineImp& store = *engine.imp;
    EXPECT_FALSE(store.hwDb);
    EXPECT_TRUE(store.processors.empty());
    EXPECT_EQ(store.current, nullptr);
    EXPECT_EQ(store.engine, &engine);
    ASSERT_NE(store.cable, nullptr);
    EXPECT_EQ(store.cable->cableType, Engine::CABLE_NONE);
    EXPECT_EQ(store.cable->speed, 0u);
    EXPECT_TRUE(store.cable->port.IsEmpty());
    EXPECT_EQ(store.cpuJtag, 0);
    EXPECT_TRUE(store.jtagChain.empty());
    // Starting from a non-empty text shows that GetErrorStr overwrites its target even when there
    // is no error to report.
    StringBase text("previous");
    engine.GetErrorStr(text);
    EXPECT_STREQ(text.GetString(), "");
}

// A store built without an engine must still create its cable record, since the last check reads
// through that pointer.
TEST(Store, StandAloneStoreHasNoEngine) {
    EngineImp store;
    EXPECT_EQ(store.engine, nullptr);
    EXPECT_EQ(store.current, nullptr);
    EXPECT_EQ(store.cable->cableType, Engine::CABLE_NONE);
}

// Dirties the cable, the chain, the CPU flag and the error text while current stays null. The
// reset must cope with the null and must not fall back on the listed processor, whose baud rate of
// 9600 has to survive.
TEST(Store, ResetWithoutCurrentTouchesNoRecord) {
    Engine engine;
    EngineImp& store = *engine.imp;
    auto* listed = new ProcessorInfoImp("zl_0", PI::PROC_ZORLIN, Engine::CONN_HW, 1);
    listed->stubBaudRate = 9600;
    store.processors.push_back(listed);
    store.cable->CableOptionInit(Engine::CABLE_PARALLEL);
    store.cable->esn = "ESN1";
    store.cpuJtag = 1;
    JtagOption callerDevice;
    // Pushed straight into the vector, so the store never took this stack object over. The reset
    // may drop the pointer but must not delete it.
    store.jtagChain.push_back(&callerDevice);
    store.errorStr = "old error";

    store.EngineImpInit();

    EXPECT_EQ(store.cable->cableType, Engine::CABLE_NONE);
    EXPECT_EQ(store.cable->speed, 0u);
    EXPECT_TRUE(store.cable->port.IsEmpty());
    EXPECT_TRUE(store.cable->esn.IsEmpty());
    EXPECT_EQ(store.cpuJtag, 0);
    EXPECT_TRUE(store.jtagChain.empty());
    EXPECT_TRUE(store.errorStr.IsEmpty());
    EXPECT_EQ(listed->stubBaudRate, 9600);
    EXPECT_EQ(store.processors.size(), 1u);
    EXPECT_STREQ(callerDevice.partName.GetString(), "UNKNOWN");
}

// A reset puts the settings of the selected processor back, here from CONN_STUB to CONN_HW, but
// leaves its name, its supported connections and the selection itself alone.
TEST(Store, ResetRestoresTheCurrentRecordButKeepsItsIdentity) {
    SelectedEngine e;
    e.record->connectionType = Engine::CONN_STUB;
    e.record->romemStartAdr = 0x1000;
    e.store().EngineImpInit();
    EXPECT_EQ(e.record->connectionType, Engine::CONN_HW);
    EXPECT_EQ(e.record->romemStartAdr, 0xFFFFFFFFu);
    EXPECT_STREQ(e.record->name.GetString(), "zl_0");
    EXPECT_EQ(e.record->supportedConnections, static_cast<unsigned>(Engine::CONN_HW));
    EXPECT_EQ(e.store().current, e.record);
}

TEST(Store, ErrorTextIsCopiedOutAndLastsUntilReset) {
    SelectedEngine e;
    e.engine.SetErrorStr("first");
    StringBase fetched;
    e.engine.GetErrorStr(fetched);
    StringBase second("second");
    e.engine.SetErrorStr(second);
    // The text fetched earlier is a copy: storing "second" in the engine must not change it.
    EXPECT_STREQ(fetched.GetString(), "first");

    // Successful calls leave the text alone.
    unsigned start = 0;
    unsigned size = 0;
    EXPECT_EQ(e.engine.SetStubBaudrate(9600), 0);
    EXPECT_EQ(e.engine.SetConnectionType(Engine::CONN_HW), 0);
    // Nothing has set these values on the new record, so the getter answers RET_NOT_SET, and that
    // answer must not replace the stored text either.
    EXPECT_EQ(e.engine.GetROMem(start, size), Engine::RET_NOT_SET);
    EXPECT_EQ(e.engine.SetCableType(Engine::CABLE_PARALLEL), 0);
    e.engine.GetErrorStr(fetched);
    EXPECT_STREQ(fetched.GetString(), "second");

    e.store().EngineImpInit();
    e.engine.GetErrorStr(fetched);
    EXPECT_STREQ(fetched.GetString(), "");

    // The cast picks the const char* overload. A null pointer has to be accepted and read back as
    // an empty text.
    e.engine.SetErrorStr(static_cast<const char*>(nullptr));
    e.engine.GetErrorStr(fetched);
    EXPECT_STREQ(fetched.GetString(), "");
}

// --- who owns the devices of the chain ---

TEST(ChainOwnership, StoreReleasesReaderDevicesNobodyFetched) {
    // Run under the leak checker: the engine must free both devices.
    auto engine = std::make_unique<Engine>();
    // The chain keeps the order of the appends, which the checks on index 0 and 1 rely on.
    engine->imp->AppendCreatedDevice(Device("prom", 1));
    engine->imp->AppendCreatedDevice(Device("fpga", 2));
    ASSERT_EQ(engine->imp->jtagChain.size(), 2u);
    EXPECT_STREQ(engine->imp->jtagChain[0]->partName.GetString(), "prom");
    EXPECT_STREQ(engine->imp->jtagChain[1]->partName.GetString(), "fpga");
    engine->imp->EngineImpInit();
    EXPECT_TRUE(engine->imp->jtagChain.empty());

    // Appending after a reset makes the store an owner again, so this device is left for the
    // engine's destruction to free. The null that follows is ignored and the size stays 1.
    engine->imp->AppendCreatedDevice(Device("cpld", 3));
    engine->imp->AppendCreatedDevice(nullptr);
    EXPECT_EQ(engine->imp->jtagChain.size(), 1u);
    engine.reset();
}

TEST(ChainOwnership, FetchedDevicesOutliveResetAndStore) {
    // Declared outside the inner block so that the pointers are still there to read after the
    // engine is gone.
    std::vector<JtagOption*> fetched;
    {
        SelectedEngine e;
        e.store().AppendCreatedDevice(Device("prom", 1));
        e.store().AppendCreatedDevice(Device("fpga", 2));
        // A successful fetch moves the duty to free both devices to the caller. The store goes on
        // listing them until the reset, which then only forgets them.
        ASSERT_EQ(e.engine.GetJtagChainOptions(fetched), Engine::RET_OK);
        e.store().EngineImpInit();
        EXPECT_TRUE(e.store().jtagChain.empty());
        ASSERT_EQ(fetched.size(), 2u);
        EXPECT_STREQ(fetched[0]->partName.GetString(), "prom");

        // A device read after the fetch is the store's again.
        e.store().AppendCreatedDevice(Device("late", 5));
    }
    ASSERT_EQ(fetched.size(), 2u);
    EXPECT_STREQ(fetched[0]->partName.GetString(), "prom");
    EXPECT_EQ(fetched[1]->deviceNr, 2);
    // Frees just the two fetched devices. "late" was appended after the fetch, so it is not in
    // this vector and goes with the engine.
    for (JtagOption* device : fetched) delete device;
}

TEST(ChainOwnership, CallerDevicesStayTheCallers) {
    JtagOption first;
    JtagOption second;
    first.partName = "first";
    second.partName = "second";
    std::vector<JtagOption*> given = {&first, &second};
    std::vector<JtagOption*> fetched;
    {
        SelectedEngine e;
        // The set below drops this device from the chain. No one fetched it, so the store has to
        // free it at that point.
        e.store().AppendCreatedDevice(Device("replaced", 1));
        ASSERT_EQ(e.engine.SetJtagChainOptions(given), 0);
        ASSERT_EQ(e.engine.GetJtagChainOptions(fetched), Engine::RET_OK);
        // Comparing the vectors compares addresses, so the store must list the caller's own
        // objects and not copies.
        EXPECT_EQ(fetched, given);
        e.store().EngineImpInit();
        // Lists the devices once more so that the engine's destruction, and not just the reset,
        // meets records it must not free.
        ASSERT_EQ(e.engine.SetJtagChainOptions(given), 0);
    }
    // Devices on the stack: releasing them would have crashed.
    EXPECT_STREQ(first.partName.GetString(), "first");
    EXPECT_STREQ(second.partName.GetString(), "second");
}

TEST(ChainOwnership, SettingTheStoresOwnChainKeepsIt) {
    SelectedEngine e;
    e.store().AppendCreatedDevice(Device("prom", 1));
    // The argument is the very vector being replaced. Clearing the chain or freeing its devices
    // before reading the argument would lose "prom".
    ASSERT_EQ(e.engine.SetJtagChainOptions(e.store().jtagChain), 0);
    ASSERT_EQ(e.store().jtagChain.size(), 1u);
    EXPECT_STREQ(e.store().jtagChain[0]->partName.GetString(), "prom");
}

TEST(ChainOwnership, ReaderDevicesListedAgainStayValid) {
    // Run under the leak checker: "prom" is released by the set, "fpga" by the
    // store's destruction, and "fpga" must still be readable in between.
    SelectedEngine e;
    e.store().AppendCreatedDevice(Device("prom", 1));
    e.store().AppendCreatedDevice(Device("fpga", 2));
    JtagOption mine;
    mine.partName = "mine";
    mine.deviceNr = 3;
    // Mixes a device the store owns with one on the stack and leaves "prom" out, so ownership has
    // to be settled device by device.
    std::vector<JtagOption*> given = {e.store().jtagChain[1], &mine};
    ASSERT_EQ(e.engine.SetJtagChainOptions(given), 0);
    EXPECT_EQ(e.store().jtagChain, given);

    StringBase command;
    // Building the command reads each listed device, so a freed "fpga" would show here. Its number
    // 2 and its name must come first, then those of "mine".
    ASSERT_EQ(e.engine.GenerateCmdString(command), 0);
    EXPECT_STREQ(command.GetString(),
                 "connect zl zdm -configdevice devicenr 2 partname fpga irlength 0 idcode 0x0"
                 " -configdevice devicenr 3 partname mine irlength 0 idcode 0x0 -debugdevice cpunr 1");

    // Still the store's: a reset releases it, and the caller's record stays.
    e.store().EngineImpInit();
    EXPECT_TRUE(e.store().jtagChain.empty());
    EXPECT_STREQ(mine.partName.GetString(), "mine");
}

TEST(ChainAccessors, SetThenGetGivesTheSamePointersInOrder) {
    SelectedEngine e;
    JtagOption a;
    JtagOption b;
    std::vector<JtagOption*> given = {&b, &a};
    // The order b, a would expose sorting or reversal, and the entry already in fetched shows that
    // the getter replaces the contents instead of appending.
    std::vector<JtagOption*> fetched = {&a};
    ASSERT_EQ(e.engine.SetJtagChainOptions(given), 0);
    ASSERT_EQ(e.engine.GetJtagChainOptions(fetched), Engine::RET_OK);
    EXPECT_EQ(fetched, given);

    std::vector<JtagOption*> none;
    ASSERT_EQ(e.engine.SetJtagChainOptions(none), 0);
    // With an empty chain the getter reports RET_NOT_SET and leaves the caller's vector as it was.
    EXPECT_EQ(e.engine.GetJtagChainOptions(fetched), Engine::RET_NOT_SET);
    EXPECT_EQ(fetched, given);
}

TEST(ChainAccessors, StoreSettersNeedNoProcessor) {
    Engine engine;
    JtagOption a;
    std::vector<JtagOption*> given = {&a};
    EXPECT_EQ(engine.SetCpuJtag(), 0);
    EXPECT_EQ(engine.imp->cpuJtag, 1);
    EXPECT_EQ(engine.SetJtagChainOptions(given), 0);
    EXPECT_EQ(engine.imp->jtagChain, given);
    std::vector<JtagOption*> fetched;
    // Unlike the two setters, the getter needs a selected processor. It answers RET_NOT_APPLICABLE
    // although the chain holds a device, and it touches neither the vector nor the error text.
    EXPECT_EQ(engine.GetJtagChainOptions(fetched), Engine::RET_NOT_APPLICABLE);
    EXPECT_TRUE(fetched.empty());
    StringBase text;
    engine.GetErrorStr(text);
    EXPECT_STREQ(text.GetString(), "");
}

}  // namespace
