#pragma once

// Reading a command text token by token. Tokens are views into the text:
// nothing is copied.

#include <RykDebugDialog/JvdOption_Parser.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ByteChunks.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace RykDebugDialog {
namespace detail {

// Blank and tab separate tokens; every other byte, a line end included, is
// part of one.
struct SeparatorTable {
    std::array<bool, 256> separates{};
    constexpr SeparatorTable() {
        separates[static_cast<unsigned char>(' ')] = true;
        separates[static_cast<unsigned char>('\t')] = true;
    }
    constexpr bool operator()(char c) const { return separates[static_cast<unsigned char>(c)]; }
};

inline constexpr SeparatorTable IsSeparator{};

// '-' followed by anything but a decimal digit, a lone '-' included; "-5" and
// "-0x10" are values.
inline bool IsOptionToken(std::string_view token) {
    return token[0] == '-' && !(token.size() > 1 && token[1] >= '0' && token[1] <= '9');
}

class TokenCursor {
public:
    explicit TokenCursor(std::string_view text) : text_(text) {}

    // PARSER_OK for a plain token, PARSER_OPTION for an option token;
    // PARSER_END, with `token` and the position left alone, when only
    // separators are left.
    JvdOption_Parser::PARSER_RETURN Next(std::string_view& token) {
#if defined(__SSE2__)
        if (text_.size() >= kWindow) return NextByWindows(token);
#endif
        return NextByChunks(token);
    }

    std::string_view Text() const { return text_; }
    // The length of the text up to the end of the last token read.
    std::size_t Consumed() const { return consumed_; }

private:
    JvdOption_Parser::PARSER_RETURN Found(const char* start, const char* stop, std::string_view& token) {
        token = std::string_view(start, static_cast<std::size_t>(stop - start));
        consumed_ = static_cast<std::size_t>(stop - text_.data());
        return IsOptionToken(token) ? JvdOption_Parser::PARSER_OPTION : JvdOption_Parser::PARSER_OK;
    }

    // Separators a byte at a time, the token eight bytes at a time while
    // eight are left.
    JvdOption_Parser::PARSER_RETURN NextByChunks(std::string_view& token) {
        const char* const end = text_.data() + text_.size();
        const char* p = text_.data() + consumed_;
        while (p != end && IsSeparator(*p)) ++p;
        if (p == end) return JvdOption_Parser::PARSER_END;
        const char* const start = p;
        for (;;) {
            if (end - p < 8) {
                while (p != end && !IsSeparator(*p)) ++p;
                break;
            }
            const std::uint64_t separators = SeparatorBytes(LoadBytes(p, 8));
            if (separators != 0) {
                p += LowestByte(separators);
                break;
            }
            p += 8;
        }
        return Found(start, p, token);
    }

    static constexpr std::size_t kWindow = 16;

#if defined(__SSE2__)
    // Bit i set when byte i of the 16 at `p` is a blank or a tab.
    static unsigned SeparatorMask(const char* p) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i blanks = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(' '));
        const __m128i tabs = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t'));
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(blanks, tabs)));
    }

    // The separators among the 16 bytes from `p`, bytes past the end of the
    // text counted as separators. Reads only the text, which holds at least
    // 16 bytes: near its end, its last 16.
    unsigned WindowAt(const char* p) const {
        const char* const end = text_.data() + text_.size();
        const auto left = static_cast<unsigned>(end - p);
        if (left >= kWindow) return SeparatorMask(p);
        return ((SeparatorMask(end - kWindow) >> (kWindow - left)) | (0xFFFFu << left)) & 0xFFFFu;
    }

    // Finds the start and the end of the token in 16-byte windows: usually
    // one window holds both.
    JvdOption_Parser::PARSER_RETURN NextByWindows(std::string_view& token) {
        const char* const end = text_.data() + text_.size();
        const char* window = text_.data() + consumed_;
        unsigned separators = WindowAt(window);
        unsigned tokenBytes = ~separators & 0xFFFFu;
        while (tokenBytes == 0) {
            if (end - window <= static_cast<std::ptrdiff_t>(kWindow)) return JvdOption_Parser::PARSER_END;
            window += kWindow;
            separators = WindowAt(window);
            tokenBytes = ~separators & 0xFFFFu;
        }
        const unsigned first = static_cast<unsigned>(__builtin_ctz(tokenBytes));
        const char* const start = window + first;
        // The separators after the token's first byte; none: the window is
        // all token from there, and the text goes on past it.
        separators &= 0xFFFFu << first;
        while (separators == 0) {
            window += kWindow;
            separators = WindowAt(window);
        }
        return Found(start, window + __builtin_ctz(separators), token);
    }
#endif

    std::string_view text_;
    std::size_t consumed_ = 0;
};

// Reports a keyword pair without its value through the message manager
// (Tokenizer.cpp).
void ReportMissingValue(std::string_view name);

// Reads a keyword and its value from `reader` (anything with Next): the
// keyword pair of get_tokenpair. A keyword without a value is reported.
template <typename Reader>
JvdOption_Parser::PARSER_RETURN ReadPair(Reader& reader, std::string_view& name, std::string_view& value) {
    const JvdOption_Parser::PARSER_RETURN keyword = reader.Next(name);
    if (keyword != JvdOption_Parser::PARSER_OK) return keyword;
    if (reader.Next(value) == JvdOption_Parser::PARSER_OK) return JvdOption_Parser::PARSER_OK;
    ReportMissingValue(name);
    return JvdOption_Parser::PARSER_ERROR;
}

}  // namespace detail
}  // namespace RykDebugDialog
