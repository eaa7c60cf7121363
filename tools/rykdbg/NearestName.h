#pragma once

#include <string>
#include <vector>

namespace rykdbg {

// The name of `names` nearest to `typed` (edit distance, letter case
// ignored), if it is near enough to be what was meant; empty otherwise.
std::string NearestName(const std::string& typed, const std::vector<std::string>& names);

}  // namespace rykdbg
