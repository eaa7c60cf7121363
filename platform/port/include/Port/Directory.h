#pragma once

#include <Port/Export.h>
#include <Port/File.h>
#include <Port/StringBase.h>

#include <cstddef>
#include <vector>

namespace Port {

// What a name in a directory is, the name itself looked at: a symbolic link
// is reported as one, never followed.
struct PORT_API Entry {
    enum Kind { NOTHING = 0, REGULAR, LINK, OTHER };
    Kind kind = NOTHING;
    // Of a regular file: its permission bits, owner and group.
    unsigned permissions = 0;
    long long owner = -1;
    long long group = -1;
};

// A directory opened once. Every step on a name inside it goes through it, so
// that swapping the directory's path for a link or another directory between
// two steps cannot send a later step elsewhere.
//
// The calls that return an int give 0 on success, else the system's error
// number (SystemErrorText names it).
class PORT_API Directory {
public:
    // Opens the directory `path` (a link at the path is followed, once). Null
    // on failure, with the system's error number in `error` when given.
    static Directory* open(const StringBase& path, int* error = nullptr);
    static void close(Directory* directory);

    // Looks `name` up; no such name gives 0 and NOTHING.
    int lookup(const StringBase& name, Entry& entry) const;
    // 0 when this process may write the existing `name`.
    int checkWritable(const StringBase& name) const;
    // Opens the regular file `name` for reading without following a link and
    // without waiting, neither at the open nor at a read. A link gives
    // OPEN_LINK and a directory, FIFO, device or socket OPEN_NOT_REGULAR; none
    // of them is read. Null on failure with `reason` and the system's `error`.
    Stream* openForReading(const StringBase& name, File::OpenError& reason, int& error) const;
    // Creates `name` as a new file for writing with `permissions` less the
    // umask, never through an existing name, and locks it for the life of the
    // stream, so that removeIfUnlocked leaves it alone. OPEN_EXISTS when the
    // name is taken or another process locked the new file first.
    Stream* createLocked(const StringBase& name, unsigned permissions, File::OpenError& reason,
                         int& error) const;
    // Renames `from` over `to`, both in this directory.
    int rename(const StringBase& from, const StringBase& to) const;
    // Removes a name that is not a directory.
    int remove(const StringBase& name) const;
    // At most `limit` of the names in the directory, "." and ".." left out.
    int list(std::vector<StringBase>& names, std::size_t limit) const;
    // Removes `name` when it is a regular file that no stream of
    // createLocked, in any process, holds. True when it was removed.
    bool removeIfUnlocked(const StringBase& name) const;
    // Asks the system to put the directory's entries on disk.
    int sync() const;

    Directory(const Directory&) = delete;
    Directory& operator=(const Directory&) = delete;

private:
    explicit Directory(int descriptor) : descriptor_(descriptor) {}
    ~Directory() = default;

    int descriptor_;
};

// The system's words for an error number, e.g. "No space left on device".
PORT_API StringBase SystemErrorText(int error);

}  // namespace Port
