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

// Why the command generated from `engine`'s settings, each of its words one
// word, is still refused by the reader: it carries an empty value after its
// keyword, a plug-in module argument the reader takes for an option, or a
// CPU number past what it can carry. Empty when neither. A save refuses
// such a command; the read-back check reads it, which shows where it stops.
std::string ReaderRefusal(const EngineImp& engine);

}  // namespace detail
}  // namespace RykDebugDialog
