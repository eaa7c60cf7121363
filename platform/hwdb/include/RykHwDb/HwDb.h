#pragma once

#include <Port/StringBase.h>
#include <RykHwDb/AddrPair.h>
#include <RykHwDb/AddrRange.h>
#include <RykHwDb/Export.h>

#include <boost/shared_ptr.hpp>
#include <vector>

namespace RykHwDb {

// The hardware design as the debug configuration sees it.
class RYKHWDB_API HwDb {
public:
    virtual ~HwDb();
    virtual std::vector<Port::StringBase> GetInstancesOfType(const Port::StringBase& ipType) const = 0;
    virtual std::vector<Port::StringBase> GetProcessorInstances() const = 0;
    virtual Port::StringBase GetProcessorKind(const Port::StringBase& processor) const = 0;
    virtual Port::StringBase GetInstanceType(const Port::StringBase& instance) const = 0;
    virtual std::vector<Port::StringBase> GetProcessorPeripherals(const Port::StringBase& processor) const = 0;
    virtual std::vector<boost::shared_ptr<AddrRange>> GetProcessorAddressRanges(
        const Port::StringBase& processor, unsigned& rangeType, unsigned& accessType,
        unsigned& accessPerm) const = 0;
    virtual Port::StringBase GetParameterValue(const Port::StringBase& instance,
                                               const Port::StringBase& parameter) const = 0;
    virtual std::vector<Port::StringBase> GetInstances() const = 0;
    virtual std::vector<Port::StringBase> GetConnectedProcessors(const Port::StringBase& instance) const = 0;
};

}  // namespace RykHwDb
