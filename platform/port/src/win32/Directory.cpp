// Directory on Win32. The directory is held open without sharing its removal,
// so that while it is open no one can rename it, remove it or put a link in its
// place; every name is then taken inside the very directory the handle holds
// (its final path), never by resolving the original path again.

#include <Port/Directory.h>

#include <cstring>
#include <cwchar>
#include <new>
#include <string>

#include "../SystemFiles.h"
#include "Handles.h"

namespace Port {
namespace {

using win32::HandleOf;
using win32::LastErrno;

// The path of `name` inside the held directory; empty when the name is no
// valid UTF-8 or the directory's path cannot be had.
std::wstring Inside(int descriptor, const StringBase& name) {
    const std::wstring wideName = Utf16(name.GetString());
    if (wideName.empty()) return {};
    const HANDLE handle = HandleOf(descriptor);
    const DWORD size =
        ::GetFinalPathNameByHandleW(handle, nullptr, 0, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (size == 0) return {};
    std::wstring path(size, L'\0');
    const DWORD length =
        ::GetFinalPathNameByHandleW(handle, path.data(), size, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0 || length >= size) return {};
    path.resize(length);
    if (path.back() != L'\\') path += L'\\';
    return path + wideName;
}

// A name no file can have: ENAMETOOLONG past the 255 UTF-16 units of a name
// (whatever the file system beneath says), ENOENT for one that is no UTF-8.
int NameError(const StringBase& name) {
    const std::wstring wide = Utf16(name.GetString());
    if (wide.empty()) return ENOENT;
    return wide.size() > 255 ? ENAMETOOLONG : 0;
}

// The name is looked at, not what a reparse point leads to.
DWORD AttributesOf(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    return ::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) ? data.dwFileAttributes
                                                                              : INVALID_FILE_ATTRIBUTES;
}

}  // namespace

int os::OpenDirectory(const StringBase& path, int& error) {
    const std::wstring wide = WidePath(path.GetString());
    if (wide.empty()) {
        error = ENOENT;
        return -1;
    }
    // A link at the path is followed, once: the handle holds its target.
    const HANDLE handle = ::CreateFileW(wide.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = LastErrno();
        return -1;
    }
    BY_HANDLE_FILE_INFORMATION information;
    if (!::GetFileInformationByHandle(handle, &information) ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        ::CloseHandle(handle);
        error = ENOTDIR;
        return -1;
    }
    const int descriptor = win32::DescriptorOf(handle);
    if (descriptor < 0) error = ENOMEM;
    return descriptor;
}

int os::OpenForReadingAt(int directory, const StringBase& name, File::OpenError& reason, int& error) {
    const HANDLE handle = win32::OpenRegularForReading(Inside(directory, name), false, reason, error);
    if (handle == INVALID_HANDLE_VALUE) return -1;
    const int descriptor = win32::DescriptorOf(handle);
    if (descriptor < 0) {
        reason = File::OPEN_FAILED;
        error = ENOMEM;
    }
    return descriptor;
}

int Directory::lookup(const StringBase& name, Entry& entry) const {
    entry = Entry();
    if (const int error = NameError(name)) return error == ENOENT ? 0 : error;
    const std::wstring path = Inside(descriptor_, name);
    if (path.empty()) return ENOENT;
    const DWORD attributes = AttributesOf(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const int error = LastErrno();
        return error == ENOENT ? 0 : error;
    }
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        entry.kind = Entry::LINK;
    } else if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) {
        entry.kind = Entry::OTHER;
    } else {
        entry.kind = Entry::REGULAR;
        entry.permissions = (attributes & FILE_ATTRIBUTE_READONLY) != 0 ? 0444 : 0666;
    }
    return 0;
}

int Directory::checkWritable(const StringBase& name) const {
    const std::wstring path = Inside(descriptor_, name);
    if (path.empty()) return ENOENT;
    const DWORD attributes = AttributesOf(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return LastErrno();
    return (attributes & FILE_ATTRIBUTE_READONLY) != 0 ? EACCES : 0;
}

// The lock is the handle itself: it shares nothing but the rename that gives
// the file its final name, so no other process can open it, and
// removeIfUnlocked, which needs the file to itself, leaves it alone.
Stream* Directory::createLocked(const StringBase& name, unsigned permissions, File::OpenError& reason,
                                int& error) const {
    const std::wstring path = Inside(descriptor_, name);
    if (path.empty()) {
        error = ENOENT;
        reason = File::OPEN_NOT_FOUND;
        return nullptr;
    }
    const DWORD attributes = (permissions & 0200) == 0 ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL;
    const HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_DELETE, nullptr,
                                        CREATE_NEW, attributes | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = LastErrno();
        reason = os::ReasonOf(error);
        return nullptr;
    }
    const int descriptor = win32::DescriptorOf(handle);
    Stream* stream = descriptor >= 0 ? new (std::nothrow) Stream(descriptor) : nullptr;
    if (stream == nullptr) {
        if (descriptor >= 0) ::_close(descriptor);
        ::DeleteFileW(path.c_str());
        reason = File::OPEN_FAILED;
        error = ENOMEM;
        return nullptr;
    }
    reason = File::OPEN_OK;
    error = 0;
    return stream;
}

int Directory::rename(const StringBase& from, const StringBase& to) const {
    if (const int error = NameError(to)) return error;
    const std::wstring source = Inside(descriptor_, from);
    const std::wstring target = Inside(descriptor_, to);
    if (source.empty() || target.empty()) return ENOENT;
    if (::MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return 0;
    const int error = LastErrno();
    // Windows refuses a directory in the way as an access it denies.
    const DWORD attributes = AttributesOf(target);
    const bool directory =
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    return directory ? EISDIR : error;
}

int Directory::remove(const StringBase& name) const {
    const std::wstring path = Inside(descriptor_, name);
    if (path.empty()) return ENOENT;
    const DWORD attributes = AttributesOf(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
        (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        return EISDIR;
    return ::DeleteFileW(path.c_str()) ? 0 : LastErrno();
}

int Directory::list(std::vector<StringBase>& names, std::size_t limit) const {
    names.clear();
    const std::wstring pattern = Inside(descriptor_, "*");
    if (pattern.empty()) return EIO;
    WIN32_FIND_DATAW entry;
    const HANDLE search =
        ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return ::GetLastError() == ERROR_FILE_NOT_FOUND ? 0 : LastErrno();
    do {
        if (std::wcscmp(entry.cFileName, L".") != 0 && std::wcscmp(entry.cFileName, L"..") != 0)
            names.emplace_back(Utf8(entry.cFileName).c_str());
    } while (names.size() < limit && ::FindNextFileW(search, &entry));
    ::FindClose(search);
    return 0;
}

// Opening the file to itself fails while any other handle, a live writer's
// above all, holds it; the name goes only with that handle.
bool Directory::removeIfUnlocked(const StringBase& name) const {
    const std::wstring path = Inside(descriptor_, name);
    if (path.empty()) return false;
    const HANDLE handle = ::CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES, 0, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    FILE_DISPOSITION_INFO disposition = {TRUE};
    const bool removed =
        win32::KindOf(handle) == win32::Kind::REGULAR &&
        ::SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition);
    ::CloseHandle(handle);
    return removed;
}

// A rename is written through (MOVEFILE_WRITE_THROUGH): nothing is left to put on disk.
int Directory::sync() const { return 0; }

StringBase SystemErrorText(int error) { return StringBase(std::strerror(error)); }

}  // namespace Port
