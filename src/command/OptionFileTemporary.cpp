/*
 * Names, creates and clears away the temporary files that a save writes before renaming.
 * CreateTemporary draws suffixes through NextSuffix until a name is free, and
 * RemoveStaleTemporaries recognises such names again through IsTemporaryName. Both build names
 * with TemporaryName, so a change of its format affects creation and clearing alike.
 */
#include "command/OptionFileTemporary.h"

#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

#include "command/TemporarySource.h"

namespace RykDebugDialog {
namespace detail {
namespace {

using Port::StringBase;

constexpr std::size_t kPrefixLength = sizeof kTemporaryPrefix - 1;

std::atomic<TemporarySuffixSource> suffixSource{nullptr};

std::uint32_t NextSuffix() {
    // Loaded once, so a reset to null between the test and the call cannot lead to a call through
    // null.
    const TemporarySuffixSource source = suffixSource.load();
    return source != nullptr ? source() : SystemRandom();
}

// True when `name` is exactly a temporary file's name, in this form or the
// earlier ".jvd_opt.tmp.<process id>".
bool IsTemporaryName(const std::string& name) {
    if (name.compare(0, kPrefixLength, kTemporaryPrefix) != 0) return false;
    char* end = nullptr;
    const long processId = std::strtol(name.c_str() + kPrefixLength, &end, 10);
    if (processId <= 0) return false;
    if (name == kTemporaryPrefix + std::to_string(processId)) return true;
    if (*end != '.') return false;
    const auto suffix = static_cast<std::uint32_t>(std::strtoul(end + 1, nullptr, 16));
    // The number parsers are lenient, so the name is rebuilt and compared whole:
    // ".jvd_opt.tmp.12.ab" gives 12 and 0xab, which rebuild to ".jvd_opt.tmp.12.000000ab", and is
    // refused.
    return name == TemporaryName(processId, suffix).GetString();
}

}  // namespace

void SetTemporarySuffixSource(TemporarySuffixSource source) { suffixSource.store(source); }

Port::Stream* CreateTemporary(const Port::Directory& directory, unsigned permissions, StringBase& name,
                              int& error) {
    const long self = ThisProcessId();
    for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
        name = TemporaryName(self, NextSuffix());
        Port::File::OpenError reason = Port::File::OPEN_OK;
        Port::Stream* stream = directory.createLocked(name, permissions, reason, error);
        // Another suffix helps only against a name already taken; other failures end the loop at
        // once.
        if (stream != nullptr || reason != Port::File::OPEN_EXISTS) return stream;
    }
    return nullptr;
}

void RemoveStaleTemporaries(const Port::Directory& directory) {
    std::vector<StringBase> names;
    if (directory.list(names, kDirectoryEntriesPerSave) != 0) return;
    std::size_t tried = 0;
    for (const StringBase& name : names) {
        if (!IsTemporaryName(name.GetString())) continue;
        // Counts temporary names only, and stops at the 17th before trying it.
        if (tried++ == kStaleTemporariesPerSave) break;
        directory.removeIfUnlocked(name);
    }
}

}  // namespace detail
}  // namespace RykDebugDialog
