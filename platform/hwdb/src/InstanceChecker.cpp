// The rules of one instance of a design file.

#include "InstanceChecker.h"

#include <RykHwDb/DesignFile.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>

namespace RykHwDb {
namespace detail {

// One row of a key table. CheckKeys refuses a key that has no row, and reports a required row
// whose key is absent. Row order matters for that second report: an instance with neither "name"
// nor "type" is told that "name" is missing, because its row comes first.
struct KeyRule {
    const char* key;
    bool required;
};

namespace {

const KeyRule kInstanceKeys[] = {{"name", true},
                                 {"type", true},
                                 {"processor", false},
                                 {"peripherals", false},
                                 {"connectedProcessors", false},
                                 {"parameters", false},
                                 {"addressRanges", false}};
const KeyRule kRangeKeys[] = {{"base", true}, {"high", true}, {"owner", true}};

// The keys that only a processor instance may carry.
const char* const kProcessorOnlyKeys[] = {"peripherals", "addressRanges"};

// Pads to eight digits, so 4096 gives 0x00001000. Those ten characters and the NUL fit in the 16
// bytes.
std::string Hex(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

}  // namespace

// clear() leaves the vectors their capacity, so a caller that passes the same InstanceFields for
// many instances saves allocations.
void InstanceFields::Clear() {
    name = type = kind = std::string_view();
    parameters.clear();
    peripherals.clear();
    connectedProcessors.clear();
    addressRanges.clear();
}

std::string KindOfValue(const Json& value) {
    // Tested first because type_name() says "number" for whole and fractional numbers alike.
    if (value.is_number_float()) return "a fractional number";
    const std::string name = value.type_name();
    return (name == "array" || name == "object") ? "an " + name : "a " + name;
}

// Checks the shape and the keys, then one field after another, and stops at the first refusal, so
// after false `fields` may be partly filled. The texts in `fields` are views into `value`, which
// must stay alive and unchanged while they are used.
bool InstanceChecker::Read(const Json& value, const FieldPath& path, InstanceFields& fields) {
    fields.Clear();
    if (!value.is_object()) return Fail(path, "must be an instance object, not " + KindOfValue(value));
    // Has to come before value["name"] and value["type"]: operator[] on a const Json requires that
    // the key exists.
    if (!CheckKeys(value, path, kInstanceKeys, std::size(kInstanceKeys))) return false;
    if (!ReadName(value["name"], FieldPath(path, "name"), fields.name) ||
        !ReadName(value["type"], FieldPath(path, "type"), fields.type))
        return false;
    // The presence of the key makes a processor, whatever its value. ReadName refuses an empty
    // one, so after success an empty `kind` means that the instance is not a processor.
    const bool isProcessor = value.contains("processor");
    if (isProcessor && !ReadName(value["processor"], FieldPath(path, "processor"), fields.kind)) return false;
    if (!isProcessor) {
        // "connectedProcessors" is not among these keys, so an instance without "processor" may
        // carry it.
        for (const char* key : kProcessorOnlyKeys) {
            if (value.contains(key))
                return Fail(FieldPath(path, key),
                            "only a processor instance (one with \"processor\") has this");
        }
    }
    if (value.contains("peripherals") &&
        !ReadNames(value["peripherals"], FieldPath(path, "peripherals"), fields.peripherals))
        return false;
    if (value.contains("connectedProcessors") &&
        !ReadNames(value["connectedProcessors"], FieldPath(path, "connectedProcessors"),
                   fields.connectedProcessors))
        return false;
    if (value.contains("parameters") &&
        !ReadParameters(value["parameters"], FieldPath(path, "parameters"), fields.parameters))
        return false;
    if (value.contains("addressRanges") &&
        !ReadRanges(value["addressRanges"], FieldPath(path, "addressRanges"), fields.addressRanges))
        return false;
    return true;
}

// Returns false so that a check can refuse with a single `return Fail(...)`. Nothing resets
// `fault` on success, so it is to be read only after a false result.
bool InstanceChecker::Fail(const FieldPath& path, std::string problem) {
    fault.path = path.Text();
    fault.problem = std::move(problem);
    return false;
}

// Unknown keys first (the first in key order), then missing ones.
bool InstanceChecker::CheckKeys(const Json& object, const FieldPath& path, const KeyRule* rules,
                                std::size_t count) {
    for (const auto& item : object.items()) {
        const bool known =
            std::any_of(rules, rules + count, [&](const KeyRule& rule) { return item.key() == rule.key; });
        if (!known) return Fail(FieldPath(path, item.key()), "unknown key");
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (rules[i].required && !object.contains(rules[i].key))
            return Fail(path, std::string("missing key \"") + rules[i].key + "\"");
    }
    return true;
}

bool InstanceChecker::ReadText(const Json& value, const FieldPath& path, std::string_view& out) {
    if (!value.is_string()) return Fail(path, "must be a text, not " + KindOfValue(value));
    // get_ref gives the string held inside `value`; a view of a copied string would dangle once
    // this method returns.
    out = value.get_ref<const std::string&>();
    // The view carries its length, so a NUL in the middle is found here and does not pass for the
    // end of the text.
    if (out.find('\0') != std::string_view::npos) return Fail(path, "must not hold a NUL character");
    return true;
}

bool InstanceChecker::ReadName(const Json& value, const FieldPath& path, std::string_view& out) {
    if (!ReadText(value, path, out)) return false;
    if (out.empty()) return Fail(path, "must not be empty");
    return true;
}

// Names are kept in list order and repeats are not filtered out. The index goes into the path, so
// a refusal points at the entry and not just at the list.
bool InstanceChecker::ReadNames(const Json& value, const FieldPath& path,
                                std::vector<std::string_view>& out) {
    if (!value.is_array()) return Fail(path, "must be a list of instance names, not " + KindOfValue(value));
    for (std::size_t i = 0; i < value.size(); ++i) {
        std::string_view name;
        if (!ReadName(value[i], FieldPath(path, i), name)) return false;
        out.push_back(name);
    }
    return true;
}

// Takes a JSON number or a text. JSON has no hexadecimal literals, so an address in hex has to
// arrive as a text.
bool InstanceChecker::ReadAddress(const Json& value, const FieldPath& path, unsigned& out) {
    if (value.is_number_unsigned() || value.is_number_integer()) {
        if (value.is_number_integer() && value.get<std::int64_t>() < 0)
            return Fail(path, "must not be negative");
        const std::uint64_t number = value.get<std::uint64_t>();
        // Compared in 64 bits, before the narrowing below: 4294967295 passes, while 4294967296 is
        // refused and not cut down to 0.
        if (number > 0xFFFFFFFFull) return Fail(path, std::to_string(number) + " is above 0xFFFFFFFF");
        out = static_cast<unsigned>(number);
        return true;
    }
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        if (!ReadDesignNumber(text, out))
            return Fail(path, "\"" + text + "\" is not a 32-bit number (0x hex, 0 octal or decimal)");
        return true;
    }
    return Fail(path, "must be a number or a number text, not " + KindOfValue(value));
}

bool InstanceChecker::ReadParameters(const Json& value, const FieldPath& path,
                                     std::vector<InstanceFields::Parameter>& out) {
    if (!value.is_object())
        return Fail(path, "must be an object of parameter values, not " + KindOfValue(value));
    // Walking the underlying object_t gives the keys stored in the document itself, so the name
    // view made from `key` is good for as long as `value` is.
    for (const auto& [key, item] : value.get_ref<const Json::object_t&>()) {
        const FieldPath itemPath(path, key);
        if (key.empty() || key.find('\0') != std::string::npos)
            return Fail(itemPath, "is not a usable parameter name");
        // isText tells which of `text` and `number` carries the value; the other one keeps its
        // empty or zero start.
        InstanceFields::Parameter parameter{key, std::string_view(), item.is_string(), 0};
        if (item.is_string()) {
            if (!ReadText(item, itemPath, parameter.text)) return false;
        } else if (item.is_number_integer() || item.is_number_unsigned()) {
            // Goes through the address check, so a numeric parameter is also held to the 32-bit
            // range.
            if (!ReadAddress(item, itemPath, parameter.number)) return false;
        } else {
            return Fail(itemPath, "must be a text or a whole number, not " + KindOfValue(item));
        }
        out.push_back(parameter);
    }
    return true;
}

bool InstanceChecker::ReadRanges(const Json& value, const FieldPath& path,
                                 std::vector<InstanceFields::Range>& out) {
    if (!value.is_array()) return Fail(path, "must be a list of address ranges, not " + KindOfValue(value));
    for (std::size_t i = 0; i < value.size(); ++i) {
        const FieldPath itemPath(path, i);
        const Json& item = value[i];
        if (!item.is_object())
            return Fail(itemPath, "must be an address range object, not " + KindOfValue(item));
        // Guarantees that the three keys exist before item[...] reads them below.
        if (!CheckKeys(item, itemPath, kRangeKeys, std::size(kRangeKeys))) return false;
        InstanceFields::Range range{0, 0, std::string_view()};
        const FieldPath highPath(itemPath, "high");
        if (!ReadAddress(item["base"], FieldPath(itemPath, "base"), range.base) ||
            !ReadAddress(item["high"], highPath, range.high) ||
            !ReadName(item["owner"], FieldPath(itemPath, "owner"), range.owner))
            return false;
        // Equal addresses pass. A base of 0x1000 with a high of 0x0FFF is refused, and the fault
        // names the "high" field.
        if (range.high < range.base)
            return Fail(highPath,
                        "high address " + Hex(range.high) + " is below base address " + Hex(range.base));
        out.push_back(range);
    }
    return true;
}

}  // namespace detail
}  // namespace RykHwDb
