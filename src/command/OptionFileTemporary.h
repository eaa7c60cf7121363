#pragma once

// The temporary files through which the option file is replaced: beside it,
// named ".jvd_opt.tmp.<process id>.<8 hex digits>", the digits random for each
// attempt, so that no name can be guessed and planted ahead of a save.

#include <Port/File.h>
#include <Port/StringBase.h>
#include <RykDebugDialog/Export.h>

#include <cstdint>

namespace RykDebugDialog {
namespace detail {

// How many names a save tries before it gives up.
constexpr int kTemporaryAttempts = 8;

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

// Creates a new temporary file in `directory` for writing, with `permissions`
// less the umask, and sets `path` to its name. Null when no name could be
// created.
Port::Stream* CreateTemporary(const Port::StringBase& directory, unsigned permissions,
                              Port::StringBase& path);

// Removes the temporary files in `directory` whose process no longer exists;
// nothing else there is touched.
void RemoveStaleTemporaries(const Port::StringBase& directory);

}  // namespace detail
}  // namespace RykDebugDialog
