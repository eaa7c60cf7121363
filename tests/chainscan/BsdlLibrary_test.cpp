/*
 * Tests how a library of BSDL device descriptions is filled from directories and searched by
 * IDCODE. Each test writes small descriptions into a directory of its own, adds that to a library,
 * and then compares the files Match returns or the warnings kept about skipped entries.
 */
#include <RykDebugDialog/BsdlLibrary.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ChainFixtures.h"

using namespace RykDebugDialog;
using chainsim::BsdlDirectory;
using chainsim::BsdlText;
using chainsim::IdcodeBits;

namespace {

// Keeps the order in which Match returns the entries, so the comparisons check that order too.
std::vector<std::string> Files(const std::vector<const BsdlEntry*>& entries) {
    std::vector<std::string> names;
    for (const BsdlEntry* entry : entries)
        names.push_back(std::filesystem::path(entry->file.GetString()).filename());
    return names;
}

std::vector<std::string> Warnings(const BsdlLibrary& library) {
    std::vector<std::string> texts;
    for (const BsdlNote& note : library.Warnings()) texts.push_back(note.Format().GetString());
    return texts;
}

TEST(BsdlLibrary, ReadsTheDescriptionsOfADirectoryTreeEachOnce) {
    BsdlDirectory directory;
    const std::string idcode = IdcodeBits(0x12345679);
    directory.Write("b.BSD", BsdlText("KV_B", 4, idcode));
    directory.Write("a.bsdl", BsdlText("KV_A", 5, idcode));
    directory.Write("deeper/c.Bsm", BsdlText("KV_C", 6, idcode));
    directory.Write("notes.txt", BsdlText("KV_TXT", 7, idcode));
    directory.Write("deeper/d.bsd.orig", BsdlText("KV_ORIG", 7, idcode));
    std::filesystem::create_directory(directory.Path() / "e.bsd");  // a directory, not a file
    BsdlDirectory other;
    std::filesystem::create_symlink(directory.Path() / "a.bsdl", other.Path() / "link.bsd");

    BsdlLibrary library;
    library.AddDirectory(directory.Path().string().c_str());
    library.AddDirectory(directory.Path().string().c_str());
    library.AddDirectory(other.Path().string().c_str());
    // The suffixes .bsd, .bsdl and .bsm count in either letter case, also in subdirectories. The
    // repeated directory and the link lead to files already read and add nothing.
    EXPECT_EQ(library.Size(), 3u);
    // The order follows the names: b.BSD was written first, yet a.bsdl leads.
    EXPECT_EQ(Files(library.Match(0x12345679)), (std::vector<std::string>{"a.bsdl", "b.BSD", "c.Bsm"}));
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(library.Warnings().empty()) << Warnings(library).front();
}

TEST(BsdlLibrary, MatchesOnTheBitsADescriptionDoesNotLeaveOpen) {
    BsdlDirectory directory;
    // XXXX replaces the first four characters, which are the top four bits, and so leaves them
    // open.
    directory.Write("any_version.bsd", BsdlText("KV_ANY", 4, "XXXX" + IdcodeBits(0x0000c0d3).substr(4)));
    directory.Write("version_2.bsd", BsdlText("KV_TWO", 4, IdcodeBits(0x2000c0d3)));
    directory.Write("other.bsd", BsdlText("KV_OTHER", 4, IdcodeBits(0x0000c0d5)));
    BsdlLibrary library;
    library.AddDirectory(directory.Path().string().c_str());
    struct Case {
        unsigned idcode;
        std::vector<std::string> files;
    };
    // 0xf000c0d3 differs from version_2.bsd only in the top bits, which any_version.bsd ignores.
    // 0x0001c0d3 differs in bit 16, which both of them fix, so it finds nothing.
    const Case cases[] = {
        {0x2000c0d3, {"any_version.bsd", "version_2.bsd"}},
        {0xf000c0d3, {"any_version.bsd"}},
        {0x0000c0d5, {"other.bsd"}},
        {0x0000c0d7, {}},
        {0x0001c0d3, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Files(library.Match(c.idcode)), c.files) << std::hex << c.idcode;
    EXPECT_EQ(library.Match(0x2000c0d3).front()->device.idcodeDontCare, 0xf0000000u);
}

TEST(BsdlLibrary, WarnsOfWhatItSkips) {
    BsdlDirectory directory;
    directory.Write(
        "broken.bsd",
        "entity KV_BROKEN is\n  attribute INSTRUCTION_LENGTH of KV_BROKEN : entity is 0;\nend;\n");
    directory.Write("no_idcode.bsd",
                    "entity KV_PLAIN is\n  attribute INSTRUCTION_LENGTH of KV_PLAIN : entity is 3;\nend;\n");
    directory.Write("good.bsd", BsdlText("KV_GOOD", 4, IdcodeBits(0x12345679)));
    BsdlLibrary library;
    // The leading, doubled and trailing colons make empty entries, which are passed over without a
    // warning. The missing directory does get one.
    library.AddSearchPath(
        (":" + directory.Path().string() + "::" + (directory.Path() / "missing").string() + ":").c_str());
    EXPECT_EQ(library.Size(), 1u);
    const std::vector<std::string> warnings = Warnings(library);
    ASSERT_EQ(warnings.size(), 3u);
    EXPECT_NE(warnings[0].find("broken.bsd:2: skipped: "), std::string::npos) << warnings[0];
    EXPECT_EQ(warnings[1],
              (directory.Path() / "no_idcode.bsd").string() + ": skipped: no IDCODE to find the device by");
    EXPECT_EQ(warnings[2], (directory.Path() / "missing").string() +
                               ": BSDL directory skipped: No such file or directory");
}

}  // namespace
