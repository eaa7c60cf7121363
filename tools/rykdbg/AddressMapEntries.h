#pragma once

#include <RykDebugDialog/RykDebugDialog.h>

#include <optional>
#include <string>
#include <vector>

namespace rykdbg {

// The size of the PowerPC debug address map: six windows of 64 KiB.
constexpr unsigned long long kDebugMapSize = 0x60000;

// One stretch of a processor's address space.
struct AddressEntry {
    unsigned long long low;
    unsigned long long high;
    std::string kind;  // "range", "window" or "free"
    std::string name;  // the range's owner or the window's name
    bool conflict = false;
    std::string reason{};  // why, when the library's check gave it
};

// The selected processor's 32-bit address space in address order: its ranges
// from the design, the debug windows and the free stretches between. The
// windows are those placed, a window the library's configuration check finds
// a problem with marked as a conflict; with `refusedBase`, the six where they
// would lie at that base, the ranges they hit and those past the end marked as
// conflicts.
std::vector<AddressEntry> AddressMapEntries(RykDebugDialog::Engine& engine, const RykHwDb::HwDb& design,
                                            const std::optional<unsigned>& refusedBase);

}  // namespace rykdbg
