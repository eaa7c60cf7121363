#define _CRT_RAND_S  // rand_s, the system's random source
#include "command/OptionFileTemporary.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace RykDebugDialog {
namespace detail {
namespace {

using Port::StringBase;

constexpr std::size_t kPrefixLength = sizeof kTemporaryPrefix - 1;

std::atomic<TemporarySuffixSource> suffixSource{nullptr};

std::uint32_t SystemRandom() {
    unsigned int value = 0;
    if (::rand_s(&value) == 0) return value;
    // Without the system's source the names are still distinct, only easier to
    // guess; the exclusive create keeps a guessed name harmless.
    static std::atomic<std::uint32_t> counter{0};
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    return static_cast<std::uint32_t>(ticks) ^ (counter.fetch_add(1) * 0x9E3779B9u);
}

std::uint32_t NextSuffix() {
    const TemporarySuffixSource source = suffixSource.load();
    return source != nullptr ? source() : SystemRandom();
}

// The process id in a temporary file's name, or 0 when `name` is not exactly
// one (earlier versions named them ".jvd_opt.tmp.<process id>").
long ProcessOfTemporary(const std::string& name) {
    if (name.compare(0, kPrefixLength, kTemporaryPrefix) != 0) return 0;
    char* end = nullptr;
    const long processId = std::strtol(name.c_str() + kPrefixLength, &end, 10);
    if (processId <= 0) return 0;
    if (name == kTemporaryPrefix + std::to_string(processId)) return processId;
    if (*end != '.') return 0;
    const auto suffix = static_cast<std::uint32_t>(std::strtoul(end + 1, nullptr, 16));
    return name == TemporaryName(processId, suffix).GetString() ? processId : 0;
}

// A process that ended may still be known while a handle holds it; it has then
// exited, which is what counts.
bool ProcessGone(long processId) {
    const HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(processId));
    if (process == nullptr) return ::GetLastError() == ERROR_INVALID_PARAMETER;
    const bool exited = ::WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    ::CloseHandle(process);
    return exited;
}

}  // namespace

void SetTemporarySuffixSource(TemporarySuffixSource source) { suffixSource.store(source); }

Port::Stream* CreateTemporary(const StringBase& directory, unsigned permissions, StringBase& path) {
    const long self = static_cast<long>(::GetCurrentProcessId());
    for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
        path = directory;
        path += TemporaryName(self, NextSuffix());
        Port::File::OpenError error = Port::File::OPEN_OK;
        Port::Stream* stream = Port::File::create(path, permissions, &error);
        if (stream != nullptr || error != Port::File::OPEN_EXISTS) return stream;
    }
    return nullptr;
}

void RemoveStaleTemporaries(const StringBase& directory) {
    std::vector<StringBase> names;
    if (Port::File::listDirectory(directory, &names) != 0) return;
    for (const StringBase& name : names) {
        const long processId = ProcessOfTemporary(name.GetString());
        if (processId == 0 || !ProcessGone(processId)) continue;
        StringBase path = directory;
        path += name;
        Port::File::remove(path);
    }
}

}  // namespace detail
}  // namespace RykDebugDialog
