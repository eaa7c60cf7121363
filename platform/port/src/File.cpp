#include <Port/File.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace Port {
namespace {

// fopen modes by access; a write without truncation keeps what the file holds.
const char* OpenMode(int access, bool truncate) {
    switch (access) {
        case File::ACCESS_READ:
            return "rb";
        case File::ACCESS_WRITE:
            return truncate ? "wb" : "ab";
        default:
            return nullptr;
    }
}

}  // namespace

int Stream::readline(StringBase* line) {
    if (line == nullptr || file_ == nullptr) return -1;
    std::string text;
    bool endOfLine = false;
    while (!endOfLine) {
        const int c = std::getc(file_);
        if (c == EOF) break;
        if (c == '\n') {
            endOfLine = true;
        } else if (c != '\0') {
            text.push_back(static_cast<char>(c));
        }
    }
    if (!endOfLine) {
        if (std::ferror(file_)) {
            failed_ = true;
            return -1;
        }
        eof_ = true;
    }
    if (!text.empty() && text.back() == '\r') text.pop_back();
    line->Empty();
    line->Append(text.data(), static_cast<unsigned>(text.size()));
    return text.size() > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(text.size());
}

bool Stream::geteof() const { return eof_; }

int Stream::writeline(const char* text) {
    if (file_ == nullptr) return -1;
    const char* content = text != nullptr ? text : "";
    const std::size_t length = std::strlen(content);
    if (std::fwrite(content, 1, length, file_) != length || std::fputc('\n', file_) == EOF) {
        failed_ = true;
        return -1;
    }
    return 0;
}

int Stream::flush() { return file_ != nullptr && std::fflush(file_) == 0 ? 0 : -1; }

int Stream::sync() {
    if (flush() != 0) return -1;
    return ::fsync(fileno(file_)) == 0 ? 0 : -1;
}

StringBase File::getcwd() {
    std::vector<char> buffer(256);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) return StringBase();
        buffer.resize(buffer.size() * 2);
    }
    std::string path(buffer.data());
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return StringBase(path.c_str());
}

Stream* File::open(const StringBase& path, int access, bool truncate) {
    const char* mode = OpenMode(access, truncate);
    if (mode == nullptr || path.IsEmpty()) return nullptr;
    std::FILE* file = std::fopen(path.GetString(), mode);
    if (file == nullptr) return nullptr;
    Stream* stream = new (std::nothrow) Stream(file);
    if (stream == nullptr) std::fclose(file);
    return stream;
}

int File::close(Stream* stream) {
    if (stream == nullptr) return -1;
    const int result = stream->file_ != nullptr ? std::fclose(stream->file_) : EOF;
    delete stream;
    return result == 0 ? 0 : -1;
}

int File::rename(const StringBase& from, const StringBase& to) {
    if (from.IsEmpty() || to.IsEmpty()) return -1;
    return std::rename(from.GetString(), to.GetString()) == 0 ? 0 : -1;
}

int File::remove(const StringBase& path) {
    if (path.IsEmpty()) return -1;
    return std::remove(path.GetString()) == 0 ? 0 : -1;
}

}  // namespace Port
