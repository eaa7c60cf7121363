// The fixed order in which a processor falls back to a connection it supports.

#include <RykDebugDialog/ConnectionFallback.h>
#include <RykDebugDialog/EngineImp.h>
#include <RykDebugDialog/ProcessorInfoImp.h>

namespace RykDebugDialog {

const Engine::ConnectionType kConnectionFallbackOrder[] = {Engine::CONN_HW, Engine::CONN_SIM,
                                                           Engine::CONN_STUB, Engine::CONN_VP};
const std::size_t kConnectionFallbackCount =
    sizeof kConnectionFallbackOrder / sizeof kConnectionFallbackOrder[0];

Engine::ConnectionType SupportedConnection(Engine::ConnectionType current, unsigned supportedConnections) {
    if ((static_cast<unsigned>(current) & supportedConnections) != 0) return current;
    for (std::size_t i = 0; i < kConnectionFallbackCount; ++i) {
        if ((static_cast<unsigned>(kConnectionFallbackOrder[i]) & supportedConnections) != 0)
            return kConnectionFallbackOrder[i];
    }
    return current;
}

int ChooseConnection(Engine& engine, Engine::ConnectionType type) {
    const int result = engine.SetConnectionType(type);
    if (result == 0 && (static_cast<unsigned>(type) & Engine::CONN_STUB) == 0)
        engine.imp->current->stubType = Engine::STUB_JTAG;
    return result;
}

int ChooseStub(Engine& engine, Engine::StubType type) {
    ProcessorInfoImp* record = engine.imp->current;
    if (record == nullptr) return engine.SetStubType(type);  // refused: no processor
    // Without the stub the type does not apply; a serial one would keep the
    // cable, the chain and the debug device from applying.
    if ((static_cast<unsigned>(record->connectionType) & Engine::CONN_STUB) == 0) {
        const bool uart = (record->supportedConnections & Engine::CONN_SERIAL_UART) != 0;
        return type == Engine::STUB_SERIAL && !uart ? engine.SetStubType(type) : 0;  // refused without a UART
    }
    if (type != Engine::STUB_JTAG) return engine.SetStubType(type);
    record->stubType = Engine::STUB_JTAG;
    return 0;
}

}  // namespace RykDebugDialog
