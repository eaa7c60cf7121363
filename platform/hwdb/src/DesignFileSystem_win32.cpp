#include <Port/WidePath.h>
#define WIN32_LEAN_AND_MEAN
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>

#include "DesignFileSystem.h"

namespace RykHwDb {
namespace detail {

// The name in UTF-16. A directory is opened too, so that it is refused by its
// kind as elsewhere; opening a pipe or a device such as NUL never waits.
int OpenDesignFile(const std::string& path) {
    const std::wstring wide = Port::WidePath(path.c_str());
    if (wide.empty()) {
        errno = ENOENT;
        return -1;
    }
    const HANDLE handle =
        ::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        errno = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME
                    ? ENOENT
                    : EACCES;
        return -1;
    }
    const int descriptor = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (descriptor < 0) ::CloseHandle(handle);
    return descriptor;
}

// A pipe or a device such as NUL or CON is no disk file.
bool DescribeDesignFile(int fd, const char*& kind, std::uint64_t& size) {
    const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    kind = nullptr;
    size = 0;
    const DWORD type = ::GetFileType(handle);
    if (type == FILE_TYPE_PIPE) {
        kind = "a pipe";
        return true;
    }
    if (type != FILE_TYPE_DISK) {
        kind = "a device";
        return true;
    }
    BY_HANDLE_FILE_INFORMATION information;
    if (!::GetFileInformationByHandle(handle, &information)) {
        errno = EIO;
        return false;
    }
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        kind = "a directory";
        return true;
    }
    size = (static_cast<std::uint64_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
    return true;
}

}  // namespace detail
}  // namespace RykHwDb
