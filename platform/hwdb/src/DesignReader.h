#pragma once

#include <RykHwDb/MemoryHwDb.h>

#include <cstddef>
#include <deque>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "FieldPath.h"
#include "InstanceChecker.h"

namespace RykHwDb {
namespace detail {

// Builds a design from the parser's events as they come. The design object and
// its list of instances are followed event by event; each instance (and each
// other member of the design) is held as a small document only until it is
// checked and added, so the whole file is never held at once. After a fault of
// the rules the text is still read to its end, so that a fault of the JSON
// text itself is the one reported, wherever it is.
class DesignReader : public nlohmann::json_sax<Json> {
public:
    // A design nests five levels deep; far deeper texts are refused before
    // their nesting costs anything.
    static constexpr std::size_t kMaxDepth = 64;

    explicit DesignReader(MemoryHwDb& design) : design_(design) {}

    bool null() override { return Value(Json(nullptr)); }
    bool boolean(bool value) override { return Value(Json(value)); }
    bool number_integer(number_integer_t value) override { return Value(Json(value)); }
    bool number_unsigned(number_unsigned_t value) override { return Value(Json(value)); }
    bool number_float(number_float_t value, const string_t& /*text*/) override { return Value(Json(value)); }
    bool string(string_t& value) override { return Fits(value, false) && Value(Json(std::move(value))); }
    bool binary(binary_t& value) override { return Value(Json::binary(std::move(value))); }
    bool start_object(std::size_t /*elements*/) override { return Open(Json::object()); }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t /*elements*/) override { return Open(Json::array()); }
    bool end_array() override { return Close(); }
    bool key(string_t& name) override;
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
    bool Open(Json&& container);
    bool Close();
    // Puts a value into the captured container on top; its path when it is one.
    Json& Place(Frame& top, Json&& value, const std::string*& key);
    // The captured value is complete.
    void Completed();
    void TakeDesignMember(std::string_view key, const Json& value);
    void TakeInstance(const Json& value, const FieldPath& path);
    void AddInstance(const InstanceSpec& spec, const FieldPath& path);

    MemoryHwDb& design_;
    const FieldPath root_;
    std::deque<Frame> frames_;  // the open containers, outermost first
    Json captured_;             // the value being held, whole or in part
    std::string pendingKey_;    // the key of the next member of a captured object
    std::unordered_set<std::string> designKeys_;
    std::string_view designKey_;  // the design's member being read

    // What the rules refuse, each kept until the end.
    std::string notAnObject_;                // the kind of a design that is no object
    std::optional<std::string> unknownKey_;  // the first unknown key of the design, in key order
    bool hasInstances_ = false;
    std::string descriptionKind_;  // the kind of a description that is no text
    std::string instancesKind_;    // the kind of "instances" that is no list
    DesignFault instanceFault_;    // the first instance refused

    InstanceChecker checker_;
    InstanceSpec spec_;
};

}  // namespace detail
}  // namespace RykHwDb
