/*
 * Starts a program with a command line built from quoted UTF-16 arguments, waits for it without a
 * time limit and returns its exit code and output. The output passes through two temporary files
 * whose inheritable handles become the child's standard output and error. They are read after the
 * child has ended, then deleted.
 */
#pragma once

// Windows: the program is started with CreateProcessW, its output taken through
// files as elsewhere. A program's text-mode "\r\n" line ends are read as "\n".

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

namespace program_run_detail {

inline std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// Drops a carriage return only when a line feed follows at once, so "a\r\r\nb" becomes "a\r\nb"
// and a lone one is kept.
inline std::string TextOf(std::string bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' || i + 1 == bytes.size() || bytes[i + 1] != '\n') text.push_back(bytes[i]);
    }
    return text;
}

inline std::filesystem::path TempFile() {
    std::random_device random;
    return std::filesystem::temp_directory_path() / ("rykdbg-run-" + std::to_string(random()));
}

inline std::wstring Wide(const std::string& text) {
    // UTF-16 never needs more units than UTF-8 has bytes, so this size is enough; the text is cut
    // to the real length afterwards. An empty text converts to an empty one.
    std::wstring wide(text.size(), L'\0');
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                           wide.data(), static_cast<int>(wide.size()));
    wide.resize(static_cast<std::size_t>(size > 0 ? size : 0));
    return wide;
}

// One argument as the C runtime's command-line parser reads it back.
inline std::wstring Quoted(const std::wstring& arg) {
    // An empty argument needs its quotes, or it would vanish from the command line.
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are special only before a quote. There each is doubled and one more escapes
        // the quote, so one backslash and a quote become three backslashes and a quote; before
        // other characters they stay as they are.
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted.push_back(c);
    }
    // Doubled so that the last one does not escape the closing quote.
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

inline HANDLE Inheritable(const std::filesystem::path& path) {
    // The TRUE makes the handle inheritable, without which the child could not write to it.
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    return ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, &inherit,
                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace program_run_detail

inline ProgramRun RunProgram(const std::string& path, const std::vector<std::string>& args,
                             const std::string& directory = std::string()) {
    using namespace program_run_detail;
    const std::filesystem::path outPath = TempFile();
    const std::filesystem::path errPath = TempFile();
    // Not const, because CreateProcessW may write into the command line it is given.
    std::wstring commandLine = Quoted(Wide(path));
    for (const std::string& arg : args) commandLine += L" " + Quoted(Wide(arg));
    ProgramRun run;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = INVALID_HANDLE_VALUE;
    startup.hStdOutput = Inheritable(outPath);
    startup.hStdError = Inheritable(errPath);
    PROCESS_INFORMATION process = {};
    const std::wstring wideDirectory = Wide(directory);
    // A loaded machine may refuse a start for a moment: once more before it counts.
    bool started = false;
    DWORD startError = 0;
    for (int attempt = 0; attempt < 2 && !started; ++attempt) {
        started =
            ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                             wideDirectory.empty() ? nullptr : wideDirectory.c_str(), &startup, &process);
        // Read at once, before another call can replace it; after two refusals the second error is
        // the one reported.
        if (!started) startError = ::GetLastError();
    }
    if (started) {
        ::WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 0;
        // Codes above the range of int turn negative: 0xC0000005, an access violation, becomes
        // -1073741819.
        if (::GetExitCodeProcess(process.hProcess, &code)) run.status = static_cast<int>(code);
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
    }
    ::CloseHandle(startup.hStdOutput);
    ::CloseHandle(startup.hStdError);
    run.out = TextOf(ReadAll(outPath));
    run.err = TextOf(ReadAll(errPath));
    // Put into the error text so that a test that prints it shows why the status is -1.
    if (!started) run.err += "CreateProcessW failed with error " + std::to_string(startError) + "\n";
    std::error_code ignored;
    std::filesystem::remove(outPath, ignored);
    std::filesystem::remove(errPath, ignored);
    return run;
}
