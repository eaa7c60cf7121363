#include <Port/Printable.h>

namespace Port {
namespace {

// The code point of the UTF-8 sequence at the start of `text` and its length,
// or length 0 when the bytes there are not one (overlong forms, surrogates
// and values past U+10FFFF included).
struct Decoded {
    unsigned value;
    std::size_t length;
};

Decoded DecodeUtf8(std::string_view text) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(0);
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
        return {0, 0};
    }
    if (length > text.size()) return {0, 0};
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(k) & 0xC0u) != 0x80u) return {0, 0};
        value = (value << 6) | (byte(k) & 0x3Fu);
    }
    const unsigned smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return {0, 0};
    return {value, length};
}

const char kHexDigits[] = "0123456789abcdef";

// "\xNN": four columns.
template <typename Sink>
void EscapeByte(Sink& sink, unsigned char byte) {
    const char escape[4] = {'\\', 'x', kHexDigits[byte >> 4], kHexDigits[byte & 0xFu]};
    sink(escape, sizeof escape);
}

// "\u{202e}": the code point in lower-case hex without leading zeros.
template <typename Sink>
void EscapeCodePoint(Sink& sink, unsigned value) {
    char escape[12] = {'\\', 'u', '{'};
    std::size_t length = 3;
    int shift = 20;
    while (shift > 0 && (value >> shift) == 0) shift -= 4;
    for (; shift >= 0; shift -= 4) escape[length++] = kHexDigits[(value >> shift) & 0xFu];
    escape[length++] = '}';
    sink(escape, length);
}

// Hands `sink` the printable form of `text` in pieces: runs of characters
// that stay as they are in one piece, each escape in one.
template <typename Sink>
void Walk(std::string_view text, bool keepLineBreaks, Sink& sink) {
    std::size_t run = 0;  // where the current run of kept characters began
    std::size_t i = 0;
    const auto flush = [&] {
        if (i > run) sink.Kept(text.data() + run, i - run);
    };
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x20 && byte < 0x7F) {
            ++i;
            continue;
        }
        if (byte < 0x80) {
            if (byte == '\n' && keepLineBreaks) {
                ++i;
                continue;
            }
            flush();
            EscapeByte(sink, byte);
            run = ++i;
            continue;
        }
        const Decoded decoded = DecodeUtf8(text.substr(i));
        if (decoded.length != 0 && !IsConcealing(decoded.value)) {
            sink.Characters(1, decoded.length - 1);
            i += decoded.length;
            continue;
        }
        flush();
        if (decoded.length == 0) {
            EscapeByte(sink, byte);
            run = ++i;
        } else {
            EscapeCodePoint(sink, decoded.value);
            run = i += decoded.length;
        }
    }
    flush();
}

// Appends to a text and counts columns: a kept run takes one column per
// character, which its bytes over-count by the continuation bytes.
struct Appender {
    std::string& out;
    std::size_t columns = 0;
    std::size_t continuationBytes = 0;
    void operator()(const char* data, std::size_t size) {
        out.append(data, size);
        columns += size;
    }
    void Kept(const char* data, std::size_t size) { operator()(data, size); }
    void Characters(std::size_t, std::size_t continuation) { continuationBytes += continuation; }
};

struct Counter {
    std::size_t columns = 0;
    std::size_t continuationBytes = 0;
    void operator()(const char*, std::size_t size) { columns += size; }
    void Kept(const char*, std::size_t size) { columns += size; }
    void Characters(std::size_t, std::size_t continuation) { continuationBytes += continuation; }
};

}  // namespace

bool IsConcealing(unsigned value) {
    return (value >= 0x80 && value <= 0x9F) || value == 0x061C || (value >= 0x200B && value <= 0x200F) ||
           (value >= 0x202A && value <= 0x202E) || value == 0x2060 || (value >= 0x2066 && value <= 0x2069) ||
           value == 0xFEFF;
}

std::size_t AppendPrintable(std::string& out, std::string_view text, bool keepLineBreaks) {
    Appender appender{out};
    Walk(text, keepLineBreaks, appender);
    return appender.columns - appender.continuationBytes;
}

std::size_t PrintableColumns(std::string_view text) {
    Counter counter;
    Walk(text, false, counter);
    return counter.columns - counter.continuationBytes;
}

}  // namespace Port
