/*
 * Checks a string class whose methods work on ranges given as a start and a length. NextTokenRange
 * moves such a range from token to token, and Remove and Assign use ranges to cut or copy text.
 * Several tests first remove a prefix, since the live text then begins further into its buffer,
 * and copying, appending and formatting must respect that. Others pass a string parts of itself,
 * which has to work although the source may move or be overwritten.
 */
#include <Port/StringBase.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

using Port::Port_Range;
using Port::StringBase;

namespace {

// Collects the tokens of a text. The range is both input and output: the search goes on after the
// token it holds and replaces it with the next one.
std::vector<std::string> Tokens(const StringBase& text, const char* delimiters, Port::ParseType type) {
    std::vector<std::string> tokens;
    Port_Range range = Port_Range::FromStart();
    while (text.NextTokenRange(range, delimiters, type)) {
        StringBase token;
        token.Assign(text, range);
        tokens.emplace_back(token.GetString());
        if (tokens.size() > 100) break;  // a stuck walk fails below instead of hanging
    }
    return tokens;
}

// Uses the stored length and not the terminator, so a NUL that slipped into the text would show.
std::string Str(const StringBase& text) { return std::string(text.GetString(), text.GetLength()); }

}  // namespace

TEST(StringBase, TokenWalkSkippingDelimiterRuns) {
    struct Case {
        const char* text;
        const char* delimiters;
        std::vector<std::string> tokens;
    };
    // Without delimiters the whole text, blank included, is one token.
    const std::vector<Case> cases = {
        {"connect zl zdm", " \t", {"connect", "zl", "zdm"}},
        {"  \t-cable \t\t type  x\t", " \t", {"-cable", "type", "x"}},
        {"a;b;;c;", ";", {"a", "b", "c"}},
        {"one", " \t", {"one"}},
        {"", " \t", {}},
        {" \t \t", " \t", {}},
        {"a b", "", {"a b"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Tokens(c.text, c.delimiters, Port::PARSE_SKIP_EMPTY), c.tokens) << '"' << c.text << '"';
    }
}

TEST(StringBase, TokenWalkKeepingEmptyTokens) {
    struct Case {
        const char* text;
        std::vector<std::string> tokens;
    };
    // A delimiter at the end is followed by one more empty token, but an empty text has none at
    // all.
    const std::vector<Case> cases = {
        {"a;;b", {"a", "", "b"}},
        {"a;", {"a", ""}},
        {";a", {"", "a"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Tokens(c.text, ";", Port::PARSE_KEEP_EMPTY), c.tokens) << '"' << c.text << '"';
    }
}

TEST(StringBase, FailedTokenSearchLeavesRangeAlone) {
    const StringBase text("ab  ");
    // The range holds the token "ab", after which only blanks are left.
    Port_Range range(0, 2);
    EXPECT_FALSE(text.NextTokenRange(range, " ", Port::PARSE_SKIP_EMPTY));
    EXPECT_EQ(range.first, 0);
    EXPECT_EQ(range.second, 2);
    Port_Range beyond(100, 50);
    EXPECT_FALSE(text.NextTokenRange(beyond, " ", Port::PARSE_SKIP_EMPTY));
}

// Consuming a large text token by token must move the start, not copy the rest.
TEST(StringBase, PrefixRemovalDoesNotCopyTheRest) {
    std::string big;
    // This makes 262144 tokens in 1 MiB of text, so copying the rest at each step would cost
    // quadratic time.
    for (int i = 0; i < (1 << 18); ++i) big += "tok ";
    StringBase text(big.c_str());
    const char* const origin = text.GetString();
    std::size_t consumed = 0;
    int count = 0;
    Port_Range range = Port_Range::FromStart();
    while (text.NextTokenRange(range, " ", Port::PARSE_SKIP_EMPTY)) {
        ASSERT_EQ(std::string(text.GetString() + range.first, static_cast<std::size_t>(range.second)), "tok");
        const auto removed = static_cast<std::size_t>(range.first + range.second);
        // Removes up to the end of the token and leaves the blank behind it. The first step drops
        // 3 characters and later ones 4, the blank and its token, so one blank is left at the end.
        text.Remove(Port_Range(0, range.first + range.second));
        consumed += removed;
        if (!text.IsEmpty()) {
            // The same buffer must still be in use, with its start advanced by exactly what was
            // consumed.
            ASSERT_EQ(text.GetString(), origin + consumed);
        }
        ++count;
        // Positions count from the start of the text, which has just moved, so the walk has to
        // begin anew.
        range = Port_Range::FromStart();
    }
    EXPECT_EQ(count, 1 << 18);
    EXPECT_EQ(text.GetLength(), 1u);  // the last blank
}

TEST(StringBase, RemoveAndAssignClipTheRange) {
    struct Case {
        Port_Range range;
        const char* afterRemove;
        const char* assigned;
    };
    // Only the part of a range inside the text counts: start -1 with length 3 covers positions -1
    // to 1, which removes "ab". A negative length selects nothing. In the last case start plus
    // length exceeds an int, so the end cannot simply be added up in that type.
    const std::vector<Case> cases = {
        {{2, 2}, "abef", "cd"},  {{0, 6}, "", "abcdef"},  {{4, 100}, "abcd", "ef"},
        {{10, 2}, "abcdef", ""}, {{-3, 2}, "abcdef", ""}, {{-1, 3}, "cdef", "ab"},
        {{2, -1}, "abcdef", ""}, {{0, 0}, "abcdef", ""},  {{0x7FFFFFFF, 0x7FFFFFFF}, "abcdef", ""},
    };
    for (const Case& c : cases) {
        const StringBase source("abcdef");
        StringBase removed(source);
        removed.Remove(c.range);
        StringBase assigned("old");
        assigned.Assign(source, c.range);
        EXPECT_EQ(Str(removed), c.afterRemove) << c.range.first << "," << c.range.second;
        EXPECT_EQ(Str(assigned), c.assigned) << c.range.first << "," << c.range.second;
    }
}

TEST(StringBase, AppendHandlesAliasingAndNul) {
    StringBase text("abc");
    text += text;
    EXPECT_EQ(Str(text), "abcabc");
    // The source lies in the string's own buffer, which may have to grow during the append.
    text.Append(text.GetString() + 1, 2);
    EXPECT_EQ(Str(text), "abcabcbc");

    // After the prefix is dropped, appending itself must still read the live text.
    text.Remove(Port_Range(0, 6));
    text.Append(text);
    EXPECT_EQ(Str(text), "bcbc");

    StringBase nul("x");
    // The length is only an upper limit: copying stops at the NUL, so "ab" is added and "cd" is
    // not. The null pointers that follow add nothing.
    nul.Append("ab\0cd", 5);
    nul.Append(nullptr);
    nul += static_cast<const char*>(nullptr);
    EXPECT_EQ(Str(nul), "xab");

    StringBase self("ab");
    // The source is the tail of the text being replaced, so it must not be lost before it is
    // copied.
    self = self.GetString() + 1;
    EXPECT_EQ(Str(self), "b");
}

TEST(StringBase, CopiesMovesAndEmpty) {
    StringBase text("prefix-rest");
    // Copies and moves made from here on must carry "rest" alone, not the removed prefix.
    text.Remove(Port_Range(0, 7));
    const StringBase copy(text);
    EXPECT_EQ(copy, StringBase("rest"));
    StringBase moved(std::move(text));
    EXPECT_EQ(Str(moved), "rest");
    EXPECT_STREQ(text.GetString(), "");  // NOLINT: moved-from state is defined as empty
    // Empty clears the text; the question whether it is empty is IsEmpty.
    moved.Empty();
    EXPECT_STREQ(moved.GetString(), "");
    EXPECT_STREQ(StringBase(static_cast<const char*>(nullptr)).GetString(), "");
    EXPECT_NE(StringBase("a"), StringBase("A"));
}

TEST(StringBase, CompareModes) {
    struct Case {
        const char* a;
        const char* b;
        Port::CompareType mode;
        int sign;
    };
    // Ignoring case covers ASCII letters only, so the bytes 0xE9 and 0xC9 stay different. Bytes
    // compare as unsigned values, which puts 0xE9 after "a".
    const std::vector<Case> cases = {
        {"deviceNr", "devicenr", Port::COMPARE_NOCASE, 0},
        {"deviceNr", "devicenr", Port::COMPARE_EXACT, -1},
        {"abc", "abd", Port::COMPARE_NOCASE, -1},
        {"abd", "ABC", Port::COMPARE_NOCASE, 1},
        {"ab", "abc", Port::COMPARE_EXACT, -1},
        {"abc", "ab", Port::COMPARE_NOCASE, 1},
        {"", "", Port::COMPARE_EXACT, 0},
        {"\xE9", "\xC9", Port::COMPARE_NOCASE, 1},
        {"\xE9", "a", Port::COMPARE_EXACT, 1},
    };
    // Only the sign of a comparison is checked, not its size.
    const auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (const Case& c : cases) {
        const StringBase a(c.a);
        EXPECT_EQ(sign(a.Compare(c.b, c.mode)), c.sign) << c.a << " vs " << c.b;
        EXPECT_EQ(sign(a.Compare(StringBase(c.b), c.mode)), c.sign) << c.a << " vs " << c.b;
    }
}

TEST(StringBase, IndexOfString) {
    struct Case {
        const char* text;
        const char* needle;
        Port::CompareType mode;
        unsigned index;
    };
    // In "aaab" the match tried at 0 fails on its third character, and the search must resume at 1
    // rather than skip what it has read. An empty needle is found at 0, even in an empty text,
    // while a null one is not found.
    const std::vector<Case> cases = {
        {"Hello World", "world", Port::COMPARE_NOCASE, 6},
        {"Hello World", "world", Port::COMPARE_EXACT, StringBase::npos},
        {"Hello World", "World", Port::COMPARE_EXACT, 6},
        {"aaab", "aab", Port::COMPARE_EXACT, 1},
        {"abc", "", Port::COMPARE_EXACT, 0},
        {"", "", Port::COMPARE_NOCASE, 0},
        {"abc", "abcd", Port::COMPARE_NOCASE, StringBase::npos},
        {"ppc405_kv4", "405", Port::COMPARE_NOCASE, 3},
        {"abc", nullptr, Port::COMPARE_EXACT, StringBase::npos},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StringBase(c.text).GetIndexOfString(c.needle, c.mode), c.index)
            << c.text << " / " << (c.needle ? c.needle : "(null)");
    }
}

TEST(StringBase, FormatAnyLength) {
    EXPECT_EQ(Str(StringBase::doFormat(" frequency %d -%s 0x%x", -5, "cable", 0xABCDu)),
              " frequency -5 -cable 0xabcd");
    // Long enough that the result has to be sized by its content.
    const std::string longText(10000, 'q');
    EXPECT_EQ(Str(StringBase::doFormat("<%s>", longText.c_str())), "<" + longText + ">");
    EXPECT_EQ(Str(StringBase::doFormat("%s", "")), "");
}

TEST(StringBase, AppendFormatWritesIntoTheText) {
    StringBase text("prefix-connect");
    // Formatting must append after the live text "connect" and not bring the prefix back.
    text.Remove(Port_Range(0, 7));
    text.AppendFormat(" frequency %d -%s 0x%x", -5, "cable", 0xABCDu);
    EXPECT_EQ(Str(text), "connect frequency -5 -cable 0xabcd");
    const std::string longText(1000, 'q');
    text.AppendFormat(" <%s>", longText.c_str());
    EXPECT_EQ(Str(text), "connect frequency -5 -cable 0xabcd <" + longText + ">");
    text.AppendFormat("%s", "");
    // The first part has 34 characters and the second adds a blank and two brackets around the
    // long text, 1037 in all; the empty format adds nothing.
    EXPECT_EQ(text.GetLength(), 34u + 3u + longText.size());
}

TEST(StringBase, AssignFromAViewOfAnyText) {
    StringBase text("abcdef");
    text.Assign(text.GetView().substr(2, 3));  // a part of itself
    EXPECT_EQ(Str(text), "cde");
    text.Assign(text.GetView());
    EXPECT_EQ(Str(text), "cde");
    text.Remove(Port_Range(0, 1));
    EXPECT_EQ(text.GetView(), "de");
    // A default view has a null data pointer as well as no length, and assigning it clears the
    // text.
    text.Assign(std::string_view());
    EXPECT_EQ(Str(text), "");
    const std::string other = "x y\tz";
    text.Assign(other);
    EXPECT_EQ(Str(text), other);
    // The old value is longer than the new one, so nothing of its tail may remain.
    StringBase copy("old value that is long enough for the heap");
    copy = text;
    EXPECT_EQ(Str(copy), other);
}

TEST(StringBase, GetUINT32) {
    struct Case {
        const char* text;
        Port_Range range;
        unsigned value;
        bool ok;
    };
    // Unlike strtoui32, a minus sign is refused. A lone "0x" still succeeds because its 0 is a
    // number. The range bounds the reading: three characters of "0x10" give 1, and two from
    // position 2 of "xx4299yy" give 42. Numbers that are too large succeed with the maximum.
    const std::vector<Case> cases = {
        {"123", {0, 3}, 123, true},
        {"  \t0x1F", {0, 7}, 0x1F, true},
        {"0XfF", {0, 4}, 0xFF, true},
        {"12ab", {0, 4}, 12, true},
        {"0x", {0, 2}, 0, true},
        {"0xg", {0, 3}, 0, true},
        {"abc", {0, 3}, 0, false},
        {"", {0, 0}, 0, false},
        {"   ", {0, 3}, 0, false},
        {"-5", {0, 2}, 0, false},
        {"4294967295", {0, 10}, 0xFFFFFFFFu, true},
        {"4294967296", {0, 10}, 0xFFFFFFFFu, true},
        {"99999999999999999999999", {0, 23}, 0xFFFFFFFFu, true},
        {"0x100000000", {0, 11}, 0xFFFFFFFFu, true},
        {"xx4299yy", {2, 2}, 42, true},
        {"0x10", {0, 3}, 1, true},
        {"7", {0, 1000}, 7, true},
        {"7", {-5, 3}, 0, false},
    };
    for (const Case& c : cases) {
        // A failed read must set the result to 0, and this start value shows whether it was
        // written.
        unsigned value = 12345;
        EXPECT_EQ(StringBase(c.text).GetUINT32(c.range, &value), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(value, c.value) << '"' << c.text << '"';
    }
}
