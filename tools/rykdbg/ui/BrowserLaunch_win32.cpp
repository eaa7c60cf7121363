/*
 * Writes a page that forwards to the dialog's address and has the shell open it, all within the
 * call to Open. PrivateDirectory puts this process's id and a random suffix into the directory's
 * name; RemoveStaleStartFiles reads the id back through OwnerOf and deletes the directory once
 * ProcessGone confirms the exit. Paths are wide strings while in use and UTF-8 in the members,
 * from which the destructor converts them back.
 */
#include <Port/WidePath.h>
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// shellapi.h needs windows.h first.
#include <shellapi.h>

#include <cstdlib>
#include <string>

#include "ui/BrowserLaunch.h"
#include "ui/RandomBytes.h"

// Windows: the start file lies in a directory of its own in the user's
// temporary folder, which is the user's alone, and the system's opener for
// .html files (ShellExecute) is given its path; the token is in the file only.

namespace rykdbg::ui {

namespace {

const wchar_t* const kStartFile = L"dialog.html";
const std::wstring kDirectoryPrefix = L"rykdbg-ui-";

std::wstring TemporaryFolder() {
    wchar_t path[MAX_PATH + 1];
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, path);
    // On success the length leaves out the terminator; a larger value is the buffer size that
    // would have been needed, and the path is then not filled in.
    if (length == 0 || length > MAX_PATH) return {};
    std::wstring folder(path, length);
    // The trailing backslash goes because the callers add their own separator.
    if (!folder.empty() && folder.back() == L'\\') folder.pop_back();
    return folder;
}

std::wstring PrivateDirectory() {
    const std::wstring base = TemporaryFolder();
    if (base.empty()) return {};
    // Only a name already taken is worth another random suffix; any other error ends the attempts
    // at once.
    for (int attempt = 0; attempt < 8; ++attempt) {
        unsigned char random[3];
        if (!RandomBytes(random, sizeof random)) return {};
        wchar_t suffix[7];
        // Three bytes give six hex digits, so 10, 255 and 3 become "0aff03"; the seventh place is
        // for the terminator. OwnerOf relies on this length.
        std::swprintf(suffix, 7, L"%02x%02x%02x", random[0], random[1], random[2]);
        const std::wstring directory =
            base + L"\\" + kDirectoryPrefix + std::to_wstring(::GetCurrentProcessId()) + L"-" + suffix;
        if (::CreateDirectoryW(directory.c_str(), nullptr)) return directory;
        if (::GetLastError() != ERROR_ALREADY_EXISTS) return {};
    }
    return {};
}

// The id of the server that made a directory of that name; 0 for another name.
DWORD OwnerOf(const std::wstring& name) {
    if (name.rfind(kDirectoryPrefix, 0) != 0) return 0;
    const std::wstring rest = name.substr(kDirectoryPrefix.size());
    const std::size_t dash = rest.find(L'-');
    // The dash and the six digits of the suffix make 7: "4321-0aff03" has size 11 with the dash at
    // 4.
    if (dash == 0 || dash == std::wstring::npos || rest.size() - dash != 7) return 0;
    DWORD id = 0;
    for (std::size_t i = 0; i < dash; ++i) {
        // The bound is tested before each multiplication, so the id stays at or below 1000000009
        // and fits a DWORD.
        if (rest[i] < L'0' || rest[i] > L'9' || id > 100000000) return 0;
        id = id * 10 + static_cast<DWORD>(rest[i] - L'0');
    }
    return id;
}

bool ProcessGone(DWORD id) {
    const HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, id);
    // Windows reports an id that no process has as an invalid parameter. Any other failure, such
    // as denied access, counts as still running, so the directory stays.
    if (process == nullptr) return ::GetLastError() == ERROR_INVALID_PARAMETER;
    // A process object can outlast its process while handles to it are open, so opening it proves
    // nothing; it is signalled once the process has exited. The zero timeout only polls.
    const bool exited = ::WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    ::CloseHandle(process);
    return exited;
}

bool WriteForwarding(const std::wstring& path, const std::string& url) {
    const std::string page =
        "<!DOCTYPE html>\n<meta charset=\"utf-8\">\n<meta http-equiv=\"refresh\" content=\"0;url=" + url +
        "\">\n<title>rykdbg</title>\n<a href=\"" + url + "\">Open the dialog</a>\n";
    // CREATE_NEW fails if the name exists, and no sharing is granted while the file is being
    // written.
    const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool whole = ::WriteFile(file, page.data(), static_cast<DWORD>(page.size()), &written, nullptr) &&
                       written == page.size();
    // Closing comes first in the expression so that the handle is released even when the write
    // failed.
    return ::CloseHandle(file) && whole;
}

}  // namespace

BrowserLaunch::~BrowserLaunch() {
    // The file must go before its directory, because RemoveDirectoryW takes only an empty one.
    if (!file_.empty()) ::DeleteFileW(Port::Utf16(file_.c_str()).c_str());
    if (!directory_.empty()) ::RemoveDirectoryW(Port::Utf16(directory_.c_str()).c_str());
}

void BrowserLaunch::RemoveStaleStartFiles() {
    const std::wstring base = TemporaryFolder();
    if (base.empty()) return;
    WIN32_FIND_DATAW entry;
    const HANDLE search = ::FindFirstFileW((base + L"\\" + kDirectoryPrefix + L"*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return;
    // FindFirstFileW has already filled in the first match, so the body runs before the next is
    // fetched; continue still goes through FindNextFileW.
    do {
        const DWORD owner = OwnerOf(entry.cFileName);
        // Only a directory, not a link to one, of a server that no longer runs.
        if (owner == 0 || (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
            (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 || !ProcessGone(owner))
            continue;
        const std::wstring directory = base + L"\\" + entry.cFileName;
        ::DeleteFileW((directory + L"\\" + kStartFile).c_str());
        ::RemoveDirectoryW(directory.c_str());
    } while (::FindNextFileW(search, &entry));
    ::FindClose(search);
}

bool BrowserLaunch::Open(const std::string& url, std::string& error,
                         std::function<void(const std::string&)>) {
    const std::wstring directory = PrivateDirectory();
    if (directory.empty()) {
        error = "no private directory for the browser's start page";
        return false;
    }
    // Recorded before the file is written, so that the destructor removes the directory even if
    // that fails.
    directory_ = Port::Utf8(directory.c_str());
    const std::wstring file = directory + L"\\" + kStartFile;
    file_ = Port::Utf8(file.c_str());
    if (!WriteForwarding(file, url)) {
        error = "cannot write " + file_;
        return false;
    }
    // The opener answers when it has handed the file on, so a failure is known here.
    const auto opened = reinterpret_cast<INT_PTR>(
        ::ShellExecuteW(nullptr, L"open", file.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // ShellExecuteW returns a number above 32 for success; lower values are error codes, not
    // handles.
    if (opened <= 32) {
        error = "the system opened no browser (ShellExecute " + std::to_string(opened) +
                "); open this address yourself";
        return false;
    }
    return true;
}

}  // namespace rykdbg::ui
