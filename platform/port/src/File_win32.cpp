// The file layer on Win32: paths in UTF-8 here, UTF-16 at every call; names are
// never followed through a reparse point (a symbolic link or junction).

#include <Port/File.h>
#include <Port/WidePath.h>
#define WIN32_LEAN_AND_MEAN
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <new>
#include <string>

namespace Port {
namespace {

// Carries out file work through Win32 handles, both on open streams and on names. File::open and
// File::create wrap a handle in a C runtime descriptor and give it to a Stream; the Stream methods
// fetch the handle back for each system call, and File::close ends both. Reading goes through one
// buffer whose unread bytes lie between begin_ and end_, while writing goes straight to the
// handle. A failed read or write sets failed_, which flush and sync report afterwards. Operations
// on names convert the path first and give up when the conversion comes back empty.
constexpr std::size_t kReadChunk = std::size_t{64} << 10;
// Readers let a save replace or remove the file they read.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// Backup semantics let CreateFileW open a directory as well, so File::open can inspect it with
// IsRegular and answer OPEN_NOT_REGULAR; without the flag the call itself fails and the reason
// would be OPEN_FAILED.
constexpr DWORD kNoFollow = FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS;

// Malformed or overlong names and missing drives or shares count as absent, just like a missing
// file. Other errors, such as denied access or a sharing violation, are left out because the file
// may well exist: lookup answers FOUND_UNKNOWN for them.
bool Absent(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME ||
           error == ERROR_FILENAME_EXCED_RANGE || error == ERROR_BAD_NETPATH || error == ERROR_INVALID_DRIVE;
}

// Expects the code that GetLastError gave directly after the failing call, before another call
// could overwrite it.
File::OpenError ReasonOf(DWORD error) {
    if (Absent(error)) return File::OPEN_NOT_FOUND;
    if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) return File::OPEN_EXISTS;
    return File::OPEN_FAILED;
}

// A name that is a plain file on a disk: no directory, no reparse point, no
// device such as CON or NUL, no pipe.
bool IsRegular(HANDLE handle) {
    if (::GetFileType(handle) != FILE_TYPE_DISK) return false;
    BY_HANDLE_FILE_INFORMATION information;
    if (!::GetFileInformationByHandle(handle, &information)) return false;
    return (information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

// The stream's descriptor for `handle`, which it then owns.
int DescriptorOf(HANDLE handle) {
    const int descriptor = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY);
    // The runtime takes over the handle only on success. Closing it here leaves callers nothing to
    // release when the result is negative.
    if (descriptor < 0) ::CloseHandle(handle);
    return descriptor;
}

// The handle is only borrowed: it belongs to the descriptor and ends with _close, so it must not
// go to CloseHandle.
HANDLE HandleOf(int descriptor) { return reinterpret_cast<HANDLE>(::_get_osfhandle(descriptor)); }

bool WriteAll(HANDLE handle, const char* data, std::size_t size) {
    while (size > 0) {
        // WriteFile takes a 32-bit count, so larger texts go out in pieces of at most 1 GiB; 2.5
        // GiB takes at least three rounds.
        const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
        DWORD written = 0;
        // A call that succeeds without writing a byte would make the loop spin forever, so it
        // counts as a failure.
        if (!::WriteFile(handle, data, piece, &written, nullptr) || written == 0) return false;
        data += written;
        size -= written;
    }
    return true;
}

}  // namespace

// Overwrites the buffer from its start, so it may run only when begin_ has reached end_. False
// means either the end or an error; eof_ and failed_ tell which.
bool Stream::fill() {
    // The buffer is allocated at the first read, so a stream that only writes never holds one.
    if (buffer_.empty()) buffer_.resize(kReadChunk);
    DWORD count = 0;
    if (!::ReadFile(HandleOf(descriptor_), buffer_.data(), static_cast<DWORD>(buffer_.size()), &count,
                    nullptr)) {
        failed_ = true;
        return false;
    }
    // For a file, a successful read of zero bytes marks the end.
    if (count == 0) {
        eof_ = true;
        return false;
    }
    begin_ = 0;
    end_ = count;
    return true;
}

// Returns the length of the line without its break. A result of 0 is an empty line or the end of
// the file, and geteof tells them apart; a last line without a break is returned with eof_ already
// set. On READ_ERROR and LINE_TOO_LONG the caller's `line` keeps its old text.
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
        // The limit counts bytes as they were read, before NULs are dropped, so it also bounds a
        // line that consists mostly of NULs.
        consumed += length;
        if (consumed > LINE_LIMIT) return LINE_TOO_LONG;
        const std::size_t kept = text.size();
        text.append(start, length);
        // Only the newly added part is searched, since earlier chunks are already free of NULs.
        // They have to go because StringBase::Append stops at the first NUL and would cut the line
        // there.
        text.erase(std::remove(text.begin() + static_cast<std::ptrdiff_t>(kept), text.end(), '\0'),
                   text.end());
        // Without a newline this brings begin_ to end_, and the next round refills the buffer;
        // with one, begin_ stops on the newline and is moved past it below.
        begin_ += length;
        if (newline != nullptr) {
            ++begin_;
            break;
        }
    }
    // Done after the loop because a CR LF pair may be split, with the CR ending one chunk and the
    // LF starting the next.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    line->Empty();
    line->Append(text.data(), static_cast<unsigned>(text.size()));
    return static_cast<int>(text.size());
}

bool Stream::geteof() const { return eof_; }

int Stream::writeline(const char* text) {
    // Text and newline are joined first so that they go out through a single WriteAll. Null writes
    // an empty line.
    std::string content = text != nullptr ? text : "";
    content.push_back('\n');
    if (!WriteAll(HandleOf(descriptor_), content.data(), content.size())) {
        failed_ = true;
        return -1;
    }
    return 0;
}

// Written lines are not held back in a buffer, so there is nothing to push out; the result only
// reports an earlier failure, which stays set.
int Stream::flush() { return failed_ ? -1 : 0; }

// After a failure the disk is not even asked, so a stream that lost bytes cannot be reported as
// stored.
int Stream::sync() { return !failed_ && ::FlushFileBuffers(HandleOf(descriptor_)) ? 0 : -1; }

// Windows keeps one permission of its own: a file without the owner's write
// bit is read-only.
int Stream::setPermissions(unsigned permissions) {
    FILE_BASIC_INFO information;
    const HANDLE handle = HandleOf(descriptor_);
    if (!::GetFileInformationByHandleEx(handle, FileBasicInfo, &information, sizeof information)) return -1;
    // 0200 is the owner's write bit: 0444 lacks it and asks for the read-only attribute, 0644 has
    // it and asks for none.
    const DWORD readOnly = (permissions & 0200) == 0 ? FILE_ATTRIBUTE_READONLY : 0;
    if ((information.FileAttributes & FILE_ATTRIBUTE_READONLY) == readOnly) return 0;
    information.FileAttributes = (information.FileAttributes & ~FILE_ATTRIBUTE_READONLY) | readOnly;
    // Zero would tell the system to leave the attributes unchanged, so clearing a lone read-only
    // attribute needs FILE_ATTRIBUTE_NORMAL instead.
    if (information.FileAttributes == 0) information.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    return ::SetFileInformationByHandle(handle, FileBasicInfo, &information, sizeof information) ? 0 : -1;
}

StringBase File::getcwd() {
    // With no buffer the call returns the size including the terminating NUL; the second call
    // returns the length without it.
    const DWORD size = ::GetCurrentDirectoryW(0, nullptr);
    if (size == 0) return StringBase();
    std::wstring wide(size, L'\0');
    const DWORD length = ::GetCurrentDirectoryW(size, wide.data());
    // A length that does not fit means the directory changed to a longer one between the two
    // calls, and the buffer holds no usable path.
    if (length == 0 || length >= size) return StringBase();
    wide.resize(length);
    std::string path = Utf8(wide.c_str());
    // Removes the four characters of the long-path prefix, so "\\?\C:\data" ends up as "C:/data".
    if (path.compare(0, 4, "\\\\?\\") == 0) path.erase(0, 4);
    std::replace(path.begin(), path.end(), '\\', '/');
    // A drive's root keeps its separator ("C:/").
    while (path.size() > 1 && path.back() == '/' && !(path.size() == 3 && path[1] == ':')) path.pop_back();
    return StringBase(path.c_str());
}

Stream* File::open(const StringBase& path, int access, bool truncate, OpenError* error) {
    // Stays the answer for an `access` value that matches neither branch.
    OpenError reason = OPEN_FAILED;
    Stream* stream = nullptr;
    const std::wstring wide = WidePath(path.GetString());
    HANDLE handle = INVALID_HANDLE_VALUE;
    if (wide.empty()) {
        reason = OPEN_NOT_FOUND;
    } else if (access == ACCESS_READ) {
        handle =
            ::CreateFileW(wide.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, kNoFollow, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            reason = ReasonOf(::GetLastError());
        } else if (!IsRegular(handle)) {
            ::CloseHandle(handle);
            // Marks the handle as gone, so the block below does not wrap one that is already
            // closed.
            handle = INVALID_HANDLE_VALUE;
            reason = OPEN_NOT_REGULAR;
        }
    } else if (access == ACCESS_WRITE) {
        // While this stream is open, another program cannot open the file for writing.
        // CREATE_ALWAYS empties an existing file; OPEN_ALWAYS keeps its content, and writing then
        // continues at its end.
        handle = ::CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                               truncate ? CREATE_ALWAYS : OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            reason = ReasonOf(::GetLastError());
        } else if (!truncate) {
            ::SetFilePointer(handle, 0, nullptr, FILE_END);
        }
    }
    if (handle != INVALID_HANDLE_VALUE) {
        const int descriptor = DescriptorOf(handle);
        if (descriptor >= 0) {
            stream = new (std::nothrow) Stream(descriptor);
            if (stream == nullptr) ::_close(descriptor);
        }
        // Success is reported only once a Stream exists that owns the descriptor; the caller hands
        // it back through File::close.
        reason = stream != nullptr ? OPEN_OK : OPEN_FAILED;
    }
    if (error != nullptr) *error = reason;
    return stream;
}

// The new file is held without sharing while it is open: no other process can
// open, rename or remove it under its writer.
Stream* File::create(const StringBase& path, unsigned permissions, OpenError* error) {
    OpenError reason = OPEN_NOT_FOUND;
    Stream* stream = nullptr;
    const std::wstring wide = WidePath(path.GetString());
    if (!wide.empty()) {
        // The attribute is checked when a file is opened, so this handle can still write to a file
        // that it creates as read-only.
        const DWORD attributes = (permissions & 0200) == 0 ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL;
        // CREATE_NEW fails if the name is taken, which ReasonOf turns into OPEN_EXISTS. An
        // existing link counts as taken too, rather than having its target created.
        const HANDLE handle = ::CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                            attributes | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        reason = handle == INVALID_HANDLE_VALUE ? ReasonOf(::GetLastError()) : OPEN_OK;
        if (handle != INVALID_HANDLE_VALUE) {
            const int descriptor = DescriptorOf(handle);
            if (descriptor >= 0) stream = new (std::nothrow) Stream(descriptor);
            if (stream == nullptr) {
                // The descriptor has to be closed before the name is deleted: it shares nothing,
                // so DeleteFileW would fail while it is open.
                if (descriptor >= 0) ::_close(descriptor);
                ::DeleteFileW(wide.c_str());
                reason = OPEN_FAILED;
            }
        }
    }
    if (error != nullptr) *error = reason;
    return stream;
}

int File::close(Stream* stream) {
    if (stream == nullptr) return -1;
    // This closes the Win32 handle as well. The stream is deleted whatever the result, so the
    // pointer is dead afterwards. An earlier write failure is not reported here; flush or sync has
    // to be asked first.
    const int result = ::_close(stream->descriptor_);
    delete stream;
    return result == 0 ? 0 : -1;
}

// Replaces `to` at once and returns only when the move is on disk. A name that
// another program holds open without sharing its removal cannot be replaced.
int File::rename(const StringBase& from, const StringBase& to) {
    const std::wstring source = WidePath(from.GetString());
    const std::wstring target = WidePath(to.GetString());
    if (source.empty() || target.empty()) return -1;
    // Copying is not allowed by these flags, so a move to another volume fails instead of turning
    // into a copy that others could see half done.
    return ::MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
               ? 0
               : -1;
}

int File::remove(const StringBase& path) {
    const std::wstring wide = WidePath(path.GetString());
    if (wide.empty()) return -1;
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    // A link to a directory carries the directory attribute itself and is refused too. A link to a
    // file passes, and DeleteFileW then removes the link, not its target.
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return -1;
    return ::DeleteFileW(wide.c_str()) ? 0 : -1;
}

// The name itself is looked at: a reparse point is not followed and counts as
// something other than a regular file.
File::Found File::lookup(const StringBase& path, unsigned* permissions) {
    const std::wstring wide = WidePath(path.GetString());
    if (wide.empty()) return FOUND_NOTHING;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data))
        return Absent(::GetLastError()) ? FOUND_NOTHING : FOUND_UNKNOWN;
    if ((data.dwFileAttributes &
         (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) != 0)
        return FOUND_OTHER;
    // Filled in only for a regular file. 0444 and 0666 differ in the owner's write bit, which
    // create and setPermissions test, so the value can be passed on to them.
    if (permissions != nullptr)
        *permissions = (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0 ? 0444 : 0666;
    return FOUND_REGULAR;
}

bool File::writable(const StringBase& path) {
    const std::wstring wide = WidePath(path.GetString());
    if (wide.empty()) return false;
    // Judges by the read-only attribute alone; access rights and programs that hold the file open
    // are not considered.
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) == 0;
}

int File::listDirectory(const StringBase& path, std::vector<StringBase>* names) {
    if (path.IsEmpty() || names == nullptr) return -1;
    std::wstring pattern = WidePath(path.GetString());
    if (pattern.empty()) return -1;
    if (pattern.back() != L'\\') pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW entry;
    // FindExInfoBasic leaves out the short 8.3 names, which are not used here.
    const HANDLE search =
        ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return ::GetLastError() == ERROR_FILE_NOT_FOUND ? 0 : -1;
    names->clear();
    // The opening call has already filled `entry`, so the body runs once before the first
    // FindNextFileW.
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
    if (wide.empty()) return -1;
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? 0 : -1;
}

}  // namespace Port
