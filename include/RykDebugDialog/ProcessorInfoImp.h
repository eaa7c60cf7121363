/*
 * Keeps one processor's settings as plain data that the command reader fills and the command
 * writer turns back into text. EngineImp lists these records in processors and points current at
 * the selected one. Identity comes in through the constructors, so a record can be reset and read
 * into again without losing which processor it describes.
 */
#pragma once

#include <Port/StringBase.h>
#include <RykDebugDialog/Engine.h>
#include <RykDebugDialog/Export.h>
#include <RykDebugDialog/ProcessorInfo.h>

namespace RykDebugDialog {

// The full configuration of one processor. The first five fields are its
// identity; ProcessorInfoImpInit resets everything else.
class RYKDBG_API ProcessorInfoImp {
public:
    ProcessorInfoImp();
    ProcessorInfoImp(Port::StringBase name, ProcessorInfo::ProcessorType type, unsigned supportedConnections,
                     signed char cpuNr);
    // The enum type of the second argument picks between this overload and the one above:
    // PROC_ZORLIN and ARCH_ZORLIN are both 0 yet select different constructors.
    ProcessorInfoImp(Port::StringBase name, ProcessorInfo::ProcessorArch arch, unsigned supportedConnections,
                     signed char cpuNr);
    ProcessorInfoImp(Port::StringBase name, ProcessorInfo::ProcessorArch arch,
                     ProcessorInfo::ProcessorType type, unsigned supportedConnections, signed char cpuNr);
    ProcessorInfoImp(const ProcessorInfoImp&) = default;
    ProcessorInfoImp& operator=(const ProcessorInfoImp&) = default;

    void ProcessorInfoImpInit();

    Port::StringBase name;
    ProcessorInfo::ProcessorArch arch;
    ProcessorInfo::ProcessorType type;
    unsigned supportedConnections;
    // A command whose cpunr differs from this number is refused with ReadStop::CPU_MISMATCH.
    signed char cpuNr;
    Engine::ConnectionType connectionType;
    unsigned simMemSize;
    Port::StringBase icfFile;
    Port::StringBase ipcHost;
    int ipcPort;
    int vpConfig;
    int vpCycleApproximate;
    Engine::StubType stubType;
    Port::StringBase stubSerialPort;
    int stubBaudRate;
    unsigned stubTimeout;
    signed char debugDeviceNr;
    unsigned debugAddressMap;
    unsigned isocmStartAdr;
    unsigned isocmSize;
    unsigned isocmDcrStartAdr;
    unsigned icacheStartAdr;
    unsigned dcacheStartAdr;
    unsigned itagStartAdr;
    unsigned dtagStartAdr;
    unsigned tlbStartAdr;
    unsigned dcrStartAdr;
    int fpuType;
    Port::StringBase cpuVersion;
    Port::StringBase zdmVersion;
    int nCpu;
    unsigned romemStartAdr;
    unsigned romemSize;
    unsigned char useSvfFile;
    unsigned char useModelsim;
    Port::StringBase modelsimHost;
    int modelsimPort;
    unsigned char zdmUart;
    int bscanPort;
    // Takes the text when a command is generated and keeps its old value when generation is
    // refused; not identity, so ProcessorInfoImpInit resets it.
    Port::StringBase lastCommand;
};

// The host name by which this host addresses itself.
RYKDBG_API extern const char* const LoopbackHostName;

}  // namespace RykDebugDialog
