/*
 * Loads a design, from a file or from a text in memory, into a MemoryHwDb in one pass of a SAX
 * parser. LoadDesignFile opens the path, has the descriptor described and feeds the parser through
 * FileBlocks, while LoadDesignText hands over plain character pointers; both ways meet in Load.
 * Load asks for faults of the input, then of the text, then of the design's rules, and gives out
 * the design when it finds none. Failures come back as an error text in the result. Finding the
 * line and column of malformed JSON takes a second pass from the start.
 */
#include <RykHwDb/DesignFile.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include "DesignFileSystem.h"
#include "DesignReader.h"

namespace RykHwDb {

namespace {

using detail::DesignFault;
using detail::Json;

// The file's bytes, read a block at a time as the parser asks for them. A read
// error or a file that grows past the limit ends them early, noted here.
class FileBlocks {
public:
    explicit FileBlocks(int fd) : fd_(fd), block_(kBlockBytes) {}

    // An input iterator over the bytes; the default one is the end. The
    // iterators that the parser copies share the blocks' place through it.
    class Iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = char;
        using difference_type = std::ptrdiff_t;
        using pointer = const char*;
        using reference = const char&;

        Iterator() = default;
        explicit Iterator(FileBlocks& blocks) : blocks_(&blocks) {}

        // The comparison with the end must come first: it is what loads a block, and at_ is null
        // before the first one.
        const char& operator*() const { return *blocks_->at_; }
        Iterator& operator++() {
            ++blocks_->at_;
            return *this;
        }
        // Equal means both at the end or both short of it, enough for a loop against the end
        // iterator but no test of two places.
        bool operator==(const Iterator& other) const { return AtEnd() == other.AtEnd(); }
        bool operator!=(const Iterator& other) const { return AtEnd() != other.AtEnd(); }

    private:
        // A comparison may read from the file and overwrite the block, which ends the life of
        // references got from operator*.
        bool AtEnd() const {
            return blocks_ == nullptr || (blocks_->at_ == blocks_->end_ && !blocks_->Refill());
        }
        FileBlocks* blocks_ = nullptr;
    };

    // Reads from the start again.
    bool Rewind() {
        // With both pointers null the next comparison takes the block as used up and reads anew.
        at_ = end_ = nullptr;
        total_ = 0;
        ended_ = false;
        return ::lseek(fd_, 0, SEEK_SET) == 0;
    }

    int error = 0;          // errno of a failed read
    bool tooLarge = false;  // more than kDesignFileByteLimit bytes

private:
    static constexpr std::size_t kBlockBytes = 64 * 1024;

    // The next block; false at the end of the bytes.
    bool Refill() {
        // Once ended, later comparisons return here without another read, so a failed read is not
        // tried again.
        if (ended_) return false;
        ssize_t got = 0;
        do {
            got = ::read(fd_, block_.data(), block_.size());
        } while (got < 0 && errno == EINTR);
        if (got < 0) error = errno;
        // A file of just the limit passes. The block that goes beyond it is dropped whole, and the
        // parser sees the bytes end there.
        if (got > 0 && total_ + static_cast<std::size_t>(got) > kDesignFileByteLimit) tooLarge = true;
        if (got <= 0 || tooLarge) {
            ended_ = true;
            return false;
        }
        total_ += static_cast<std::size_t>(got);
        at_ = block_.data();
        end_ = at_ + got;
        return true;
    }

    int fd_;
    std::vector<char> block_;
    const char* at_ = nullptr;
    const char* end_ = nullptr;
    std::size_t total_ = 0;
    bool ended_ = false;
};

// Owns the descriptor and closes it on every way out of the scope. Copies are ruled out because
// two owners would close the same number twice.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

// Line and column (both from 1) of the character at which the parser stopped,
// counted over the bytes of the text from its start.
template <typename Iterator>
std::pair<std::size_t, std::size_t> LineAndColumn(Iterator text, Iterator end, std::size_t charsRead) {
    const std::size_t at = charsRead == 0 ? 0 : charsRead - 1;
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i < at && text != end; ++i, ++text) {
        if (*text == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return {line, column};
}

// The parser's message without its exception tag and its own position.
std::string PlainDetail(const std::string& what) {
    std::string detail = what;
    if (!detail.empty() && detail[0] == '[') {
        const std::size_t close = detail.find("] ");
        if (close != std::string::npos) detail.erase(0, close + 2);
    }
    if (detail.rfind("parse error at line", 0) == 0) {
        const std::size_t colon = detail.find(": ");
        if (colon != std::string::npos) detail.erase(0, colon + 2);
    }
    return detail;
}

DesignLoadResult Refuse(std::string error) {
    DesignLoadResult result;
    result.error = std::move(error);
    return result;
}

DesignLoadResult Refuse(const std::string& sourceName, const DesignFault& fault) {
    return Refuse(sourceName + ": " + (fault.path.empty() ? "" : fault.path + ": ") + fault.problem);
}

std::string TooLarge(const std::string& path) {
    return path + ": the design file is larger than " + std::to_string(kDesignFileByteLimit >> 20) + " MiB";
}

// Reads the text once, building the design as it goes. `place` gives the line
// and column of a character for a malformed text; `inputFault`, checked
// first, a fault of the input itself.
template <typename Iterator, typename Place, typename InputFault>
DesignLoadResult Load(Iterator begin, Iterator end, const std::string& sourceName, Place place,
                      InputFault inputFault) {
    boost::shared_ptr<MemoryHwDb> design(new MemoryHwDb());
    detail::DesignReader reader(*design);
    const bool parsed = Json::sax_parse(begin, end, &reader);
    // Asked before the parser's verdict, since a failed read or a file cut at the limit looks to
    // the parser like a text that ends early and would be called malformed.
    std::string fault = inputFault();
    if (!fault.empty()) return Refuse(std::move(fault));
    if (!parsed) {
        // Here the reader itself stopped the parse, so there is no parser position to report, and
        // its own fault names the place.
        if (reader.textFault.IsSet()) return Refuse(sourceName, reader.textFault);
        const auto [line, column] = place(reader.errorByte);
        return Refuse(sourceName + ":" + std::to_string(line) + ":" + std::to_string(column) +
                      ": malformed JSON: " + PlainDetail(reader.errorDetail));
    }
    const DesignFault rulesFault = reader.RulesFault();
    if (rulesFault.IsSet()) return Refuse(sourceName, rulesFault);
    DesignLoadResult result;
    result.design = design;
    return result;
}

// What is thrown while a design is built (memory running out) is a refusal too.
template <typename Loading>
DesignLoadResult NeverThrowing(const std::string& sourceName, Loading loading) {
    try {
        return loading();
    } catch (const std::bad_alloc&) {
        return Refuse(sourceName + ": not enough memory to load the design");
    } catch (const std::exception& fault) {
        return Refuse(sourceName + ": cannot load the design: " + fault.what());
    }
}

// The descriptor stays the caller's to close.
DesignLoadResult LoadOpenFile(const std::string& path, int fd) {
    const std::string cannotOpen = path + ": cannot open the design file: ";
    const char* kind = nullptr;
    std::uint64_t size = 0;
    if (!detail::DescribeDesignFile(fd, kind, size)) return Refuse(cannotOpen + std::strerror(errno));
    if (kind != nullptr) return Refuse(cannotOpen + "it is " + kind);
    // Refuses by the size at opening, before any read; FileBlocks counts again, as the file may
    // grow meanwhile.
    if (size > kDesignFileByteLimit) return Refuse(TooLarge(path));

    FileBlocks blocks(fd);
    const auto place = [&](std::size_t charsRead) {
        if (!blocks.Rewind()) return std::pair<std::size_t, std::size_t>{1, 1};
        return LineAndColumn(FileBlocks::Iterator(blocks), FileBlocks::Iterator(), charsRead);
    };
    const auto inputFault = [&]() -> std::string {
        if (blocks.error != 0) return path + ": cannot read the design file: " + std::strerror(blocks.error);
        if (blocks.tooLarge) return TooLarge(path);
        return {};
    };
    return Load(FileBlocks::Iterator(blocks), FileBlocks::Iterator(), path, place, inputFault);
}

}  // namespace

// The prefix picks the base as in C: "0x1F" is 31, "017" is 15 and "0" is decimal. A bare "0x" is
// tried as octal and fails at the x. A refusal leaves value unchanged.
bool ReadDesignNumber(const std::string& text, unsigned& value) {
    std::size_t start = 0;
    unsigned base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        start = 2;
    } else if (text.size() > 1 && text[0] == '0') {
        base = 8;
        start = 1;
    }
    if (start >= text.size()) return false;
    std::uint64_t number = 0;
    for (std::size_t i = start; i < text.size(); ++i) {
        const char c = text[i];
        unsigned digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<unsigned>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned>(c - 'A' + 10);
        } else {
            return false;
        }
        // Letters count as 10 to 15 in any base, so this is what turns down "1A" in decimal, and
        // "08" in octal.
        if (digit >= base) return false;
        number = number * base + digit;
        // Checked after each digit, so the 64-bit product cannot overflow: it is at most
        // 0xFFFFFFFF times 16 plus 15.
        if (number > 0xFFFFFFFFull) return false;
    }
    value = static_cast<unsigned>(number);
    return true;
}

DesignLoadResult LoadDesignText(const std::string& text, const std::string& sourceName) {
    return NeverThrowing(sourceName, [&] {
        const char* const begin = text.data();
        const char* const end = begin + text.size();
        const auto place = [&](std::size_t charsRead) { return LineAndColumn(begin, end, charsRead); };
        return Load(begin, end, sourceName, place, [] { return std::string(); });
    });
}

DesignLoadResult LoadDesignFile(const std::string& path) {
    return NeverThrowing(path, [&] {
        const FileDescriptor file(detail::OpenDesignFile(path));
        if (file.Get() < 0) return Refuse(path + ": cannot open the design file: " + std::strerror(errno));
        return LoadOpenFile(path, file.Get());
    });
}

}  // namespace RykHwDb
