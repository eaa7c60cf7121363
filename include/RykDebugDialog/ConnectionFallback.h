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

// Chooses how the stub is reached as a dialog does. On a connection without
// the stub the type does not apply and nothing changes (0; a serial stub
// without a UART is still refused). Else STUB_JTAG,
// the reset value that a stub connection starts with and that the reader
// takes from an option file, is always taken; STUB_SERIAL goes through
// SetStubType, which wants a serial UART. Returns 0, or SetStubType's refusal.
RYKDBG_API int ChooseStub(Engine& engine, Engine::StubType type);

}  // namespace RykDebugDialog
