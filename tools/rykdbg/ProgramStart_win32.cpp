/*
 * Prepares the console and the standard streams, then turns the system's wide command line into
 * UTF-8 strings.
 */
#include <Port/WidePath.h>
#include <fcntl.h>
#include <io.h>
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// shellapi.h needs windows.h first.
#include <shellapi.h>

#include <cstdio>

#include "ProgramStart.h"

namespace rykdbg {

std::vector<std::string> StartProgram(int argc, char** argv) {
    ::SetConsoleOutputCP(CP_UTF8);
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    // If the split fails, the narrow arguments are used, so the tool still starts but their text
    // is not converted to UTF-8.
    if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) arguments.push_back(Port::Utf8(wide[i]));
    ::LocalFree(wide);
    return arguments;
}

}  // namespace rykdbg
