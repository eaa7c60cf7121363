#pragma once

// Reading a command text token by token. Tokens are views into the text:
// nothing is copied.

#include <RykDebugDialog/JvdOption_Parser.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ByteChunks.h"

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
        const char* const end = text_.data() + text_.size();
        const char* p = text_.data() + consumed_;
        while (p != end && IsSeparator(*p)) ++p;
        if (p == end) return JvdOption_Parser::PARSER_END;
        const char* const start = p;
        // Eight bytes at a time while eight are left, then one at a time.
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
        token = std::string_view(start, static_cast<std::size_t>(p - start));
        consumed_ = static_cast<std::size_t>(p - text_.data());
        return IsOptionToken(token) ? JvdOption_Parser::PARSER_OPTION : JvdOption_Parser::PARSER_OK;
    }

    std::string_view Text() const { return text_; }
    // The length of the text up to the end of the last token read.
    std::size_t Consumed() const { return consumed_; }

private:
    std::string_view text_;
    std::size_t consumed_ = 0;
};

}  // namespace detail
}  // namespace RykDebugDialog
