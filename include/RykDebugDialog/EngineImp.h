#pragma once

#include <Port/StringBase.h>
#include <RykDebugDialog/CableOption.h>
#include <RykDebugDialog/Engine.h>
#include <RykDebugDialog/Export.h>
#include <RykDebugDialog/JtagOption.h>
#include <RykDebugDialog/ProcessorInfoImp.h>
#include <RykDebugDialog/ReadStop.h>
#include <RykDebugDialog/SaveFailure.h>
#include <RykHwDb/HwDb.h>

#include <boost/shared_ptr.hpp>
#include <memory>
#include <vector>

namespace RykDebugDialog {

namespace detail {
class ProcessorIndex;
}

// The configuration store behind an Engine.
class RYKDBG_API EngineImp {
public:
    EngineImp();
    ~EngineImp();
    EngineImp(const EngineImp&) = delete;
    EngineImp& operator=(const EngineImp&) = delete;

    // Resets the current record's settings, the cable, cpuJtag, the chain and
    // the error text.
    void EngineImpInit();

    // --- processor enumeration ---
    int IsStubSerialConnect(Port::StringBase processorName);
    int IsStubJtagConnect(Port::StringBase processorName);
    // The first record of `processors` with that name, letter case ignored, or
    // null; a hash lookup.
    ProcessorInfoImp* FindProcessor(const Port::StringBase& name);

    // --- selection and probes ---
    ProcessorInfoImp* GetProcessorInfo(Port::StringBase command);
    int GetFPUType();
    int GetISOCMInfo();

    // --- PowerPC debug address map ---
    int SetDefaultDebugAddressMap();
    int Check_SetDebugAddressMap(unsigned base, std::vector<RykHwDb::AddrPair>& ranges);
    int AssignAddressMap(unsigned base);
    int InitPPCDebugAddressMap();
    int GetAddrPairSeqForProc(Port::StringBase processorName, std::vector<RykHwDb::AddrPair>& ranges);

    // --- JTAG chain records ---
    // Appends a device that the command reader created; the store owns it until
    // the chain is handed out, and releases it if the chain is emptied first.
    void AppendCreatedDevice(JtagOption* device);
    // Empties the chain, releasing the devices the store still owns.
    void ClearJtagChain();
    // Gives every device in the chain to the caller that fetched it.
    void HandOutJtagChain();
    // Makes `devices` the chain. Devices the store owns stay its own while they
    // are listed there; the others it owns are released.
    void ReplaceJtagChain(const std::vector<JtagOption*>& devices);

    boost::shared_ptr<RykHwDb::HwDb> hwDb;
    std::vector<ProcessorInfoImp*> processors;
    ProcessorInfoImp* current;
    Engine* engine;
    CableOption* cable;
    int cpuJtag;
    std::vector<JtagOption*> jtagChain;
    Port::StringBase errorStr;

    // Where the last read stopped; the reader sets it, the store reset keeps it.
    ReadStop& LastReadStop() { return readStop_; }
    // Why the last save failed at the file; the writer sets it.
    SaveFailure& LastSaveFailure() { return saveFailure_; }

private:
    std::vector<JtagOption*> ownedDevices_;
    ReadStop readStop_;
    SaveFailure saveFailure_;
    std::unique_ptr<detail::ProcessorIndex> processorIndex_;
};

}  // namespace RykDebugDialog
