/*
 * Checks how text is made fit to show: control, direction and zero-width characters and broken
 * UTF-8 become visible escapes, while other characters pass through. AppendPrintable adds the
 * result to a string and returns its width, which PrintableColumns must give for the same text.
 */
#include <AllocationCounter.h>
#include <Port/Printable.h>
#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
    const char* name;
    std::string text;
    std::string shown;
    std::size_t columns;
};

TEST(Printable, WhatCouldSteerOrHideIsShownEscaped) {
    const Case cases[] = {
        {"plain text and other scripts stay", "zl_0 \xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80",
         "zl_0 \xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", 8},
        {"C0 controls and DEL", "a\x1b[2J\x7f\tb\n", "a\\x1b[2J\\x7f\\x09b\\x0a", 21},
        {"C1 controls",
         "\xc2\x80x\xc2\x9b"
         "31m\xc2\x9f\xc2\xa0",
         "\\u{80}x\\u{9b}31m\\u{9f}\xc2\xa0", 23},
        {"bidi controls",
         "zl_\xe2\x80\xae"
         "fdp.exe",
         "zl_\\u{202e}fdp.exe", 18},
        {"the Arabic letter mark, a bidi control, and its neighbours", "\xd8\x9b\xd8\x9c\xd8\x9d",
         "\xd8\x9b\\u{61c}\xd8\x9d", 9},
        {"bidi edges",
         "\xe2\x80\xa9\xe2\x80\xaa\xe2\x80\xae\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xa6\xe2\x81\xa9\xe2\x81\xaa",
         "\xe2\x80\xa9\\u{202a}\\u{202e}\xe2\x80\xaf\xe2\x81\xa5\\u{2066}\\u{2069}\xe2\x81\xaa", 36},
        {"zero-width characters and their edges",
         "\xe2\x80\x8a\xe2\x80\x8b\xe2\x80\x8f\xe2\x80\x90\xe2\x81\xa0\xef\xbb\xbf\xef\xbb\xbe",
         "\xe2\x80\x8a\\u{200b}\\u{200f}\xe2\x80\x90\\u{2060}\\u{feff}\xef\xbb\xbe", 35},
        {"bytes that are not UTF-8", "\xff\xc0\xaf\xed\xa0\x80\xe2\x80",
         "\\xff\\xc0\\xaf\\xed\\xa0\\x80\\xe2\\x80", 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Text already present must stay and must not count towards the returned width.
        std::string out = "kept ";
        EXPECT_EQ(Port::AppendPrintable(out, c.text), c.columns);
        EXPECT_EQ(out, "kept " + c.shown);
        EXPECT_EQ(Port::PrintableColumns(c.text), c.columns);
    }
    std::string out;
    // With true as the last argument newlines stay as they are, but other controls are still
    // escaped.
    Port::AppendPrintable(out, "a\nb\x1b", true);
    EXPECT_EQ(out, "a\nb\\x1b");
}

// The form is built in place: nothing is allocated per character.
TEST(Printable, AllocatesNothingIntoRoomEnough) {
    std::string text;
    for (int i = 0; i < 1000; ++i) text += "name\xe2\x80\xae\x1b\xc3\xa9 ";
    std::string out;
    out.reserve(text.size() * 8);
    // Counting starts after the reserve, whose own allocation would spoil the zero. A unit of 11
    // bytes grows to 19, well within the 88 reserved for it.
    const AllocationsDuring allocations;
    Port::AppendPrintable(out, text);
    Port::PrintableColumns(text);
    EXPECT_EQ(allocations.Count(), 0u);
    EXPECT_EQ(out.size(), 1000u * std::string("name\\u{202e}\\x1b\xc3\xa9 ").size());
}

}  // namespace
