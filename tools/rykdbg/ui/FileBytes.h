#pragma once

#include <optional>
#include <string>

namespace rykdbg::ui {

// The bytes of an option file as they are now, to tell whether it changed
// since a page read it; none when there is no such file. A file that is not
// a regular one gives its kind only.
std::optional<std::string> FileBytes(const std::string& path);

}  // namespace rykdbg::ui
