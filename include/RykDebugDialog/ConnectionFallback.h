#pragma once

#include <RykDebugDialog/Engine.h>
#include <RykDebugDialog/Export.h>

#include <cstddef>

namespace RykDebugDialog {

// The connections a processor falls back to, in this order, when its
// connection is one it does not support (a processor that only has the
// simulator, selected with the default hardware connection, say): the first
// one it supports is taken, so that its command reads back.
RYKDBG_API extern const Engine::ConnectionType kConnectionFallbackOrder[];
RYKDBG_API extern const std::size_t kConnectionFallbackCount;

// `current` when it shares a bit with `supportedConnections` (as
// SetConnectionType accepts it), else the first connection of the fallback
// order that the processor supports; `current` when it supports none of them.
RYKDBG_API Engine::ConnectionType SupportedConnection(Engine::ConnectionType current,
                                                      unsigned supportedConnections);

// Chooses `type` for the current processor as a dialog does: SetConnectionType,
// and when it is taken and carries no stub, the stub type goes back to its
// reset value (STUB_JTAG), which SetStubType never accepts. A serial stub left
// behind would otherwise keep the cable, the chain and the debug device from
// applying on any connection. Returns SetConnectionType's result.
RYKDBG_API int ChooseConnection(Engine& engine, Engine::ConnectionType type);

}  // namespace RykDebugDialog
