/*
 * Tests line reading and writing, opening, creating, looking up and removing files through
 * Port::File, Port::Stream and Port::Directory on a real file system. Each test works with
 * relative names inside its own TempWorkDir, and most of them prepare or inspect files with the
 * standard library so that the code under test is not checked against itself. Opens that could
 * block run in a child process, which reports its outcome as text. File judges the target of a
 * link when it opens for reading, while Directory judges the link itself.
 */
#include <ChildProcess.h>
#include <Port/Directory.h>
#include <Port/File.h>
#include <TempWorkDir.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

using Port::File;
using Port::Stream;
using Port::StringBase;

namespace {

// Binary mode matters here: the cases depend on exact CR, LF and NUL bytes reaching the file.
void WriteRaw(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string ReadRaw(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What one readline call gave: its return value, the text it stored and whether the stream stood
// at its end right afterwards.
struct Line {
    int result;
    std::string text;
    bool eof;
};

// Collects one entry per readline call until the stream reports its end. A file that cannot be
// opened gives no entries, which differs from an empty file, which gives one empty entry with eof
// set.
std::vector<Line> ReadAll(const char* path) {
    std::vector<Line> lines;
    Stream* stream = File::open(path, File::ACCESS_READ, false);
    if (stream == nullptr) return lines;
    // The old text shows whether reading an empty line really clears the string. The limit of ten
    // calls in the loop stops a stream that never reports its end from hanging the test.
    StringBase line("stale");
    for (int i = 0; i < 10 && !stream->geteof(); ++i) {
        const int result = stream->readline(&line);
        lines.push_back({result, line.GetString(), stream->geteof()});
    }
    EXPECT_EQ(File::close(stream), 0);
    return lines;
}

}  // namespace

TEST(File, ReadLines) {
    TempWorkDir dir(false);
    const std::string longLine(200000, 'L');
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<Line> lines;
    };
    // The result is the length of the text after the line end is removed: "connect zl" followed by
    // CR LF gives 10. NUL bytes are dropped, so a, NUL, b, NUL gives "ab" and 2, while a CR inside
    // a line stays. A file that ends in a newline gives one more empty entry, because the end is
    // noticed only by the next read. The NUL case passes its length 6 since the literal would
    // otherwise stop at the first NUL.
    const std::vector<Case> cases = {
        {"crlf", "connect zl\r\nsecond\n", {{10, "connect zl", false}, {6, "second", false}, {0, "", true}}},
        {"empty lines", "\n\nx", {{0, "", false}, {0, "", false}, {1, "x", true}}},
        {"nul bytes", std::string("a\0b\0\nc", 6), {{2, "ab", false}, {1, "c", true}}},
        {"empty file", "", {{0, "", true}}},
        {"long line", longLine + "\r\n", {{200000, longLine, false}, {0, "", true}}},
        {"lone cr", "a\rb\n", {{3, "a\rb", false}, {0, "", true}}},
    };
    for (const Case& c : cases) {
        WriteRaw("in.txt", c.bytes);
        const std::vector<Line> lines = ReadAll("in.txt");
        // Must stop the test on a mismatch, because the loop below indexes both vectors with the
        // same i.
        ASSERT_EQ(lines.size(), c.lines.size()) << c.name;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].result, c.lines[i].result) << c.name << " line " << i;
            EXPECT_EQ(lines[i].text, c.lines[i].text) << c.name << " line " << i;
            EXPECT_EQ(lines[i].eof, c.lines[i].eof) << c.name << " line " << i;
        }
    }
}

TEST(File, WriteTruncatesAndRoundTrips) {
    TempWorkDir dir(false);
    // The old content is longer than the new one, so a missing truncation would leave its tail in
    // the file.
    WriteRaw("out.opt", "an older and much longer content\n");
    Stream* out = File::open("out.opt", File::ACCESS_WRITE, true);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->writeline("connect ppc hw"), 0);
    // writeline adds the newline itself, so an empty text still produces an empty line.
    EXPECT_EQ(out->writeline(""), 0);
    EXPECT_EQ(out->flush(), 0);
    EXPECT_EQ(out->sync(), 0);
    EXPECT_EQ(File::close(out), 0);
    EXPECT_EQ(ReadRaw("out.opt"), "connect ppc hw\n\n");

    const std::vector<Line> lines = ReadAll("out.opt");
    // Two written lines plus the empty entry that follows a final newline.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "connect ppc hw");
}

TEST(File, OpenFailures) {
    TempWorkDir dir(false);
    EXPECT_EQ(File::open("missing.txt", File::ACCESS_READ, false), nullptr);
    EXPECT_EQ(File::open("no/such/dir/out.opt", File::ACCESS_WRITE, true), nullptr);
    EXPECT_EQ(File::open("", File::ACCESS_WRITE, true), nullptr);
    // An access value of 0 asks for neither reading nor writing. The open must fail before it
    // creates the file, even though the last argument is true.
    EXPECT_EQ(File::open("x.txt", 0, true), nullptr);
    EXPECT_FALSE(std::filesystem::exists("x.txt"));
    // Closing a null stream is an error result and not a crash. The tests that close whatever an
    // open returned depend on this.
    EXPECT_EQ(File::close(nullptr), -1);
}

TEST(File, WriteFailureIsReported) {
    // On Linux each write to this device fails as if the disk were full.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    Stream* full = File::open("/dev/full", File::ACCESS_WRITE, true);
    ASSERT_NE(full, nullptr);
    const std::string block(1 << 16, 'x');
    int result = 0;
    // Buffering may let early writes succeed, so up to four blocks of 65536 bytes are written and
    // flush is tried last. The failure may surface in either call, but it has to surface.
    for (int i = 0; i < 4 && result == 0; ++i) result = full->writeline(block.c_str());
    if (result == 0) result = full->flush();
    EXPECT_EQ(result, -1);
    File::close(full);
}

TEST(File, CwdRenameRemove) {
    TempWorkDir dir(false);
    const StringBase cwd = File::getcwd();
    EXPECT_EQ(std::filesystem::path(cwd.GetString()), std::filesystem::current_path());
    // Code that joins this path with a name has to add the slash itself.
    EXPECT_NE(cwd.GetString()[cwd.GetLength() - 1], '/');

    WriteRaw("a.tmp", "data\n");
    EXPECT_EQ(File::rename("a.tmp", "b.opt"), 0);
    EXPECT_EQ(ReadRaw("b.opt"), "data\n");
    // The first rename took the name "a.tmp" away, so there is no source left to move.
    EXPECT_EQ(File::rename("a.tmp", "c.opt"), -1);
    EXPECT_EQ(File::remove("b.opt"), 0);
    EXPECT_EQ(File::remove("b.opt"), -1);
}

TEST(File, ReadingOpensOnlyRegularFilesAndNeverWaits) {
    TempWorkDir dir(false);
    WriteRaw("plain", "x\n");
    std::filesystem::create_directory("folder");
    ASSERT_EQ(::mkfifo("fifo", 0600), 0);
    std::filesystem::create_symlink("/dev/zero", "zero");
    std::filesystem::create_symlink("plain", "link");
    struct Case {
        const char* path;
        File::OpenError error;
    };
    // File::open follows links: "link" leads to a regular file and opens, "zero" leads to a device
    // and is refused. A path that goes through a regular file, such as "plain/below", counts as
    // not found.
    const Case cases[] = {
        {"plain", File::OPEN_OK},           {"link", File::OPEN_OK},
        {"missing", File::OPEN_NOT_FOUND},  {"plain/below", File::OPEN_NOT_FOUND},
        {"folder", File::OPEN_NOT_REGULAR}, {"fifo", File::OPEN_NOT_REGULAR},
        {"zero", File::OPEN_NOT_REGULAR},
    };
    for (const Case& c : cases) {
        // A FIFO without a writer would block a plain open: the child's watchdog ends that.
        const std::string outcome = RunInChild([&c] {
            // Starts as a failure so that OPEN_OK can only come from the call itself.
            File::OpenError error = File::OPEN_FAILED;
            Stream* stream = File::open(c.path, File::ACCESS_READ, false, &error);
            // The child hands back a string, so the error number and whether a stream came back
            // are packed into one text, which the parent rebuilds from the expected error.
            const std::string text = std::to_string(error) + (stream != nullptr ? " stream" : " none");
            File::close(stream);
            return text;
        });
        EXPECT_EQ(outcome, std::to_string(c.error) + (c.error == File::OPEN_OK ? " stream" : " none"))
            << c.path;
    }
}

TEST(File, ALineIsBoundedInBytesReadNulBytesIncluded) {
    TempWorkDir dir(false);
    const std::size_t limit = Stream::LINE_LIMIT;
    struct Case {
        const char* name;
        std::string bytes;
        int result;
    };
    // The limit applies to the bytes read before the newline, not to the text that is kept. A line
    // of exactly LINE_LIMIT bytes passes, one more fails. Limit NUL bytes and an "a" would leave a
    // text of one character but are still refused, and so is a full line with a CR that would have
    // been stripped.
    const Case cases[] = {
        {"longest line", std::string(limit, 'a') + "\nnext", static_cast<int>(limit)},
        {"one byte too many", std::string(limit + 1, 'a') + "\n", Stream::LINE_TOO_LONG},
        {"longest line at the end of the file", std::string(limit, 'a'), static_cast<int>(limit)},
        {"NUL bytes count", std::string(limit, '\0') + "a\n", Stream::LINE_TOO_LONG},
        {"a final CR counts", std::string(limit, 'a') + "\r\n", Stream::LINE_TOO_LONG},
    };
    for (const Case& c : cases) {
        WriteRaw("in.txt", c.bytes);
        Stream* stream = File::open("in.txt", File::ACCESS_READ, false);
        ASSERT_NE(stream, nullptr);
        StringBase line("kept");
        EXPECT_EQ(stream->readline(&line), c.result) << c.name;
        // Negative results are errors, and an error must leave the caller's string as it was.
        if (c.result < 0) {
            EXPECT_STREQ(line.GetString(), "kept") << c.name;
        }
        File::close(stream);
    }
}

TEST(File, ASparseFileOfNulBytesEndsAtTheBound) {
    TempWorkDir dir(false);
    WriteRaw("zeros", "");
    // Grows the empty file to 1 GiB without writing data, and the gap reads as NUL bytes. There is
    // no newline in it and NUL bytes add nothing to the text, so only the count of bytes read can
    // stop the call early.
    std::filesystem::resize_file("zeros", std::uintmax_t{1} << 30);
    Stream* stream = File::open("zeros", File::ACCESS_READ, false);
    ASSERT_NE(stream, nullptr);
    StringBase line;
    EXPECT_EQ(stream->readline(&line), Stream::LINE_TOO_LONG);
    File::close(stream);
}

TEST(File, AReadErrorIsReported) {
    // Reading the process's own memory at address 0 fails with EIO.
    if (!std::filesystem::exists("/proc/self/mem")) GTEST_SKIP() << "no /proc/self/mem";
    Stream* stream = File::open("/proc/self/mem", File::ACCESS_READ, false);
    ASSERT_NE(stream, nullptr);
    StringBase line("kept");
    EXPECT_EQ(stream->readline(&line), Stream::READ_ERROR);
    // A failed read must not look like the end of the file, or a caller would take a partly read
    // file for a complete one.
    EXPECT_FALSE(stream->geteof());
    EXPECT_STREQ(line.GetString(), "kept");
    File::close(stream);
}

TEST(File, CreateNeverOpensAnExistingName) {
    TempWorkDir dir(false);
    WriteRaw("target", "kept\n");
    WriteRaw("file", "kept\n");
    // The dangling link matters most: a create that followed it would find no target and make the
    // file "absent". The name itself is taken in all five cases, so each must give OPEN_EXISTS.
    std::filesystem::create_symlink("target", "symlink");
    std::filesystem::create_symlink("absent", "dangling");
    std::filesystem::create_hard_link("target", "hardlink");
    std::filesystem::create_directory("folder");
    for (const char* name : {"file", "symlink", "dangling", "hardlink", "folder"}) {
        // Starts as OPEN_OK so that the check fails if create does not write the reason.
        File::OpenError error = File::OPEN_OK;
        EXPECT_EQ(File::create(name, 0600, &error), nullptr) << name;
        EXPECT_EQ(error, File::OPEN_EXISTS) << name;
    }
    EXPECT_EQ(ReadRaw("target"), "kept\n");
    EXPECT_EQ(ReadRaw("file"), "kept\n");
    EXPECT_FALSE(std::filesystem::exists("absent"));

    File::OpenError error = File::OPEN_OK;
    EXPECT_EQ(File::create("no/such/dir/new", 0600, &error), nullptr);
    EXPECT_EQ(error, File::OPEN_NOT_FOUND);
}

TEST(File, CreatedFilesTakeTheirPermissions) {
    TempWorkDir dir(false);
    // Fixes the mask so that the result does not depend on the environment: 0666 without 022 gives
    // 0644. The old mask is restored before the first ASSERT, which could leave the test early.
    const mode_t previous = ::umask(022);
    Stream* masked = File::create("masked", 0666);
    Stream* exact = File::create("exact", 0600);
    ::umask(previous);
    ASSERT_NE(masked, nullptr);
    ASSERT_NE(exact, nullptr);
    // Sets the bits on the open stream as given, taking the file from 0600 to 0664.
    EXPECT_EQ(exact->setPermissions(0664), 0);
    EXPECT_EQ(masked->writeline("line"), 0);
    EXPECT_EQ(masked->sync(), 0);
    EXPECT_EQ(File::close(masked), 0);
    EXPECT_EQ(File::close(exact), 0);
    EXPECT_EQ(ReadRaw("masked"), "line\n");

    unsigned permissions = 0;
    ASSERT_EQ(File::lookup("masked", &permissions), File::FOUND_REGULAR);
    EXPECT_EQ(permissions, 0644u);
    ASSERT_EQ(File::lookup("exact", &permissions), File::FOUND_REGULAR);
    EXPECT_EQ(permissions, 0664u);
}

TEST(File, LookupAndWritable) {
    TempWorkDir dir(false);
    WriteRaw("file", "x");
    // Set explicitly because the mode of a new file depends on the process mask.
    ASSERT_EQ(::chmod("file", 0640), 0);
    std::filesystem::create_symlink("file", "link");
    std::filesystem::create_symlink("absent", "dangling");
    // A link to itself can never be resolved, and lookup reports it as nothing found, just like a
    // dangling link.
    std::filesystem::create_symlink("loop", "loop");
    std::filesystem::create_directory("folder");
    unsigned permissions = 0;
    // lookup follows the link, so the permissions are the 0640 of the target. The pointer may be
    // left out when only the kind is wanted.
    EXPECT_EQ(File::lookup("link", &permissions), File::FOUND_REGULAR);
    EXPECT_EQ(permissions, 0640u);
    EXPECT_EQ(File::lookup("folder"), File::FOUND_OTHER);
    EXPECT_EQ(File::lookup("dangling"), File::FOUND_NOTHING);
    EXPECT_EQ(File::lookup("loop"), File::FOUND_NOTHING);
    EXPECT_EQ(File::lookup("file/below"), File::FOUND_NOTHING);
    EXPECT_TRUE(File::writable("file"));
    // An absent file counts as not writable, even though the directory would allow creating it.
    EXPECT_FALSE(File::writable("absent"));
}

TEST(File, ListSyncAndRemoveInADirectory) {
    TempWorkDir dir(false);
    WriteRaw("a", "");
    std::filesystem::create_directory("b");
    std::vector<StringBase> names;
    ASSERT_EQ(File::listDirectory(".", &names), 0);
    // Directory order is not fixed, so the names are compared as a set. The entries "." and ".."
    // must not be listed.
    std::set<std::string> listed;
    for (const StringBase& name : names) listed.insert(name.GetString());
    EXPECT_EQ(listed, (std::set<std::string>{"a", "b"}));
    EXPECT_EQ(File::listDirectory("missing", &names), -1);

    EXPECT_EQ(File::syncDirectory("."), 0);
    EXPECT_EQ(File::syncDirectory("missing"), -1);
    // "a" exists but is a regular file, and only directories are accepted.
    EXPECT_EQ(File::syncDirectory("a"), -1);

    // The directory is empty, so a plain rmdir would have succeeded. remove must still refuse it.
    EXPECT_EQ(File::remove("b"), -1);
    EXPECT_TRUE(std::filesystem::is_directory("b"));
}

// Names inside an opened directory: a link at the name is never followed and
// nothing but a regular file is opened for reading.
TEST(Directory, ReadingOpensOnlyRegularFilesThatAreNoLinks) {
    TempWorkDir dir(false);
    WriteRaw("plain", "x\n");
    std::filesystem::create_directory("folder");
    ASSERT_EQ(::mkfifo("fifo", 0600), 0);
    std::filesystem::create_symlink("plain", "link");
    std::filesystem::create_symlink("/dev/zero", "zero");
    struct Case {
        const char* name;
        File::OpenError reason;
        Port::Entry::Kind kind;
    };
    // Here the link itself is judged and not its target: "link" is refused although it leads to a
    // regular file, and "zero" gives OPEN_LINK where File::open gives OPEN_NOT_REGULAR.
    const Case cases[] = {
        {"plain", File::OPEN_OK, Port::Entry::REGULAR},
        {"link", File::OPEN_LINK, Port::Entry::LINK},
        {"zero", File::OPEN_LINK, Port::Entry::LINK},
        {"missing", File::OPEN_NOT_FOUND, Port::Entry::NOTHING},
        {"folder", File::OPEN_NOT_REGULAR, Port::Entry::OTHER},
        {"fifo", File::OPEN_NOT_REGULAR, Port::Entry::OTHER},
    };
    int error = -1;
    Port::Directory* here = Port::Directory::open(".", &error);
    ASSERT_NE(here, nullptr);
    EXPECT_EQ(error, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string outcome = RunInChild([&] {
            File::OpenError reason = File::OPEN_FAILED;
            int systemError = 0;
            Stream* stream = here->openForReading(c.name, reason, systemError);
            const std::string text = std::to_string(reason) + (stream != nullptr ? " stream" : " none");
            File::close(stream);
            return text;
        });
        EXPECT_EQ(outcome, std::to_string(c.reason) + (c.reason == File::OPEN_OK ? " stream" : " none"));
        Port::Entry entry;
        // A missing name is not an error for lookup. It returns 0 and reports NOTHING through the
        // entry.
        EXPECT_EQ(here->lookup(c.name, entry), 0);
        EXPECT_EQ(entry.kind, c.kind);
    }
    Port::Directory::close(here);
    EXPECT_EQ(Port::Directory::open("plain", &error), nullptr);
    // On failure the output holds the system's errno value, and on success it is set to 0.
    EXPECT_EQ(error, ENOTDIR);
}

// A file that createLocked made stays while its stream lives, even after its
// writing side is closed; then removeIfUnlocked takes it. Links and other
// kinds of file are never taken.
TEST(Directory, OnlyAFileNobodyHoldsIsRemovedAsUnlocked) {
    TempWorkDir dir(false);
    Port::Directory* here = Port::Directory::open(".");
    ASSERT_NE(here, nullptr);
    File::OpenError reason = File::OPEN_FAILED;
    int error = -1;
    Stream* held = here->createLocked("held", 0600, reason, error);
    ASSERT_NE(held, nullptr);
    // The name is already taken, so the second call fails at once with OPEN_EXISTS instead of
    // waiting for the holder.
    EXPECT_EQ(here->createLocked("held", 0600, reason, error), nullptr);
    EXPECT_EQ(reason, File::OPEN_EXISTS);
    ASSERT_EQ(held->writeline("x"), 0);
    ASSERT_EQ(held->finishWriting(), 0);
    EXPECT_FALSE(here->removeIfUnlocked("held"));
    // The hold belongs to the file and not to its name, so the renamed file is still protected
    // until its stream is closed.
    EXPECT_EQ(here->rename("held", "renamed"), 0);
    EXPECT_FALSE(here->removeIfUnlocked("renamed"));
    EXPECT_EQ(File::close(held), 0);
    EXPECT_EQ(ReadRaw("renamed"), "x\n");

    std::filesystem::create_symlink("renamed", "link");
    std::filesystem::create_directory("folder");
    // The link's target is no longer held by now, so following the link would have removed it.
    EXPECT_FALSE(here->removeIfUnlocked("link"));
    EXPECT_FALSE(here->removeIfUnlocked("folder"));
    EXPECT_FALSE(here->removeIfUnlocked("missing"));
    EXPECT_TRUE(here->removeIfUnlocked("renamed"));
    EXPECT_FALSE(std::filesystem::exists("renamed"));
    // A file its owner may write but not read is taken too.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
    const std::string writeOnly = RunInChild(
        [] {
            WriteRaw("write-only", "x\n");
            // Leaves only owner write, mode 0200, so that an ordinary user cannot open the file
            // for reading and the removal has to manage without that.
            std::filesystem::permissions("write-only", std::filesystem::perms::owner_write);
            Port::Directory* own = Port::Directory::open(".");
            // The null check comes first, so a directory that fails to open is reported as "kept"
            // and fails the comparison.
            const bool removed = own != nullptr && own->removeIfUnlocked("write-only");
            Port::Directory::close(own);
            return std::string(removed ? "removed" : "kept");
        },
        true);
    EXPECT_EQ(writeOnly, "removed");
    EXPECT_TRUE(std::filesystem::is_symlink("link"));
    // Directory returns the errno value from remove and rename, where the File functions return
    // -1.
    EXPECT_EQ(here->remove("folder"), EISDIR);
    EXPECT_EQ(here->rename("missing", "other"), ENOENT);
    EXPECT_STREQ(Port::SystemErrorText(ENOENT).GetString(), "No such file or directory");
    Port::Directory::close(here);
}
