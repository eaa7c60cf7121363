#pragma once

// Windows only: the portability layer keeps paths and texts in UTF-8 and
// speaks UTF-16 at each Win32 call.

#include <Port/Export.h>

#include <string>

namespace Port {

// `path` in UTF-16 for a Win32 file call: '/' becomes '\\', and a long absolute
// path gets the "\\?\" prefix that lifts the 260-character limit. Empty when
// `path` is not valid UTF-8, which no file can be named.
PORT_API std::wstring WidePath(const char* path);
// `text` in UTF-16; empty when it is not valid UTF-8.
PORT_API std::wstring Utf16(const char* text);
// `text` in UTF-8.
PORT_API std::string Utf8(const wchar_t* text);

}  // namespace Port
