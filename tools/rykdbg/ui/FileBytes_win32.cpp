/*
 * Reads the start of an option file for comparison, on Windows. No value means that there is no
 * such file; a text starting with the byte 1 stands for a file that cannot be opened or is not a
 * regular one, so that these states can be compared like contents.
 */
#include <Port/WidePath.h>
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "ui/FileBytes.h"

namespace rykdbg::ui {

// A pipe or a device such as NUL is no disk file: its kind is all it gives.
std::optional<std::string> FileBytes(const std::string& path) {
    const std::wstring wide = Port::WidePath(path.c_str());
    // The backup flag lets a directory be opened, so it is reported below by its kind and not as
    // unreadable. Sharing everything keeps other programs free to write, rename or delete the file
    // meanwhile.
    const HANDLE file = wide.empty()
                            ? INVALID_HANDLE_VALUE
                            : ::CreateFileW(wide.c_str(), GENERIC_READ,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (wide.empty() || error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return std::nullopt;
        return std::string("\x01unreadable");
    }
    BY_HANDLE_FILE_INFORMATION information;
    std::string bytes;
    if (::GetFileType(file) != FILE_TYPE_DISK || !::GetFileInformationByHandle(file, &information) ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        bytes = "\x01not a regular file";
    } else {
        char buffer[8192];
        DWORD got = 0;
        constexpr std::size_t kCompared = 4 << 20;  // more than a command line may be
        while (bytes.size() < kCompared && ::ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
            bytes.append(buffer, got);
    }
    ::CloseHandle(file);
    return bytes;
}

}  // namespace rykdbg::ui
