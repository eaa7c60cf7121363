#pragma once

#include <RykHwDb/LetterCase.h>
#include <RykHwDb/MemoryHwDb.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "FieldPath.h"
#include "InstanceChecker.h"

namespace RykHwDb {
namespace detail {

// Builds a design from the parser's events as they come. The design object and
// its list of instances are followed event by event. An instance as a design
// file normally holds it goes straight into the design: its texts are kept
// only until it is added, its name looked up once. Anything else (each other
// member of the design, and an instance from the first event that is not of
// that plain form on) is held as a small document only until it is checked,
// so that every refusal comes from the one set of checks; the whole file is
// never held at once. After a fault of the rules the text is still read to its
// end, so that a fault of the JSON text itself is the one reported, wherever
// it is.
class DesignReader : public nlohmann::json_sax<Json> {
public:
    // A design nests five levels deep; far deeper texts are refused before
    // their nesting costs anything.
    static constexpr std::size_t kMaxDepth = 64;

    explicit DesignReader(MemoryHwDb& design) : design_(design) {}

    bool null() override { return Plain(false) || Value(Json(nullptr)); }
    bool boolean(bool value) override { return Plain(false) || Value(Json(value)); }
    bool number_integer(number_integer_t value) override {
        return Plain(value >= 0 && PlainNumber(static_cast<std::uint64_t>(value))) || Value(Json(value));
    }
    bool number_unsigned(number_unsigned_t value) override {
        return Plain(PlainNumber(value)) || Value(Json(value));
    }
    bool number_float(number_float_t value, const string_t& /*text*/) override {
        return Plain(false) || Value(Json(value));
    }
    bool string(string_t& value) override {
        return Plain(PlainText(value)) || (Fits(value, false) && Value(Json(std::move(value))));
    }
    bool binary(binary_t& value) override { return Plain(false) || Value(Json::binary(std::move(value))); }
    bool start_object(std::size_t /*elements*/) override { return Plain(PlainOpen(true)) || Open(true); }
    bool end_object() override { return Plain(PlainCloseObject()) || Close(); }
    bool start_array(std::size_t /*elements*/) override { return Plain(PlainOpen(false)) || Open(false); }
    bool end_array() override { return Plain(PlainCloseArray()) || Close(); }
    bool key(string_t& name) override { return Plain(PlainKey(name)) || GeneralKey(name); }
    bool parse_error(std::size_t position, const std::string& lastToken,
                     const nlohmann::detail::exception& fault) override;

    // A fault of the text that stopped the reading: a key given twice in one
    // object, or too deep a nesting.
    DesignFault textFault;
    // Where the parser refused the text (characters read) and its own words.
    std::size_t errorByte = 0;
    std::string errorDetail;

    // After the whole text was read: the first fault of the design's rules, in
    // the order the rules are checked: the design object, then instance by
    // instance, then the references between instances.
    DesignFault RulesFault();

private:
    enum class FrameKind { Design, InstanceList, Captured };

    // Where an instance read in its plain form stands: what the next event
    // may be.
    enum class PlainState {
        Off,         // not reading an instance in its plain form
        Instance,    // a key or the instance's end
        Text,        // the text of name, type or processor
        NamesStart,  // a list of names
        Names,       // a name or the list's end
        ParametersStart,
        Parameters,  // a parameter name or the object's end
        ParameterValue,
        RangesStart,
        Ranges,  // a range object or the list's end
        Range,   // a key of a range or its end
        RangeValue,
    };
    // The members of an instance and of a range, as bits.
    enum Member : unsigned {
        kName = 1,
        kType = 2,
        kProcessor = 4,
        kPeripherals = 8,
        kConnected = 16,
        kParameters = 32,
        kRanges = 64,
    };
    struct PartRange {
        unsigned seen = 0;  // 1 base, 2 high, 4 owner
        unsigned base = 0;
        unsigned high = 0;
        std::string_view baseText;  // as written, when a text
        std::string_view highText;
        std::string_view owner;
    };

    // Offers the event to the plain reading; true when it took it. When it
    // did not, the instance read so far becomes a held document and the
    // event goes the general way.
    bool Plain(bool taken) {
        if (plain_ == PlainState::Off || taken) return plain_ != PlainState::Off || taken;
        Demote();
        return false;
    }
    bool PlainNumber(std::uint64_t value);
    bool PlainText(const std::string& text);
    bool PlainKey(const std::string& name);
    bool PlainOpen(bool isObject);
    bool PlainCloseObject();
    bool PlainCloseArray();
    // The instance read so far as a held document, with a frame for each of
    // its open containers.
    void Demote();
    std::string_view Keep(const std::string& text);
    bool GeneralKey(string_t& name);

    struct Frame {
        FrameKind kind;
        FieldPath path;
        Json* node = nullptr;   // a captured container
        std::size_t count = 0;  // instances read from the list
    };

    // False, with the text fault set, for a text longer than a design allows.
    bool Fits(const std::string& text, bool isKey);
    // Where the next value goes, as text.
    std::string NextValuePath() const;
    bool Value(Json&& value);
    bool Open(bool isObject);
    bool Close();
    // Puts a value into the captured container on top; its path when it is one.
    Json& Place(Frame& top, Json&& value, const std::string*& key);
    // The captured value is complete.
    void Completed();
    void TakeDesignMember(std::string_view key, const Json& value);
    void TakeInstance(const Json& value, const FieldPath& path);
    void AddInstance(const InstanceFields& fields, const FieldPath& path);
    void ReportParameterCase(const InstanceFields& fields, const FieldPath& path);

    MemoryHwDb& design_;
    const FieldPath root_;
    std::deque<Frame> frames_;  // the open containers, outermost first
    Json captured_;             // the value being held, whole or in part
    std::string pendingKey_;    // the key of the next member of a captured object
    std::unordered_set<std::string, HashTextFn> designKeys_;
    std::string_view designKey_;  // the design's member being read

    // What the rules refuse, each kept until the end.
    std::string notAnObject_;                // the kind of a design that is no object
    std::optional<std::string> unknownKey_;  // the first unknown key of the design, in key order
    bool hasInstances_ = false;
    std::string descriptionKind_;  // the kind of a description that is no text
    std::string instancesKind_;    // the kind of "instances" that is no list
    DesignFault instanceFault_;    // the first instance refused

    InstanceChecker checker_;
    InstanceFields fields_;

    // The instance being read in its plain form.
    PlainState plain_ = PlainState::Off;
    unsigned members_ = 0;  // the members seen
    unsigned member_ = 0;   // the member being read
    PartRange range_;
    unsigned rangeMember_ = 0;  // the key of the range being read: 1, 2 or 4
    std::string_view parameterName_;
    std::unordered_set<std::string_view, HashTextFn> parameterNames_;  // of an instance with many
    std::vector<std::string> texts_;                                   // texts of the instance: reused blocks
    std::size_t textBlock_ = 0;                                        // the block being filled
};

}  // namespace detail
}  // namespace RykHwDb
