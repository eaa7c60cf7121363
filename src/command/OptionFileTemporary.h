#pragma once

// The temporary files through which the option file is replaced: beside it,
// named ".jvd_opt.tmp.<process id>.<8 hex digits>", the digits random for each
// attempt, so that no name can be guessed and planted ahead of a save. A
// writer holds its temporary file locked while it lives; a temporary file that
// nobody holds is stale, whatever process, PID namespace or host wrote it.

#include <Port/Directory.h>
#include <Port/File.h>
#include <Port/StringBase.h>
#include <RykDebugDialog/Export.h>

#include <cstddef>
#include <cstdint>

namespace RykDebugDialog {
namespace detail {

// How many names a save tries before it gives up.
constexpr int kTemporaryAttempts = 8;

// The work one save spends on other names in etc/: the directory entries it
// reads, and the stale temporary files among them it tries to remove. What is
// left over goes with later saves.
constexpr std::size_t kDirectoryEntriesPerSave = 4096;
constexpr std::size_t kStaleTemporariesPerSave = 16;

constexpr char kTemporaryPrefix[] = ".jvd_opt.tmp.";

// The name of process `processId`'s temporary file with the random part `suffix`.
inline Port::StringBase TemporaryName(long processId, std::uint32_t suffix) {
    return Port::StringBase::doFormat("%s%ld.%08x", kTemporaryPrefix, processId,
                                      static_cast<unsigned>(suffix));
}

// Where the random parts come from: the system's random source unless a test
// sets its own, so that it knows every name a save may try. Null restores the
// system's source.
using TemporarySuffixSource = std::uint32_t (*)();
RYKDBG_API void SetTemporarySuffixSource(TemporarySuffixSource source);

// Creates a new temporary file in `directory` for writing, locked, with
// `permissions` less the umask, and sets `name` to its name. Null when no name
// could be created, with the system's error number in `error`.
Port::Stream* CreateTemporary(const Port::Directory& directory, unsigned permissions, Port::StringBase& name,
                              int& error);

// Removes stale temporary files in `directory`, within the bounds above;
// nothing else there is touched.
void RemoveStaleTemporaries(const Port::Directory& directory);

}  // namespace detail
}  // namespace RykDebugDialog
