#include <Port/File.h>
#include <TempWorkDir.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using Port::File;
using Port::Stream;
using Port::StringBase;

namespace {

void WriteRaw(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string ReadRaw(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Line {
    int result;
    std::string text;
    bool eof;
};

std::vector<Line> ReadAll(const char* path) {
    std::vector<Line> lines;
    Stream* stream = File::open(path, File::ACCESS_READ, false);
    if (stream == nullptr) return lines;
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
    WriteRaw("out.opt", "an older and much longer content\n");
    Stream* out = File::open("out.opt", File::ACCESS_WRITE, true);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->writeline("connect ppc hw"), 0);
    EXPECT_EQ(out->writeline(""), 0);
    EXPECT_EQ(out->flush(), 0);
    EXPECT_EQ(out->sync(), 0);
    EXPECT_EQ(File::close(out), 0);
    EXPECT_EQ(ReadRaw("out.opt"), "connect ppc hw\n\n");

    const std::vector<Line> lines = ReadAll("out.opt");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "connect ppc hw");
}

TEST(File, OpenFailures) {
    TempWorkDir dir(false);
    EXPECT_EQ(File::open("missing.txt", File::ACCESS_READ, false), nullptr);
    EXPECT_EQ(File::open("no/such/dir/out.opt", File::ACCESS_WRITE, true), nullptr);
    EXPECT_EQ(File::open("", File::ACCESS_WRITE, true), nullptr);
    EXPECT_EQ(File::open("x.txt", 0, true), nullptr);
    EXPECT_FALSE(std::filesystem::exists("x.txt"));
    EXPECT_EQ(File::close(nullptr), -1);
}

TEST(File, WriteFailureIsReported) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    Stream* full = File::open("/dev/full", File::ACCESS_WRITE, true);
    ASSERT_NE(full, nullptr);
    const std::string block(1 << 16, 'x');
    int result = 0;
    for (int i = 0; i < 4 && result == 0; ++i) result = full->writeline(block.c_str());
    if (result == 0) result = full->flush();
    EXPECT_EQ(result, -1);
    File::close(full);
}

TEST(File, CwdRenameRemove) {
    TempWorkDir dir(false);
    const StringBase cwd = File::getcwd();
    EXPECT_EQ(std::filesystem::path(cwd.GetString()), std::filesystem::current_path());
    EXPECT_NE(cwd.GetString()[cwd.GetLength() - 1], '/');

    WriteRaw("a.tmp", "data\n");
    EXPECT_EQ(File::rename("a.tmp", "b.opt"), 0);
    EXPECT_EQ(ReadRaw("b.opt"), "data\n");
    EXPECT_EQ(File::rename("a.tmp", "c.opt"), -1);
    EXPECT_EQ(File::remove("b.opt"), 0);
    EXPECT_EQ(File::remove("b.opt"), -1);
}
