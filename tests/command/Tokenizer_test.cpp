/*
 * Cuts command text into tokens and name/value pairs and checks each result code, token and
 * message. get_token removes what it returns from the front of its text, so repeated calls on one
 * StringBase walk through the input until PARSER_END. Option tokens are also stored in
 * lastOptionToken, which is shared between calls and tests, so tests that compare it set it first.
 */
#include <RykDebugDialog/RykDebugDialog.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MessageCapture.h"
#include "ParserTestAccess.h"

using namespace RykDebugDialog;
using Port::StringBase;
using P = JvdOption_Parser;
using Access = P::TestAccess;

namespace {

// One get_token result and the token it left, "R:token" with R one of O(k),
// P(option) or E(nd).
std::vector<std::string> TokenTrace(const char* input, StringBase& text) {
    // PARSER_END leaves the token as it was. Input without a token therefore traces as
    // "E:untouched", and "zl" as "O:zl" followed by "E:zl".
    text = input;
    std::vector<std::string> trace;
    StringBase token = "untouched";
    // The bound turns a tokenizer that never reports PARSER_END into a failed comparison instead
    // of a hang.
    for (int guard = 0; guard < 64; ++guard) {
        const P::PARSER_RETURN result = Access::get_token(text, token);
        const char* tag = result == P::PARSER_OK ? "O:" : result == P::PARSER_OPTION ? "P:" : "E:";
        trace.push_back(tag + std::string(token.GetString()));
        if (result == P::PARSER_END) break;
    }
    return trace;
}

struct TokenCase {
    const char* text;
    std::vector<std::string> trace;
};

TEST(TokenizerTest, SplitsAtBlanksAndTabsAndClassifiesOptions) {
    // A dash alone does not decide: "-5" and "-0x10" are plain tokens, while "-" by itself is an
    // option. A newline does not split, so it stays part of "zdm\n".
    const TokenCase cases[] = {
        {"  connect\tzl  zdm ", {"O:connect", "O:zl", "O:zdm", "E:zdm"}},
        {"", {"E:untouched"}},
        {" \t \t", {"E:untouched"}},
        {"-cable", {"P:-cable", "E:-cable"}},
        {"-5 -0x10", {"O:-5", "O:-0x10", "E:-0x10"}},
        {"-", {"P:-", "E:-"}},
        {"- -x", {"P:-", "P:-x", "E:-x"}},
        {"host:4000 a;b 0x1F", {"O:host:4000", "O:a;b", "O:0x1F", "E:0x1F"}},
        {"zdm\n", {"O:zdm\n", "E:zdm\n"}},
        {"\x01\xff -\xfe", {"O:\x01\xff", "P:-\xfe", "E:-\xfe"}},
    };
    for (const TokenCase& c : cases) {
        StringBase text;
        EXPECT_EQ(TokenTrace(c.text, text), c.trace) << '"' << c.text << '"';
        // TokenTrace works on the caller's text, so this sees what the calls left behind: at most
        // blanks and tabs.
        EXPECT_EQ(std::string(text.GetString()).find_first_not_of(" \t"), std::string::npos) << c.text;
    }
}

TEST(TokenizerTest, OnlyOptionTokensReachLastOptionToken) {
    StringBase text = "-cable -5 port";
    StringBase token;
    lastOptionToken = "-before";
    EXPECT_EQ(Access::get_token(text, token), P::PARSER_OPTION);
    EXPECT_STREQ(lastOptionToken.GetString(), "-cable");
    EXPECT_EQ(Access::get_token(text, token), P::PARSER_OK);
    // "-5" and "port" are both PARSER_OK and must not replace the stored "-cable".
    EXPECT_EQ(Access::get_token(text, token), P::PARSER_OK);
    EXPECT_EQ(Access::get_token(text, token), P::PARSER_END);
    EXPECT_STREQ(lastOptionToken.GetString(), "-cable");
}

struct PairCase {
    const char* text;
    P::PARSER_RETURN result;
    const char* name;
    const char* value;
    const char* lastOption;  // expected lastOptionToken afterwards
    std::vector<std::string> messages;
};

TEST(TokenizerTest, KeywordPairsAndTheMissingValueMessage) {
    // On a missing value the name is already set. The value stays "old" if the text ended, but
    // holds "-cable" if an option stood in its place.
    const PairCase cases[] = {
        {"port LPT1 rest", P::PARSER_OK, "port", "LPT1", "-seed", {}},
        {"port", P::PARSER_ERROR, "port", "old", "-seed", {"Parameter 'port' needs a value.\n"}},
        {"port -cable", P::PARSER_ERROR, "port", "-cable", "-cable", {"Parameter 'port' needs a value.\n"}},
        {"-cable type x", P::PARSER_OPTION, "-cable", "old", "-cable", {}},
        {"  ", P::PARSER_END, "old", "old", "-seed", {}},
        {"nr -5", P::PARSER_OK, "nr", "-5", "-seed", {}},
    };
    for (const PairCase& c : cases) {
        MessageCapture capture;
        // Without a new seed, an option stored by the previous case would show up in this one.
        lastOptionToken = "-seed";
        StringBase text = c.text;
        StringBase name = "old";
        StringBase value = "old";
        EXPECT_EQ(Access::get_tokenpair(text, name, value), c.result) << c.text;
        EXPECT_STREQ(name.GetString(), c.name) << c.text;
        EXPECT_STREQ(value.GetString(), c.value) << c.text;
        EXPECT_STREQ(lastOptionToken.GetString(), c.lastOption) << c.text;
        EXPECT_EQ(capture.ErrorTexts(), c.messages) << c.text;
    }
}

TEST(TokenizerTest, MissingValueMessageNamesItsOrigin) {
    MessageCapture capture;
    StringBase text = "esn";
    StringBase name;
    StringBase value;
    ASSERT_EQ(Access::get_tokenpair(text, name, value), P::PARSER_ERROR);
    // Must stop the test on failure, as errors[0] is read next.
    ASSERT_EQ(capture.errors.size(), 1u);
    EXPECT_EQ(capture.errors[0].product, "QMV");
    EXPECT_EQ(capture.errors[0].sourceFile, "../s/RykDebugDialog_Parser");
    EXPECT_EQ(capture.errors[0].revision, "$Revision: 1.1.2.6 $");
    EXPECT_GT(capture.errors[0].line, 0u);
}

}  // namespace
