#include "command/TemporarySource.h"

#include <sys/random.h>
#include <unistd.h>

#include <atomic>
#include <chrono>

namespace RykDebugDialog {
namespace detail {

std::uint32_t SystemRandom() {
    std::uint32_t value = 0;
    if (::getrandom(&value, sizeof value, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof value)) return value;
    // Without the system's source the names are still distinct, only easier to
    // guess; the exclusive create keeps a guessed name harmless.
    static std::atomic<std::uint32_t> counter{0};
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    return static_cast<std::uint32_t>(ticks) ^ (counter.fetch_add(1) * 0x9E3779B9u);
}

long ThisProcessId() { return static_cast<long>(::getpid()); }

}  // namespace detail
}  // namespace RykDebugDialog
