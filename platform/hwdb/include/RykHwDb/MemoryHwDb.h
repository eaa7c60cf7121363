#pragma once

#include <RykHwDb/HwDb.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace RykHwDb {

// An HwDb held in memory, built instance by instance. Lookups by name are hash
// lookups; lists keep the order in which things were added. Names are
// compared exactly, IP types without regard to letter case.
class RYKHWDB_API MemoryHwDb : public HwDb {
public:
    MemoryHwDb();
    ~MemoryHwDb() override;

    // Adds an instance of IP type `ipType` (an existing one keeps its place and
    // takes the new type).
    MemoryHwDb& AddInstance(const Port::StringBase& name, const Port::StringBase& ipType);
    // Marks an instance (added if missing, with the kind as its type) as a
    // processor of the given kind text, e.g. "ppc405".
    MemoryHwDb& SetProcessorKind(const Port::StringBase& name, const Port::StringBase& kind);
    MemoryHwDb& SetParameter(const Port::StringBase& instance, const Port::StringBase& parameter,
                             const Port::StringBase& value);
    MemoryHwDb& AddPeripheral(const Port::StringBase& processor, const Port::StringBase& peripheral);
    // Records that `processor` is connected to `instance` (a debug module or JTAG controller).
    MemoryHwDb& AddConnectedProcessor(const Port::StringBase& instance, const Port::StringBase& processor);
    MemoryHwDb& AddAddressRange(const Port::StringBase& processor, unsigned base, unsigned high,
                                const Port::StringBase& owner);

    bool HasInstance(const Port::StringBase& name) const;

    std::vector<Port::StringBase> GetInstancesOfType(const Port::StringBase& ipType) const override;
    std::vector<Port::StringBase> GetProcessorInstances() const override;
    Port::StringBase GetProcessorKind(const Port::StringBase& processor) const override;
    Port::StringBase GetInstanceType(const Port::StringBase& instance) const override;
    std::vector<Port::StringBase> GetProcessorPeripherals(const Port::StringBase& processor) const override;
    std::vector<boost::shared_ptr<AddrRange>> GetProcessorAddressRanges(const Port::StringBase& processor,
                                                                        unsigned& rangeType,
                                                                        unsigned& accessType,
                                                                        unsigned& accessPerm) const override;
    Port::StringBase GetParameterValue(const Port::StringBase& instance,
                                       const Port::StringBase& parameter) const override;
    std::vector<Port::StringBase> GetInstances() const override;
    std::vector<Port::StringBase> GetConnectedProcessors(const Port::StringBase& instance) const override;

private:
    struct Instance;
    Instance& Touch(const Port::StringBase& name);
    const Instance* Find(const Port::StringBase& name) const;

    std::vector<std::unique_ptr<Instance>> instances_;
    std::unordered_map<std::string, Instance*> byName_;
};

}  // namespace RykHwDb
