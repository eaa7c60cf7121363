#include <RykHwDb/DesignFile.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unordered_map>
#include <utility>
#include <vector>

namespace RykHwDb {

namespace {

using Json = nlohmann::json;

// ---------------------------------------------------------------------------
// JSON text to a document, with the place of the first fault.

// Builds the document from parser events. Unlike the stock parser it refuses
// a key that appears twice in one object, and keeps the place of a fault.
class DocumentBuilder : public nlohmann::json_sax<Json> {
public:
    Json root;
    std::size_t errorByte = 0;  // characters read when the fault was met
    std::string errorDetail;    // the parser's own words
    std::string duplicatePath;  // field path of a repeated key
    std::string tooDeepPath;    // field path of a container nested deeper than kMaxDepth

    // A design nests five levels deep; far deeper documents are refused
    // before their field paths grow without bound.
    static constexpr std::size_t kMaxDepth = 64;

    bool null() override { return Add(Json(nullptr)); }
    bool boolean(bool value) override { return Add(Json(value)); }
    bool number_integer(number_integer_t value) override { return Add(Json(value)); }
    bool number_unsigned(number_unsigned_t value) override { return Add(Json(value)); }
    bool number_float(number_float_t value, const string_t& /*text*/) override { return Add(Json(value)); }
    bool string(string_t& value) override { return Add(Json(std::move(value))); }
    bool binary(binary_t& value) override { return Add(Json::binary(std::move(value))); }

    bool start_object(std::size_t /*elements*/) override { return Open(Json::object()); }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t /*elements*/) override { return Open(Json::array()); }
    bool end_array() override { return Close(); }

    bool key(string_t& name) override {
        Frame& frame = stack_.back();
        if (frame.node->contains(name)) {
            duplicatePath = Join(frame.path, name);
            return false;
        }
        pendingKey_ = std::move(name);
        return true;
    }

    bool parse_error(std::size_t position, const std::string& /*lastToken*/,
                     const nlohmann::detail::exception& fault) override {
        errorByte = position;
        errorDetail = fault.what();
        return false;
    }

private:
    struct Frame {
        Json* node;
        std::string path;
    };

    static std::string Join(const std::string& path, const std::string& key) {
        return path.empty() ? key : path + "." + key;
    }

    // Places a value in the innermost open container (or as the root) and
    // returns where it now lives, with its field path.
    Json* Place(Json&& value, std::string& path) {
        if (stack_.empty()) {
            root = std::move(value);
            return &root;
        }
        Frame& frame = stack_.back();
        if (frame.node->is_object()) {
            path = Join(frame.path, pendingKey_);
            Json& slot = (*frame.node)[pendingKey_];
            slot = std::move(value);
            return &slot;
        }
        path = frame.path + "[" + std::to_string(frame.node->size()) + "]";
        frame.node->push_back(std::move(value));
        return &frame.node->back();
    }

    bool Add(Json&& value) {
        std::string path;
        Place(std::move(value), path);
        return true;
    }

    bool Open(Json&& container) {
        std::string path;
        Json* node = Place(std::move(container), path);
        if (stack_.size() >= kMaxDepth) {
            tooDeepPath = path;
            return false;
        }
        stack_.push_back({node, std::move(path)});
        return true;
    }

    bool Close() {
        stack_.pop_back();
        return true;
    }

    std::vector<Frame> stack_;
    std::string pendingKey_;
};

// Line and column (both from 1) of the character at which the parser stopped.
std::pair<std::size_t, std::size_t> LineAndColumn(const std::string& text, std::size_t charsRead) {
    const std::size_t at = std::min(charsRead == 0 ? 0 : charsRead - 1, text.size());
    std::size_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < at; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    return {line, at - lineStart + 1};
}

// The parser's message without its exception tag and its own position.
std::string PlainDetail(const std::string& what) {
    std::string detail = what;
    if (!detail.empty() && detail[0] == '[') {
        const std::size_t close = detail.find("] ");
        if (close != std::string::npos) detail.erase(0, close + 2);
    }
    if (detail.rfind("parse error at line", 0) == 0) {
        const std::size_t colon = detail.find(": ");
        if (colon != std::string::npos) detail.erase(0, colon + 2);
    }
    return detail;
}

// ---------------------------------------------------------------------------
// Document to design, every field checked before anything is built.

struct Reference {
    std::string name;
    std::string path;
};

struct RangeSpec {
    unsigned base = 0;
    unsigned high = 0;
    Reference owner;
};

struct InstanceSpec {
    std::string name;
    std::string type;
    bool isProcessor = false;
    std::string kind;
    std::vector<std::pair<std::string, std::string>> parameters;
    std::vector<Reference> peripherals;
    std::vector<Reference> connectedProcessors;
    std::vector<RangeSpec> addressRanges;
};

struct KeyRule {
    const char* key;
    bool required;
};

const KeyRule kDesignKeys[] = {{"instances", true}, {"description", false}};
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

std::string Hex(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

class DesignChecker {
public:
    std::string problemPath;
    std::string problem;

    bool Check(const Json& root, std::vector<InstanceSpec>& instances) {
        if (!root.is_object()) return Fail("", "the design must be a JSON object, not " + TypeName(root));
        if (!CheckKeys(root, "", kDesignKeys, std::size(kDesignKeys))) return false;
        if (root.contains("description") && !root["description"].is_string())
            return Fail("description", "must be a text, not " + TypeName(root["description"]));
        const Json& list = root["instances"];
        if (!list.is_array()) return Fail("instances", "must be a list of instances, not " + TypeName(list));

        std::unordered_map<std::string, std::size_t> indexByName;
        instances.reserve(list.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string path = "instances[" + std::to_string(i) + "]";
            InstanceSpec spec;
            if (!ReadInstance(list[i], path, spec)) return false;
            const auto inserted = indexByName.emplace(spec.name, i);
            if (!inserted.second)
                return Fail(path + ".name", "duplicate instance name \"" + spec.name + "\" (also instances[" +
                                                std::to_string(inserted.first->second) + "])");
            instances.push_back(std::move(spec));
        }
        return CheckReferences(instances, indexByName);
    }

private:
    bool Fail(const std::string& path, const std::string& text) {
        problemPath = path;
        problem = text;
        return false;
    }

    static std::string TypeName(const Json& value) {
        if (value.is_number_float()) return "a fractional number";
        const std::string name = value.type_name();
        return (name == "array" || name == "object") ? "an " + name : "a " + name;
    }

    static std::string Member(const std::string& path, const char* key) {
        return path.empty() ? key : path + "." + key;
    }

    bool CheckKeys(const Json& object, const std::string& path, const KeyRule* rules, std::size_t count) {
        for (const auto& item : object.items()) {
            const bool known = std::any_of(rules, rules + count,
                                           [&](const KeyRule& rule) { return item.key() == rule.key; });
            if (!known) return Fail(Member(path, item.key().c_str()), "unknown key");
        }
        for (std::size_t i = 0; i < count; ++i) {
            if (rules[i].required && !object.contains(rules[i].key))
                return Fail(path, std::string("missing key \"") + rules[i].key + "\"");
        }
        return true;
    }

    bool ReadText(const Json& value, const std::string& path, std::string& out) {
        if (!value.is_string()) return Fail(path, "must be a text, not " + TypeName(value));
        out = value.get<std::string>();
        if (out.find('\0') != std::string::npos) return Fail(path, "must not hold a NUL character");
        return true;
    }

    bool ReadName(const Json& value, const std::string& path, std::string& out) {
        if (!ReadText(value, path, out)) return false;
        if (out.empty()) return Fail(path, "must not be empty");
        return true;
    }

    bool ReadNames(const Json& value, const std::string& path, std::vector<Reference>& out) {
        if (!value.is_array()) return Fail(path, "must be a list of instance names, not " + TypeName(value));
        for (std::size_t i = 0; i < value.size(); ++i) {
            Reference ref;
            ref.path = path + "[" + std::to_string(i) + "]";
            if (!ReadName(value[i], ref.path, ref.name)) return false;
            out.push_back(std::move(ref));
        }
        return true;
    }

    bool ReadAddress(const Json& value, const std::string& path, unsigned& out) {
        if (value.is_number_unsigned() || value.is_number_integer()) {
            if (value.is_number_integer() && value.get<std::int64_t>() < 0)
                return Fail(path, "must not be negative");
            const std::uint64_t number = value.get<std::uint64_t>();
            if (number > 0xFFFFFFFFull) return Fail(path, std::to_string(number) + " is above 0xFFFFFFFF");
            out = static_cast<unsigned>(number);
            return true;
        }
        if (value.is_string()) {
            const std::string text = value.get<std::string>();
            if (!ReadDesignNumber(text, out))
                return Fail(path, "\"" + text + "\" is not a 32-bit number (0x hex, 0 octal or decimal)");
            return true;
        }
        return Fail(path, "must be a number or a number text, not " + TypeName(value));
    }

    bool ReadParameters(const Json& value, const std::string& path,
                        std::vector<std::pair<std::string, std::string>>& out) {
        if (!value.is_object())
            return Fail(path, "must be an object of parameter values, not " + TypeName(value));
        for (const auto& item : value.items()) {
            const std::string itemPath = path + "." + item.key();
            if (item.key().empty() || item.key().find('\0') != std::string::npos)
                return Fail(itemPath, "is not a usable parameter name");
            std::string text;
            if (item.value().is_string()) {
                if (!ReadText(item.value(), itemPath, text)) return false;
            } else if (item.value().is_number_integer() || item.value().is_number_unsigned()) {
                unsigned number = 0;
                if (!ReadAddress(item.value(), itemPath, number)) return false;
                text = std::to_string(number);
            } else {
                return Fail(itemPath, "must be a text or a whole number, not " + TypeName(item.value()));
            }
            out.emplace_back(item.key(), std::move(text));
        }
        return true;
    }

    bool ReadRanges(const Json& value, const std::string& path, std::vector<RangeSpec>& out) {
        if (!value.is_array()) return Fail(path, "must be a list of address ranges, not " + TypeName(value));
        for (std::size_t i = 0; i < value.size(); ++i) {
            const std::string itemPath = path + "[" + std::to_string(i) + "]";
            const Json& item = value[i];
            if (!item.is_object())
                return Fail(itemPath, "must be an address range object, not " + TypeName(item));
            if (!CheckKeys(item, itemPath, kRangeKeys, std::size(kRangeKeys))) return false;
            RangeSpec range;
            range.owner.path = itemPath + ".owner";
            if (!ReadAddress(item["base"], itemPath + ".base", range.base) ||
                !ReadAddress(item["high"], itemPath + ".high", range.high) ||
                !ReadName(item["owner"], range.owner.path, range.owner.name))
                return false;
            if (range.high < range.base)
                return Fail(itemPath + ".high",
                            "high address " + Hex(range.high) + " is below base address " + Hex(range.base));
            out.push_back(std::move(range));
        }
        return true;
    }

    bool ReadInstance(const Json& value, const std::string& path, InstanceSpec& spec) {
        if (!value.is_object()) return Fail(path, "must be an instance object, not " + TypeName(value));
        if (!CheckKeys(value, path, kInstanceKeys, std::size(kInstanceKeys))) return false;
        if (!ReadName(value["name"], path + ".name", spec.name) ||
            !ReadName(value["type"], path + ".type", spec.type))
            return false;
        spec.isProcessor = value.contains("processor");
        if (spec.isProcessor && !ReadName(value["processor"], path + ".processor", spec.kind)) return false;
        if (!spec.isProcessor) {
            for (const char* key : kProcessorOnlyKeys) {
                if (value.contains(key))
                    return Fail(Member(path, key),
                                "only a processor instance (one with \"processor\") has this");
            }
        }
        if (value.contains("peripherals") &&
            !ReadNames(value["peripherals"], path + ".peripherals", spec.peripherals))
            return false;
        if (value.contains("connectedProcessors") &&
            !ReadNames(value["connectedProcessors"], path + ".connectedProcessors", spec.connectedProcessors))
            return false;
        if (value.contains("parameters") &&
            !ReadParameters(value["parameters"], path + ".parameters", spec.parameters))
            return false;
        if (value.contains("addressRanges") &&
            !ReadRanges(value["addressRanges"], path + ".addressRanges", spec.addressRanges))
            return false;
        return true;
    }

    bool CheckReferences(const std::vector<InstanceSpec>& instances,
                         const std::unordered_map<std::string, std::size_t>& indexByName) {
        const auto find = [&](const Reference& ref) -> const InstanceSpec* {
            const auto found = indexByName.find(ref.name);
            return found != indexByName.end() ? &instances[found->second] : nullptr;
        };
        for (const InstanceSpec& spec : instances) {
            for (const Reference& ref : spec.peripherals) {
                if (find(ref) == nullptr) return Fail(ref.path, "no instance named \"" + ref.name + "\"");
            }
            for (const Reference& ref : spec.connectedProcessors) {
                const InstanceSpec* target = find(ref);
                if (target == nullptr) return Fail(ref.path, "no instance named \"" + ref.name + "\"");
                if (!target->isProcessor)
                    return Fail(ref.path, "\"" + ref.name + "\" is not a processor instance");
            }
            for (const RangeSpec& range : spec.addressRanges) {
                if (find(range.owner) == nullptr)
                    return Fail(range.owner.path, "no instance named \"" + range.owner.name + "\"");
            }
        }
        return true;
    }
};

boost::shared_ptr<MemoryHwDb> Build(const std::vector<InstanceSpec>& instances) {
    boost::shared_ptr<MemoryHwDb> design(new MemoryHwDb());
    for (const InstanceSpec& spec : instances) design->AddInstance(spec.name.c_str(), spec.type.c_str());
    for (const InstanceSpec& spec : instances) {
        const Port::StringBase name(spec.name.c_str());
        if (spec.isProcessor) design->SetProcessorKind(name, spec.kind.c_str());
        for (const auto& parameter : spec.parameters)
            design->SetParameter(name, parameter.first.c_str(), parameter.second.c_str());
        for (const Reference& ref : spec.peripherals) design->AddPeripheral(name, ref.name.c_str());
        for (const Reference& ref : spec.connectedProcessors)
            design->AddConnectedProcessor(name, ref.name.c_str());
        for (const RangeSpec& range : spec.addressRanges)
            design->AddAddressRange(name, range.base, range.high, range.owner.name.c_str());
    }
    return design;
}

DesignLoadResult Refuse(std::string error) {
    DesignLoadResult result;
    result.error = std::move(error);
    return result;
}

}  // namespace

bool ReadDesignNumber(const std::string& text, unsigned& value) {
    std::size_t start = 0;
    unsigned base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        start = 2;
    } else if (text.size() > 1 && text[0] == '0') {
        base = 8;
        start = 1;
    }
    if (start >= text.size()) return false;
    std::uint64_t number = 0;
    for (std::size_t i = start; i < text.size(); ++i) {
        const char c = text[i];
        unsigned digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<unsigned>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned>(c - 'A' + 10);
        } else {
            return false;
        }
        if (digit >= base) return false;
        number = number * base + digit;
        if (number > 0xFFFFFFFFull) return false;
    }
    value = static_cast<unsigned>(number);
    return true;
}

DesignLoadResult LoadDesignText(const std::string& text, const std::string& sourceName) {
    DocumentBuilder builder;
    if (!Json::sax_parse(text, &builder)) {
        if (!builder.duplicatePath.empty())
            return Refuse(sourceName + ": " + builder.duplicatePath + ": the key appears twice");
        if (!builder.tooDeepPath.empty())
            return Refuse(sourceName + ": " + builder.tooDeepPath + ": nested more than " +
                          std::to_string(DocumentBuilder::kMaxDepth) + " levels deep");
        const auto place = LineAndColumn(text, builder.errorByte);
        return Refuse(sourceName + ":" + std::to_string(place.first) + ":" + std::to_string(place.second) +
                      ": malformed JSON: " + PlainDetail(builder.errorDetail));
    }
    std::vector<InstanceSpec> instances;
    DesignChecker checker;
    if (!checker.Check(builder.root, instances)) {
        const std::string place = checker.problemPath.empty() ? "" : checker.problemPath + ": ";
        return Refuse(sourceName + ": " + place + checker.problem);
    }
    DesignLoadResult result;
    result.design = Build(instances);
    return result;
}

DesignLoadResult LoadDesignFile(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return Refuse(path + ": cannot open the design file: " + std::strerror(errno));
    if (S_ISDIR(info.st_mode)) return Refuse(path + ": cannot open the design file: it is a directory");
    std::ifstream in(path, std::ios::binary);
    if (!in) return Refuse(path + ": cannot open the design file: " + std::strerror(errno));
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) return Refuse(path + ": cannot read the design file");
    return LoadDesignText(content.str(), path);
}

}  // namespace RykHwDb
