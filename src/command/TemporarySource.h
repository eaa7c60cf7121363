#pragma once

#include <cstdint>

namespace RykDebugDialog {
namespace detail {

// A number from the system's random source, for a temporary file's name.
std::uint32_t SystemRandom();
// This process's id, which a temporary file's name carries.
long ThisProcessId();

}  // namespace detail
}  // namespace RykDebugDialog
