/*
 * Finds the dialog's DLL beside the running program or in the installed library folder, loads it
 * and hands control to its entry point for as long as the dialog serves. Paths stay UTF-16 for the
 * Windows calls and become UTF-8 for messages. A failure before the entry point is reached ends in
 * one refusal on the session's output.
 */
#include <Port/WidePath.h>
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <string>

#include "ui/DialogPart.h"

namespace rykdbg::ui {

namespace {

// The folder of the running tool, without a trailing separator; empty if unknown.
std::wstring ToolFolder() {
    // Windows paths stay below 32768 characters, so the buffer need not grow. A returned length
    // equal to its size means the path was cut short, and counts as unknown.
    std::wstring path(32768, L'\0');
    const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0 || length >= path.size()) return {};
    path.resize(length);
    const std::size_t separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator);
}

std::string SystemMessage(DWORD error) {
    // The system allocates the text and stores its address here, so the pointer's own address is
    // passed; LocalFree gives the text back. It stays null when the system has no text for the
    // error.
    wchar_t* text = nullptr;
    ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message = text != nullptr ? Port::Utf8(text) : "error " + std::to_string(error);
    ::LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
    return message;
}

}  // namespace

int ServeDialog(Session& session, const UiOptions& options) {
    const std::wstring folder = ToolFolder();
    if (folder.empty())
        return session.out.Reject("the dialog cannot be started: the tool's own folder is unknown");
    // Beside the tool in the build tree; in the library folder once installed.
    std::wstring installed = Port::Utf16(RYKDBG_DIALOG_PART_FROM_TOOL);
    // LoadLibraryExW wants backslashes in a path.
    std::replace(installed.begin(), installed.end(), L'/', L'\\');
    const std::wstring places[] = {folder + L"\\rykdbg-dialog.dll",
                                   folder + L"\\" + installed + L"\\rykdbg-dialog.dll"};
    std::string reasons;
    for (const std::wstring& place : places) {
        // A missing file moves the search on; one that exists but does not load ends it, so that
        // its own reason is reported.
        if (::GetFileAttributesW(place.c_str()) == INVALID_FILE_ATTRIBUTES) continue;
        // The part's own DLLs are looked for beside it first.
        const HMODULE part = ::LoadLibraryExW(place.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        if (part == nullptr) {
            reasons = Port::Utf8(place.c_str()) + ": " + SystemMessage(::GetLastError());
            break;
        }
        auto* entry =
            reinterpret_cast<DialogEntry*>(reinterpret_cast<void*>(::GetProcAddress(part, kDialogEntryName)));
        if (entry == nullptr) {
            reasons = Port::Utf8(place.c_str()) + ": no entry point " + kDialogEntryName;
            break;
        }
        // The part stays loaded until the tool exits.
        return entry(&session, &options);
    }
    if (reasons.empty())
        reasons = "rykdbg-dialog.dll is neither in " + Port::Utf8(places[0].c_str()) + " nor " +
                  Port::Utf8(places[1].c_str());
    return session.out.Reject("the dialog cannot be started: " + reasons);
}

}  // namespace rykdbg::ui
