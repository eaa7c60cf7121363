/*
 * Converts text between UTF-8 and UTF-16 and gives paths the backslash form for Win32 calls; null,
 * empty or malformed UTF-8 input gives an empty string.
 */
#include <Port/WidePath.h>
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <cwchar>

namespace Port {

std::wstring Utf16(const char* text) {
    if (text == nullptr || *text == '\0') return std::wstring();
    // The length -1 counts the terminator too: "ab" gives 3, and the resize below cuts it back to
    // 2.
    const int size = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, nullptr, 0);
    if (size <= 0) return std::wstring();
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, wide.data(), size);
    wide.resize(static_cast<std::size_t>(size - 1));
    return wide;
}

std::string Utf8(const wchar_t* text) {
    if (text == nullptr || *text == L'\0') return std::string();
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return std::string();
    std::string narrow(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), size, nullptr, nullptr);
    narrow.resize(static_cast<std::size_t>(size - 1));
    return narrow;
}

std::wstring WidePath(const char* path) {
    std::wstring wide = Utf16(path);
    std::replace(wide.begin(), wide.end(), L'/', L'\\');
    const bool driveAbsolute = wide.size() > 2 && wide[1] == L':' && wide[2] == L'\\';
    // From 248 characters on, the prefix lifts the usual length limit. A path that already has it
    // shows a backslash at index 1, so it gets no second one.
    if (driveAbsolute && wide.size() >= MAX_PATH - 12) wide.insert(0, L"\\\\?\\");
    return wide;
}

}  // namespace Port
