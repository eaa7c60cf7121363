// A design file read event by event into the stand-in database.

#include "DesignReader.h"

#include <RykHwDb/DesignFile.h>
#include <RykHwDb/LetterCase.h>

#include <algorithm>
#include <cstdio>
#include <unordered_map>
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

// RulesFault searches this table without a bound, so each kind of broken reference needs a row
// here.
constexpr ReferencePlace kReferencePlaces[] = {
    {MemoryHwDb::BrokenReference::PERIPHERAL, "peripherals", nullptr},
    {MemoryHwDb::BrokenReference::CONNECTED_PROCESSOR, "connectedProcessors", nullptr},
    {MemoryHwDb::BrokenReference::RANGE_OWNER, "addressRanges", "owner"},
};

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string InstancePlace(std::size_t position) { return "instances[" + std::to_string(position) + "]"; }

}  // namespace

// A text of just the limit fits. A key that is too long is reported at the object that holds it,
// since the key itself would make the path as long; a value is reported at its own place.
bool DesignReader::Fits(const std::string& text, bool isKey) {
    if (text.size() <= kDesignTextByteLimit) return true;
    const std::string bound = " is longer than " + std::to_string(kDesignTextByteLimit >> 20) + " MiB (" +
                              std::to_string(text.size()) + " bytes)";
    textFault = isKey ? DesignFault{frames_.back().path.Text(), "a key" + bound}
                      : DesignFault{NextValuePath(), "the text" + bound};
    return false;
}

// The place of the value about to be read, before it is stored. In an array that is its present
// size: with two elements held, the next value is at index 2.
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

// Takes a key outside the plain form and refuses one given twice. Keys of the design are
// remembered in a set of their own, since their values are not kept in a tree; a captured object
// is asked directly, as it already holds each earlier key.
bool DesignReader::GeneralKey(string_t& name) {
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

// Keeps the position and message for Load, which turns them into line, column and detail.
// Returning false ends the parse.
bool DesignReader::parse_error(std::size_t position, const std::string& /*lastToken*/,
                               const nlohmann::detail::exception& fault) {
    errorByte = position;
    errorDetail = fault.what();
    return false;
}

// Stores a value in the open container and returns the stored one, so that Open can point a frame
// at it. pendingKey_ is moved away here, so key gives the member's name from the object itself, or
// null for an array.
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

// A value inside a captured container is just stored. Elsewhere it is complete by itself, as the
// design, a design member or a list element, and goes straight to Completed.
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

bool DesignReader::Open(bool isObject) {
    // Made only where it is held: an instance read in its plain form needs none.
    const auto container = [isObject] { return isObject ? Json::object() : Json::array(); };
    if (frames_.empty()) {
        // An array in place of the design is still captured to its end, so that malformed text
        // further on is found before RulesFault reports the wrong kind.
        if (isObject) {
            frames_.push_back({FrameKind::Design, root_});
        } else {
            captured_ = container();
            frames_.push_back({FrameKind::Captured, root_, &captured_});
        }
        return true;
    }

    Frame& top = frames_.back();
    switch (top.kind) {
        case FrameKind::Design: {
            const FieldPath path(top.path, designKey_);
            // An array of instances is read element by element and not held as a whole. An
            // "instances" object is captured instead, for its kind to be reported.
            if (designKey_ == "instances" && !isObject) {
                hasInstances_ = true;
                frames_.push_back({FrameKind::InstanceList, path});
            } else {
                captured_ = container();
                frames_.push_back({FrameKind::Captured, path, &captured_});
            }
            return true;
        }
        case FrameKind::InstanceList:
            // An instance starts in the plain form, without a frame of its own. After the first
            // faulty instance the rest are captured and not added, yet still parsed, since a
            // malformed text or a key given twice outranks that fault.
            if (isObject && !instanceFault_.IsSet()) {
                fields_.Clear();
                members_ = 0;
                // The views in fields_ point into these blocks, so both are emptied together.
                for (std::string& block : texts_) block.clear();
                textBlock_ = 0;
                plain_ = PlainState::Instance;
                return true;
            }
            captured_ = container();
            frames_.push_back({FrameKind::Captured, FieldPath(top.path, top.count), &captured_});
            return true;
        case FrameKind::Captured:
            break;
    }
    // Only captured containers nest deeper than the design and its list.
    const std::size_t index = top.node->is_array() ? top.node->size() : 0;
    // The index above is taken before Place, which makes the array one longer.
    const std::string* key = nullptr;
    Json& placed = Place(top, container(), key);
    const FieldPath path = key != nullptr ? FieldPath(top.path, *key) : FieldPath(top.path, index);
    // The design, the instance list and a captured instance count as levels too, so an instance
    // has three fewer for what is inside it.
    if (frames_.size() >= kMaxDepth) {
        textFault = {path.Text(), "nested more than " + std::to_string(kMaxDepth) + " levels deep"};
        return false;
    }
    // The frame points into the parent's storage. That holds because nothing is added to the
    // parent until this container has closed and its frame is gone.
    frames_.push_back({FrameKind::Captured, path, &placed});
    return true;
}

bool DesignReader::Close() {
    const FrameKind kind = frames_.back().kind;
    // Popped first, because Completed tells what has been captured by the frame beneath it.
    frames_.pop_back();
    if (kind == FrameKind::Captured && (frames_.empty() || frames_.back().kind != FrameKind::Captured))
        Completed();
    return true;
}

// Hands a finished captured value to its taker: with no frame left it stood in place of the
// design, in the design frame it is a member, and otherwise it is an element of the instance list.
void DesignReader::Completed() {
    if (frames_.empty()) {
        notAnObject_ = KindOfValue(captured_);
    } else if (frames_.back().kind == FrameKind::Design) {
        TakeDesignMember(designKey_, captured_);
    } else {
        Frame& list = frames_.back();
        TakeInstance(captured_, FieldPath(list.path, list.count));
        // Counted even when the instance was refused, so that the paths of later elements keep
        // their true index.
        ++list.count;
    }
    // Frees the tree before the next value is captured.
    captured_ = nullptr;
}

void DesignReader::TakeDesignMember(std::string_view key, const Json& value) {
    if (key == "instances") {
        // Set whatever the kind, so that a wrong value is reported by its kind and not as a
        // missing key. An array does not come here, as Open gives it a frame of its own.
        hasInstances_ = true;
        instancesKind_ = KindOfValue(value);
    } else if (key == "description") {
        if (!value.is_string()) descriptionKind_ = KindOfValue(value);
    } else if (!unknownKey_ || key < *unknownKey_) {
        // Keeps the smallest unknown key, so the report does not depend on the order in the text:
        // "zeta" followed by "alpha" reports "alpha".
        unknownKey_ = std::string(key);
    }
}

// The general way for an instance: the checker turns the tree into fields_, and AddInstance goes
// on as for the plain form. The first fault is kept and later instances are passed over.
void DesignReader::TakeInstance(const Json& value, const FieldPath& path) {
    if (instanceFault_.IsSet()) return;
    if (!checker_.Read(value, path, fields_)) {
        instanceFault_ = checker_.fault;
        return;
    }
    AddInstance(fields_, path);
}

// Every lookup ignores letter case, so names that differ only in it are
// refused like names given twice.
void DesignReader::AddInstance(const InstanceFields& fields, const FieldPath& path) {
    std::size_t position = 0;
    // On a clash position is the place of the earlier instance, which the message names. "cpu"
    // given twice is a duplicate, while "CPU" after "cpu" is said to differ only in letter case.
    if (!design_.AddNewInstance(fields.name, fields.type, fields.kind, position)) {
        const std::string earlierName(design_.InstanceNameAt(position));
        const std::string also = InstancePlace(position);
        const std::string name(fields.name);
        instanceFault_.path = FieldPath(path, "name").Text();
        instanceFault_.problem = earlierName == name
                                     ? "duplicate instance name " + Quoted(name) + " (also " + also + ")"
                                     : "instance name " + Quoted(name) + " differs from " +
                                           Quoted(earlierName) + " (" + also + ") only in letter case";
        return;
    }
    // Room for the ten digits of 4294967295 and the closing null.
    char number[16];
    for (const InstanceFields::Parameter& parameter : fields.parameters) {
        std::string_view value = parameter.text;
        if (!parameter.isText) {
            const int length = std::snprintf(number, sizeof number, "%u", parameter.number);
            value = std::string_view(number, static_cast<std::size_t>(length));
        }
        if (!design_.AddNewParameter(position, parameter.name, value)) {
            // The instance stays in the design with the parameters added so far. That does no
            // harm, since the fault set here makes Load refuse the design.
            ReportParameterCase(fields, path);
            return;
        }
    }
    // Names are added unchecked, because they may refer to instances further down the text;
    // RulesFault resolves them at the end.
    for (const std::string_view peripheral : fields.peripherals)
        design_.AddPeripheralAt(position, peripheral);
    for (const std::string_view processor : fields.connectedProcessors)
        design_.AddConnectedProcessorAt(position, processor);
    for (const InstanceFields::Range& range : fields.addressRanges)
        design_.AddAddressRangeAt(position, range.base, range.high, range.owner);
}

// Names that differ only in letter case, the first in key order and the first
// before it that it equals.
void DesignReader::ReportParameterCase(const InstanceFields& fields, const FieldPath& path) {
    std::vector<std::string_view> names;
    names.reserve(fields.parameters.size());
    for (const InstanceFields::Parameter& parameter : fields.parameters) names.push_back(parameter.name);
    // Sorting makes the report independent of the order in the text. "width", "Width" and "WIDTH"
    // sort as "WIDTH", "Width", "width", so "Width" is reported as differing from "WIDTH".
    std::sort(names.begin(), names.end());
    std::unordered_map<std::string_view, std::string_view, HashIgnoringCaseFn, EqualIgnoringCaseFn> first;
    for (const std::string_view name : names) {
        const auto [earlier, isNew] = first.emplace(name, name);
        if (isNew) continue;
        const FieldPath parameters(path, "parameters");
        instanceFault_.path = FieldPath(parameters, name).Text();
        instanceFault_.problem = "parameter name " + Quoted(std::string(name)) + " differs from " +
                                 Quoted(std::string(earlier->second)) + " only in letter case";
        return;
    }
}

// Copies a text into the current block and returns a view of it, good until the next plain
// instance clears the blocks. A block without enough room is left behind for the rest of the
// instance, even if a shorter text would fit.
std::string_view DesignReader::Keep(const std::string& text) {
    constexpr std::size_t kBlockBytes = 64 * 1024;
    while (textBlock_ < texts_.size() &&
           texts_[textBlock_].capacity() - texts_[textBlock_].size() < text.size())
        ++textBlock_;
    if (textBlock_ == texts_.size()) {
        texts_.emplace_back();
        // A text longer than the usual block gets one of its own size, so the append below stays
        // within the capacity.
        texts_.back().reserve(std::max(kBlockBytes, text.size()));
    }
    // Within its capacity a block never moves, so earlier views stay valid.
    std::string& block = texts_[textBlock_];
    const std::size_t at = block.size();
    block.append(text);
    return std::string_view(block).substr(at, text.size());
}

namespace {

// The place of a key here gives its bit, 1 shifted left by the index, so the order must match
// kName, kType and the other member bits. Demote uses it to get from the bit back to the key.
constexpr std::string_view kMemberKeys[] = {
    "name", "type", "processor", "peripherals", "connectedProcessors", "parameters", "addressRanges"};
// The bits of a range are 1 for "base", 2 for "high" and 4 for "owner"; PlainText,
// PlainCloseObject and Demote use these numbers directly.
constexpr std::string_view kRangeKeys[] = {"base", "high", "owner"};
// The parameters of an instance are looked through for a key given twice
// while they are few; past that they are found by a hash.
constexpr std::size_t kParametersLookedThrough = 8;

// What is turned down here, an empty name, an overlong one or one with a null character, is left
// to the general way.
bool PlainName(const std::string& text) {
    return !text.empty() && text.size() <= kDesignTextByteLimit && text.find('\0') == std::string::npos;
}

}  // namespace

// Takes a key in the plain form and moves to the state that awaits its value. False means that the
// key does not fit the form, and leaves the state as it was so that Demote can rebuild the
// instance from it.
bool DesignReader::PlainKey(const std::string& name) {
    if (plain_ == PlainState::Instance) {
        for (unsigned i = 0; i < std::size(kMemberKeys); ++i) {
            if (name != kMemberKeys[i]) continue;
            const unsigned bit = 1u << i;
            // A member's bit is set once its value has been read whole, so a set bit here means
            // that the key is repeated.
            if ((members_ & bit) != 0) return false;
            member_ = bit;
            if (bit & (kName | kType | kProcessor)) {
                plain_ = PlainState::Text;
            } else if (bit & (kPeripherals | kConnected)) {
                plain_ = PlainState::NamesStart;
            } else if (bit == kParameters) {
                plain_ = PlainState::ParametersStart;
            } else {
                plain_ = PlainState::RangesStart;
            }
            return true;
        }
        return false;
    }
    if (plain_ == PlainState::Parameters) {
        if (!PlainName(name)) return false;
        // A key given twice goes the general way, which refuses it.
        if (fields_.parameters.size() < kParametersLookedThrough) {
            for (const InstanceFields::Parameter& parameter : fields_.parameters) {
                if (parameter.name == name) return false;
            }
        } else {
            // Reached at the ninth key: the set drops the views of an earlier instance and takes
            // in the eight names so far. From then on each new name is inserted below, so the set
            // is not filled again for this instance.
            if (fields_.parameters.size() == kParametersLookedThrough) {
                parameterNames_.clear();
                for (const InstanceFields::Parameter& parameter : fields_.parameters)
                    parameterNames_.insert(parameter.name);
            }
            if (parameterNames_.count(name) != 0) return false;
        }
        // Kept before it goes into the set, which holds views and not copies.
        parameterName_ = Keep(name);
        if (fields_.parameters.size() >= kParametersLookedThrough) parameterNames_.insert(parameterName_);
        plain_ = PlainState::ParameterValue;
        return true;
    }
    if (plain_ == PlainState::Range) {
        for (unsigned i = 0; i < std::size(kRangeKeys); ++i) {
            // A range key given twice matches no turn of the loop and ends at the false below.
            if (name != kRangeKeys[i] || (range_.seen & (1u << i)) != 0) continue;
            rangeMember_ = 1u << i;
            plain_ = PlainState::RangeValue;
            return true;
        }
    }
    return false;
}

// Takes a text as the value that the state awaits. Its checks come before any change, so a false
// leaves the fields fit for Demote.
bool DesignReader::PlainText(const std::string& text) {
    switch (plain_) {
        case PlainState::Text:
            if (!PlainName(text)) return false;
            (member_ == kName ? fields_.name : member_ == kType ? fields_.type : fields_.kind) = Keep(text);
            members_ |= member_;
            plain_ = PlainState::Instance;
            return true;
        case PlainState::Names:
            if (!PlainName(text)) return false;
            (member_ == kPeripherals ? fields_.peripherals : fields_.connectedProcessors)
                .push_back(Keep(text));
            // The state stays, as more names may follow; the member counts as read when
            // PlainCloseArray sees the end of the list.
            return true;
        case PlainState::ParameterValue:
            // Unlike a name, a parameter's value may be empty.
            if (text.size() > kDesignTextByteLimit || text.find('\0') != std::string::npos) return false;
            fields_.parameters.push_back({parameterName_, Keep(text), true, 0});
            plain_ = PlainState::Parameters;
            return true;
        case PlainState::RangeValue: {
            if (rangeMember_ == 4) {
                if (!PlainName(text)) return false;
                range_.owner = Keep(text);
            } else {
                unsigned value = 0;
                // Both the number and the text as written are stored, so that Demote can give back
                // "0x10" and not 16 if the range turns out not to be plain.
                if (text.size() > kDesignTextByteLimit || !ReadDesignNumber(text, value)) return false;
                (rangeMember_ == 1 ? range_.base : range_.high) = value;
                (rangeMember_ == 1 ? range_.baseText : range_.highText) = Keep(text);
            }
            range_.seen |= rangeMember_;
            plain_ = PlainState::Range;
            return true;
        }
        default:
            return false;
    }
}

// Takes numbers that fit in 32 bits, as a parameter's value or a bound of a range; others are left
// to the general way.
bool DesignReader::PlainNumber(std::uint64_t value) {
    if (value > 0xFFFFFFFFull) return false;
    const auto number = static_cast<unsigned>(value);
    if (plain_ == PlainState::ParameterValue) {
        fields_.parameters.push_back({parameterName_, std::string_view(), false, number});
        plain_ = PlainState::Parameters;
        return true;
    }
    // An owner must be a text. For a bound, the empty text set below marks it as written as a
    // number, which cannot be mistaken, since ReadDesignNumber refuses an empty text.
    if (plain_ == PlainState::RangeValue && rangeMember_ != 4) {
        (rangeMember_ == 1 ? range_.base : range_.high) = number;
        (rangeMember_ == 1 ? range_.baseText : range_.highText) = std::string_view();
        range_.seen |= rangeMember_;
        plain_ = PlainState::Range;
        return true;
    }
    return false;
}

// Accepts a container just where the plain form has one: an object for parameters or a range, an
// array for names or the list of ranges. Any other nesting returns false.
bool DesignReader::PlainOpen(bool isObject) {
    if (isObject && plain_ == PlainState::ParametersStart) {
        plain_ = PlainState::Parameters;
    } else if (isObject && plain_ == PlainState::Ranges) {
        // Forgets the bits and bounds of the range before it.
        range_ = PartRange();
        plain_ = PlainState::Range;
    } else if (!isObject && plain_ == PlainState::NamesStart) {
        plain_ = PlainState::Names;
    } else if (!isObject && plain_ == PlainState::RangesStart) {
        plain_ = PlainState::Ranges;
    } else {
        return false;
    }
    return true;
}

bool DesignReader::PlainCloseArray() {
    if (plain_ != PlainState::Names && plain_ != PlainState::Ranges) return false;
    // An empty list counts as given too, so "peripherals" with no names still calls for a
    // "processor" at the end of the instance.
    members_ |= member_;
    plain_ = PlainState::Instance;
    return true;
}

bool DesignReader::PlainCloseObject() {
    if (plain_ == PlainState::Parameters) {
        members_ |= member_;
        plain_ = PlainState::Instance;
        return true;
    }
    if (plain_ == PlainState::Range) {
        // 7 is base, high and owner together. Equal bounds pass; a high below the base goes the
        // general way.
        if (range_.seen != 7 || range_.high < range_.base) return false;
        fields_.addressRanges.push_back({range_.base, range_.high, range_.owner});
        plain_ = PlainState::Ranges;
        return true;
    }
    if (plain_ != PlainState::Instance) return false;
    // A name and a type are required, and a processor kind as well when there are peripherals or
    // address ranges. Connected processors do not call for one.
    const bool complete = (members_ & (kName | kType)) == (kName | kType) &&
                          ((members_ & kProcessor) != 0 || (members_ & (kPeripherals | kRanges)) == 0);
    if (!complete) return false;
    plain_ = PlainState::Off;
    // The plain instance has no frame, so the last one is the list itself, and its count goes up
    // here as Completed does for a captured instance.
    Frame& list = frames_.back();
    AddInstance(fields_, FieldPath(list.path, list.count));
    ++list.count;
    return true;
}

// Turns a half-read plain instance into the tree and frames that the general way would have had at
// this point, so that reading goes on from the same event. Nothing is read again, so whatever has
// been taken in must be put back from fields_, range_ and the state.
void DesignReader::Demote() {
    const auto text = [](std::string_view view) { return Json(std::string(view)); };
    const auto names = [&](const std::vector<std::string_view>& list) {
        Json array = Json::array();
        for (const std::string_view name : list) array.push_back(text(name));
        return array;
    };
    const auto address = [&](unsigned value, std::string_view written) {
        // An address goes back in the form it was written in, as a text or a number.
        return written.empty() ? Json(value) : text(written);
    };
    const PlainState state = plain_;
    plain_ = PlainState::Off;

    // The members read whole.
    Json instance = Json::object();
    if (members_ & kName) instance["name"] = text(fields_.name);
    if (members_ & kType) instance["type"] = text(fields_.type);
    if (members_ & kProcessor) instance["processor"] = text(fields_.kind);
    // True while a member's container is open, so that its elements so far are put back although
    // its bit is not set yet. In the Start states the key has been read but not the bracket, and
    // adding the member would make its value look like a repeat.
    const bool inMember = state != PlainState::Instance && state != PlainState::Text &&
                          state != PlainState::NamesStart && state != PlainState::ParametersStart &&
                          state != PlainState::RangesStart;
    if ((members_ | (inMember ? member_ : 0)) & kPeripherals)
        instance["peripherals"] = names(fields_.peripherals);
    if ((members_ | (inMember ? member_ : 0)) & kConnected)
        instance["connectedProcessors"] = names(fields_.connectedProcessors);
    if ((members_ | (inMember ? member_ : 0)) & kParameters) {
        Json parameters = Json::object();
        for (const InstanceFields::Parameter& parameter : fields_.parameters)
            parameters[std::string(parameter.name)] =
                parameter.isText ? text(parameter.text) : Json(parameter.number);
        instance["parameters"] = std::move(parameters);
    }
    if ((members_ | (inMember ? member_ : 0)) & kRanges) {
        Json ranges = Json::array();
        for (const InstanceFields::Range& range : fields_.addressRanges) {
            // Read whole, so each bound is as good in either form.
            ranges.push_back(
                {{"base", Json(range.base)}, {"high", Json(range.high)}, {"owner", text(range.owner)}});
        }
        instance["addressRanges"] = std::move(ranges);
    }

    // The instance and its open containers become frames, innermost last.
    Frame& list = frames_.back();
    // Moved into captured_ before any frame is made, because the frames point into it.
    captured_ = std::move(instance);
    frames_.push_back({FrameKind::Captured, FieldPath(list.path, list.count), &captured_});
    std::string_view memberKey;
    for (unsigned i = 0; i < std::size(kMemberKeys); ++i) {
        if (member_ == 1u << i) memberKey = kMemberKeys[i];
    }
    const auto open = [&](Json& node, const std::string_view key) {
        Frame& top = frames_.back();
        frames_.push_back({FrameKind::Captured, FieldPath(top.path, key), &node});
    };
    switch (state) {
        case PlainState::Text:
        case PlainState::NamesStart:
        case PlainState::ParametersStart:
        case PlainState::RangesStart:
            // The key has been read and its value comes next, so the key waits in pendingKey_ just
            // as after GeneralKey.
            pendingKey_ = std::string(memberKey);
            break;
        case PlainState::Names:
        case PlainState::Parameters:
        case PlainState::Ranges:
            // The member is already in the tree, put there above because its container is open,
            // and this only finds it.
            open(captured_[std::string(memberKey)], memberKey);
            break;
        case PlainState::ParameterValue:
            // Between a parameter's name and its value two things are open: the object gets a
            // frame and the name becomes the pending key.
            open(captured_["parameters"], "parameters");
            pendingKey_ = std::string(parameterName_);
            break;
        case PlainState::Range:
        case PlainState::RangeValue: {
            Json& ranges = captured_["addressRanges"];
            open(ranges, "addressRanges");
            Json part = Json::object();
            // Just the members seen so far go in; a missing one must stay missing for the checker
            // to find.
            if (range_.seen & 1) part["base"] = address(range_.base, range_.baseText);
            if (range_.seen & 2) part["high"] = address(range_.high, range_.highText);
            if (range_.seen & 4) part["owner"] = text(range_.owner);
            ranges.push_back(std::move(part));
            Frame& top = frames_.back();
            // Pointed to after the push, which may move the elements. With two whole ranges before
            // it, the unfinished one has index 2.
            frames_.push_back({FrameKind::Captured, FieldPath(top.path, ranges.size() - 1), &ranges.back()});
            // The shift turns the bits 1, 2 and 4 into the indexes 0, 1 and 2, so 4 gives "owner".
            if (state == PlainState::RangeValue) pendingKey_ = std::string(kRangeKeys[rangeMember_ >> 1]);
            break;
        }
        case PlainState::Instance:
        case PlainState::Off:
            break;
    }
}

// Gives the first fault in a fixed order, whatever the order in the text: an unknown key comes
// before a missing "instances", and both before a faulty instance. It needs the whole text read,
// since references are resolved last, when all instances are in.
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
    // The place in the database serves as the index in the text: the design starts empty, and
    // without an instance fault each element of the list was added in turn.
    const FieldPath instance(list, broken.instance);
    const FieldPath field(instance, place->list);
    const FieldPath element(field, broken.slot);
    // For a range the name sits in its "owner" member, so the path goes one step further than for
    // a plain list of names.
    const std::string at =
        place->member != nullptr ? FieldPath(element, place->member).Text() : element.Text();
    const std::string named = Quoted(broken.name.GetString());
    // A connected processor may name an instance that is there but has no processor kind, which is
    // told apart from a name that is not found.
    if (broken.namesAnInstance) return {at, named + " is not a processor instance"};
    return {at, "no instance named " + named};
}

}  // namespace detail
}  // namespace RykHwDb
