// The parts of Stream that do not depend on the system: lines cut from the
// buffer that the system's fill() loads, and lines written whole.

#include <Port/File.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "SystemFiles.h"

namespace Port {

// Takes the bytes between begin_ and end_, asking fill() for more when none are left, so one line
// may span several loads. NULs and a CR before the break are dropped, and the caller's text is
// replaced only on success. A result of 0 is an empty line or the end, which geteof tells apart. A
// failed read or write sets failed_, and flush reports it from then on.
int Stream::readline(StringBase* line) {
    if (line == nullptr) return READ_ERROR;
    std::string text;
    std::size_t consumed = 0;
    for (;;) {
        if (begin_ == end_ && !fill()) {
            if (failed_) return READ_ERROR;
            break;
        }
        const char* start = buffer_.data() + begin_;
        const char* newline = static_cast<const char*>(std::memchr(start, '\n', end_ - begin_));
        const std::size_t length =
            newline != nullptr ? static_cast<std::size_t>(newline - start) : end_ - begin_;
        consumed += length;
        consumed_ += length;
        if (consumed > LINE_LIMIT) return LINE_TOO_LONG;
        const std::size_t kept = text.size();
        text.append(start, length);
        text.erase(std::remove(text.begin() + static_cast<std::ptrdiff_t>(kept), text.end(), '\0'),
                   text.end());
        begin_ += length;
        if (newline != nullptr) {
            ++begin_;
            // The break counts as well: "ab\n" adds 2 above and 1 here.
            ++consumed_;
            break;
        }
    }
    if (!text.empty() && text.back() == '\r') text.pop_back();
    line->Empty();
    line->Append(text.data(), static_cast<unsigned>(text.size()));
    return static_cast<int>(text.size());
}

bool Stream::geteof() const { return eof_; }

int Stream::writeline(const char* text) {
    std::string content = text != nullptr ? text : "";
    content.push_back('\n');
    if (const int error = os::WriteAll(descriptor_, content.data(), content.size())) {
        failed_ = true;
        // WriteAll returns 0 for success, so error_ receives a nonzero code here.
        error_ = error;
        return -1;
    }
    return 0;
}

int Stream::flush() { return failed_ ? -1 : 0; }

}  // namespace Port
