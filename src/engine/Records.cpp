// The settings records: their constructors, defaults and resets.

#include <RykDebugDialog/CableCatalogue.h>
#include <RykDebugDialog/CableOption.h>
#include <RykDebugDialog/JtagOption.h>
#include <RykDebugDialog/ProcessorInfoImp.h>

#include <utility>

namespace RykDebugDialog {
namespace {

// Marks an address that was never given; 0 cannot, being a real address. Sizes start at 0 instead.
constexpr unsigned kAddressNotSet = 0xFFFFFFFFu;

// One row type serves two tables read in opposite directions: FamilyOf looks up the type, CoreOf
// the family. The first matching row wins.
struct TypeFamily {
    ProcessorInfo::ProcessorType type;
    ProcessorInfo::ProcessorArch arch;
};

// A PowerPC of unstated core is still a PowerPC, as the command reader pairs them.
constexpr TypeFamily kFamilyOfType[] = {
    {ProcessorInfo::PROC_ZORLIN, ProcessorInfo::ARCH_ZORLIN},
    {ProcessorInfo::PROC_PPC405, ProcessorInfo::ARCH_PPC},
    {ProcessorInfo::PROC_PPC440, ProcessorInfo::ARCH_PPC},
    {ProcessorInfo::PROC_PPC_UNKNOWN, ProcessorInfo::ARCH_PPC},
};
// Catches every type without a row above, so a new type outside the ARM family needs a row of its
// own.
constexpr ProcessorInfo::ProcessorArch kFamilyOfOtherTypes = ProcessorInfo::ARCH_ARM;

// The core a family stands for when only the family is known.
constexpr TypeFamily kCoreOfFamily[] = {
    {ProcessorInfo::PROC_ZORLIN, ProcessorInfo::ARCH_ZORLIN},
    {ProcessorInfo::PROC_PPC440, ProcessorInfo::ARCH_PPC},
};
// Likewise the answer for a family that has no row in kCoreOfFamily.
constexpr ProcessorInfo::ProcessorType kCoreOfOtherFamilies = ProcessorInfo::PROC_CORTEXA9;

ProcessorInfo::ProcessorArch FamilyOf(ProcessorInfo::ProcessorType type) {
    for (const TypeFamily& entry : kFamilyOfType) {
        if (entry.type == type) return entry.arch;
    }
    return kFamilyOfOtherTypes;
}

// Not the inverse of FamilyOf: PROC_PPC405 belongs to ARCH_PPC, but ARCH_PPC gives PROC_PPC440.
// Pass family and core together where the exact core matters.
ProcessorInfo::ProcessorType CoreOf(ProcessorInfo::ProcessorArch arch) {
    for (const TypeFamily& entry : kCoreOfFamily) {
        if (entry.arch == arch) return entry.type;
    }
    return kCoreOfOtherFamilies;
}

}  // namespace

ProcessorInfoImp::ProcessorInfoImp()
    : ProcessorInfoImp(Port::StringBase(), ProcessorInfo::ARCH_ZORLIN, ProcessorInfo::PROC_ZORLIN,
                       Engine::CONN_SIM, 1) {}

// Family and core are separate enumerations, and the second argument's type picks between this
// overload and the next.
ProcessorInfoImp::ProcessorInfoImp(Port::StringBase processorName, ProcessorInfo::ProcessorType core,
                                   unsigned connections, signed char cpuNumber)
    : ProcessorInfoImp(std::move(processorName), FamilyOf(core), core, connections, cpuNumber) {}

ProcessorInfoImp::ProcessorInfoImp(Port::StringBase processorName, ProcessorInfo::ProcessorArch family,
                                   unsigned connections, signed char cpuNumber)
    : ProcessorInfoImp(std::move(processorName), family, CoreOf(family), connections, cpuNumber) {}

ProcessorInfoImp::ProcessorInfoImp(Port::StringBase processorName, ProcessorInfo::ProcessorArch family,
                                   ProcessorInfo::ProcessorType core, unsigned connections,
                                   signed char cpuNumber)
    : name(std::move(processorName)),
      arch(family),
      type(core),
      supportedConnections(connections),
      cpuNr(cpuNumber) {
    // The reset leaves name, arch, type, supportedConnections and cpuNr alone, so a record keeps
    // its identity when EngineImpInit resets it later.
    ProcessorInfoImpInit();
}

void ProcessorInfoImp::ProcessorInfoImpInit() {
    // Set without a look at supportedConnections: a default-constructed record offers CONN_SIM
    // alone yet starts on CONN_HW. SupportedConnection turns that pair into CONN_SIM.
    connectionType = Engine::CONN_HW;
    simMemSize = 16;
    icfFile.Empty();
    ipcHost.Empty();
    ipcPort = 0;
    vpConfig = 0;
    vpCycleApproximate = 0;
    stubType = Engine::STUB_JTAG;
    // Never empty after a reset, so GetStubSerialPort has a port to give before one is set.
    stubSerialPort = "Com1";
    // Reads as RET_NOT_SET through GetStubBaudRate, as does a debugDeviceNr of 0 through
    // GetDebugDevice.
    stubBaudRate = 0;
    stubTimeout = 20000;
    debugDeviceNr = 0;
    debugAddressMap = kAddressNotSet;
    isocmStartAdr = kAddressNotSet;
    isocmSize = 0;
    isocmDcrStartAdr = kAddressNotSet;
    icacheStartAdr = kAddressNotSet;
    dcacheStartAdr = kAddressNotSet;
    itagStartAdr = kAddressNotSet;
    dtagStartAdr = kAddressNotSet;
    tlbStartAdr = kAddressNotSet;
    dcrStartAdr = kAddressNotSet;
    fpuType = 0;
    cpuVersion.Empty();
    zdmVersion.Empty();
    nCpu = 8;
    romemStartAdr = kAddressNotSet;
    romemSize = 0;
    useSvfFile = 0;
    useModelsim = 0;
    // The pointer is initialized with a constant, so it is ready even for a record built while
    // other static objects are being constructed.
    modelsimHost = LoopbackHostName;
    modelsimPort = 9998;
    zdmUart = 0;
    bscanPort = 3;
    lastCommand.Empty();
}

CableOption::CableOption() { CableOptionInit(Engine::CABLE_NONE); }

// Speed and port follow the cable type, and the text settings are emptied. Call it before setting
// the ESN, the files or the module, or they are lost.
void CableOption::CableOptionInit(Engine::CableType type) {
    const CableSpec& spec = FindCableSpec(type);
    cableType = type;
    speed = spec.defaultSpeed;
    port = spec.defaultPort;
    esn.Empty();
    svfFile.Empty();
    moduleName.Empty();
    moduleArgs.Empty();
}

// With "UNKNOWN" as its name a fresh device passes UnwritableWord, which reports an empty part
// name.
JtagOption::JtagOption()
    : partName("UNKNOWN"), idcode(0), irLength(0), deviceNr(0), isFpga(0), hardPpc(0), nPpc(0) {}

}  // namespace RykDebugDialog
