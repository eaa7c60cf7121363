/*
 * Builds a gapless list of a processor's address space from the design's ranges and the debug
 * windows. Entries are collected first, marked where they conflict, sorted by low address and then
 * walked once to insert the free stretches. Without a refused base the windows come from the
 * engine and the conflicts from the library's check; with one, both are computed here.
 */
#include "AddressMapEntries.h"

#include <algorithm>

#include "Words.h"

namespace rykdbg {

namespace {

using RykDebugDialog::Engine;

// 64-bit, so that sums beyond the 32-bit space do not wrap and can be compared with its end.
constexpr unsigned long long kWindowSize = 0x10000;
constexpr unsigned long long kSpaceEnd = 0xFFFFFFFFull;

// The six windows: the getter of each, its place in the map and the setting
// the library's configuration check names it by.
struct Window {
    const char* name;
    Engine::ReturnType (Engine::*get)(unsigned&);
    unsigned place;
    const char* setting;
};

const Window kWindows[] = {
    {"icache", &Engine::GetIcacheBaseAddr, 0x00000, "instruction cache window"},
    {"itag", &Engine::GetITagBaseAddr, 0x10000, "instruction tag window"},
    {"dcache", &Engine::GetDcacheBaseAddr, 0x20000, "data cache window"},
    {"dtag", &Engine::GetDTagBaseAddr, 0x30000, "data tag window"},
    {"DCR", &Engine::GetDcrBaseAddr, 0x40000, "DCR window"},
    {"TLB", &Engine::GetTlbBaseAddr, 0x50000, "TLB window"},
};

// The first reason the library's check gives for a problem of `setting`; empty when none.
std::string ProblemOf(const std::vector<RykDebugDialog::ConfigurationProblem>& problems,
                      const char* setting) {
    for (const RykDebugDialog::ConfigurationProblem& problem : problems) {
        if (Str(problem.setting) == setting) return Str(problem.reason);
    }
    return std::string();
}

}  // namespace

std::vector<AddressEntry> AddressMapEntries(Engine& engine, const RykHwDb::HwDb& design,
                                            const std::optional<unsigned>& refusedBase) {
    std::vector<AddressEntry> entries;
    unsigned rangeType = RykHwDb::AddrRange::RANGE_TYPE_ALL;
    unsigned accessType = RykHwDb::AddrRange::ACCESS_TYPE_ALL;
    unsigned accessPerm = RykHwDb::AddrRange::ACCESS_PERM_RW;
    for (const auto& range :
         design.GetProcessorAddressRanges(engine.imp->current->name, rangeType, accessType, accessPerm))
        entries.push_back({range->GetBaseAddr(), range->GetHighAddr(), "range", Str(range->GetPeriph())});

    // A placed window lies on another, on the design or on the ISOCM as the library's check says.
    std::vector<RykDebugDialog::ConfigurationProblem> problems;
    // The check judges the engine's current settings, which say nothing about a base that was
    // refused.
    if (!refusedBase) RykDebugDialog::CheckConfiguration(engine, problems);
    for (const Window& window : kWindows) {
        unsigned address = 0;
        if (refusedBase) {
            // Adding 0ull widens the sum before it can wrap. With base 0xFFFD0000 the window at
            // 0x20000 ends exactly at 0xFFFFFFFF and fits; the one at 0x30000 would start at
            // 0x100000000 and is a conflict.
            const unsigned long long low = *refusedBase + 0ull + window.place;
            entries.push_back(
                {low, low + kWindowSize - 1, "window", window.name, low + kWindowSize - 1 > kSpaceEnd});
        } else if ((engine.*window.get)(address) == Engine::RET_OK) {
            // Windows whose getter does not return RET_OK are left out of the list.
            const std::string reason = ProblemOf(problems, window.setting);
            entries.push_back(
                {address, address + kWindowSize - 1, "window", window.name, !reason.empty(), reason});
        }
    }
    if (refusedBase) {
        const unsigned long long mapHigh = *refusedBase + kDebugMapSize - 1;
        for (AddressEntry& entry : entries) {
            // Both ends are inclusive, so sharing a single address already counts as an overlap.
            if (entry.kind == "range" && entry.low <= mapHigh && *refusedBase <= entry.high)
                entry.conflict = true;
        }
    }
    // Stable, so a range stays ahead of a window with the same low address, as ranges were added
    // first.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const AddressEntry& a, const AddressEntry& b) { return a.low < b.low; });

    std::vector<AddressEntry> space;
    unsigned long long next = 0;
    for (const AddressEntry& entry : entries) {
        if (entry.low > next) space.push_back({next, entry.low - 1, "free", ""});
        space.push_back(entry);
        // `next` is the first address not yet covered. The maximum keeps it from moving back when
        // an entry lies inside an earlier one, which would produce a false free stretch.
        next = std::max(next, entry.high + 1);
    }
    // An entry ending at 0xFFFFFFFF makes `next` 0x100000000, and no tail is added.
    if (next <= kSpaceEnd) space.push_back({next, kSpaceEnd, "free", ""});
    return space;
}

}  // namespace rykdbg
