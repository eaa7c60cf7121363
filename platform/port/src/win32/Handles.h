#pragma once

// What the Win32 file layer shares: paths in UTF-16, handles behind the
// descriptors that Stream and Directory keep, and Win32 errors as the error
// numbers the rest of the library speaks.

#include <Port/File.h>
#include <Port/WidePath.h>
#include <fcntl.h>
#include <io.h>
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cerrno>
#include <string>

#include "../SystemFiles.h"

namespace Port {
namespace win32 {

// Readers let a save replace or remove the file they read.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// The name itself, never what a reparse point (a link or junction) leads to;
// a directory can be opened too, to be told apart.
constexpr DWORD kNoFollow = FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS;

inline int ErrnoOf(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_NETPATH:
        case ERROR_INVALID_DRIVE:
            return ENOENT;
        case ERROR_FILENAME_EXCED_RANGE:
            return ENAMETOOLONG;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT:
            return EACCES;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_DIRECTORY:
            return ENOTDIR;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return ENOMEM;
        default:
            return EIO;
    }
}

inline int LastErrno() { return ErrnoOf(::GetLastError()); }

inline HANDLE HandleOf(int descriptor) { return reinterpret_cast<HANDLE>(::_get_osfhandle(descriptor)); }

// The descriptor for `handle`, which it then owns; -1 (the handle closed) on failure.
inline int DescriptorOf(HANDLE handle) {
    const int descriptor = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY);
    if (descriptor < 0) ::CloseHandle(handle);
    return descriptor;
}

// A plain file on a disk: no directory, no reparse point, no device such as
// CON or NUL, no pipe.
enum class Kind { REGULAR, LINK, OTHER };
inline Kind KindOf(HANDLE handle) {
    if (::GetFileType(handle) != FILE_TYPE_DISK) return Kind::OTHER;
    BY_HANDLE_FILE_INFORMATION information;
    if (!::GetFileInformationByHandle(handle, &information)) return Kind::OTHER;
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return Kind::LINK;
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return Kind::OTHER;
    return Kind::REGULAR;
}

// Opens `path` for reading as a regular file: a reparse point is refused
// (OPEN_LINK) unless `followLink`, and so is anything but a disk file
// (OPEN_NOT_REGULAR). Opening never waits on Windows. The handle, or
// INVALID_HANDLE_VALUE with the reason and error number.
inline HANDLE OpenRegularForReading(const std::wstring& path, bool followLink, File::OpenError& reason,
                                    int& error) {
    if (path.empty()) {
        reason = File::OPEN_NOT_FOUND;
        error = ENOENT;
        return INVALID_HANDLE_VALUE;
    }
    const DWORD flags = followLink ? FILE_FLAG_BACKUP_SEMANTICS : kNoFollow;
    const HANDLE handle =
        ::CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = LastErrno();
        reason = os::ReasonOf(error);
        return handle;
    }
    const Kind kind = KindOf(handle);
    if (kind == Kind::REGULAR) {
        reason = File::OPEN_OK;
        error = 0;
        return handle;
    }
    ::CloseHandle(handle);
    reason = kind == Kind::LINK ? File::OPEN_LINK : File::OPEN_NOT_REGULAR;
    error = kind == Kind::LINK ? ELOOP : EINVAL;
    return INVALID_HANDLE_VALUE;
}

}  // namespace win32
}  // namespace Port
