#pragma once

#include <Port/Export.h>
#include <Port/StringBase.h>

#include <cstdio>

namespace Port {

// An open file. Streams come from File::open and go back through File::close.
class PORT_API Stream {
public:
    // Reads the next line into `line` without its line end ("\n" or "\r\n");
    // NUL bytes are dropped. Returns the number of characters stored, 0 for an
    // empty line or at the end of the file, -1 on a read error.
    int readline(StringBase* line);
    // True once a read has reached the end of the file.
    bool geteof() const;
    // Writes `text` and a line end. 0 on success, -1 on failure.
    int writeline(const char* text);
    // 0 on success, -1 on failure.
    int flush();
    // Flushes and asks the system to put the data on disk. 0 on success, -1 on failure.
    int sync();

    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

private:
    friend class File;
    explicit Stream(std::FILE* file) : file_(file) {}
    ~Stream() = default;

    std::FILE* file_;
    bool eof_ = false;
    bool failed_ = false;
};

class PORT_API File {
public:
    enum Access { ACCESS_READ = 1, ACCESS_WRITE = 2 };

    // The current working directory, without a trailing '/' (except for "/").
    static StringBase getcwd();
    // Opens `path`. ACCESS_READ opens an existing file; ACCESS_WRITE creates the
    // file or, with `truncate` true, starts it empty. Null on failure.
    static Stream* open(const StringBase& path, int access, bool truncate);
    // Closes and releases the stream. 0 on success, -1 when the close failed.
    static int close(Stream* stream);
    // Renames `from` over `to`. 0 on success, -1 on failure.
    static int rename(const StringBase& from, const StringBase& to);
    // Removes a file. 0 on success, -1 on failure.
    static int remove(const StringBase& path);
};

}  // namespace Port
