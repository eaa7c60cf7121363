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

    // A processor lent by a visit, for the call only: its name, and its
    // peripherals as VisitProcessorPeripherals gives them for that name.
    class LentProcessor {
    public:
        virtual std::string_view Name() const = 0;
        virtual void VisitPeripherals(const PeripheralVisitor& visit) const = 0;

    protected:
        ~LentProcessor() = default;
    };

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

    // An instance whose IP type is one of `ipTypes` (letter case ignored),
    // with its type and the processors connected to it, lent for the call only.
    using LinkVisitor = std::function<void(std::string_view instance, std::string_view ipType,
                                           const std::vector<const LentProcessor*>& connectedProcessors)>;
    using LentProcessorVisitor = std::function<void(const LentProcessor& processor)>;

    // The instances of VisitInstances whose IP type is one of `ipTypes`, in its
    // order. This default walks VisitInstances and lends the connected
    // processors by name; a database that lists instances by type visits only
    // those, and lends the processors it holds.
    virtual void VisitLinks(const std::vector<std::string_view>& ipTypes, const LinkVisitor& visit) const;

    // The names GetProcessorInstances gives, in its order, each lent for the
    // call only. This default asks it; a database that holds the names lends them.
    using NameVisitor = std::function<void(std::string_view name)>;
    virtual void VisitProcessorInstances(const NameVisitor& visit) const;

    // The instances that GetInstancesOfType names, in its order, lent as
    // processors. This default asks it and lends them by name.
    virtual void VisitProcessorsOfType(const Port::StringBase& ipType,
                                       const LentProcessorVisitor& visit) const;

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
