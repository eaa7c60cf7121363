#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "FieldPath.h"

namespace RykHwDb {
namespace detail {

using Json = nlohmann::json;

// One instance of a design file as checked: the texts point into the
// document it was read from.
struct InstanceSpec {
    struct Parameter {
        const std::string* name;
        const std::string* text;  // null for a number
        unsigned number;
    };
    struct Range {
        unsigned base;
        unsigned high;
        const std::string* owner;
    };

    const std::string* name = nullptr;
    const std::string* type = nullptr;
    const std::string* kind = nullptr;  // processors only
    std::vector<Parameter> parameters;
    std::vector<const std::string*> peripherals;
    std::vector<const std::string*> connectedProcessors;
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
    // True with `spec` filled in; false with `fault` set.
    bool Read(const Json& value, const FieldPath& path, InstanceSpec& spec);

    DesignFault fault;

private:
    bool Fail(const FieldPath& path, std::string problem);
    bool CheckKeys(const Json& object, const FieldPath& path, const KeyRule* rules, std::size_t count);
    bool ReadText(const Json& value, const FieldPath& path, const std::string*& out);
    bool ReadName(const Json& value, const FieldPath& path, const std::string*& out);
    bool ReadNames(const Json& value, const FieldPath& path, std::vector<const std::string*>& out);
    bool ReadAddress(const Json& value, const FieldPath& path, unsigned& out);
    bool ReadParameters(const Json& value, const FieldPath& path, std::vector<InstanceSpec::Parameter>& out);
    bool ReadRanges(const Json& value, const FieldPath& path, std::vector<InstanceSpec::Range>& out);
};

}  // namespace detail
}  // namespace RykHwDb
