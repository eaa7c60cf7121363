#include <command/KeywordIndex.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>

using RykDebugDialog::detail::JoinKeywords;
using RykDebugDialog::detail::KeywordIndex;
using RykDebugDialog::detail::SameWord;

namespace {

struct Entry {
    std::string_view keyword;
    int id;
};

// Lengths around the 8-byte chunks, letter case, and the bytes that a fold of
// letters alone must keep apart ('_' and DEL differ only in the case bit).
const Entry kTable[] = {
    {"-", 1},
    {"sp", 2},
    {"cpunr", 3},
    {"devicenr", 4},
    {"deviceNr9", 5},
    {"cpu_version", 6},
    {"-configdevice", 7},
    {"isocmDcrStartAdr", 8},
    {"tolvan_parallel3", 9},
    {"tolvan_parallel4", 10},
    {"tolvan_stationusb", 11},
    {"abcdefghijklmnopqrstuvwx", 12},
    {"@[\\]^", 13},
};
const KeywordIndex kIndex(kTable);

const Entry* Reference(std::string_view word) {
    for (const Entry& entry : kTable) {
        if (SameWord(word, entry.keyword)) return &entry;
    }
    return nullptr;
}

std::string Flipped(std::string_view word) {
    std::string flipped(word);
    for (char& c : flipped) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    }
    return flipped;
}

TEST(KeywordIndexTest, FindsEveryKeywordInAnyLetterCase) {
    for (const Entry& entry : kTable) {
        EXPECT_EQ(kIndex.Find(entry.keyword), &entry) << entry.keyword;
        EXPECT_EQ(kIndex.Find(Flipped(entry.keyword)), &entry) << entry.keyword;
    }
}

// Every word one byte away from a keyword (any byte at any place, one byte
// more or less) is found exactly when a byte-by-byte comparison finds it.
TEST(KeywordIndexTest, AgreesWithAComparisonOfEveryByte) {
    for (const Entry& entry : kTable) {
        const std::string keyword(entry.keyword);
        for (std::size_t at = 0; at < keyword.size(); ++at) {
            for (int byte = 0; byte < 256; ++byte) {
                std::string word = keyword;
                word[at] = static_cast<char>(byte);
                ASSERT_EQ(kIndex.Find(word), Reference(word)) << keyword << " @" << at << " " << byte;
            }
            ASSERT_EQ(kIndex.Find(keyword.substr(0, at)), Reference(keyword.substr(0, at))) << keyword;
        }
        EXPECT_EQ(kIndex.Find(keyword + "s"), Reference(keyword + "s")) << keyword;
    }
    EXPECT_EQ(kIndex.Find(""), nullptr);
    EXPECT_EQ(kIndex.Find(std::string(25, 'a')), nullptr);
}

TEST(KeywordIndexTest, JoinsKeywordsInTableOrder) {
    const Entry small[] = {{"jtag", 1}, {"serial", 2}, {"usb", 3}};
    EXPECT_EQ(JoinKeywords(small), "jtag, serial, usb");
    EXPECT_EQ(JoinKeywords(small, [](const Entry& e) { return e.id != 2; }), "jtag, usb");
    EXPECT_EQ(JoinKeywords(KeywordIndex(small)), "jtag, serial, usb");
}

}  // namespace
