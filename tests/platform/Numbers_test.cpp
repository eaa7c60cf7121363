/*
 * Checks the conversions from text to 32-bit numbers and the allocation pair beside them. The
 * table tests fix values and end positions for NUL-terminated text. The view test then uses those
 * same conversions as the reference for the overloads that take a view.
 */
#include <Port/Memory.h>
#include <Port/Numbers.h>
#include <Port/StringBase.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

TEST(Numbers, Strtoui32) {
    struct Case {
        const char* text;
        int base;
        unsigned value;
        long endOffset;
    };
    // Too large a number gives the maximum but its digits are still consumed, so 0x1FFFFFFFF ends
    // at offset 11. A minus sign negates modulo 2^32: -5 becomes 0xFFFFFFFB and -4294967295
    // becomes 1. The limit applies before the sign, so -4294967296 gives the maximum and not 0.
    const std::vector<Case> cases = {
        {"0x10", 0, 16, 4},
        {"010", 0, 8, 3},
        {"10", 0, 10, 2},
        {"  42abc", 0, 42, 4},
        {"ff", 16, 255, 2},
        {"zz", 0, 0, 0},
        {"4294967295", 0, 0xFFFFFFFFu, 10},
        {"4294967296", 0, 0xFFFFFFFFu, 10},
        {"0x1FFFFFFFF", 0, 0xFFFFFFFFu, 11},
        {"99999999999999999999999", 0, 0xFFFFFFFFu, 23},
        {"-1", 0, 0xFFFFFFFFu, 2},
        {"-5", 0, 0xFFFFFFFBu, 2},
        {"-0x10", 0, 0xFFFFFFF0u, 5},
        {"-4294967295", 0, 1u, 11},
        {"-4294967296", 0, 0xFFFFFFFFu, 11},
        {"-99999999999999999999999", 0, 0xFFFFFFFFu, 24},
        {"-0", 0, 0, 2},
    };
    for (const Case& c : cases) {
        char* end = nullptr;
        EXPECT_EQ(Port::strtoui32(c.text, &end, c.base), c.value) << c.text;
        EXPECT_EQ(end - c.text, c.endOffset) << c.text;
        EXPECT_EQ(Port::strtoui32(c.text, nullptr, c.base), c.value) << c.text;
    }
    EXPECT_EQ(Port::strtoui32(nullptr, nullptr, 0), 0u);
}

// A view is read as if it ended in a NUL: what follows it in memory, digits
// or blanks, is not read.
TEST(Numbers, ViewConversionsStopWhereTheViewEnds) {
    const std::vector<std::string> texts = {
        "0",
        "00",
        "7",
        "999999999",
        "4294967295",
        "4294967296",
        "0x0",
        "0xffffffff",
        "0XABCDEF01",
        "0x1ffffffff",
        "0x",
        "0xg",
        "010",
        "08",
        "+5",
        "-5",
        " 5",
        "\t5",
        "\r",
        "\n",
        "12ab",
        "",
        "-",
        "0x7fffffff",
        "-2147483649",
        "2147483648",
        std::string(100, '9'),
    };
    for (const std::string& text : texts) {
        for (const char* after : {"", "1234", " 55", "\t0x9"}) {
            const std::string memory = text + after;
            // With "7" followed by "1234" the memory holds 71234, but the view covers one
            // character and must read as 7.
            const std::string_view view(memory.data(), text.size());
            EXPECT_EQ(Port::strtoui32(view), Port::strtoui32(text.c_str(), nullptr, 0))
                << text << "|" << after;
            EXPECT_EQ(Port::strtoi32(view), Port::strtoi32(text.c_str())) << text << "|" << after;
            // The two start values differ, so a conversion that leaves its result unwritten shows
            // up as a mismatch below.
            unsigned fromView = 1;
            unsigned fromText = 2;
            EXPECT_EQ(Port::ReadUINT32(view, &fromView),
                      Port::StringBase(text.c_str())
                          .GetUINT32(Port::Port_Range(0, static_cast<int>(text.size())), &fromText))
                << text;
            EXPECT_EQ(fromView, fromText) << text << "|" << after;
        }
    }
}

TEST(Numbers, Strtoi32) {
    struct Case {
        const char* text;
        int value;
    };
    // A leading zero means octal, so -010 is -8, and values out of range stop at the nearest
    // limit.
    const std::vector<Case> cases = {
        {"0x10", 16},
        {"-010", -8},
        {"  +7", 7},
        {"12z", 12},
        {"2147483648", INT_MAX},
        {"-2147483649", INT_MIN},
        {"abc", 0},
        {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Port::strtoi32(c.text), c.value) << c.text;
    EXPECT_EQ(Port::strtoi32(nullptr), 0);
}

TEST(Memory, BlocksAreWritable) {
    // A size of zero must also yield a block that is not null and can be freed.
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{4096}}) {
        auto* block = static_cast<char*>(Port::tol_malloc(size));
        ASSERT_NE(block, nullptr);
        std::memset(block, 'x', size);
        Port::tol_free(block);
    }
    Port::tol_free(nullptr);
}
