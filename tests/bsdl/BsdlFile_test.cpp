/*
 * Writes files with BSDL text, a FIFO and oversized files, then checks what ReadBsdlFile makes of
 * each path: a device, or a refusal with its exact reason. The accepted cases cover the path
 * carried into a warning and the largest size allowed. A refused read still returns a device,
 * named UNKNOWN.
 */
#include <RykDebugDialog/RykDebugDialog.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "TempWorkDir.h"

using namespace RykDebugDialog;

namespace {

TEST(BsdlFile, ReadsTheFileAndNamesItInNotes) {
    TempWorkDir dir(false);
    // Binary mode keeps the CR LF pairs as written, and the temporary stream closes at the
    // semicolon, before the file is read.
    std::ofstream("kv.bsd", std::ios::binary)
        << "entity KV_FILE is\r\n"
           "  attribute INSTRUCTION_LENGTH of KV_FILE : entity is 5;\r\n"
           "end KV_FILE;\r\n";
    const BsdlDevice read = ReadBsdlFile("kv.bsd");
    ASSERT_FALSE(read.Refused()) << read.error.Format().GetString();
    EXPECT_STREQ(read.device.partName.GetString(), "KV_FILE");
    EXPECT_EQ(read.device.irLength, 5);
    // The text has no IDCODE_REGISTER, which costs one warning on the entity's line and no
    // refusal.
    ASSERT_EQ(read.warnings.size(), 1u);
    EXPECT_STREQ(read.warnings[0].file.GetString(), "kv.bsd");
    EXPECT_EQ(read.warnings[0].line, 1u);
}

// The bound is on what is over it: a file of exactly 64 MiB is read, here a
// description whose last comment runs to its end.
TEST(BsdlFile, AFileOfTheBoundItselfIsRead) {
    TempWorkDir dir(false);
    std::ofstream("edge.bsd", std::ios::binary)
        << "entity KV_EDGE is attribute INSTRUCTION_LENGTH of KV_EDGE : entity is 5; end KV_EDGE; -- ";
    // The added bytes are zeros with no line end among them, so they all belong to the comment
    // opened by the final "--".
    ASSERT_EQ(::truncate("edge.bsd", off_t{64} << 20), 0);
    const BsdlDevice read = ReadBsdlFile("edge.bsd");
    ASSERT_FALSE(read.Refused()) << read.error.Format().GetString();
    EXPECT_EQ(read.device.irLength, 5);
}

TEST(BsdlFile, AFileThatCannotBeReadIsRefusedWithTheReason) {
    TempWorkDir dir(false);
    const struct {
        const char* path;
        const char* error;
    } cases[] = {
        {"missing.bsd", "missing.bsd: cannot be read: No such file or directory"},
        {".", ".: cannot be read: Is a directory"},
        {"fifo.bsd", "fifo.bsd: cannot be read: not a regular file"},
        {"/dev/zero", "/dev/zero: cannot be read: not a regular file"},
        {"big.bsd", "big.bsd: cannot be read: larger than 64 MiB"},
    };
    // Opening a FIFO for reading normally waits for a writer, and none comes here, so a plain
    // blocking open would hang the test.
    ASSERT_EQ(::mkfifo("fifo.bsd", 0600), 0);
    // Sparse: as large as it says without taking the disk.
    std::ofstream("big.bsd").close();
    ASSERT_EQ(::truncate("big.bsd", (off_t{64} << 20) + 1), 0);
    for (const auto& c : cases) {
        const BsdlDevice read = ReadBsdlFile(c.path);
        EXPECT_TRUE(read.Refused()) << c.path;
        EXPECT_STREQ(read.error.Format().GetString(), c.error);
        EXPECT_STREQ(read.device.partName.GetString(), "UNKNOWN");
    }
}

}  // namespace
