/*
 * Checks the two probes that fill the current processor record from the hardware database:
 * GetFPUType sets fpuType, and GetISOCMInfo sets the three isocm fields. A test builds a design,
 * lists it with GetProcessorList, makes one record current with Choose and then calls the probe.
 * Records are filled with other values beforehand, so that a cleared field, a written field and an
 * untouched field can be told apart.
 */
#include <RykDebugDialog/RykDebugDialog.h>
#include <RykHwDb/MemoryHwDb.h>
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <string>
#include <vector>

#include "PpcDesign.h"
#include "RecordingHwDb.h"

using Port::StringBase;
using RykDebugDialog::Engine;
using RykDebugDialog::ProcessorInfo;
using RykDebugDialog::ProcessorInfoImp;
using RykHwDb::MemoryHwDb;

namespace {

// Makes the named listed record current without reading an option file.
ProcessorInfoImp& Choose(Engine& engine, const char* name) {
    // The list must be filled by GetProcessorList first. The returned reference is to the listed
    // record itself, so a test sees what the probes write into it.
    for (ProcessorInfoImp* record : engine.imp->processors) {
        if (record->name == StringBase(name)) {
            engine.imp->current = record;
            return *record;
        }
    }
    // Throwing makes a misspelled name fail the test at once, since there is no record to return a
    // reference to.
    throw std::runtime_error(std::string("no record ") + name);
}

// One design and the outcome expected from it. The result is 1 when a PowerPC has no unit and 0
// when it has one; the type is 0 for no unit, 2 for an aux_fpu_gen5 whose C_DOUBLE_PRECISION reads
// as 1, and 1 for the other units.
struct FpuCase {
    const char* kind;                      // processor kind text
    std::vector<std::string> peripherals;  // IP types, in order
    const char* doublePrecision;           // C_DOUBLE_PRECISION of an aux_fpu_gen5, null: unset
    int expectedType;
    int expectedResult;
};

TEST(FpuProbe, ReadsTheFirstUnitOfAPowerPc) {
    const FpuCase cases[] = {
        {"ppc405", {}, nullptr, 0, 1},
        {"ppc405", {"gpio", "uart"}, nullptr, 0, 1},
        {"ppc405", {"aux_fpu"}, nullptr, 1, 0},
        {"ppc440", {"AUX_FPU"}, nullptr, 1, 0},
        {"ppc405", {"aux_fpu_gen5"}, "1", 2, 0},
        {"ppc405", {"aux_fpu_gen5"}, "0x1", 2, 0},
        {"ppc405", {"aux_fpu_gen5"}, "0", 1, 0},
        {"ppc405", {"aux_fpu_gen5"}, "yes", 1, 0},
        {"ppc405", {"aux_fpu_gen5"}, nullptr, 1, 0},
        {"ppc405", {"gpio", "aux_fpu", "aux_fpu_gen5"}, "1", 1, 0},
        {"ppc405", {"aux_fpu_gen5", "aux_fpu"}, "1", 2, 0},
    };
    // Each case gets its own database and engine, because a further GetProcessorList on the same
    // engine would append to the old records.
    for (const FpuCase& c : cases) {
        auto db = boost::make_shared<MemoryHwDb>();
        db->SetProcessorKind("cpu", c.kind)
            .AddInstance("j", "ppcjtag_link")
            .AddConnectedProcessor("j", "cpu");
        for (std::size_t i = 0; i < c.peripherals.size(); ++i) {
            const std::string name = "p" + std::to_string(i);
            db->AddInstance(name.c_str(), c.peripherals[i].c_str()).AddPeripheral("cpu", name.c_str());
            // Set on every peripheral, also on a plain aux_fpu. The case with gpio, aux_fpu and
            // aux_fpu_gen5 thus shows that the first unit decides: it gives type 1 although the
            // parameter is "1" throughout.
            if (c.doublePrecision != nullptr)
                db->SetParameter(name.c_str(), "C_DOUBLE_PRECISION", c.doublePrecision);
        }
        Engine engine;
        ASSERT_NE(engine.GetProcessorList(db), nullptr);
        ProcessorInfoImp& record = Choose(engine, "cpu");
        // 7 is expected by no case, so a probe that leaves the field alone fails, also where the
        // expected type is 0.
        record.fpuType = 7;

        const int result = engine.GetFPUType();
        const std::string label = std::string(c.kind) + " " + std::to_string(c.peripherals.size()) + " " +
                                  (c.doublePrecision ? c.doublePrecision : "-");
        EXPECT_EQ(result, c.expectedResult) << label;
        EXPECT_EQ(record.fpuType, c.expectedType) << label;
    }
}

TEST(FpuProbe, OtherFamiliesHaveNoUnitAndAskNothing) {
    auto db = boost::make_shared<RecordingHwDb>();
    db->SetProcessorKind("mb", "zorlin").SetProcessorKind("a9", "cpx_cortexa9");
    // Both processors do have an aux_fpu attached, so the type 0 below comes from the processor
    // family and not from an empty peripheral list.
    db->AddInstance("fpu", "aux_fpu").AddPeripheral("mb", "fpu").AddPeripheral("a9", "fpu");
    db->AddInstance("dbg", "zdm").AddConnectedProcessor("dbg", "mb");
    Engine engine;
    ASSERT_NE(engine.GetProcessorList(db), nullptr);
    for (const char* name : {"mb", "a9"}) {
        ProcessorInfoImp& record = Choose(engine, name);
        record.fpuType = 2;
        // Listing the design and any earlier probe were recorded too; only the calls of the next
        // probe may count.
        db->calls.clear();
        EXPECT_EQ(engine.GetFPUType(), 0) << name;
        EXPECT_EQ(record.fpuType, 0) << name;
        EXPECT_TRUE(db->calls.empty()) << name;
    }
}

TEST(IsocmProbe, ReadsTheControllerOfAPowerPc405) {
    auto db = PpcDesign();
    Engine engine;
    ASSERT_NE(engine.GetProcessorList(db), nullptr);
    ProcessorInfoImp& record = Choose(engine, "ppc0");

    EXPECT_EQ(engine.GetISOCMInfo(), 0);
    EXPECT_EQ(record.isocmStartAdr, 0xFFFFC000u);
    // The high address is inclusive: 0xFFFFFFFF - 0xFFFFC000 + 1 = 0x4000 = 16384.
    EXPECT_EQ(record.isocmSize, 16384u);
    EXPECT_EQ(record.isocmDcrStartAdr, 0x100u);
}

TEST(IsocmProbe, AsksRangesOwnersThenParameters) {
    auto db = boost::make_shared<RecordingHwDb>();
    db->SetProcessorKind("cpu", "ppc405").AddInstance("j", "ppcjtag_link").AddConnectedProcessor("j", "cpu");
    db->AddInstance("mem", "bram").AddInstance("oc", "isocm_ram_link").AddInstance("oc2", "isocm_ram_link");
    db->SetParameter("oc", "C_BASEADDR", "010").SetParameter("oc", "C_HIGHADDR", "0x1F");  // octal 8
    db->SetParameter("cpu", "C_IDCR_BASEADDR", "256");
    // The range of "mem" is passed over by its type, and the search ends at "oc", so "oc2" is
    // never asked for its type.
    db->AddAddressRange("cpu", 0, 0xFFF, "mem")
        .AddAddressRange("cpu", 0x8, 0x1F, "oc")
        .AddAddressRange("cpu", 0, 1, "oc2");
    Engine engine;
    ASSERT_NE(engine.GetProcessorList(db), nullptr);
    ProcessorInfoImp& record = Choose(engine, "cpu");
    db->calls.clear();

    EXPECT_EQ(engine.GetISOCMInfo(), 0);
    // The order is part of the check. The base and high address come from the controller instance,
    // but the DCR base is a parameter of the processor.
    EXPECT_EQ(db->calls, (std::vector<std::string>{"GetProcessorAddressRanges(cpu)", "GetInstanceType(mem)",
                                                   "GetInstanceType(oc)", "GetParameterValue(oc,C_BASEADDR)",
                                                   "GetParameterValue(oc,C_HIGHADDR)",
                                                   "GetParameterValue(cpu,C_IDCR_BASEADDR)"}));
    EXPECT_EQ(record.isocmStartAdr, 8u);
    // 0x1F is 31, and 31 - 8 + 1 = 24. Reading "010" as decimal would give a start of 10 and a
    // size of 22.
    EXPECT_EQ(record.isocmSize, 24u);
    EXPECT_EQ(record.isocmDcrStartAdr, 256u);
}

TEST(IsocmProbe, PowerPc405WithoutControllerIsCleared) {
    auto db = boost::make_shared<MemoryHwDb>();
    db->SetProcessorKind("cpu", "ppc405").AddInstance("j", "ppcjtag_link").AddConnectedProcessor("j", "cpu");
    db->AddInstance("mem", "bram").AddAddressRange("cpu", 0, 0xFFF, "mem");
    Engine engine;
    ASSERT_NE(engine.GetProcessorList(db), nullptr);
    ProcessorInfoImp& record = Choose(engine, "cpu");
    // Leftovers of an earlier probe, which must not survive when the design has no controller.
    record.isocmStartAdr = 0x1000;
    record.isocmSize = 0x800;
    record.isocmDcrStartAdr = 0x20;

    EXPECT_EQ(engine.GetISOCMInfo(), 0);
    // No controller is shown by all ones in both addresses and a size of 0; the call still returns
    // 0.
    EXPECT_EQ(record.isocmStartAdr, 0xFFFFFFFFu);
    EXPECT_EQ(record.isocmSize, 0u);
    EXPECT_EQ(record.isocmDcrStartAdr, 0xFFFFFFFFu);
}

TEST(IsocmProbe, OtherCoresKeepTheirValues) {
    auto db = PpcDesign();
    db->SetProcessorKind("a9", "cpx_cortexa9");
    Engine engine;
    ASSERT_NE(engine.GetProcessorList(db), nullptr);
    // "ppc1" is the telling case: this PowerPC 440 has an ISOCM controller in its address ranges,
    // yet its fields are neither read from it nor cleared.
    for (const char* name : {"ppc1", "mb0", "a9"}) {
        ProcessorInfoImp& record = Choose(engine, name);
        record.isocmStartAdr = 0x1000;
        record.isocmSize = 0x800;
        record.isocmDcrStartAdr = 0x20;
        EXPECT_EQ(engine.GetISOCMInfo(), 0) << name;
        EXPECT_EQ(record.isocmStartAdr, 0x1000u) << name;
        EXPECT_EQ(record.isocmSize, 0x800u) << name;
        EXPECT_EQ(record.isocmDcrStartAdr, 0x20u) << name;
    }
}

TEST(Probes, WithoutSelectionOrDatabaseDoNotFail) {
    Engine engine;
    // With no current record both probes return 0, the same value as on success, so the result
    // alone does not show that a record was filled.
    EXPECT_EQ(engine.GetFPUType(), 0);
    EXPECT_EQ(engine.GetISOCMInfo(), 0);

    // A stand-alone PowerPC 405 record without a database: no unit, no ISOCM.
    ProcessorInfoImp record("cpu", ProcessorInfo::ARCH_PPC, ProcessorInfo::PROC_PPC405, Engine::CONN_HW, 1);
    record.fpuType = 2;
    record.isocmStartAdr = 0x1000;
    // This record is not in the engine's list; the probes work on whatever current points to.
    engine.imp->current = &record;
    EXPECT_EQ(engine.GetFPUType(), 1);
    EXPECT_EQ(record.fpuType, 0);
    EXPECT_EQ(engine.GetISOCMInfo(), 0);
    EXPECT_EQ(record.isocmStartAdr, 0xFFFFFFFFu);
    // The record is a local declared after the engine and so is destroyed before it. Resetting the
    // pointer keeps it from dangling while the engine is torn down.
    engine.imp->current = nullptr;
}

}  // namespace
