/*
 * Answers visitor-style queries by running the list-returning ones and passing their results to a
 * callback one at a time. Names and types reach the callback as views of strings held here, so a
 * callback that keeps one past its call must copy the text. VisitLinks filters what VisitInstances
 * reports and lends processors that come back to the database when their peripherals are asked
 * for.
 */
#include <RykHwDb/HwDb.h>
#include <RykHwDb/LetterCase.h>

#include <algorithm>

namespace RykHwDb {

namespace {

// A processor known by its name, whose peripherals the database is asked for.
class NamedProcessor final : public HwDb::LentProcessor {
public:
    // Keeps a pointer and a view, so both the database and the name's text must outlive this
    // object.
    NamedProcessor(const HwDb& db, std::string_view name) : db_(&db), name_(name) {}
    std::string_view Name() const override { return name_; }
    void VisitPeripherals(const HwDb::PeripheralVisitor& visit) const override {
        Port::StringBase name;
        name.Append(name_.data(), static_cast<unsigned>(name_.size()));
        db_->VisitProcessorPeripherals(name, visit);
    }

private:
    const HwDb* db_;
    std::string_view name_;
};

}  // namespace

HwDb::~HwDb() = default;

void HwDb::VisitInstances(const InstanceVisitor& visit) const {
    std::vector<std::string_view> connected;
    for (const Port::StringBase& instance : GetInstances()) {
        const Port::StringBase ipType = GetInstanceType(instance);
        // Held in a local because the views in `connected` point at these strings until the visit
        // returns.
        const std::vector<Port::StringBase> processors = GetConnectedProcessors(instance);
        connected.clear();
        for (const Port::StringBase& processor : processors) connected.push_back(processor.GetView());
        visit(instance.GetView(), ipType.GetView(), connected);
    }
}

void HwDb::VisitLinks(const std::vector<std::string_view>& ipTypes, const LinkVisitor& visit) const {
    std::vector<NamedProcessor> named;
    std::vector<const LentProcessor*> lent;
    VisitInstances([&](std::string_view instance, std::string_view ipType,
                       const std::vector<std::string_view>& connected) {
        // With an empty `ipTypes` nothing matches, so no instance is visited; a matching instance
        // without processors is still visited, with an empty list.
        const auto sameType = [ipType](std::string_view wanted) { return EqualIgnoringCase(ipType, wanted); };
        if (std::none_of(ipTypes.begin(), ipTypes.end(), sameType)) return;
        named.clear();
        lent.clear();
        for (const std::string_view processor : connected) named.emplace_back(*this, processor);
        // Addresses are taken only once `named` is full, since adding a further processor could
        // move the earlier ones and leave `lent` dangling.
        for (const NamedProcessor& processor : named) lent.push_back(&processor);
        visit(instance, ipType, lent);
    });
}

void HwDb::VisitProcessorInstances(const NameVisitor& visit) const {
    for (const Port::StringBase& processor : GetProcessorInstances()) visit(processor.GetView());
}

void HwDb::VisitProcessorsOfType(const Port::StringBase& ipType, const LentProcessorVisitor& visit) const {
    for (const Port::StringBase& processor : GetInstancesOfType(ipType))
        visit(NamedProcessor(*this, processor.GetView()));
}

void HwDb::VisitProcessorPeripherals(const Port::StringBase& processor,
                                     const PeripheralVisitor& visit) const {
    for (const Port::StringBase& peripheral : GetProcessorPeripherals(processor)) {
        const Port::StringBase ipType = GetInstanceType(peripheral);
        // A visitor returning false ends the walk, and the types of the remaining peripherals are
        // not looked up.
        if (!visit(peripheral.GetView(), ipType.GetView())) return;
    }
}

void HwDb::VisitProcessorAddressRanges(const Port::StringBase& processor,
                                       const AddressRangeVisitor& visit) const {
    unsigned rangeType = AddrRange::RANGE_TYPE_ALL;
    unsigned accessType = AddrRange::ACCESS_TYPE_ALL;
    unsigned accessPerm = AddrRange::ACCESS_PERM_RW;
    for (const auto& range : GetProcessorAddressRanges(processor, rangeType, accessType, accessPerm)) {
        // Null entries are skipped, as the visitor takes the range itself and not a pointer.
        if (range) visit(*range);
    }
}

}  // namespace RykHwDb
