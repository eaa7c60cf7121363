// A design file read event by event into the stand-in database.

#include "DesignReader.h"

#include <RykHwDb/DesignFile.h>
#include <RykHwDb/LetterCase.h>

#include <algorithm>
#include <utility>

namespace RykHwDb {
namespace detail {

namespace {

// Where each kind of reference sits in an instance: the list, and the member
// of a list element that holds the name (none: the element is the name).
struct ReferencePlace {
    MemoryHwDb::BrokenReference::Kind kind;
    const char* list;
    const char* member;
};

constexpr ReferencePlace kReferencePlaces[] = {
    {MemoryHwDb::BrokenReference::PERIPHERAL, "peripherals", nullptr},
    {MemoryHwDb::BrokenReference::CONNECTED_PROCESSOR, "connectedProcessors", nullptr},
    {MemoryHwDb::BrokenReference::RANGE_OWNER, "addressRanges", "owner"},
};

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string InstancePlace(std::size_t position) { return "instances[" + std::to_string(position) + "]"; }

}  // namespace

bool DesignReader::Fits(const std::string& text, bool isKey) {
    if (text.size() <= kDesignTextByteLimit) return true;
    const std::string bound = " is longer than " + std::to_string(kDesignTextByteLimit >> 20) + " MiB (" +
                              std::to_string(text.size()) + " bytes)";
    textFault = isKey ? DesignFault{frames_.back().path.Text(), "a key" + bound}
                      : DesignFault{NextValuePath(), "the text" + bound};
    return false;
}

std::string DesignReader::NextValuePath() const {
    if (frames_.empty()) return root_.Text();
    const Frame& top = frames_.back();
    switch (top.kind) {
        case FrameKind::Design:
            return FieldPath(top.path, designKey_).Text();
        case FrameKind::InstanceList:
            return FieldPath(top.path, top.count).Text();
        case FrameKind::Captured:
            break;
    }
    return top.node->is_object() ? FieldPath(top.path, pendingKey_).Text()
                                 : FieldPath(top.path, top.node->size()).Text();
}

bool DesignReader::key(string_t& name) {
    if (!Fits(name, true)) return false;
    Frame& top = frames_.back();
    if (top.kind == FrameKind::Design) {
        const auto [stored, isNew] = designKeys_.insert(name);
        if (!isNew) {
            textFault = {FieldPath(top.path, *stored).Text(), "the key appears twice"};
            return false;
        }
        designKey_ = *stored;
        return true;
    }
    if (top.node->contains(name)) {
        textFault = {FieldPath(top.path, name).Text(), "the key appears twice"};
        return false;
    }
    pendingKey_ = std::move(name);
    return true;
}

bool DesignReader::parse_error(std::size_t position, const std::string& /*lastToken*/,
                               const nlohmann::detail::exception& fault) {
    errorByte = position;
    errorDetail = fault.what();
    return false;
}

Json& DesignReader::Place(Frame& top, Json&& value, const std::string*& key) {
    if (top.node->is_object()) {
        auto& members = top.node->get_ref<Json::object_t&>();
        const auto placed = members.emplace(std::move(pendingKey_), std::move(value)).first;
        key = &placed->first;
        return placed->second;
    }
    key = nullptr;
    top.node->push_back(std::move(value));
    return top.node->back();
}

bool DesignReader::Value(Json&& value) {
    if (!frames_.empty() && frames_.back().kind == FrameKind::Captured) {
        const std::string* key = nullptr;
        Place(frames_.back(), std::move(value), key);
        return true;
    }
    captured_ = std::move(value);
    Completed();
    return true;
}

bool DesignReader::Open(Json&& container) {
    if (frames_.empty()) {
        if (container.is_object()) {
            frames_.push_back({FrameKind::Design, root_});
        } else {
            captured_ = std::move(container);
            frames_.push_back({FrameKind::Captured, root_, &captured_});
        }
        return true;
    }

    Frame& top = frames_.back();
    switch (top.kind) {
        case FrameKind::Design: {
            const FieldPath path(top.path, designKey_);
            if (designKey_ == "instances" && container.is_array()) {
                hasInstances_ = true;
                frames_.push_back({FrameKind::InstanceList, path});
            } else {
                captured_ = std::move(container);
                frames_.push_back({FrameKind::Captured, path, &captured_});
            }
            return true;
        }
        case FrameKind::InstanceList:
            captured_ = std::move(container);
            frames_.push_back({FrameKind::Captured, FieldPath(top.path, top.count), &captured_});
            return true;
        case FrameKind::Captured:
            break;
    }
    // Only captured containers nest deeper than the design and its list.
    const std::size_t index = top.node->is_array() ? top.node->size() : 0;
    const std::string* key = nullptr;
    Json& placed = Place(top, std::move(container), key);
    const FieldPath path = key != nullptr ? FieldPath(top.path, *key) : FieldPath(top.path, index);
    if (frames_.size() >= kMaxDepth) {
        textFault = {path.Text(), "nested more than " + std::to_string(kMaxDepth) + " levels deep"};
        return false;
    }
    frames_.push_back({FrameKind::Captured, path, &placed});
    return true;
}

bool DesignReader::Close() {
    const FrameKind kind = frames_.back().kind;
    frames_.pop_back();
    if (kind == FrameKind::Captured && (frames_.empty() || frames_.back().kind != FrameKind::Captured))
        Completed();
    return true;
}

void DesignReader::Completed() {
    if (frames_.empty()) {
        notAnObject_ = KindOfValue(captured_);
    } else if (frames_.back().kind == FrameKind::Design) {
        TakeDesignMember(designKey_, captured_);
    } else {
        Frame& list = frames_.back();
        TakeInstance(captured_, FieldPath(list.path, list.count));
        ++list.count;
    }
    captured_ = nullptr;
}

void DesignReader::TakeDesignMember(std::string_view key, const Json& value) {
    if (key == "instances") {
        hasInstances_ = true;
        instancesKind_ = KindOfValue(value);
    } else if (key == "description") {
        if (!value.is_string()) descriptionKind_ = KindOfValue(value);
    } else if (!unknownKey_ || key < *unknownKey_) {
        unknownKey_ = std::string(key);
    }
}

void DesignReader::TakeInstance(const Json& value, const FieldPath& path) {
    if (instanceFault_.IsSet()) return;
    if (!checker_.Read(value, path, spec_)) {
        instanceFault_ = checker_.fault;
        return;
    }
    AddInstance(spec_, path);
}

// Every lookup ignores letter case, so names that differ only in it are
// refused like names given twice.
void DesignReader::AddInstance(const InstanceSpec& spec, const FieldPath& path) {
    const Port::StringBase name(spec.name->c_str());
    std::size_t earlier = 0;
    Port::StringBase earlierName;
    if (design_.FindInstanceIgnoringCase(name, earlier, earlierName)) {
        const std::string also = InstancePlace(earlier);
        instanceFault_.path = FieldPath(path, "name").Text();
        instanceFault_.problem =
            earlierName == name ? "duplicate instance name " + Quoted(*spec.name) + " (also " + also + ")"
                                : "instance name " + Quoted(*spec.name) + " differs from " +
                                      Quoted(earlierName.GetString()) + " (" + also + ") only in letter case";
        return;
    }

    design_.AddInstance(name, spec.type->c_str());
    if (spec.kind != nullptr) design_.SetProcessorKind(name, spec.kind->c_str());
    for (auto parameter = spec.parameters.begin(); parameter != spec.parameters.end(); ++parameter) {
        const std::string& parameterName = *parameter->name;
        if (design_.HasParameter(name, parameterName.c_str())) {
            const auto sameName = std::find_if(spec.parameters.begin(), parameter, [&](const auto& other) {
                return EqualIgnoringCase(*other.name, parameterName);
            });
            const FieldPath parameters(path, "parameters");
            instanceFault_.path = FieldPath(parameters, parameterName).Text();
            instanceFault_.problem = "parameter name " + Quoted(parameterName) + " differs from " +
                                     Quoted(*sameName->name) + " only in letter case";
            return;
        }
        const std::string value =
            parameter->text != nullptr ? *parameter->text : std::to_string(parameter->number);
        design_.SetParameter(name, parameterName.c_str(), value.c_str());
    }
    for (const std::string* peripheral : spec.peripherals) design_.AddPeripheral(name, peripheral->c_str());
    for (const std::string* processor : spec.connectedProcessors)
        design_.AddConnectedProcessor(name, processor->c_str());
    for (const InstanceSpec::Range& range : spec.addressRanges)
        design_.AddAddressRange(name, range.base, range.high, range.owner->c_str());
}

DesignFault DesignReader::RulesFault() {
    if (!notAnObject_.empty()) return {"", "the design must be a JSON object, not " + notAnObject_};
    if (unknownKey_) return {*unknownKey_, "unknown key"};
    if (!hasInstances_) return {"", "missing key \"instances\""};
    if (!descriptionKind_.empty()) return {"description", "must be a text, not " + descriptionKind_};
    if (!instancesKind_.empty()) return {"instances", "must be a list of instances, not " + instancesKind_};
    if (instanceFault_.IsSet()) return instanceFault_;

    MemoryHwDb::BrokenReference broken;
    if (!design_.ResolveReferences(broken)) return {};
    const ReferencePlace* place = &kReferencePlaces[0];
    while (place->kind != broken.kind) ++place;
    const FieldPath list(root_, "instances");
    const FieldPath instance(list, broken.instance);
    const FieldPath field(instance, place->list);
    const FieldPath element(field, broken.slot);
    const std::string at =
        place->member != nullptr ? FieldPath(element, place->member).Text() : element.Text();
    const std::string named = Quoted(broken.name.GetString());
    if (broken.namesAnInstance) return {at, named + " is not a processor instance"};
    return {at, "no instance named " + named};
}

}  // namespace detail
}  // namespace RykHwDb
