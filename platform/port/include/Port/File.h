#pragma once

#include <Port/Export.h>
#include <Port/StringBase.h>

#include <cstddef>
#include <vector>

namespace Port {

// An open file. Streams come from File::open or File::create and go back
// through File::close.
class PORT_API Stream {
public:
    // readline's results besides a count of characters.
    static constexpr int READ_ERROR = -1;
    static constexpr int LINE_TOO_LONG = -2;
    // The most bytes one line may hold before its line end, NUL bytes and a
    // final '\r' included.
    static constexpr std::size_t LINE_LIMIT = std::size_t{1} << 20;

    // Reads the next line into `line` without its line end ("\n" or "\r\n");
    // NUL bytes are dropped. Returns the number of characters stored, 0 for an
    // empty line or at the end of the file, READ_ERROR on a read error, or
    // LINE_TOO_LONG for a line of more than LINE_LIMIT bytes, which is read no
    // further; `line` is then left as it was.
    int readline(StringBase* line);
    // True once a read has reached the end of the file.
    bool geteof() const;
    // Writes `text` and a line end. 0 on success, -1 on failure.
    int writeline(const char* text);
    // Writes are not buffered: 0 unless a write failed, then -1.
    int flush();
    // Asks the system to put the data on disk. 0 on success, -1 on failure.
    int sync();
    // Gives the file exactly these permission bits, whatever the umask.
    // 0 on success, -1 on failure.
    int setPermissions(unsigned permissions);
    // Gives the file this owner and group where the process may set them, else
    // the group alone where it may. 0 when both were set, -1 otherwise.
    int setOwner(long long owner, long long group);
    // Closes the file for writing. A stream from Directory::createLocked keeps
    // its lock until File::close. 0 on success, -1 on failure.
    int finishWriting();
    // The bytes readline has consumed so far, line ends and NUL bytes included.
    std::size_t consumed() const { return consumed_; }
    // The system's error number of the last call that failed, 0 before any.
    int lastError() const { return error_; }

    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

private:
    friend class File;
    friend class Directory;
    explicit Stream(int descriptor, int lockDescriptor = -1)
        : descriptor_(descriptor), lockDescriptor_(lockDescriptor) {}
    ~Stream() = default;

    // Reads more of the file into the buffer; false at the end or on an error.
    bool fill();

    int descriptor_;
    int lockDescriptor_;  // holds the lock; -1 for a stream without one
    std::vector<char> buffer_;
    std::size_t consumed_ = 0;
    int error_ = 0;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool eof_ = false;
    bool failed_ = false;
};

class PORT_API File {
public:
    enum Access { ACCESS_READ = 1, ACCESS_WRITE = 2 };

    // Why open or create returned no stream.
    enum OpenError {
        OPEN_OK = 0,
        OPEN_NOT_FOUND,    // no file by that name (none exists or none can)
        OPEN_EXISTS,       // create: something already has that name
        OPEN_NOT_REGULAR,  // read: a directory, FIFO, device or socket
        OPEN_FAILED,       // any other failure
        OPEN_LINK          // Directory::openForReading: a symbolic link at the name
    };

    // The current working directory, without a trailing '/' (except for "/").
    static StringBase getcwd();
    // Opens `path`. ACCESS_READ opens an existing regular file (a symbolic link
    // is followed) and never waits: a FIFO or device is refused, not opened
    // for good, and reads do not wait either (a read that would is an error). ACCESS_WRITE creates the file
    // or, with `truncate` true, starts it empty. Null on failure, with the reason in `error` when given.
    static Stream* open(const StringBase& path, int access, bool truncate, OpenError* error = nullptr);
    // Creates `path` as a new file for writing, with `permissions` less the
    // umask. Never opens an existing name: a file, a link or anything else
    // there gives OPEN_EXISTS. Null on failure, with the reason in `error`.
    static Stream* create(const StringBase& path, unsigned permissions, OpenError* error = nullptr);
    // Closes and releases the stream. 0 on success, -1 when the close failed.
    static int close(Stream* stream);
    // Renames `from` over `to`. 0 on success, -1 on failure.
    static int rename(const StringBase& from, const StringBase& to);
    // Removes a name that is not a directory. 0 on success, -1 on failure.
    static int remove(const StringBase& path);
    // What a name leads to, a symbolic link followed.
    enum Found {
        FOUND_NOTHING = 0,  // no such name, or a link that leads nowhere
        FOUND_REGULAR,      // a regular file
        FOUND_OTHER,        // a directory, FIFO, device or socket
        FOUND_UNKNOWN       // the name could not be looked up (an I/O error, no permission)
    };
    // Looks `path` up; for a regular file `permissions`, when given, is set to
    // its permission bits.
    static Found lookup(const StringBase& path, unsigned* permissions = nullptr);
    // True when this process may write the existing file `path`.
    static bool writable(const StringBase& path);
    // The names in a directory, "." and ".." left out. 0 on success, -1 on failure.
    static int listDirectory(const StringBase& path, std::vector<StringBase>* names);
    // Asks the system to put the directory's entries on disk. 0 on success, -1 on failure.
    static int syncDirectory(const StringBase& path);
};

}  // namespace Port
