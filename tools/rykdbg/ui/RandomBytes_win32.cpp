/*
 * Draws one rand_s value per byte and keeps its low eight bits, stopping at the first failure. The
 * macro must precede <cstdlib>, which otherwise does not declare rand_s.
 */
#define _CRT_RAND_S  // rand_s, the system's random source
#include <cstdlib>

#include "ui/RandomBytes.h"

namespace rykdbg::ui {

bool RandomBytes(unsigned char* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        unsigned int value = 0;
        if (::rand_s(&value) != 0) return false;
        bytes[i] = static_cast<unsigned char>(value);
    }
    return true;
}

}  // namespace rykdbg::ui
