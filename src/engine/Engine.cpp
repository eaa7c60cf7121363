// The Engine facade: its store, the error text and the settings accessors of
// the current processor and of the store.

#include <RykDebugDialog/Engine.h>
#include <RykDebugDialog/EngineImp.h>
#include <RykDebugDialog/ProcessorInfoImp.h>

#include "engine/CurrentProcessor.h"
#include "engine/SettingWords.h"

namespace RykDebugDialog {
namespace {

using Port::StringBase;

// Stands in romemStartAdr for "no address given", since 0 is a usable start. GetROMem answers
// RET_NOT_SET on it, so a start of 0xFFFFFFFF cannot be told from an unset one.
constexpr unsigned kAddressNotSet = 0xFFFFFFFFu;

// The connection bit a processor must offer before its stub may be reached a
// given way, and the refusal text when it does not.
struct StubDevice {
    Engine::StubType type;
    // Tested against supportedConnections, what the processor offers, and not against the
    // connection chosen now.
    unsigned requiredConnection;
    const char* missingText;
};

// A stub type without a row here passes SetStubType with no test of the connection bits.
constexpr StubDevice kStubDevices[] = {
    {Engine::STUB_SERIAL, Engine::CONN_SERIAL_UART, "UART device not present in system"},
    {Engine::STUB_JTAG, Engine::CONN_JTAG_UART, "JTAG device not present in system"},
};

// Null means that the type has no row, which SetStubType takes as "nothing required". The pointer
// leads into the static table, so it stays valid.
const StubDevice* FindStubDevice(Engine::StubType type) {
    for (const StubDevice& device : kStubDevices) {
        if (device.type == type) return &device;
    }
    return nullptr;
}

// The debug device and the JTAG chain are reached over JTAG: neither applies to
// the simulator or to a stub on a serial port.
bool UsesJtag(const ProcessorInfoImp& record) {
    // The stub type counts whatever the connection is: a record on CONN_HW that still holds
    // STUB_SERIAL answers false here. ChooseConnection puts STUB_JTAG back when it leaves the
    // stub.
    return record.connectionType != Engine::CONN_SIM && record.stubType != Engine::STUB_SERIAL;
}

}  // namespace

// The back pointer is set only once the store is built; while EngineImp's constructor runs, its
// engine is still null.
Engine::Engine() : imp(new EngineImp) { imp->engine = this; }

// The store takes its records, its cable and the devices it still owns with it, so pointers to
// them end here. Devices handed out by GetJtagChainOptions are no longer among them.
Engine::~Engine() { delete imp; }

// The text is that of the last refusal that set one. The setters here leave it alone on success,
// so read it only after a result of 1.
void Engine::GetErrorStr(StringBase& text) { text = imp->errorStr; }

void Engine::SetErrorStr(StringBase& text) { imp->errorStr = text; }

void Engine::SetErrorStr(const char* text) { imp->errorStr = text; }

void Engine::GetReadStop(ReadStop& stop) { stop = imp->LastReadStop(); }

void Engine::GetSaveFailure(SaveFailure& failure) { failure = imp->LastSaveFailure(); }

// Passes when at least one bit of the type is among the supported ones. A type without such a bit
// is refused with 1 but no new error text; only a missing processor sets one here.
int Engine::SetConnectionType(ConnectionType type) {
    ProcessorInfoImp* record = detail::CurrentForSetter(*imp);
    if (record == nullptr) return 1;
    if ((static_cast<unsigned>(type) & record->supportedConnections) == 0) return 1;
    record->connectionType = type;
    return 0;
}

// Like the getters below, it writes its out parameter only with RET_OK and leaves the error text
// alone.
Engine::ReturnType Engine::GetConnectionType(ConnectionType& type) {
    const ProcessorInfoImp* record = imp->current;
    if (record == nullptr) return RET_NOT_APPLICABLE;
    if (record->connectionType == 0) return RET_NOT_SET;
    type = record->connectionType;
    return RET_OK;
}

// Tests what the processor offers, so a stub type can be set before the stub is chosen as
// connection. On a processor without CONN_SERIAL_UART, STUB_SERIAL answers 1 and the record keeps
// its former type.
int Engine::SetStubType(StubType type) {
    ProcessorInfoImp* record = detail::CurrentForSetter(*imp);
    if (record == nullptr) return 1;
    const StubDevice* device = FindStubDevice(type);
    if (device != nullptr && (record->supportedConnections & device->requiredConnection) == 0) {
        imp->errorStr = device->missingText;
        return 1;
    }
    record->stubType = type;
    return 0;
}

// There is no RET_NOT_SET here: a reset record already holds STUB_JTAG.
Engine::ReturnType Engine::GetStubType(StubType& type) {
    const ProcessorInfoImp* record = imp->current;
    if (record == nullptr || (record->connectionType & CONN_STUB) == 0) return RET_NOT_APPLICABLE;
    type = record->stubType;
    return RET_OK;
}

int Engine::SetStubSerialPort(StringBase port) {
    ProcessorInfoImp* record = detail::CurrentForSetter(*imp);
    // The order matters: without a processor RefuseWord is not called, so its text cannot replace
    // "No processor selected". An empty port passes and clears the setting.
    if (record == nullptr || detail::RefuseWord(*imp, "Stub serial port", port)) return 1;
    record->stubSerialPort = port;
    return 0;
}

Engine::ReturnType Engine::GetStubSerialPort(StringBase& port) {
    const ProcessorInfoImp* record = imp->current;
    if (record == nullptr) return RET_NOT_APPLICABLE;
    port = record->stubSerialPort;
    return RET_OK;
}

int Engine::SetStubBaudrate(int rate) {
    ProcessorInfoImp* record = detail::CurrentForSetter(*imp);
    if (record == nullptr) return 1;
    // Stored without a range test; 0 returns the setting to "not set" for GetStubBaudRate.
    record->stubBaudRate = rate;
    return 0;
}

Engine::ReturnType Engine::GetStubBaudRate(int& rate) {
    const ProcessorInfoImp* record = imp->current;
    if (record == nullptr) return RET_NOT_APPLICABLE;
    if (record->stubBaudRate == 0) return RET_NOT_SET;
    rate = record->stubBaudRate;
    return RET_OK;
}

int Engine::SetROMem(unsigned start, unsigned size) {
    ProcessorInfoImp* record = detail::CurrentForSetter(*imp);
    if (record == nullptr) return 1;
    record->romemStartAdr = start;
    record->romemSize = size;
    return 0;
}

Engine::ReturnType Engine::GetROMem(unsigned& start, unsigned& size) {
    const ProcessorInfoImp* record = imp->current;
    // Needs CONN_HW itself, though SetROMem stores the range under any connection. The size has no
    // say in whether the range counts as set.
    if (record == nullptr || record->connectionType != CONN_HW) return RET_NOT_APPLICABLE;
    if (record->romemStartAdr == kAddressNotSet) return RET_NOT_SET;
    start = record->romemStartAdr;
    size = record->romemSize;
    return RET_OK;
}

// Numbers outside -128 to 127 wrap: 255 is stored as -1, and 256 as 0, which GetDebugDevice
// reports as not set.
int Engine::SetDebugDevice(int deviceNr) {
    ProcessorInfoImp* record = detail::CurrentForSetter(*imp);
    if (record == nullptr) return 1;
    // The low 8 bits, read as a signed number.
    record->debugDeviceNr = static_cast<signed char>(static_cast<unsigned char>(deviceNr & 0xFF));
    return 0;
}

Engine::ReturnType Engine::GetDebugDevice(int& deviceNr) {
    const ProcessorInfoImp* record = imp->current;
    if (record == nullptr || !UsesJtag(*record)) return RET_NOT_APPLICABLE;
    if (record->debugDeviceNr == 0) return RET_NOT_SET;
    deviceNr = record->debugDeviceNr;
    return RET_OK;
}

int Engine::SetPPCSimConfigFile(StringBase file) {
    ProcessorInfoImp* record = detail::CurrentForSetter(*imp);
    if (record == nullptr || detail::RefuseWord(*imp, "Simulator configuration file", file)) return 1;
    // Kept for any family and connection; the getter decides whether it applies, so the file may
    // be set before the simulator is chosen.
    record->icfFile = file;
    return 0;
}

Engine::ReturnType Engine::GetPPCSimConfigFile(StringBase& file) {
    const ProcessorInfoImp* record = imp->current;
    if (record == nullptr || record->arch != ProcessorInfo::ARCH_PPC || record->connectionType != CONN_SIM) {
        return RET_NOT_APPLICABLE;
    }
    if (record->icfFile.IsEmpty()) return RET_NOT_SET;
    file = record->icfFile;
    return RET_OK;
}

// The flag belongs to the store and not to a processor, so it needs none selected. EngineImpInit
// puts it back to 0.
int Engine::SetCpuJtag() {
    imp->cpuJtag = 1;
    return 0;
}

// The store copies the pointers but does not take over the caller's devices, which must live as
// long as the chain lists them. Devices the store created and the new chain leaves out are
// deleted.
int Engine::SetJtagChainOptions(std::vector<JtagOption*>& chain) {
    // Handing the store its own chain leaves it as it is.
    if (&chain == &imp->jtagChain) return 0;
    // Devices the store created and the caller lists again are not released.
    imp->ReplaceJtagChain(chain);
    return 0;
}

Engine::ReturnType Engine::GetJtagChainOptions(std::vector<JtagOption*>& chain) {
    const ProcessorInfoImp* record = imp->current;
    if (record == nullptr || !UsesJtag(*record)) return RET_NOT_APPLICABLE;
    if (imp->jtagChain.empty()) return RET_NOT_SET;
    // Copied before ownership moves: if the copy throws, the store still owns the devices and
    // frees them.
    chain = imp->jtagChain;
    // From here the caller must free the devices. The store's chain goes on listing them, so they
    // must not be freed while the store still uses that chain.
    imp->HandOutJtagChain();
    return RET_OK;
}

}  // namespace RykDebugDialog
