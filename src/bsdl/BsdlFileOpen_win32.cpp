#include <Port/WidePath.h>
#include <fcntl.h>
#include <io.h>
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cerrno>
#include <cstring>

#include "bsdl/BsdlFileOpen.h"

namespace RykDebugDialog {
namespace bsdl {
namespace {

// The reasons in the words the C library gives them, as on other systems.
std::string ReasonOf(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
            return std::strerror(ENOENT);
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
            return std::strerror(EACCES);
        default:
            return "system error " + std::to_string(error);
    }
}

}  // namespace

// The name in UTF-16. A device such as NUL or CON, or a pipe, is no disk file
// and is refused before anything is read from it; opening never waits.
int OpenBsdlFile(const char* path, unsigned long long& size, std::string& reason) {
    const std::wstring wide = Port::WidePath(path);
    const HANDLE handle = wide.empty()
                              ? INVALID_HANDLE_VALUE
                              : ::CreateFileW(wide.c_str(), GENERIC_READ,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        reason = wide.empty() ? std::strerror(ENOENT) : ReasonOf(::GetLastError());
        return -1;
    }
    BY_HANDLE_FILE_INFORMATION information;
    if (::GetFileType(handle) != FILE_TYPE_DISK || !::GetFileInformationByHandle(handle, &information)) {
        reason = "not a regular file";
    } else if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        reason = std::strerror(EISDIR);
    } else {
        size = (static_cast<unsigned long long>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
        const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
        if (fd >= 0) return fd;
        reason = std::strerror(EMFILE);
    }
    ::CloseHandle(handle);
    return -1;
}

}  // namespace bsdl
}  // namespace RykDebugDialog
