#include <RykHwDb/HwDb.h>

namespace RykHwDb {

HwDb::~HwDb() = default;

void HwDb::VisitInstances(const InstanceVisitor& visit) const {
    std::vector<std::string_view> connected;
    for (const Port::StringBase& instance : GetInstances()) {
        const Port::StringBase ipType = GetInstanceType(instance);
        const std::vector<Port::StringBase> processors = GetConnectedProcessors(instance);
        connected.clear();
        for (const Port::StringBase& processor : processors) connected.push_back(processor.GetView());
        visit(instance.GetView(), ipType.GetView(), connected);
    }
}

void HwDb::VisitProcessorPeripherals(const Port::StringBase& processor,
                                     const PeripheralVisitor& visit) const {
    for (const Port::StringBase& peripheral : GetProcessorPeripherals(processor)) {
        const Port::StringBase ipType = GetInstanceType(peripheral);
        if (!visit(peripheral.GetView(), ipType.GetView())) return;
    }
}

void HwDb::VisitProcessorAddressRanges(const Port::StringBase& processor,
                                       const AddressRangeVisitor& visit) const {
    unsigned rangeType = AddrRange::RANGE_TYPE_ALL;
    unsigned accessType = AddrRange::ACCESS_TYPE_ALL;
    unsigned accessPerm = AddrRange::ACCESS_PERM_RW;
    for (const auto& range : GetProcessorAddressRanges(processor, rangeType, accessType, accessPerm)) {
        if (range) visit(*range);
    }
}

}  // namespace RykHwDb
