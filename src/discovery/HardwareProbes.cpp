// Probing the hardware database for a PowerPC's floating-point unit and ISOCM.
// Without a database the design is taken to hold neither.

#include <Port/Numbers.h>
#include <RykDebugDialog/Engine.h>
#include <RykDebugDialog/EngineImp.h>
#include <RykDebugDialog/ProcessorInfoImp.h>
#include <RykHwDb/AddrRange.h>
#include <RykHwDb/HwDb.h>

#include <vector>

namespace RykDebugDialog {
namespace {

using Port::StringBase;

// Stored in the current record's fpuType; GetFPUType itself returns a status, not one of these.
enum FpuTypeValue { FPU_NONE = 0, FPU_SINGLE = 1, FPU_DOUBLE = 2 };

// How a floating-point unit's IP type states its precision.
enum class FpuPrecision { Single, FromParameter };

struct FpuIpType {
    const char* typeName;
    FpuPrecision precision;
};

// Matched on the whole name with letter case ignored, so "aux_fpu_gen5" is never taken for
// "aux_fpu" and the order of entries does not matter.
constexpr FpuIpType kFpuIpTypes[] = {
    {"aux_fpu", FpuPrecision::Single},
    {"aux_fpu_gen5", FpuPrecision::FromParameter},
};

constexpr const char* kDoublePrecisionParameter = "C_DOUBLE_PRECISION";
constexpr const char* kIsocmControllerType = "isocm_ram_link";
constexpr const char* kIsocmBaseParameter = "C_BASEADDR";
constexpr const char* kIsocmHighParameter = "C_HIGHADDR";
constexpr const char* kIsocmDcrBaseParameter = "C_IDCR_BASEADDR";

// Stands for an address that is absent; GetISOCMInfo pairs it with a size of 0.
constexpr unsigned kNotSet = 0xFFFFFFFFu;

const FpuIpType* FindFpuIpType(const StringBase& ipType) {
    for (const FpuIpType& entry : kFpuIpTypes) {
        if (ipType.Compare(entry.typeName, Port::COMPARE_NOCASE) == 0) return &entry;
    }
    return nullptr;
}

// Base 0 leaves the radix to the text's own prefix, so a value written "0x..." is read as
// hexadecimal.
unsigned UnsignedParameter(const RykHwDb::HwDb& hw, const StringBase& instance, const char* parameter) {
    return Port::strtoui32(hw.GetParameterValue(instance, parameter).GetString(), nullptr, 0);
}

}  // namespace

// Returns 1 when a PowerPC is current but no unit is found or no database is held; otherwise 0,
// also when there is no current processor or it is not a PowerPC.
int EngineImp::GetFPUType() {
    if (current == nullptr) return 0;
    // Cleared before the early returns, so a result from an earlier call does not survive them.
    current->fpuType = FPU_NONE;
    if (current->arch != ProcessorInfo::ARCH_PPC) return 0;
    if (!hwDb) return 1;

    for (const StringBase& peripheral : hwDb->GetProcessorPeripherals(current->name)) {
        const FpuIpType* fpu = FindFpuIpType(hwDb->GetInstanceType(peripheral));
        if (fpu == nullptr) continue;
        if (fpu->precision == FpuPrecision::Single) {
            current->fpuType = FPU_SINGLE;
        } else {
            const StringBase value = hwDb->GetParameterValue(peripheral, kDoublePrecisionParameter);
            current->fpuType = Port::strtoi32(value.GetString()) == 1 ? FPU_DOUBLE : FPU_SINGLE;
        }
        // The first matching peripheral decides; later ones are not looked at.
        return 0;
    }
    return 1;
}

// Returns 0 on every path, so callers learn the outcome from the isocm fields. These stay
// untouched when the current processor is not a PPC405.
int EngineImp::GetISOCMInfo() {
    if (current == nullptr || current->type != ProcessorInfo::PROC_PPC405) return 0;

    // Declared outside the search because `controller` points into a range that this vector keeps
    // alive.
    std::vector<boost::shared_ptr<RykHwDb::AddrRange>> ranges;
    if (hwDb) {
        unsigned rangeType = RykHwDb::AddrRange::RANGE_TYPE_ALL;
        unsigned accessType = RykHwDb::AddrRange::ACCESS_TYPE_ALL;
        unsigned accessPerm = RykHwDb::AddrRange::ACCESS_PERM_RW;
        ranges = hwDb->GetProcessorAddressRanges(current->name, rangeType, accessType, accessPerm);
    }
    const StringBase* controller = nullptr;
    for (const auto& range : ranges) {
        if (range &&
            hwDb->GetInstanceType(range->GetPeriph()).Compare(kIsocmControllerType, Port::COMPARE_NOCASE) ==
                0) {
            controller = &range->GetPeriph();
            break;
        }
    }

    if (controller == nullptr) {
        current->isocmStartAdr = kNotSet;
        current->isocmSize = 0;
        current->isocmDcrStartAdr = kNotSet;
        return 0;
    }
    // A controller was found, so the ranges came from a database and hwDb is set.
    current->isocmStartAdr = UnsignedParameter(*hwDb, *controller, kIsocmBaseParameter);
    // The high address is inclusive: base 0x1000 and high 0x1FFF give 0x1FFF + 1 - 0x1000 = 0x1000
    // bytes.
    current->isocmSize =
        UnsignedParameter(*hwDb, *controller, kIsocmHighParameter) + 1u - current->isocmStartAdr;
    // Read from the processor instance, unlike the two addresses above, which belong to the
    // controller.
    current->isocmDcrStartAdr = UnsignedParameter(*hwDb, current->name, kIsocmDcrBaseParameter);
    return 0;
}

int Engine::GetFPUType() { return imp->GetFPUType(); }

int Engine::GetISOCMInfo() { return imp->GetISOCMInfo(); }

}  // namespace RykDebugDialog
