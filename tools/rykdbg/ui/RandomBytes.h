#pragma once

#include <cstddef>

namespace rykdbg::ui {

// Fills `bytes` from the system's source of random bytes; false when it gives none.
bool RandomBytes(unsigned char* bytes, std::size_t count);

}  // namespace rykdbg::ui
