#pragma once

#include <Port/StringBase.h>
#include <RykDebugDialog/EngineImp.h>

#include <string>

namespace RykDebugDialog {
namespace detail {

// Why `command`, generated from `engine`'s settings, cannot be saved as the
// one line of an option file: it holds a line break, a value the reader would
// not read back as one word, or it is longer than a line may be. Empty when it
// can be saved.
std::string SaveRefusal(const EngineImp& engine, const Port::StringBase& command);

}  // namespace detail
}  // namespace RykDebugDialog
