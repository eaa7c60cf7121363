#pragma once

// Eight bytes of a text at a time: loading them without reading past the
// text, folding their letter case, and finding blanks and tabs among them.

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "the byte chunks are read as little-endian numbers"
#endif

namespace RykDebugDialog {
namespace detail {

constexpr std::uint64_t kEachByte = 0x0101010101010101ull;
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// The `count` (0 to 8) bytes at `text` as a little-endian number; the bytes
// above them are 0. Reads nothing past `text + count`.
inline std::uint64_t LoadBytes(const char* text, std::size_t count) {
    std::uint64_t chunk = 0;
    if (count >= 8) {
        std::memcpy(&chunk, text, 8);
        return chunk;
    }
    // Two loads that may overlap: the bytes they share are the same.
    if (count >= 4) {
        std::uint32_t low;
        std::uint32_t high;
        std::memcpy(&low, text, 4);
        std::memcpy(&high, text + count - 4, 4);
        return low | (static_cast<std::uint64_t>(high) << (8 * (count - 4)));
    }
    if (count == 0) return 0;
    const auto byte = [text](std::size_t at) {
        return static_cast<std::uint64_t>(static_cast<unsigned char>(text[at])) << (8 * at);
    };
    return byte(0) | byte(count / 2) | byte(count - 1);
}

// Each byte 'A' to 'Z' becomes its lower-case letter; every other byte stays.
inline std::uint64_t LowerCaseBytes(std::uint64_t chunk) {
    const std::uint64_t low7 = chunk & ~kHighBits;
    const std::uint64_t atLeastA = low7 + (0x80 - 'A') * kEachByte;
    const std::uint64_t pastZ = low7 + (0x80 - 'Z' - 1) * kEachByte;
    const std::uint64_t upper = atLeastA & ~pastZ & ~chunk & kHighBits;
    return chunk | (upper >> 2);
}

// The high bit of each byte that is 0; exact up to the lowest such byte.
inline std::uint64_t ZeroBytes(std::uint64_t chunk) { return (chunk - kEachByte) & ~chunk & kHighBits; }

// The high bit of the lowest byte that is a blank or a tab (0 if none), and
// possibly of bytes above it.
inline std::uint64_t SeparatorBytes(std::uint64_t chunk) {
    return ZeroBytes(chunk ^ (' ' * kEachByte)) | ZeroBytes(chunk ^ ('\t' * kEachByte));
}

// The index of the lowest byte whose high bit is set in a non-zero mask.
inline std::size_t LowestByte(std::uint64_t mask) {
#if defined(__GNUC__)
    return static_cast<std::size_t>(__builtin_ctzll(mask)) / 8;
#else
    std::size_t byte = 0;
    while ((mask & 0x80u) == 0) {
        mask >>= 8;
        ++byte;
    }
    return byte;
#endif
}

}  // namespace detail
}  // namespace RykDebugDialog
