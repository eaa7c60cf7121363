// The PowerPC debug address map: six 64 KiB windows in one 384 KiB area whose
// base must not share an address with the processor's address ranges.

#include <RykDebugDialog/Engine.h>
#include <RykDebugDialog/EngineImp.h>
#include <RykDebugDialog/ProcessorInfo.h>
#include <RykDebugDialog/ProcessorInfoImp.h>
#include <RykHwDb/AddrPair.h>
#include <RykHwDb/AddrRange.h>
#include <RykHwDb/HwDb.h>

#include <cstdint>
#include <vector>

#include "engine/CurrentProcessor.h"

namespace RykDebugDialog {
namespace {

using Port::StringBase;
using RykHwDb::AddrPair;

constexpr unsigned kNotSet = 0xFFFFFFFFu;
constexpr unsigned kWindowAlignmentMask = 0xFFFFu;
constexpr std::uint64_t kMapSize = 0x60000u;
constexpr std::uint64_t kAddressSpaceEnd = 0x100000000u;
constexpr unsigned kDefaultBaseStep = 0x10000000u;
constexpr unsigned kDefaultBaseCount = 16;

constexpr const char* kMapMisaligned = "Debug Address Map Start Address should be aligned at 64k boundry";
constexpr const char* kMapConflict =
    "Memory Map(0x%x-0x%x) for accessing PowerPC features conflicts with Address Map of Peripheral or "
    "Memory in the System\n";

using AddressField = unsigned ProcessorInfoImp::*;

enum WindowId { ICACHE, ITAG, DCACHE, DTAG, DCR, TLB };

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

int SetWindow(EngineImp& store, WindowId id, unsigned address) {
    ProcessorInfoImp* record = detail::CurrentForSetter(store);
    if (record == nullptr) return 1;
    const Window& window = kWindows[id];
    if (!IsAligned(address)) {
        store.errorStr = window.misalignedMessage;
        return 1;
    }
    record->*window.field = address;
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
    if (record->*field == kNotSet) return Engine::RET_NOT_SET;
    address = record->*field;
    return Engine::RET_OK;
}

// The processor's ranges with neighbours (in database order) joined where
// they touch. Without any range the list holds one empty pair.
std::vector<AddrPair> MergedRanges(EngineImp& store) {
    std::vector<AddrPair> ranges;
    if (store.current != nullptr) store.GetAddrPairSeqForProc(store.current->name, ranges);

    std::vector<AddrPair> merged;
    AddrPair accumulator;
    bool first = true;
    for (const AddrPair& range : ranges) {
        AddrPair joined;
        if (first) {
            accumulator = range;
            first = false;
        } else if (AddrPair::MakeUnionIfContiguous(accumulator, range, joined)) {
            accumulator = joined;
        } else {
            merged.push_back(accumulator);
            accumulator = range;
        }
    }
    merged.push_back(accumulator);
    return merged;
}

// The map occupies [base, base + 0x5FFFF]; an area past the end of the
// address space is a conflict, and an empty pair shares no address.
bool MapConflicts(unsigned base, const std::vector<AddrPair>& ranges) {
    const std::uint64_t first = base;
    const std::uint64_t last = first + kMapSize - 1;
    if (last >= kAddressSpaceEnd) return true;
    for (const AddrPair& pair : ranges) {
        if (pair.IsEmpty()) continue;
        const std::uint64_t low = pair.GetData(AddrPair::NODE_LOW);
        const std::uint64_t high = pair.GetData(AddrPair::NODE_HIGH);
        if (low <= last && first <= high) return true;
    }
    return false;
}

}  // namespace

// --- EngineImp ---

int EngineImp::GetAddrPairSeqForProc(StringBase /*processorName*/, std::vector<AddrPair>& ranges) {
    if (current == nullptr || !hwDb) return 0;
    unsigned rangeType = RykHwDb::AddrRange::RANGE_TYPE_ALL;
    unsigned accessType = RykHwDb::AddrRange::ACCESS_TYPE_ALL;
    unsigned accessPerm = RykHwDb::AddrRange::ACCESS_PERM_RW;
    for (const auto& range :
         hwDb->GetProcessorAddressRanges(current->name, rangeType, accessType, accessPerm)) {
        if (range) ranges.emplace_back(range->GetBaseAddr(), range->GetHighAddr());
    }
    return 0;
}

int EngineImp::AssignAddressMap(unsigned base) {
    ProcessorInfoImp* record = detail::CurrentForSetter(*this);
    if (record == nullptr) return 1;
    for (const Window& window : kWindows) {
        unsigned& address = record->*window.field;
        if (address == kNotSet) address = base + window.offset;
    }
    return 0;
}

int EngineImp::InitPPCDebugAddressMap() {
    ProcessorInfoImp* record = detail::CurrentForSetter(*this);
    if (record == nullptr) return 1;
    for (const Window& window : kWindows) record->*window.field = kNotSet;
    return 0;
}

int EngineImp::Check_SetDebugAddressMap(unsigned base, std::vector<AddrPair>& ranges) {
    ProcessorInfoImp* record = detail::CurrentForSetter(*this);
    if (record == nullptr) return 1;
    if (MapConflicts(base, ranges)) return 1;
    record->debugAddressMap = base;
    return AssignAddressMap(base);
}

int EngineImp::SetDefaultDebugAddressMap() {
    if (detail::CurrentForSetter(*this) == nullptr) return 1;
    std::vector<AddrPair> merged = MergedRanges(*this);
    for (unsigned i = 0; i < kDefaultBaseCount; ++i) {
        if (Check_SetDebugAddressMap(i * kDefaultBaseStep, merged) == 0) return 0;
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
        // Both ends are 32-bit addresses: an area ending at 0xFFFFFFFF names 0x0.
        const unsigned pastEnd = address + static_cast<unsigned>(kMapSize);
        imp->errorStr = StringBase::doFormat(kMapConflict, address, pastEnd);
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

}  // namespace RykDebugDialog
