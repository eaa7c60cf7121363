#pragma once

namespace RykDebugDialog {
namespace detail {

// True when a processor's name may stand in its option file's name: it names
// one file inside etc/ and nothing else (no other directory, no device, no
// stream of another file). What is refused depends on the system.
bool NameFitsFileName(const char* name);

}  // namespace detail
}  // namespace RykDebugDialog
