// Heap allocations of the reader and the writer: reading allocates only for
// what the records keep; writing a chain allocates only as its output grows.

#include <RykDebugDialog/RykDebugDialog.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "ReaderTestStore.h"

using namespace RykDebugDialog;
using Port::StringBase;

namespace {

// Allocations of one read of `command`, the command handed over without a
// copy: into a fresh record, or again after the reset that precedes every
// read of a selection. Traces are dropped, as by default.
struct Allocations {
    std::size_t fresh;
    std::size_t again;
};

Allocations AllocationsOfReads(const char* command) {
    ReaderStore s;
    Allocations counted{};
    for (std::size_t* count : {&counted.fresh, &counted.again}) {
        s.store().EngineImpInit();
        StringBase argument(command);
        const AllocationsDuring read;
        EXPECT_EQ(JvdOption_Parser::ReadJvdCommand(std::move(argument), s.store()), 0) << command;
        *count = read.Count();
    }
    return counted;
}

class ReaderAllocationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!LibraryAllocationsCounted())
            GTEST_SKIP() << "the library's allocations cannot be counted here (a Windows DLL keeps its own)";
    }
};

TEST_F(ReaderAllocationsTest, OnlyWhatTheRecordsKeep) {
    struct Case {
        const char* command;
        Allocations allocations;
    };
    const Case cases[] = {
        {"connect zl zdm -cable type tolvan_parallel3 port LPT1 frequency 200000 -debugdevice deviceNr 2 "
         "cpunr 0",
         {0, 0}},
        {"connect ppc hw -cable type tolvan_stationusb port USB21 frequency 6000000 -bscan USER1 "
         "-debugdevice "
         "cpunr 0 isocmStartAdr 0xffff0000 isocmSize 65536  isocmDcrStartAdr 0x100 icacheStartAdr 0x70000000 "
         "dcrStartAdr 0x70040000 fpuType dp",
         {0, 0}},
        {"connect zl stub -comm serial -port Com1 -baud 115200 -timeout 20000 -quiet -noattach", {0, 0}},
        {"vpconnect zl -ipcport localhost:2340", {0, 0}},
        {"connect ppc sim -icf sim.icf -ipcport simhost:6470 -debugdevice nCpu 010", {0, 0}},
        // A created device; the first also starts the store's two lists of devices.
        {"connect ppc hw -configdevice devicenr 1 partname prom irlength 8 idcode 0xa001093", {3, 1}},
        {"connect arm hw -configdevice devicenr 2 partname xc3s500e -configdevice devicenr 3 partname xcf04s",
         {6, 2}},
        // A stored text too long to sit inside its record; the reset keeps its room.
        {"connect zl stub -port /dev/serial/by-id/usb-cable-port0", {1, 0}},
    };
    for (const Case& c : cases) {
        const Allocations counted = AllocationsOfReads(c.command);
        EXPECT_EQ(counted.fresh, c.allocations.fresh) << c.command;
        EXPECT_EQ(counted.again, c.allocations.again) << c.command;
    }
}

TEST_F(ReaderAllocationsTest, TracesCostNothingWhenNobodyTakesThem) {
    Port::Port_MsgManData::SetTraceHandler({});
    const Allocations counted =
        AllocationsOfReads("connect zl zdm -cable type tolvan_parallel port LPT1 -pqlk port 1 type ms -sim");
    EXPECT_EQ(counted.fresh, 0u);
    EXPECT_EQ(counted.again, 0u);
}

TEST_F(ReaderAllocationsTest, WriterAllocatesOnlyAsTheOutputGrows) {
    ReaderStore s;
    s.record.arch = ProcessorInfo::ARCH_PPC;
    s.record.type = ProcessorInfo::PROC_PPC405;
    s.record.connectionType = Engine::CONN_HW;
    s.cable().CableOptionInit(Engine::CABLE_PARALLEL3);
    std::vector<std::unique_ptr<JtagOption>> devices;
    for (int i = 0; i < 1000; ++i) {
        devices.push_back(std::make_unique<JtagOption>());
        devices.back()->partName = "xc3s500e";
        s.store().jtagChain.push_back(devices.back().get());
    }
    StringBase command;
    const AllocationsDuring written;
    ASSERT_EQ(s.engine.GenerateCmdString(command), 0);
    // About 66 KiB written: a few dozen doublings and two copies at most.
    EXPECT_LT(written.Count(), 40u);
    EXPECT_GT(command.GetLength(), 60000u);
    s.store().jtagChain.clear();
}

}  // namespace
