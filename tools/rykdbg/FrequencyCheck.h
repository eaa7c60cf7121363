#pragma once

#include <RykDebugDialog/RykDebugDialog.h>

#include "Output.h"

namespace rykdbg {

// A command whose cable frequency is not among the cable's supported
// frequencies is written, but refused when it is read back. Warns about it,
// or with `strict` refuses; EXIT_DONE or EXIT_REFUSED.
int CheckFrequency(Output& out, RykDebugDialog::Engine& engine, RykDebugDialog::Engine::CableType type,
                   unsigned speed, bool strict);

}  // namespace rykdbg
