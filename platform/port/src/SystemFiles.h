#pragma once

// The system calls under the file layer's shared parts: each system's folder
// (posix/, win32/) defines them on the descriptors that Stream and Directory
// keep. A descriptor that one returns belongs to the caller.

#include <Port/File.h>
#include <Port/StringBase.h>

#include <cerrno>
#include <cstddef>

namespace Port {
namespace os {

// The regular file `path` opened for reading, a link followed, without
// waiting; -1 on failure, with the reason.
int OpenForReading(const StringBase& path, File::OpenError& reason);
// `name` in the directory `directory` opened so, a link refused (OPEN_LINK);
// -1 on failure, with the reason and the system's error number.
int OpenForReadingAt(int directory, const StringBase& name, File::OpenError& reason, int& error);
// `path` opened for writing, created when missing, started empty when
// `truncate`, else written at its end; -1 on failure, with the reason.
int OpenForWriting(const StringBase& path, bool truncate, File::OpenError& reason);
// `path` created as a new file for writing, never through an existing name;
// -1 on failure, with the reason.
int CreateNew(const StringBase& path, unsigned permissions, File::OpenError& reason);
// The directory `path` opened, a link at it followed once; -1 on failure, with
// the system's error number.
int OpenDirectory(const StringBase& path, int& error);
// Closes `descriptor` unless it is negative. 0 on success, -1 on failure.
int CloseDescriptor(int descriptor);
// Writes all of `data`. 0 on success, else the system's error number.
int WriteAll(int descriptor, const char* data, std::size_t size);

// Error numbers for a name that is not there or cannot be.
inline bool Absent(int error) { return error == ENOENT || error == ENOTDIR || error == ENAMETOOLONG; }

// Why an open failed. A socket or a device without a driver cannot be opened
// at all.
inline File::OpenError ReasonOf(int error) {
    if (Absent(error)) return File::OPEN_NOT_FOUND;
    if (error == ENXIO) return File::OPEN_NOT_REGULAR;
    if (error == EEXIST) return File::OPEN_EXISTS;
    return File::OPEN_FAILED;
}

}  // namespace os
}  // namespace Port
