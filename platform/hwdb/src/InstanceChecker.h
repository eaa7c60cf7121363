#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "FieldPath.h"

namespace RykHwDb {
namespace detail {

using Json = nlohmann::json;

// One instance of a design file as checked: the texts are views of what it
// was read from.
struct InstanceFields {
    struct Parameter {
        std::string_view name;
        std::string_view text;  // a text value
        bool isText;
        unsigned number;  // a number value
    };
    struct Range {
        unsigned base;
        unsigned high;
        std::string_view owner;
    };

    std::string_view name;
    std::string_view type;
    std::string_view kind;  // processors only: never empty for them
    std::vector<Parameter> parameters;
    std::vector<std::string_view> peripherals;
    std::vector<std::string_view> connectedProcessors;
    std::vector<Range> addressRanges;

    void Clear();
};

// What is wrong with a design file, and where.
struct DesignFault {
    std::string path;  // empty: the design as a whole
    std::string problem;

    bool IsSet() const { return !problem.empty(); }
};

// "a number", "an object", "a fractional number": how a message names a value's kind.
std::string KindOfValue(const Json& value);

struct KeyRule;

// The checks of one instance object, each naming the field it refuses.
// References to other instances are left to the caller.
class InstanceChecker {
public:
    // True with `fields` filled in; false with `fault` set.
    bool Read(const Json& value, const FieldPath& path, InstanceFields& fields);

    DesignFault fault;

private:
    bool Fail(const FieldPath& path, std::string problem);
    bool CheckKeys(const Json& object, const FieldPath& path, const KeyRule* rules, std::size_t count);
    bool ReadText(const Json& value, const FieldPath& path, std::string_view& out);
    bool ReadName(const Json& value, const FieldPath& path, std::string_view& out);
    bool ReadNames(const Json& value, const FieldPath& path, std::vector<std::string_view>& out);
    bool ReadAddress(const Json& value, const FieldPath& path, unsigned& out);
    bool ReadParameters(const Json& value, const FieldPath& path,
                        std::vector<InstanceFields::Parameter>& out);
    bool ReadRanges(const Json& value, const FieldPath& path, std::vector<InstanceFields::Range>& out);
};

}  // namespace detail
}  // namespace RykHwDb
