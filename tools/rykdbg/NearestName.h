#pragma once

#include <string>
#include <vector>

namespace rykdbg {

// The name of `names` nearest to `typed` (edit distance, letter case
// ignored), if it is near enough to be what was meant; empty otherwise, and
// for a typed name of more than 128 bytes.
std::string NearestName(const std::string& typed, const std::vector<std::string>& names);

}  // namespace rykdbg
