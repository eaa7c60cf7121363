#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace rykdbg::ui {

// How large and how deeply nested a request body may be. Only a setting
// change may carry a boundary-scan description, which can be large.
constexpr std::size_t kMaxBody = 256 << 10;
constexpr std::size_t kMaxSettingsBody = 64 << 20;
constexpr int kMaxBodyDepth = 32;
// The longest text a setting's value may hold; a boundary-scan description's
// text ("bsdl": {"text": ...}) is bounded by the body alone.
constexpr std::size_t kMaxValueText = 4096;

// The largest body the API request at `name` ("settings", "save", ...) takes.
std::size_t MaxBodyOf(std::string_view name);

// Reads a request body as one JSON object. Its nesting is counted before it is
// parsed, so no body can exhaust the parser's stack. False with the reason.
bool ReadRequestBody(std::string_view text, nlohmann::json& body, std::string& reason);

// False with the reason when a text in `value` is longer than kMaxValueText.
bool ValueTextsWithinBound(const nlohmann::json& value, std::string& reason);

// `value` as JSON text for a refusal, cut after a few dozen characters.
std::string Echo(const nlohmann::json& value);

}  // namespace rykdbg::ui
