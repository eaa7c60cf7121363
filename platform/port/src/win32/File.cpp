// Stream and File on Win32 handles, kept behind C runtime descriptors: paths in
// UTF-8 here, UTF-16 at every call.

#include <Port/File.h>

#include <algorithm>
#include <cwchar>
#include <string>

#include "../SystemFiles.h"
#include "Handles.h"

namespace Port {
namespace {

// Opens, reads, writes and inspects files through Win32 calls, while callers hold C runtime
// descriptors or streams. A path given by a caller first goes through WidePath, whose empty result
// counts as a failure or as nothing found. The os functions wrap each opened handle in a
// descriptor that owns it; reading, syncing and setting permissions fetch the handle back from
// that descriptor. A stream keeps its last error number in error_ and a failed read in failed_,
// which later makes sync and finishWriting fail.
constexpr std::size_t kReadChunk = std::size_t{64} << 10;

using win32::HandleOf;
using win32::LastErrno;

// INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing path would pass
// for a directory. The attributes are those of the name itself: a link to a directory counts
// through its own directory bit.
bool IsDirectory(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

int os::OpenForReading(const StringBase& path, File::OpenError& reason) {
    int error = 0;
    const HANDLE handle = win32::OpenRegularForReading(WidePath(path.GetString()), true, reason, error);
    if (handle == INVALID_HANDLE_VALUE) return -1;
    const int descriptor = win32::DescriptorOf(handle);
    // The handle opened well and left OPEN_OK in `reason`, so a failed wrap has to overwrite it.
    // DescriptorOf has closed the handle by then.
    if (descriptor < 0) reason = File::OPEN_FAILED;
    return descriptor;
}

int os::OpenForWriting(const StringBase& path, bool truncate, File::OpenError& reason) {
    const std::wstring wide = WidePath(path.GetString());
    if (wide.empty()) {
        reason = File::OPEN_NOT_FOUND;
        return -1;
    }
    // Others may read while this handle is open, but a second open for writing fails.
    const HANDLE handle =
        ::CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                      truncate ? CREATE_ALWAYS : OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        reason = os::ReasonOf(LastErrno());
        return -1;
    }
    // OPEN_ALWAYS leaves the file pointer at 0, so without this move the first write would
    // overwrite the old content instead of adding to it.
    if (!truncate) ::SetFilePointer(handle, 0, nullptr, FILE_END);
    const int descriptor = win32::DescriptorOf(handle);
    if (descriptor < 0) reason = File::OPEN_FAILED;
    return descriptor;
}

int os::CreateNew(const StringBase& path, unsigned permissions, File::OpenError& reason) {
    const std::wstring wide = WidePath(path.GetString());
    if (wide.empty()) {
        reason = File::OPEN_NOT_FOUND;
        return -1;
    }
    // Of the permissions only the owner's write bit (0200) counts: 0444 creates a read-only file,
    // 0644 a normal one. The attribute does not hinder writing through the handle that creates the
    // file.
    const DWORD attributes = (permissions & 0200) == 0 ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL;
    // CREATE_NEW fails if the name exists, and the reparse flag makes a link at that name count as
    // existing instead of being followed. Sharing nothing keeps others from opening the file for
    // reading or writing meanwhile.
    const HANDLE handle = ::CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        attributes | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        reason = os::ReasonOf(LastErrno());
        return -1;
    }
    const int descriptor = win32::DescriptorOf(handle);
    reason = descriptor < 0 ? File::OPEN_FAILED : File::OPEN_OK;
    if (descriptor < 0) ::DeleteFileW(wide.c_str());
    return descriptor;
}

// A negative descriptor counts as already closed. Closing a descriptor also closes the handle it
// owns.
int os::CloseDescriptor(int descriptor) { return descriptor < 0 ? 0 : ::_close(descriptor); }

int os::WriteAll(int descriptor, const char* data, std::size_t size) {
    if (descriptor < 0) return EBADF;
    const HANDLE handle = HandleOf(descriptor);
    while (size > 0) {
        // WriteFile takes a 32-bit length, so larger data goes out in pieces of at most 1 GiB: 3
        // GiB takes at least three calls.
        const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(size, std::size_t{1} << 30));
        DWORD written = 0;
        // A write that moves nothing ends the loop, which would otherwise never finish. LastErrno
        // has no zero result, so this cannot look like success.
        if (!::WriteFile(handle, data, piece, &written, nullptr) || written == 0) return LastErrno();
        data += written;
        size -= written;
    }
    return 0;
}

// Refills the buffer from its start, so bytes still unread between begin_ and end_ are lost; use
// them up first. False means either the end (eof_) or an error (failed_ and error_).
bool Stream::fill() {
    if (buffer_.empty()) buffer_.resize(kReadChunk);
    DWORD count = 0;
    if (!::ReadFile(HandleOf(descriptor_), buffer_.data(), static_cast<DWORD>(buffer_.size()), &count,
                    nullptr)) {
        failed_ = true;
        error_ = LastErrno();
        return false;
    }
    if (count == 0) {
        eof_ = true;
        return false;
    }
    begin_ = 0;
    end_ = count;
    return true;
}

int Stream::sync() {
    // After a failed read the earlier error_ is kept.
    if (failed_) return -1;
    if (::FlushFileBuffers(HandleOf(descriptor_))) return 0;
    error_ = LastErrno();
    return -1;
}

// Windows keeps one permission of its own: a file without the owner's write
// bit is read-only.
int Stream::setPermissions(unsigned permissions) {
    const HANDLE handle = HandleOf(descriptor_);
    FILE_BASIC_INFO information;
    if (!::GetFileInformationByHandleEx(handle, FileBasicInfo, &information, sizeof information)) {
        error_ = LastErrno();
        return -1;
    }
    const DWORD readOnly = (permissions & 0200) == 0 ? FILE_ATTRIBUTE_READONLY : 0;
    // Nothing is written when the read-only bit already has the wanted value.
    if ((information.FileAttributes & FILE_ATTRIBUTE_READONLY) == readOnly) return 0;
    information.FileAttributes = (information.FileAttributes & ~DWORD{FILE_ATTRIBUTE_READONLY}) | readOnly;
    // A zero here tells Windows to leave the attributes alone. A file whose only attribute was
    // read-only would therefore stay read-only, so NORMAL stands in for none.
    if (information.FileAttributes == 0) information.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    if (::SetFileInformationByHandle(handle, FileBasicInfo, &information, sizeof information)) return 0;
    error_ = LastErrno();
    return -1;
}

// A new file belongs to whoever creates it; Windows has no owner and group
// that the process could hand on.
int Stream::setOwner(long long, long long) {
    // failed_ is left as it was, so a refused owner does not make finishWriting fail.
    error_ = ENOSYS;
    return -1;
}

// The one handle is also the lock (it shares nothing but the rename), so it
// stays open until File::close; writes are not buffered.
int Stream::finishWriting() { return failed_ ? -1 : 0; }

StringBase File::getcwd() {
    const DWORD size = ::GetCurrentDirectoryW(0, nullptr);
    if (size == 0) return StringBase();
    std::wstring wide(size, L'\0');
    const DWORD length = ::GetCurrentDirectoryW(size, wide.data());
    // The first call counts the terminator, the second does not, so a length that reaches `size`
    // means the directory changed to a longer one in between.
    if (length == 0 || length >= size) return StringBase();
    wide.resize(length);
    std::string path = Utf8(wide.c_str());
    if (path.compare(0, 4, "\\\\?\\") == 0) path.erase(0, 4);
    std::replace(path.begin(), path.end(), '\\', '/');
    // A drive's root keeps its separator ("C:/").
    while (path.size() > 1 && path.back() == '/' && !(path.size() == 3 && path[1] == ':')) path.pop_back();
    return StringBase(path.c_str());
}

// Replaces `to` at once and returns only when the move is on disk.
int File::rename(const StringBase& from, const StringBase& to) {
    const std::wstring source = WidePath(from.GetString());
    const std::wstring target = WidePath(to.GetString());
    if (source.empty() || target.empty()) return -1;
    // Without MOVEFILE_COPY_ALLOWED, a move to another volume fails instead of turning into a
    // copy.
    return ::MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
               ? 0
               : -1;
}

int File::remove(const StringBase& path) {
    const std::wstring wide = WidePath(path.GetString());
    if (wide.empty() || IsDirectory(wide)) return -1;
    return ::DeleteFileW(wide.c_str()) ? 0 : -1;
}

// A link is followed, as the name says; one that leads nowhere is nothing.
File::Found File::lookup(const StringBase& path, unsigned* permissions) {
    const std::wstring wide = WidePath(path.GetString());
    if (wide.empty()) return FOUND_NOTHING;
    // No access rights are asked for, as attributes need none. Backup semantics let a directory
    // open too, so that it is reported as FOUND_OTHER and not as an error.
    const HANDLE handle = ::CreateFileW(wide.c_str(), 0, win32::kShareAll, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return LastErrno() == ENOENT ? FOUND_NOTHING : FOUND_UNKNOWN;
    BY_HANDLE_FILE_INFORMATION information;
    const bool regular =
        win32::KindOf(handle) == win32::Kind::REGULAR && ::GetFileInformationByHandle(handle, &information);
    ::CloseHandle(handle);
    if (!regular) return FOUND_OTHER;
    // Written for a regular file alone; in the other cases the caller's value stays.
    if (permissions != nullptr)
        *permissions = (information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0 ? 0444 : 0666;
    return FOUND_REGULAR;
}

bool File::writable(const StringBase& path) {
    const std::wstring wide = WidePath(path.GetString());
    if (wide.empty()) return false;
    // Judged by the read-only attribute alone; a missing path gives false.
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) == 0;
}

int File::listDirectory(const StringBase& path, std::vector<StringBase>* names) {
    if (names == nullptr) return -1;
    std::wstring pattern = WidePath(path.GetString());
    if (pattern.empty() || !IsDirectory(pattern)) return -1;
    if (pattern.back() != L'\\') pattern += L'\\';
    pattern += L'*';
    // Cleared only after the checks above, so a path that is no directory leaves the caller's list
    // as it was.
    names->clear();
    WIN32_FIND_DATAW entry;
    const HANDLE search =
        ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
    // The root of an empty drive has not even "." to find, so "file not found" here means an empty
    // directory.
    if (search == INVALID_HANDLE_VALUE) return ::GetLastError() == ERROR_FILE_NOT_FOUND ? 0 : -1;
    do {
        if (std::wcscmp(entry.cFileName, L".") != 0 && std::wcscmp(entry.cFileName, L"..") != 0)
            names->emplace_back(Utf8(entry.cFileName).c_str());
    } while (::FindNextFileW(search, &entry));
    ::FindClose(search);
    return 0;
}

// A rename is written through (MOVEFILE_WRITE_THROUGH), so the directory holds
// nothing left to put on disk; it only has to be there.
int File::syncDirectory(const StringBase& path) {
    const std::wstring wide = WidePath(path.GetString());
    return !wide.empty() && IsDirectory(wide) ? 0 : -1;
}

}  // namespace Port
