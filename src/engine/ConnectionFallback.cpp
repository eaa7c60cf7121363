// The fixed order in which a processor falls back to a connection it supports.

#include <RykDebugDialog/ConnectionFallback.h>
#include <RykDebugDialog/EngineImp.h>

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

}  // namespace RykDebugDialog
