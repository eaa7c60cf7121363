// The PowerPC debug address map: six 64 KiB windows in one 384 KiB area whose
// base must not share an address with the processor's address ranges.

#include <RykDebugDialog/Engine.h>
#include <RykDebugDialog/EngineImp.h>
#include <RykDebugDialog/ProcessorInfo.h>
#include <RykDebugDialog/ProcessorInfoImp.h>
#include <RykHwDb/AddrPair.h>
#include <RykHwDb/AddrRange.h>
#include <RykHwDb/HwDb.h>

#include <bitset>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/CurrentProcessor.h"

namespace RykDebugDialog {
namespace {

using Port::StringBase;
using RykHwDb::AddrPair;

// Chooses, checks and stores the place of the current processor's debug address map: one base and
// the addresses of its windows, all kept in the processor's record. To place a map, the database's
// ranges are merged, the map's area is tested against them, and a base without conflict is stored;
// AssignAddressMap then fills the windows that are still unset. Since windows already set keep
// their address, moving a map clears base and windows first and restores them when the new place
// is refused. Setters return 0 or 1, getters a ReturnType.
constexpr unsigned kNotSet = 0xFFFFFFFFu;
// Covers the low 16 bits: 0x00010000 is aligned, 0x00018000 is not. kNotSet has all of them set,
// so no aligned address can be mistaken for it.
constexpr unsigned kWindowAlignmentMask = 0xFFFFu;
constexpr std::uint64_t kMapSize = 0x60000u;
constexpr std::uint64_t kAddressSpaceEnd = 0x100000000u;
constexpr unsigned kDefaultBaseStep = 0x10000000u;
// Sixteen steps of 0x10000000 span the 32-bit space: the last candidate is 0xF0000000, and one
// more would wrap to 0.
constexpr unsigned kDefaultBaseCount = 16;

constexpr const char* kMapMisaligned = "Debug Address Map Start Address should be aligned at 64k boundry";
constexpr const char* kMapConflict =
    "Memory Map(0x%x-0x%llx) for accessing PowerPC features conflicts with Address Map of Peripheral or "
    "Memory in the System\n";
constexpr const char* kMapPastEnd =
    "Memory Map(0x%x-0x%llx) for accessing PowerPC features passes the end of the 32-bit address space\n";

using AddressField = unsigned ProcessorInfoImp::*;

enum WindowId { ICACHE, ITAG, DCACHE, DTAG, DCR, TLB };

// Ties a field of the record to its distance from the map base, so that one loop can clear, fill
// or restore the windows.
struct Window {
    AddressField field;
    unsigned offset;
    const char* misalignedMessage;
};

// In map order; indexed by WindowId.
constexpr Window kWindows[] = {
    {&ProcessorInfoImp::icacheStartAdr, 0x00000u, "Icache Start Address should be aligned at 64k boundry"},
    {&ProcessorInfoImp::itagStartAdr, 0x10000u, "Itag Start Address should be aligned at 64k boundry"},
    {&ProcessorInfoImp::dcacheStartAdr, 0x20000u, "Dcache Start Address should be aligned at 64k boundry"},
    {&ProcessorInfoImp::dtagStartAdr, 0x30000u, "Dtag Start Address should be aligned at 64k boundry"},
    {&ProcessorInfoImp::dcrStartAdr, 0x40000u, "DCR Start Address should be aligned at 64k boundry"},
    {&ProcessorInfoImp::tlbStartAdr, 0x50000u, "TLB Start Address should be aligned at 64k boundry"},
};

bool IsAligned(unsigned address) { return (address & kWindowAlignmentMask) == 0; }

// Sets one window on its own. Alignment is the only test on the address; the processor's ranges
// are not consulted. A misaligned address leaves the record unchanged and the window's message in
// errorStr.
int SetWindow(EngineImp& store, WindowId id, unsigned address) {
    ProcessorInfoImp* record = detail::CurrentForSetter(store);
    if (record == nullptr) return 1;
    const Window& window = kWindows[id];
    if (!IsAligned(address)) {
        store.errorStr = window.misalignedMessage;
        return 1;
    }
    record->*window.field = address;
    // The icache window has offset 0, so its address is also the base of the map. The other
    // windows stay where they are.
    if (id == ICACHE) record->debugAddressMap = address;
    return 0;
}

// Windows and the map base apply to a PowerPC on a hardware connection.
Engine::ReturnType GetAddress(const EngineImp& store, AddressField field, unsigned& address) {
    const ProcessorInfoImp* record = store.current;
    if (record == nullptr || record->arch != ProcessorInfo::ARCH_PPC ||
        record->connectionType != Engine::CONN_HW) {
        return Engine::RET_NOT_APPLICABLE;
    }
    // `address` is written with RET_OK alone; otherwise the caller keeps its own value.
    if (record->*field == kNotSet) return Engine::RET_NOT_SET;
    address = record->*field;
    return Engine::RET_OK;
}

// The processor's ranges, lent by the database, to `visit`.
void VisitCurrentRanges(const EngineImp& store, const RykHwDb::HwDb::AddressRangeVisitor& visit) {
    // Without a current processor or a database `visit` is not called, which looks the same as a
    // processor without ranges.
    if (store.current != nullptr && store.hwDb)
        store.hwDb->VisitProcessorAddressRanges(store.current->name, visit);
}

// Joins neighbouring ranges (in the order given) where they touch and hands
// each joined pair to `take`; without any range, one empty pair.
template <typename Take>
class RangeMerger {
public:
    explicit RangeMerger(Take take) : take_(std::move(take)) {}

    // Holds one pair back and hands it on once a range does not join it. If 0x0-0xFFF and
    // 0x1000-0x1FFF join, a following 0x8000-0x8FFF sends out 0x0-0x1FFF and is then held back
    // itself.
    void Add(const AddrPair& range) {
        AddrPair joined;
        if (!started_) {
            accumulator_ = range;
            started_ = true;
        } else if (AddrPair::MakeUnionIfContiguous(accumulator_, range, joined)) {
            accumulator_ = joined;
        } else {
            take_(accumulator_);
            accumulator_ = range;
        }
    }

    // Call it once, after the last range; without it the pair still held back would be lost.
    void Finish() { take_(accumulator_); }

private:
    Take take_;
    AddrPair accumulator_;
    // Keeps the default pair in accumulator_ from being joined with the first real range.
    bool started_ = false;
};

// The processor's ranges as the database lends them, merged on the way and
// handed to `take`.
template <typename Take>
void MergeCurrentRanges(const EngineImp& store, Take take) {
    RangeMerger merger(std::move(take));
    VisitCurrentRanges(store, [&merger](const RykHwDb::AddrRange& range) {
        merger.Add(AddrPair(range.GetBaseAddr(), range.GetHighAddr()));
    });
    merger.Finish();
}

std::vector<AddrPair> MergedRanges(const EngineImp& store) {
    std::vector<AddrPair> merged;
    MergeCurrentRanges(store, [&merged](const AddrPair& pair) { merged.push_back(pair); });
    return merged;
}

// The 384 KiB that a map placed at `base` occupies.
class MapArea {
public:
    // The sum is made in 64 bits, so it cannot wrap: a map at 0xFFFA0000 ends at 0xFFFFFFFF and
    // fits, one at 0xFFFB0000 ends at 0x10000FFFF and does not.
    explicit MapArea(unsigned base) : first_(base), last_(first_ + kMapSize - 1) {}

    // An area past the end of the address space conflicts whatever the ranges.
    bool PassesEnd() const { return last_ >= kAddressSpaceEnd; }

    // Whether the two share an address; an empty pair shares none.
    bool Overlaps(const AddrPair& pair) const {
        // Needed because merging yields an empty pair when there are no ranges, and its bounds
        // must not count as an address.
        if (pair.IsEmpty()) return false;
        const std::uint64_t low = pair.GetData(AddrPair::NODE_LOW);
        const std::uint64_t high = pair.GetData(AddrPair::NODE_HIGH);
        // Both ends are inclusive: a map at 0 ends at 0x5FFFF, so a range starting there
        // conflicts, while one starting at 0x60000 does not.
        return low <= last_ && first_ <= high;
    }

private:
    std::uint64_t first_;
    std::uint64_t last_;
};

// Each pair is tested alone, so the ranges need be neither sorted nor merged for a right answer.
bool MapConflicts(unsigned base, const std::vector<AddrPair>& ranges) {
    const MapArea area(base);
    if (area.PassesEnd()) return true;
    for (const AddrPair& pair : ranges) {
        if (area.Overlaps(pair)) return true;
    }
    return false;
}

unsigned DefaultBase(unsigned candidate) { return candidate * kDefaultBaseStep; }

// Writes without any test, so callers look for conflicts first.
void PlaceMap(EngineImp& store, ProcessorInfoImp& record, unsigned base) {
    record.debugAddressMap = base;
    store.AssignAddressMap(base);
}

}  // namespace

// --- EngineImp ---

int EngineImp::GetAddrPairSeqForProc(StringBase /*processorName*/, std::vector<AddrPair>& ranges) {
    // The ranges are added behind whatever `ranges` already holds, unmerged. If there are none to
    // visit, the result is still 0.
    VisitCurrentRanges(*this, [&ranges](const RykHwDb::AddrRange& range) {
        ranges.emplace_back(range.GetBaseAddr(), range.GetHighAddr());
    });
    return 0;
}

int EngineImp::AssignAddressMap(unsigned base) {
    ProcessorInfoImp* record = detail::CurrentForSetter(*this);
    if (record == nullptr) return 1;
    for (const Window& window : kWindows) {
        unsigned& address = record->*window.field;
        // With base 0x10000000 an unset DCR window becomes 0x10040000, while one set earlier keeps
        // its address.
        if (address == kNotSet) address = base + window.offset;
    }
    return 0;
}

// Clears the windows but not debugAddressMap; UnSetDebugAddressMap and MoveMap reset that field
// themselves.
int EngineImp::InitPPCDebugAddressMap() {
    ProcessorInfoImp* record = detail::CurrentForSetter(*this);
    if (record == nullptr) return 1;
    for (const Window& window : kWindows) record->*window.field = kNotSet;
    return 0;
}

int EngineImp::Check_SetDebugAddressMap(unsigned base, std::vector<AddrPair>& ranges) {
    ProcessorInfoImp* record = detail::CurrentForSetter(*this);
    if (record == nullptr) return 1;
    // A conflict leaves the record untouched. The wording of the error is left to
    // Engine::SetDebugAddressMap, which also checks the alignment that is not tested here.
    if (MapConflicts(base, ranges)) return 1;
    PlaceMap(*this, *record, base);
    return 0;
}

// One pass over the ranges as the database lends them, merged on the way,
// notes which candidates each merged pair conflicts with; the first candidate
// left free is taken. The outcome is that of testing each candidate in turn.
int EngineImp::SetDefaultDebugAddressMap() {
    ProcessorInfoImp* record = detail::CurrentForSetter(*this);
    if (record == nullptr) return 1;
    // Bit i stands for the candidate base i * 0x10000000 and, once set, stays set.
    std::bitset<kDefaultBaseCount> conflicting;
    for (unsigned i = 0; i < kDefaultBaseCount; ++i) conflicting[i] = MapArea(DefaultBase(i)).PassesEnd();

    MergeCurrentRanges(*this, [&conflicting](const AddrPair& pair) {
        for (unsigned i = 0; i < kDefaultBaseCount; ++i) {
            if (!conflicting[i] && MapArea(DefaultBase(i)).Overlaps(pair)) conflicting[i] = true;
        }
    });

    // The lowest free base wins: ranges 0x0-0xFFFF and 0x10000000-0x1FFFFFFF set bits 0 and 1, so
    // the map goes to 0x20000000. With all bits set the result is 1 and the record is unchanged.
    for (unsigned i = 0; i < kDefaultBaseCount; ++i) {
        if (!conflicting[i]) {
            PlaceMap(*this, *record, DefaultBase(i));
            return 0;
        }
    }
    return 1;
}

// --- Engine ---

int Engine::SetIcacheBaseAddr(unsigned address) { return SetWindow(*imp, ICACHE, address); }
int Engine::SetITagBaseAddr(unsigned address) { return SetWindow(*imp, ITAG, address); }
int Engine::SetDcacheBaseAddr(unsigned address) { return SetWindow(*imp, DCACHE, address); }
int Engine::SetDTagBaseAddr(unsigned address) { return SetWindow(*imp, DTAG, address); }
int Engine::SetDcrBaseAddr(unsigned address) { return SetWindow(*imp, DCR, address); }
int Engine::SetTlbBaseAddr(unsigned address) { return SetWindow(*imp, TLB, address); }

Engine::ReturnType Engine::GetIcacheBaseAddr(unsigned& address) {
    return GetAddress(*imp, kWindows[ICACHE].field, address);
}
Engine::ReturnType Engine::GetITagBaseAddr(unsigned& address) {
    return GetAddress(*imp, kWindows[ITAG].field, address);
}
Engine::ReturnType Engine::GetDcacheBaseAddr(unsigned& address) {
    return GetAddress(*imp, kWindows[DCACHE].field, address);
}
Engine::ReturnType Engine::GetDTagBaseAddr(unsigned& address) {
    return GetAddress(*imp, kWindows[DTAG].field, address);
}
Engine::ReturnType Engine::GetDcrBaseAddr(unsigned& address) {
    return GetAddress(*imp, kWindows[DCR].field, address);
}
Engine::ReturnType Engine::GetTlbBaseAddr(unsigned& address) {
    return GetAddress(*imp, kWindows[TLB].field, address);
}

Engine::ReturnType Engine::GetDebugAddressMap(unsigned& address) {
    return GetAddress(*imp, &ProcessorInfoImp::debugAddressMap, address);
}

// Applies to a PowerPC 405 (it has the ISOCM) on a hardware connection.
Engine::ReturnType Engine::GetISOCMBaseAddr(unsigned& address) {
    const ProcessorInfoImp* record = imp->current;
    if (record == nullptr || record->type != ProcessorInfo::PROC_PPC405 ||
        record->connectionType != CONN_HW) {
        return RET_NOT_APPLICABLE;
    }
    if (record->isocmStartAdr == kNotSet) return RET_NOT_SET;
    address = record->isocmStartAdr;
    return RET_OK;
}

int Engine::SetDebugAddressMap(unsigned address) {
    if (detail::CurrentForSetter(*imp) == nullptr) return 1;
    if (!IsAligned(address)) {
        imp->errorStr = kMapMisaligned;
        return 1;
    }
    std::vector<AddrPair> merged = MergedRanges(*imp);
    const int result = imp->Check_SetDebugAddressMap(address, merged);
    if (result != 0) {
        // The address just past the area, which may lie past 32 bits.
        const unsigned long long pastEnd = std::uint64_t{address} + kMapSize;
        // Check_SetDebugAddressMap returns 1 for both causes, so the end is tested again to pick
        // the message. For base 0x10000000 the text shows 0x10000000-0x10060000.
        imp->errorStr =
            StringBase::doFormat(MapArea(address).PassesEnd() ? kMapPastEnd : kMapConflict, address, pastEnd);
    }
    return result;
}

int Engine::UnSetDebugAddressMap() {
    ProcessorInfoImp* record = detail::CurrentForSetter(*imp);
    if (record == nullptr) return 1;
    record->debugAddressMap = kNotSet;
    return imp->InitPPCDebugAddressMap();
}

int Engine::SetDefaultDebugAddressMap() { return imp->SetDefaultDebugAddressMap(); }

namespace {

// Clears the map, lets `place` place it afresh, and puts it back as it was
// when `place` refuses.
template <typename Place>
int MoveMap(EngineImp& store, Place place) {
    ProcessorInfoImp* record = detail::CurrentForSetter(store);
    if (record == nullptr) return 1;
    // Taken before anything is cleared. The copy is of the whole record, but only the map's base
    // and windows are put back from it.
    const ProcessorInfoImp before = *record;
    record->debugAddressMap = kNotSet;
    // The windows must be unset before `place` runs, or AssignAddressMap would leave them at their
    // old addresses.
    store.InitPPCDebugAddressMap();
    const int result = place();
    if (result == 0) return 0;
    record->debugAddressMap = before.debugAddressMap;
    for (const Window& window : kWindows) record->*window.field = before.*window.field;
    return result;
}

}  // namespace

// After a refusal the old map is back, while errorStr still holds the message SetDebugAddressMap
// gave for a misaligned or conflicting address.
int Engine::MoveDebugAddressMap(unsigned address) {
    return MoveMap(*imp, [this, address] { return SetDebugAddressMap(address); });
}

// The search starts again at base 0 and looks at the processor's ranges, not at the old map, so
// the map may land where it was.
int Engine::MoveDebugAddressMapToDefault() {
    return MoveMap(*imp, [this] { return SetDefaultDebugAddressMap(); });
}

}  // namespace RykDebugDialog
