#include <command/TokenCursor.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

using RykDebugDialog::JvdOption_Parser;
using RykDebugDialog::detail::TokenCursor;

namespace {

struct Token {
    std::string text;
    bool option;
    std::size_t consumed;
    bool operator==(const Token& o) const {
        return text == o.text && option == o.option && consumed == o.consumed;
    }
};

std::vector<Token> CursorTokens(std::string_view text) {
    std::vector<Token> tokens;
    TokenCursor cursor(text);
    std::string_view token;
    for (JvdOption_Parser::PARSER_RETURN r; (r = cursor.Next(token)) != JvdOption_Parser::PARSER_END;) {
        tokens.push_back({std::string(token), r == JvdOption_Parser::PARSER_OPTION, cursor.Consumed()});
    }
    return tokens;
}

// One byte at a time, as the command language defines tokens.
std::vector<Token> ReferenceTokens(std::string_view text) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    for (;;) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        if (i == text.size()) return tokens;
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
        const std::string token(text.substr(start, i - start));
        const bool option = token[0] == '-' && !(token.size() > 1 && token[1] >= '0' && token[1] <= '9');
        tokens.push_back({token, option, i});
    }
}

TEST(TokenCursorTest, TokensAcrossEightByteChunks) {
    const std::vector<std::string> texts = {
        "",
        "   \t ",
        "connect",
        "exactly8",
        "sixteen_bytes_xx",
        "seven_b eight_bb nine_bbbb",
        "-cable\ttype tolvan_parallel3 port LPT1 frequency 200000",
        std::string(64, 'x') + " " + std::string(7, 'y'),
        "a\tb c\n d\x80\xff -5 - -x",
        "trailing blanks           ",
    };
    for (const std::string& text : texts)
        EXPECT_EQ(CursorTokens(text), ReferenceTokens(text)) << '"' << text << '"';
}

// Texts of every length up to 40 over bytes that matter, against the reference.
TEST(TokenCursorTest, AgreesWithAByteAtATimeSplit) {
    const char alphabet[] = {' ', '\t', 'a', 'Z', '-', '5', '\n', '\xff', ':', '\0'};
    std::uint32_t state = 12345;
    for (int round = 0; round < 4000; ++round) {
        state = state * 1103515245u + 12345u;
        const std::size_t length = (state >> 16) % 41;
        std::string text;
        for (std::size_t i = 0; i < length; ++i) {
            state = state * 1103515245u + 12345u;
            text += alphabet[(state >> 16) % (sizeof alphabet - 1)];
        }
        ASSERT_EQ(CursorTokens(text), ReferenceTokens(text)) << '"' << text << '"';
    }
}

// Every stretch of a longer text, read as a text of its own: tokens and
// separator runs across 16-byte windows, and bytes just outside the stretch
// that would continue a token or a run. The stretch is copied into a buffer of
// its own size, so that a read past either end is caught under ASan.
TEST(TokenCursorTest, EveryStretchOfALongTextReadsAsItsOwnText) {
    std::string text = std::string(17, ' ') + "a" + std::string(33, '\t') + std::string(16, 'b') + " " +
                       std::string(15, 'c') + "\t" + std::string(17, 'd') + " -" + std::string(32, 'e') +
                       "  x -5 " + std::string(31, ' ') + "yz";
    std::uint32_t state = 777;
    const char alphabet[] = {' ', '\t', 'a', '-', '7'};
    for (int i = 0; i < 60; ++i) {
        state = state * 1103515245u + 12345u;
        text += alphabet[(state >> 16) % sizeof alphabet];
    }
    for (std::size_t from = 0; from < text.size(); ++from) {
        for (std::size_t to = from; to <= text.size(); ++to) {
            const std::string_view stretch = std::string_view(text).substr(from, to - from);
            const std::unique_ptr<char[]> own(new char[stretch.size()]);
            std::copy(stretch.begin(), stretch.end(), own.get());
            const std::string_view copied(own.get(), stretch.size());
            ASSERT_EQ(CursorTokens(copied), ReferenceTokens(copied)) << from << ".." << to;
        }
    }
}

TEST(TokenCursorTest, TheEndLeavesTokenAndPositionAlone) {
    TokenCursor cursor("zdm  ");
    std::string_view token;
    EXPECT_EQ(cursor.Next(token), JvdOption_Parser::PARSER_OK);
    EXPECT_EQ(cursor.Consumed(), 3u);
    EXPECT_EQ(cursor.Next(token), JvdOption_Parser::PARSER_END);
    EXPECT_EQ(token, "zdm");
    EXPECT_EQ(cursor.Consumed(), 3u);
}

}  // namespace
