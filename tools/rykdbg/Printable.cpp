#include "Printable.h"

#include <Port/Printable.h>

namespace rykdbg {

std::string Printable(const std::string& text, bool keepLineBreaks) {
    std::string out;
    out.reserve(text.size());
    Port::AppendPrintable(out, text, keepLineBreaks);
    return out;
}

std::size_t PrintableWidth(const std::string& text) { return Port::PrintableColumns(text); }

std::string WithConcealingEscaped(std::string json) {
    // Such characters are multi-byte, so they stand only inside strings: their
    // bytes never begin a JSON token.
    std::string out;
    out.reserve(json.size());
    std::size_t done = 0;
    for (std::size_t i = 0; i < json.size(); ++i) {
        const auto lead = static_cast<unsigned char>(json[i]);
        // Only characters that start with one of these bytes are examined; the rest, ASCII
        // included, is copied as it is.
        if (lead != 0xC2 && lead != 0xD8 && lead != 0xE2 && lead != 0xEF) continue;
        const auto next = [&](std::size_t k) {
            // Past the end this gives 0, which is no continuation byte, so a character cut short
            // is left alone.
            return i + k < json.size() ? static_cast<unsigned char>(json[i + k]) : 0u;
        };
        unsigned value = 0;
        std::size_t length = 0;
        if (lead < 0xE0 && (next(1) & 0xC0u) == 0x80u) {
            value = ((lead & 0x1Fu) << 6) | (next(1) & 0x3Fu);
            length = 2;
        } else if ((next(1) & 0xC0u) == 0x80u && (next(2) & 0xC0u) == 0x80u) {
            // For example E2 80 AE gives 0x2000 | 0 | 0x2E = 0x202E.
            value = ((lead & 0x0Fu) << 12) | ((next(1) & 0x3Fu) << 6) | (next(2) & 0x3Fu);
            length = 3;
        }
        if (length == 0 || !Port::IsConcealing(value)) continue;
        static const char kHex[] = "0123456789abcdef";
        // Four digits are enough, as three bytes carry at most 16 bits.
        const char escape[6] = {'\\',
                                'u',
                                kHex[(value >> 12) & 0xF],
                                kHex[(value >> 8) & 0xF],
                                kHex[(value >> 4) & 0xF],
                                kHex[value & 0xF]};
        out.append(json, done, i - done);
        out.append(escape, sizeof escape);
        // Stops on the character's last byte, since the loop adds one; `done` marks the first byte
        // not yet copied.
        i += length - 1;
        done = i + 1;
    }
    // Copies what follows the last escape, or the whole document if there was none.
    out.append(json, done, std::string::npos);
    return out;
}

}  // namespace rykdbg
