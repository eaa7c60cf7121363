#include "Printable.h"

#include <cstdio>

namespace rykdbg {

namespace {

// The length of the UTF-8 sequence that starts at `i`, or 0 when the bytes
// there are not one (overlong forms, surrogates and values past U+10FFFF
// included).
std::size_t Utf8Length(const std::string& text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    unsigned value = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07u;
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0u) != 0x80u) return 0;
        value = (value << 6) | (byte(i + k) & 0x3Fu);
    }
    const unsigned smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    return length;
}

bool IsC1(const std::string& text, std::size_t i, std::size_t length) {
    // U+0080..U+009F are written C2 80..C2 9F.
    return length == 2 && static_cast<unsigned char>(text[i]) == 0xC2 &&
           static_cast<unsigned char>(text[i + 1]) <= 0x9F;
}

void AppendEscape(std::string& out, unsigned char byte) {
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\x%02x", byte);
    out += escape;
}

// Walks `text` character by character: `emit` gets the printable form of each.
template <typename Emit>
void Walk(const std::string& text, bool keepLineBreaks, Emit emit) {
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            std::string shown;
            if ((byte < 0x20 && !(keepLineBreaks && byte == '\n')) || byte == 0x7F) {
                AppendEscape(shown, byte);
            } else {
                shown = static_cast<char>(byte);
            }
            emit(shown, shown.size());
            ++i;
            continue;
        }
        const std::size_t length = Utf8Length(text, i);
        if (length == 0 || IsC1(text, i, length)) {
            std::string shown;
            const std::size_t count = length == 0 ? 1 : length;
            for (std::size_t k = 0; k < count; ++k)
                AppendEscape(shown, static_cast<unsigned char>(text[i + k]));
            emit(shown, shown.size());
            i += count;
            continue;
        }
        emit(text.substr(i, length), 1);
        i += length;
    }
}

}  // namespace

std::string Printable(const std::string& text, bool keepLineBreaks) {
    std::string out;
    out.reserve(text.size());
    Walk(text, keepLineBreaks, [&](const std::string& shown, std::size_t) { out += shown; });
    return out;
}

std::size_t PrintableWidth(const std::string& text) {
    std::size_t width = 0;
    Walk(text, false, [&](const std::string&, std::size_t columns) { width += columns; });
    return width;
}

}  // namespace rykdbg
