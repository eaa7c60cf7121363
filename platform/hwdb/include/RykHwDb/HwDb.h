#pragma once

#include <Port/StringBase.h>
#include <RykHwDb/AddrPair.h>
#include <RykHwDb/AddrRange.h>
#include <RykHwDb/Export.h>

#include <boost/shared_ptr.hpp>
#include <functional>
#include <string_view>
#include <vector>

namespace RykHwDb {

// The hardware design as the debug configuration sees it.
class RYKHWDB_API HwDb {
public:
    // An instance, its IP type and the processors connected to it; the texts
    // are lent for the call only.
    using InstanceVisitor = std::function<void(std::string_view instance, std::string_view ipType,
                                               const std::vector<std::string_view>& connectedProcessors)>;
    using AddressRangeVisitor = std::function<void(const AddrRange& range)>;
    // A peripheral and its IP type, lent for the call only; false stops the visit.
    using PeripheralVisitor = std::function<bool(std::string_view peripheral, std::string_view ipType)>;

    virtual ~HwDb();
    virtual std::vector<Port::StringBase> GetInstancesOfType(const Port::StringBase& ipType) const = 0;
    virtual std::vector<Port::StringBase> GetProcessorInstances() const = 0;
    virtual Port::StringBase GetProcessorKind(const Port::StringBase& processor) const = 0;
    virtual Port::StringBase GetInstanceType(const Port::StringBase& instance) const = 0;
    virtual std::vector<Port::StringBase> GetProcessorPeripherals(
        const Port::StringBase& processor) const = 0;
    virtual std::vector<boost::shared_ptr<AddrRange>> GetProcessorAddressRanges(
        const Port::StringBase& processor, unsigned& rangeType, unsigned& accessType,
        unsigned& accessPerm) const = 0;
    virtual Port::StringBase GetParameterValue(const Port::StringBase& instance,
                                               const Port::StringBase& parameter) const = 0;
    virtual std::vector<Port::StringBase> GetInstances() const = 0;
    virtual std::vector<Port::StringBase> GetConnectedProcessors(const Port::StringBase& instance) const = 0;

    // Every instance in the order of GetInstances, with what GetInstanceType
    // and GetConnectedProcessors answer for it. This default asks exactly
    // those, instance by instance; a database that holds the texts lends them.
    virtual void VisitInstances(const InstanceVisitor& visit) const;

    // The processor's peripherals in the order of GetProcessorPeripherals, each
    // with what GetInstanceType answers for it, until `visit` returns false.
    // This default asks exactly those; a database that holds them lends them.
    virtual void VisitProcessorPeripherals(const Port::StringBase& processor,
                                           const PeripheralVisitor& visit) const;

    // The processor's address ranges as GetProcessorAddressRanges gives them
    // for every range and access type and read-write permission. This default
    // asks it; a database that holds the ranges lends them.
    virtual void VisitProcessorAddressRanges(const Port::StringBase& processor,
                                             const AddressRangeVisitor& visit) const;
};

}  // namespace RykHwDb
