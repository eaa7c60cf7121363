#pragma once

#include <nlohmann/json.hpp>

namespace rykdbg::ui {

// POST api/chain-detect: {"remoteBitbang": "HOST:PORT"} or {"openocd":
// "HOST:PORT"}, with "bsdlDirectories": [DIR, ...]. Reads the chain and
// changes nothing: {"detect": {"chain", "totalIrLength", "jtagDevices",
// "devices" (the chain's entries for the jtagChain setting, empty when the
// library cannot configure it, then "notConfigurable" says why), "warnings"}},
// or {"detect": {"error"}} when no chain is detected. `status` is the HTTP
// status: 400 for a request of another shape.
nlohmann::json ChainDetectReply(const nlohmann::json& body, int& status);

}  // namespace rykdbg::ui
