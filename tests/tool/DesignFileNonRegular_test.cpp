// Design files that are no regular file, and read errors: FIFOs, devices,
// sparse files and /proc, as POSIX systems have them.

#include <RykHwDb/DesignFile.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

// A folder of its own for the files a test makes, removed with it.
class ScratchFolder {
public:
    ScratchFolder() {
        char pattern[] = "/tmp/rykdbg-design-XXXXXX";
        path_ = ::mkdtemp(pattern) != nullptr ? pattern : "";
    }
    ~ScratchFolder() {
        if (!path_.empty()) std::system(("rm -rf '" + path_ + "'").c_str());
    }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

TEST(DesignFile, RefusesWhatIsNoRegularFileAtOnceAndReadErrorsWithTheReason) {
    const ScratchFolder folder;
    const std::string fifo = folder / "design.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A sparse file one byte past the size bound: refused before a byte is read.
    const std::string huge = folder / "huge.json";
    const int fd = ::open(huge.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(RykHwDb::kDesignFileByteLimit) + 1), 0);
    ::close(fd);

    struct Case {
        std::string path;
        std::string error;
    };
    const Case cases[] = {
        {fifo, fifo + ": cannot open the design file: it is a FIFO"},  // no writer: a blocking open waits
        {"/dev/null", "/dev/null: cannot open the design file: it is a device"},
        {RYKDBG_SOURCE_DIR, RYKDBG_SOURCE_DIR ": cannot open the design file: it is a directory"},
        {"/proc/self/mem", "/proc/self/mem: cannot read the design file: Input/output error"},
        {huge, huge + ": the design file is larger than 256 MiB"},
    };
    ::alarm(60);  // a load that waits fails the test instead of hanging it
    for (const Case& c : cases) {
        const RykHwDb::DesignLoadResult result = RykHwDb::LoadDesignFile(c.path);
        EXPECT_FALSE(result.design) << c.path;
        EXPECT_EQ(result.error, c.error);
    }
    ::alarm(0);
}

}  // namespace
