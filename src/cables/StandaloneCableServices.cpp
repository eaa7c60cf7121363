/*
 * Reads and writes cable options apart from any engine the caller may have. Each service sets up a
 * scratch engine, runs the ordinary option reader or writer on its store and copies out what is
 * wanted. Chain devices need care because they travel as plain pointers: parsing passes them to
 * the caller after a successful read, while generating only borrows the caller's devices and takes
 * them out of the store again before it is destroyed.
 */
#include <Port/StringBase.h>
#include <RykDebugDialog/CableOption.h>
#include <RykDebugDialog/Engine.h>
#include <RykDebugDialog/EngineImp.h>
#include <RykDebugDialog/JtagOption.h>
#include <RykDebugDialog/JvdOption_Parser.h>
#include <RykDebugDialog/ProcessorInfoImp.h>

#include <utility>
#include <vector>

namespace RykDebugDialog {

using Port::StringBase;

namespace {

// A throw-away engine for one cable service: its own Engine, a separate store
// reporting to it, and a record of its own as the current processor. Members
// are destroyed record first, then the store, then the engine.
class ScratchEngine {
public:
    ScratchEngine() {
        store.engine = &engine;
        store.current = &record;
        store.EngineImpInit();
    }
    // The record is destroyed before the store, so the pointer is cleared first; otherwise the
    // store would still point at a dead record during its own destruction.
    ~ScratchEngine() { store.current = nullptr; }
    // A copy's store would keep pointing at the engine and record of the object it was copied
    // from.
    ScratchEngine(const ScratchEngine&) = delete;
    ScratchEngine& operator=(const ScratchEngine&) = delete;

    Engine engine;
    EngineImp store;
    ProcessorInfoImp record;
};

// The first FPGA of the chain stands in for a device number that was not given.
signed char DeviceNrOrFirstFpga(signed char deviceNr, const std::vector<JtagOption*>& chain) {
    // 0 stands for "not given". With a CPU as device 1 and FPGAs as 2 and 3, a 0 becomes 2; a
    // chain without an FPGA leaves it 0.
    if (deviceNr != 0) return deviceNr;
    for (const JtagOption* device : chain) {
        if (device != nullptr && device->isFpga != 0) return device->deviceNr;
    }
    return 0;
}

int GenerateOnScratch(StringBase& out, const CableOption& cable, const std::vector<JtagOption*>& chain,
                      signed char debugDeviceNr) {
    ScratchEngine scratch;
    *scratch.store.cable = cable;
    // Copies the pointers, not the devices, which remain the caller's.
    scratch.store.jtagChain = chain;
    scratch.record.debugDeviceNr = debugDeviceNr;
    const int result = JvdOption_Parser::WriteJtagCableOptionsString(scratch.store, out);
    // Takes the borrowed pointers out before the store is destroyed, so its cleanup cannot reach
    // the caller's devices.
    scratch.store.jtagChain.clear();
    return result;
}

}  // namespace

// For callers that need only the result code; the stop and the error text are dropped.
int Engine::ParseJtagCableInfo(StringBase text, CableOption& cable, std::vector<JtagOption*>& chain,
                               int& cpuJtag, signed char& debugDeviceNr) {
    ReadStop stop;
    StringBase errorText;
    return ParseJtagCableInfo(std::move(text), cable, chain, cpuJtag, debugDeviceNr, stop, errorText);
}

int Engine::ParseJtagCableInfo(StringBase text, CableOption& cable, std::vector<JtagOption*>& chain,
                               int& cpuJtag, signed char& debugDeviceNr, ReadStop& stop,
                               StringBase& errorText) {
    ScratchEngine scratch;
    const int read = JvdOption_Parser::ReadJtagCableOptions(text, scratch.store);
    // Fetched before the result is tested, so the caller gets both on failure too. The other
    // outputs keep their old values in that case.
    stop = scratch.store.LastReadStop();
    scratch.engine.GetErrorStr(errorText);
    if (read != 0) return 3;
    // Copy everything that may allocate before the devices change hands.
    const CableOption parsedCable(*scratch.store.cable);
    std::vector<JtagOption*> devices(scratch.store.jtagChain);
    cable = parsedCable;
    // From here the devices are the caller's. The swap that follows cannot throw, so none is lost
    // between the two owners. The pointers formerly in `chain` go away with `devices`, and the
    // objects behind them are not deleted.
    scratch.store.HandOutJtagChain();
    chain.swap(devices);
    cpuJtag = scratch.store.cpuJtag;
    // Has to follow the swap, because the search for an FPGA runs over the caller's new chain.
    debugDeviceNr = DeviceNrOrFirstFpga(scratch.record.debugDeviceNr, chain);
    return 0;
}

int Engine::GenerateJtagCableCmdString(StringBase& out, CableType type, unsigned speed, StringBase port,
                                       std::vector<JtagOption*>& chain, signed char debugDeviceNr) {
    // Options that are not parameters, such as the ESN, keep the values a new CableOption starts
    // with.
    CableOption cable;
    cable.cableType = type;
    cable.speed = speed;
    cable.port = std::move(port);
    return GenerateOnScratch(out, cable, chain, debugDeviceNr);
}

int Engine::GenerateJtagCableCmdString(StringBase& out, CableOption cable, std::vector<JtagOption*>& chain,
                                       signed char debugDeviceNr) {
    return GenerateOnScratch(out, cable, chain, debugDeviceNr);
}

// Keeps only the cable from what was read; devices or processor fields set by the text stay behind
// in the scratch engine. On failure `cable` is unchanged.
int Engine::Set3rdPartyCableOptions(CableOption& cable, StringBase text) {
    ScratchEngine scratch;
    if (JvdOption_Parser::ReadJtagCableOptions(text, scratch.store) != 0) return 1;
    cable = *scratch.store.cable;
    return 0;
}

}  // namespace RykDebugDialog
