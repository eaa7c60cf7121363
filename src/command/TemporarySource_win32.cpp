#define _CRT_RAND_S  // rand_s, the system's random source
#include <cstdlib>
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <atomic>
#include <chrono>

#include "command/TemporarySource.h"

namespace RykDebugDialog {
namespace detail {

std::uint32_t SystemRandom() {
    unsigned int value = 0;
    if (::rand_s(&value) == 0) return value;
    // Without the system's source the names are still distinct, only easier to
    // guess; the exclusive create keeps a guessed name harmless.
    static std::atomic<std::uint32_t> counter{0};
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    return static_cast<std::uint32_t>(ticks) ^ (counter.fetch_add(1) * 0x9E3779B9u);
}

long ThisProcessId() { return static_cast<long>(::GetCurrentProcessId()); }

}  // namespace detail
}  // namespace RykDebugDialog
