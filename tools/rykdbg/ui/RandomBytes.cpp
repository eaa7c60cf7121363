/*
 * Fills the buffer with one getrandom call; a short count is a failure just as -1 is.
 */
#include "ui/RandomBytes.h"

#include <sys/random.h>

namespace rykdbg::ui {

bool RandomBytes(unsigned char* bytes, std::size_t count) {
    return getrandom(bytes, count, 0) == static_cast<ssize_t>(count);
}

}  // namespace rykdbg::ui
