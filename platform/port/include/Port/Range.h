#pragma once

#include <cstdint>

namespace Port {

// A stretch of a StringBase: `first` is the offset of its first character,
// `second` its length. Token search treats the preset (1, 0) as "from the start"
// and otherwise continues right after the stretch.
struct Port_Range {
    std::int32_t first = 1;
    std::int32_t second = 0;

    Port_Range() = default;
    Port_Range(std::int32_t offset, std::int32_t length) : first(offset), second(length) {}

    static Port_Range FromStart() { return Port_Range(1, 0); }
    bool IsFromStart() const { return first == 1 && second == 0; }
};

}  // namespace Port
