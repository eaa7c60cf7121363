#include <RykHwDb/MemoryHwDb.h>

#include <map>

namespace RykHwDb {

struct MemoryHwDb::Instance {
    Port::StringBase name;
    Port::StringBase type;
    bool isProcessor = false;
    Port::StringBase kind;
    std::map<std::string, Port::StringBase> parameters;
    std::vector<Port::StringBase> peripherals;
    std::vector<Port::StringBase> connectedProcessors;
    std::vector<boost::shared_ptr<AddrRange>> addressRanges;
};

namespace {

std::string Key(const Port::StringBase& name) { return std::string(name.GetString(), name.GetLength()); }

}  // namespace

MemoryHwDb::MemoryHwDb() = default;

MemoryHwDb::~MemoryHwDb() = default;

MemoryHwDb::Instance& MemoryHwDb::Touch(const Port::StringBase& name) {
    auto found = byName_.find(Key(name));
    if (found != byName_.end()) return *found->second;
    instances_.push_back(std::make_unique<Instance>());
    Instance& instance = *instances_.back();
    instance.name = name;
    byName_.emplace(Key(name), &instance);
    return instance;
}

const MemoryHwDb::Instance* MemoryHwDb::Find(const Port::StringBase& name) const {
    const auto found = byName_.find(Key(name));
    return found != byName_.end() ? found->second : nullptr;
}

MemoryHwDb& MemoryHwDb::AddInstance(const Port::StringBase& name, const Port::StringBase& ipType) {
    Touch(name).type = ipType;
    return *this;
}

MemoryHwDb& MemoryHwDb::SetProcessorKind(const Port::StringBase& name, const Port::StringBase& kind) {
    const bool isNew = !HasInstance(name);
    Instance& instance = Touch(name);
    if (isNew) instance.type = kind;
    instance.isProcessor = true;
    instance.kind = kind;
    return *this;
}

MemoryHwDb& MemoryHwDb::SetParameter(const Port::StringBase& instance, const Port::StringBase& parameter,
                                     const Port::StringBase& value) {
    Touch(instance).parameters[Key(parameter)] = value;
    return *this;
}

MemoryHwDb& MemoryHwDb::AddPeripheral(const Port::StringBase& processor, const Port::StringBase& peripheral) {
    Touch(processor).peripherals.push_back(peripheral);
    return *this;
}

MemoryHwDb& MemoryHwDb::AddConnectedProcessor(const Port::StringBase& instance,
                                              const Port::StringBase& processor) {
    Touch(instance).connectedProcessors.push_back(processor);
    return *this;
}

MemoryHwDb& MemoryHwDb::AddAddressRange(const Port::StringBase& processor, unsigned base, unsigned high,
                                        const Port::StringBase& owner) {
    Touch(processor).addressRanges.push_back(boost::shared_ptr<AddrRange>(new AddrRange(base, high, owner)));
    return *this;
}

bool MemoryHwDb::HasInstance(const Port::StringBase& name) const { return Find(name) != nullptr; }

std::vector<Port::StringBase> MemoryHwDb::GetInstancesOfType(const Port::StringBase& ipType) const {
    std::vector<Port::StringBase> names;
    for (const auto& instance : instances_) {
        if (instance->type.Compare(ipType, Port::COMPARE_NOCASE) == 0) names.push_back(instance->name);
    }
    return names;
}

std::vector<Port::StringBase> MemoryHwDb::GetProcessorInstances() const {
    std::vector<Port::StringBase> names;
    for (const auto& instance : instances_) {
        if (instance->isProcessor) names.push_back(instance->name);
    }
    return names;
}

Port::StringBase MemoryHwDb::GetProcessorKind(const Port::StringBase& processor) const {
    const Instance* instance = Find(processor);
    return instance != nullptr ? instance->kind : Port::StringBase();
}

Port::StringBase MemoryHwDb::GetInstanceType(const Port::StringBase& instance) const {
    const Instance* found = Find(instance);
    return found != nullptr ? found->type : Port::StringBase();
}

std::vector<Port::StringBase> MemoryHwDb::GetProcessorPeripherals(const Port::StringBase& processor) const {
    const Instance* instance = Find(processor);
    return instance != nullptr ? instance->peripherals : std::vector<Port::StringBase>();
}

std::vector<boost::shared_ptr<AddrRange>> MemoryHwDb::GetProcessorAddressRanges(
    const Port::StringBase& processor, unsigned& /*rangeType*/, unsigned& /*accessType*/,
    unsigned& /*accessPerm*/) const {
    const Instance* instance = Find(processor);
    return instance != nullptr ? instance->addressRanges : std::vector<boost::shared_ptr<AddrRange>>();
}

Port::StringBase MemoryHwDb::GetParameterValue(const Port::StringBase& instance,
                                               const Port::StringBase& parameter) const {
    const Instance* found = Find(instance);
    if (found == nullptr) return Port::StringBase();
    const auto value = found->parameters.find(Key(parameter));
    return value != found->parameters.end() ? value->second : Port::StringBase();
}

std::vector<Port::StringBase> MemoryHwDb::GetInstances() const {
    std::vector<Port::StringBase> names;
    names.reserve(instances_.size());
    for (const auto& instance : instances_) names.push_back(instance->name);
    return names;
}

std::vector<Port::StringBase> MemoryHwDb::GetConnectedProcessors(const Port::StringBase& instance) const {
    const Instance* found = Find(instance);
    return found != nullptr ? found->connectedProcessors : std::vector<Port::StringBase>();
}

}  // namespace RykHwDb
