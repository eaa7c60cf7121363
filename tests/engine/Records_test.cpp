/*
 * Pins down the values that processor, cable and JTAG device records start with, and what a reset
 * brings back. For the processor record a table holds, per setting, a way to read it, a way to
 * change it and its reset value. The same table serves the constructor test and the reset test, so
 * the two cannot expect different values. Separate tests cover the identity of a processor, where
 * family and core are derived from one another, and the defaults a cable takes from its type.
 */
#include <RykDebugDialog/RykDebugDialog.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using namespace RykDebugDialog;
using Port::StringBase;
using PI = ProcessorInfo;

// The checks report wrapped numbers such as -128 for 128, which holds only for a signed 8-bit
// field. Plain char is a type of its own and would not pass here, so a change of any of these
// types stops the build.
static_assert(std::is_same_v<decltype(ProcessorInfoImp::cpuNr), signed char>);
static_assert(std::is_same_v<decltype(ProcessorInfoImp::debugDeviceNr), signed char>);
static_assert(std::is_same_v<decltype(JtagOption::irLength), signed char>);
static_assert(std::is_same_v<decltype(JtagOption::deviceNr), signed char>);

// One setting of a processor record: how to read it, its reset value, and a
// value that differs from it.
struct Setting {
    const char* field;
    // Gives the value as text, so that numbers, enums and strings fit in one table and a mismatch
    // prints readably.
    std::function<std::string(const ProcessorInfoImp&)> read;
    std::function<void(ProcessorInfoImp&)> dirty;
    std::string reset;
};

// Keeps T from being deduced from the values given to Number, so the member pointer alone decides
// it. Without this, debugDeviceNr with the values 0 and 3 would ask for T as signed char and as
// int at once, and the call would not compile.
template <class T>
struct Exactly {
    using type = T;
};

// Goes through long long so that signed char prints as a number, enums convert, and 0xFFFFFFFF
// stays 4294967295 instead of turning into -1. The reset value takes the same route, so both sides
// are written alike.
template <class T>
Setting Number(const char* field, T ProcessorInfoImp::*member, typename Exactly<T>::type reset,
               typename Exactly<T>::type other) {
    // The lambdas copy the member pointer and the value, because they are called long after the
    // arguments of this function are gone.
    return {field,
            [member](const ProcessorInfoImp& r) { return std::to_string(static_cast<long long>(r.*member)); },
            [member, other](ProcessorInfoImp& r) { r.*member = other; },
            std::to_string(static_cast<long long>(reset))};
}

// "changed" must differ from the reset text of each string setting in the table, which the reset
// test asserts.
Setting Text(const char* field, StringBase ProcessorInfoImp::*member, const char* reset) {
    return {field, [member](const ProcessorInfoImp& r) { return std::string((r.*member).GetString()); },
            [member](ProcessorInfoImp& r) { r.*member = "changed"; }, reset};
}

// Expands to two arguments, the name as text and the pointer to the member: FIELD(ipcPort) gives
// "ipcPort", &ProcessorInfoImp::ipcPort. This way the name in a message cannot drift from the
// field read.
#define FIELD(name) #name, &ProcessorInfoImp::name

// Built at the first call and shared by the tests. A setting added to the record is covered only
// once it has a row here, with a second value that differs from the reset value. Name, family,
// core, supported connections and CPU number are left out because a reset keeps them.
const std::vector<Setting>& Settings() {
    static const std::vector<Setting> settings = {
        Number(FIELD(connectionType), Engine::CONN_HW, Engine::CONN_STUB),
        Number(FIELD(simMemSize), 16u, 64u),
        Text(FIELD(icfFile), ""),
        Text(FIELD(ipcHost), ""),
        Number(FIELD(ipcPort), 0, 1234),
        Number(FIELD(vpConfig), 0, 1),
        Number(FIELD(vpCycleApproximate), 0, 1),
        Number(FIELD(stubType), Engine::STUB_JTAG, Engine::STUB_SERIAL),
        Text(FIELD(stubSerialPort), "Com1"),
        Number(FIELD(stubBaudRate), 0, 9600),
        Number(FIELD(stubTimeout), 20000u, 5u),
        Number(FIELD(debugDeviceNr), 0, 3),
        Number(FIELD(debugAddressMap), 0xFFFFFFFFu, 0u),
        Number(FIELD(isocmStartAdr), 0xFFFFFFFFu, 0u),
        Number(FIELD(isocmSize), 0u, 4096u),
        Number(FIELD(isocmDcrStartAdr), 0xFFFFFFFFu, 0u),
        Number(FIELD(icacheStartAdr), 0xFFFFFFFFu, 0u),
        Number(FIELD(dcacheStartAdr), 0xFFFFFFFFu, 0u),
        Number(FIELD(itagStartAdr), 0xFFFFFFFFu, 0u),
        Number(FIELD(dtagStartAdr), 0xFFFFFFFFu, 0u),
        Number(FIELD(tlbStartAdr), 0xFFFFFFFFu, 0u),
        Number(FIELD(dcrStartAdr), 0xFFFFFFFFu, 0u),
        Number(FIELD(fpuType), 0, 2),
        Text(FIELD(cpuVersion), ""),
        Text(FIELD(zdmVersion), ""),
        Number(FIELD(nCpu), 8, 1),
        Number(FIELD(romemStartAdr), 0xFFFFFFFFu, 0u),
        Number(FIELD(romemSize), 0u, 16u),
        Number(FIELD(useSvfFile), 0, 1),
        Number(FIELD(useModelsim), 0, 1),
        Text(FIELD(modelsimHost), "localhost"),
        Number(FIELD(modelsimPort), 9998, 1),
        Number(FIELD(zdmUart), 0, 1),
        Number(FIELD(bscanPort), 3, 35),
        Text(FIELD(lastCommand), ""),
    };
    return settings;
}

// The label tells which way of making the record failed, as the same rows run for several.
void ExpectResetValues(const ProcessorInfoImp& record, const char* made) {
    for (const Setting& setting : Settings()) {
        EXPECT_EQ(setting.read(record), setting.reset) << made << ": " << setting.field;
    }
}

TEST(ProcessorRecord, EveryNonCopyConstructorGivesTheResetValues) {
    ExpectResetValues(ProcessorInfoImp(), "default");
    // This call and the next differ only in the enum type of the second argument, which picks the
    // constructor that starts from the core or the one that starts from the family.
    ExpectResetValues(ProcessorInfoImp("p", PI::PROC_PPC405, Engine::CONN_HW, 2), "type");
    ExpectResetValues(ProcessorInfoImp("p", PI::ARCH_ARM, Engine::CONN_HW, 2), "arch");
    ExpectResetValues(ProcessorInfoImp("p", PI::ARCH_PPC, PI::PROC_PPC440, Engine::CONN_HW, 2),
                      "arch and type");
}

TEST(ProcessorRecord, ResetRestoresEverySettingAndKeepsTheIdentity) {
    ProcessorInfoImp record("ppc405_0", PI::ARCH_PPC, PI::PROC_PPC405, 3, 2);
    for (const Setting& setting : Settings()) {
        setting.dirty(record);
        // Guards the test itself: a value that did not change would pass after the reset without
        // showing that the reset did anything.
        ASSERT_NE(setting.read(record), setting.reset) << setting.field;
    }
    // The settings are all changed before this one call, so a field the reset skips still holds
    // its other value afterwards.
    record.ProcessorInfoImpInit();
    ExpectResetValues(record, "after reset");
    EXPECT_STREQ(record.name.GetString(), "ppc405_0");
    EXPECT_EQ(record.arch, PI::ARCH_PPC);
    EXPECT_EQ(record.type, PI::PROC_PPC405);
    EXPECT_EQ(record.supportedConnections, 3u);
    EXPECT_EQ(record.cpuNr, 2);
}

TEST(ProcessorRecord, DefaultIdentity) {
    const ProcessorInfoImp record;
    EXPECT_STREQ(record.name.GetString(), "");
    EXPECT_EQ(record.arch, PI::ARCH_ZORLIN);
    EXPECT_EQ(record.type, PI::PROC_ZORLIN);
    EXPECT_EQ(record.supportedConnections, static_cast<unsigned>(Engine::CONN_SIM));
    EXPECT_EQ(record.cpuNr, 1);
}

// The family is worked out from the core when only the core is given. A core outside the known
// ones, as 99, falls through to ARM.
TEST(ProcessorRecord, FamilyFollowsCore) {
    const struct {
        PI::ProcessorType type;
        PI::ProcessorArch arch;
    } cases[] = {
        {PI::PROC_ZORLIN, PI::ARCH_ZORLIN},   {PI::PROC_PPC405, PI::ARCH_PPC},
        {PI::PROC_PPC440, PI::ARCH_PPC},      {PI::PROC_CORTEXA9, PI::ARCH_ARM},
        {PI::PROC_PPC_UNKNOWN, PI::ARCH_PPC}, {static_cast<PI::ProcessorType>(99), PI::ARCH_ARM},
    };
    for (const auto& c : cases) {
        const ProcessorInfoImp record("p", c.type, Engine::CONN_SIM, -3);
        EXPECT_EQ(record.arch, c.arch) << "type " << c.type;
        EXPECT_EQ(record.type, c.type);
        EXPECT_STREQ(record.name.GetString(), "p");
        // The constructor stores the CPU number as given; the range 0 to 127 is a matter for
        // CheckConfiguration.
        EXPECT_EQ(record.cpuNr, -3);
    }
}

// Not the exact reverse of the test above: PPC405 and PPC440 both lead to the PPC family, but the
// family alone gives PPC440. An unknown family, as 7, ends up with the Cortex-A9.
TEST(ProcessorRecord, CoreFollowsFamily) {
    const struct {
        PI::ProcessorArch arch;
        PI::ProcessorType type;
    } cases[] = {
        {PI::ARCH_ZORLIN, PI::PROC_ZORLIN},
        {PI::ARCH_PPC, PI::PROC_PPC440},
        {PI::ARCH_ARM, PI::PROC_CORTEXA9},
        {static_cast<PI::ProcessorArch>(7), PI::PROC_CORTEXA9},
    };
    for (const auto& c : cases) {
        const ProcessorInfoImp record("p", c.arch, Engine::CONN_HW | Engine::CONN_SIM, 4);
        EXPECT_EQ(record.type, c.type) << "arch " << c.arch;
        EXPECT_EQ(record.arch, c.arch);
        EXPECT_EQ(record.supportedConnections, static_cast<unsigned>(Engine::CONN_HW | Engine::CONN_SIM));
    }
}

TEST(CableRecord, InitTakesTheDefaultsOfTheType) {
    const struct {
        Engine::CableType type;
        unsigned speed;
        const char* port;
    } cases[] = {
        {Engine::CABLE_NONE, 0, ""},
        {Engine::CABLE_SVF_FILE, 0, ""},
        {Engine::CABLE_PARALLEL, 5000000, "LPT1"},
        {Engine::CABLE_STATION_USB, 6000000, "USB21"},
        {Engine::CABLE_PARALLEL3, 200000, "LPT1"},
        {Engine::CABLE_PLUGIN, 0, ""},
        {static_cast<Engine::CableType>(6), 0, ""},
        {static_cast<Engine::CableType>(-1), 0, ""},
    };
    for (const auto& c : cases) {
        CableOption cable;
        // Fills the fields with values first. On a new record they are empty anyway, and the
        // checks for empty fields below would pass even if the init left them alone.
        cable.CableOptionInit(Engine::CABLE_PLUGIN);
        cable.speed = 123;
        cable.port = "P";
        cable.esn = "E";
        cable.svfFile = "f.svf";
        cable.moduleName = "drv";
        cable.moduleArgs = "a;b";
        cable.CableOptionInit(c.type);
        // Numbers that name no cable, as 6 and -1, are kept as the type and get speed 0 and an
        // empty port.
        EXPECT_EQ(cable.cableType, c.type);
        EXPECT_EQ(cable.speed, c.speed) << "type " << c.type;
        EXPECT_STREQ(cable.port.GetString(), c.port) << "type " << c.type;
        EXPECT_TRUE(cable.esn.IsEmpty());
        EXPECT_TRUE(cable.svfFile.IsEmpty());
        EXPECT_TRUE(cable.moduleName.IsEmpty());
        EXPECT_TRUE(cable.moduleArgs.IsEmpty());
    }
}

TEST(CableRecord, NewRecordHasNoCable) {
    // A const object without an initializer compiles only if the class gives its members their
    // starting values, so this line needs the record to do so.
    const CableOption cable;
    EXPECT_EQ(cable.cableType, Engine::CABLE_NONE);
    EXPECT_EQ(cable.speed, 0u);
    EXPECT_TRUE(cable.port.IsEmpty());
    EXPECT_TRUE(cable.esn.IsEmpty());
    EXPECT_TRUE(cable.svfFile.IsEmpty());
    EXPECT_TRUE(cable.moduleName.IsEmpty());
    EXPECT_TRUE(cable.moduleArgs.IsEmpty());
}

TEST(JtagDevice, Defaults) {
    const JtagOption device;
    EXPECT_STREQ(device.partName.GetString(), "UNKNOWN");
    EXPECT_EQ(device.idcode, 0u);
    // Length 0 and number 0 are outside the 1 to 127 that the configuration checks accept, so a
    // new device has to be filled in before a chain with it can work.
    EXPECT_EQ(device.irLength, 0);
    EXPECT_EQ(device.deviceNr, 0);
    EXPECT_EQ(device.isFpga, 0);
    EXPECT_EQ(device.hardPpc, 0);
    EXPECT_EQ(device.nPpc, 0);
}

}  // namespace
