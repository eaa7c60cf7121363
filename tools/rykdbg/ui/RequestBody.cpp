/*
 * Parses request bodies and bounds what they may hold. Nesting is measured on the raw text before
 * parsing, and the length of setting texts is checked on the parsed value. Refusals return false
 * with a reason that names the limit or the fault.
 */
#include "ui/RequestBody.h"

namespace rykdbg::ui {

namespace {

// The deepest nesting of arrays and objects in `text`, brackets inside
// strings not counted; stops counting past `limit`.
int NestingDepth(std::string_view text, int limit) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so that \" does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
            if (deepest > limit) return deepest;
        } else if (c == ']' || c == '}') {
            // May go below zero on unbalanced text, which the parser then rejects.
            --depth;
        }
    }
    return deepest;
}

}  // namespace

std::size_t MaxBodyOf(std::string_view name) { return name == "settings" ? kMaxSettingsBody : kMaxBody; }

bool ReadRequestBody(std::string_view text, nlohmann::json& body, std::string& reason) {
    if (NestingDepth(text, kMaxBodyDepth) > kMaxBodyDepth) {
        reason = "the request body nests arrays and objects more than " + std::to_string(kMaxBodyDepth) +
                 " levels deep";
        return false;
    }
    // Parsing without exceptions gives a discarded value for malformed text, tested next.
    body = nlohmann::json::parse(text, nullptr, false);
    if (body.is_discarded() || !body.is_object()) {
        reason = "the request body is not a JSON object";
        return false;
    }
    return true;
}

bool ValueTextsWithinBound(const nlohmann::json& value, std::string& reason) {
    if (value.is_string() && value.get_ref<const std::string&>().size() > kMaxValueText) {
        reason = "a setting's text may be at most " + std::to_string(kMaxValueText) + " bytes long, not " +
                 std::to_string(value.get_ref<const std::string&>().size());
        return false;
    }
    if (!value.is_structured()) return true;
    for (const auto& item : value.items()) {
        // Only "text" directly inside a "bsdl" object is exempt from the bound. An overlong
        // {"bsdl": {"text": ...}} passes, while any other member of that object is still checked.
        const bool description = value.is_object() && item.key() == "bsdl" && item.value().is_object();
        if (description) {
            for (const auto& part : item.value().items()) {
                if (part.key() != "text" && !ValueTextsWithinBound(part.value(), reason)) return false;
            }
        } else if (!ValueTextsWithinBound(item.value(), reason)) {
            return false;
        }
    }
    return true;
}

std::string Echo(const nlohmann::json& value) {
    constexpr std::size_t kShown = 60;
    // Invalid UTF-8 is replaced, as dump() would throw on it by default.
    std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (text.size() > kShown) text = text.substr(0, kShown) + "…";
    return text;
}

}  // namespace rykdbg::ui
