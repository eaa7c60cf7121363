#pragma once

#include <RykHwDb/HwDb.h>

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace RykHwDb {

// An HwDb held in memory, built instance by instance. Lookups by name are hash
// lookups; lists keep the order in which things were added. Instance names
// are compared exactly, IP types and parameter names without regard to
// letter case.
//
// The visitors read the store directly. A subclass that overrides one of the
// nine queries and wants the visitors to go through it overrides them with
// HwDb's versions.
class RYKHWDB_API MemoryHwDb : public HwDb {
public:
    MemoryHwDb();
    ~MemoryHwDb() override;
    MemoryHwDb(const MemoryHwDb&) = delete;
    MemoryHwDb& operator=(const MemoryHwDb&) = delete;

    // Adds an instance of IP type `ipType` (an existing one keeps its place and
    // takes the new type).
    MemoryHwDb& AddInstance(const Port::StringBase& name, const Port::StringBase& ipType);
    // Marks an instance (added if missing, with the kind as its type) as a
    // processor of the given kind text, e.g. "ppc405".
    MemoryHwDb& SetProcessorKind(const Port::StringBase& name, const Port::StringBase& kind);
    // Sets a parameter; a parameter of the same name in other letter case is
    // the same parameter.
    MemoryHwDb& SetParameter(const Port::StringBase& instance, const Port::StringBase& parameter,
                             const Port::StringBase& value);
    MemoryHwDb& AddPeripheral(const Port::StringBase& processor, const Port::StringBase& peripheral);
    // Records that `processor` is connected to `instance` (a debug module or JTAG controller).
    MemoryHwDb& AddConnectedProcessor(const Port::StringBase& instance, const Port::StringBase& processor);
    MemoryHwDb& AddAddressRange(const Port::StringBase& processor, unsigned base, unsigned high,
                                const Port::StringBase& owner);

    // Building an instance at once, the design loader's way: its name is
    // looked up once, and what it holds is added at its place in GetInstances.
    //
    // Adds a new instance (a processor of `kind` unless that is empty): true
    // with its place; false, adding nothing, with the place of an instance of
    // the same name in any letter case.
    bool AddNewInstance(std::string_view name, std::string_view ipType, std::string_view kind,
                        std::size_t& position);
    // Adds a parameter unless the instance has one of the same name in any
    // letter case (false, nothing changed).
    bool AddNewParameter(std::size_t position, std::string_view parameter, std::string_view value);
    void AddPeripheralAt(std::size_t position, std::string_view peripheral);
    void AddConnectedProcessorAt(std::size_t position, std::string_view processor);
    void AddAddressRangeAt(std::size_t position, unsigned base, unsigned high, std::string_view owner);
    // The name of the instance at `position`, as added.
    std::string_view InstanceNameAt(std::size_t position) const;

    bool HasInstance(const Port::StringBase& name) const;
    // An instance whose name equals `name` when letter case is ignored: true,
    // with its place in GetInstances and its name as added.
    bool FindInstanceIgnoringCase(const Port::StringBase& name, std::size_t& position,
                                  Port::StringBase& storedName) const;
    // Whether `instance` has the parameter, letter case ignored.
    bool HasParameter(const Port::StringBase& instance, const Port::StringBase& parameter) const;

    // A name in a list of an instance that does not name what it must: a
    // peripheral or a range owner that names no instance, or a connected
    // processor that names no processor.
    struct BrokenReference {
        enum Kind { PERIPHERAL, CONNECTED_PROCESSOR, RANGE_OWNER };
        std::size_t instance = 0;  // place of the instance in GetInstances
        Kind kind = PERIPHERAL;
        std::size_t slot = 0;  // place of the name in that list
        Port::StringBase name;
        bool namesAnInstance = false;  // a connected processor that names an instance but no processor
    };
    // Links every name in a list to the instance it names, so that visits find
    // it without a lookup; true with the first broken reference, instance by
    // instance, each instance's peripherals, connected processors and range
    // owners in turn.
    bool ResolveReferences(BrokenReference& firstBroken);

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

    void VisitInstances(const InstanceVisitor& visit) const override;
    void VisitLinks(const std::vector<std::string_view>& ipTypes, const LinkVisitor& visit) const override;
    void VisitProcessorInstances(const NameVisitor& visit) const override;
    void VisitProcessorsOfType(const Port::StringBase& ipType,
                               const LentProcessorVisitor& visit) const override;
    void VisitProcessorPeripherals(const Port::StringBase& processor,
                                   const PeripheralVisitor& visit) const override;
    void VisitProcessorAddressRanges(const Port::StringBase& processor,
                                     const AddressRangeVisitor& visit) const override;

private:
    struct Store;
    std::unique_ptr<Store> store_;
};

}  // namespace RykHwDb
