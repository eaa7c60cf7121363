#include <Port/File.h>
#include <Port/StringBase.h>
#include <RykDebugDialog/Engine.h>
#include <RykDebugDialog/EngineImp.h>
#include <RykDebugDialog/JvdOption_Parser.h>
#include <unistd.h>

#include "command/OptionFilePath.h"
#include "command/ReaderSteps.h"

namespace RykDebugDialog {

using Port::StringBase;

namespace {

constexpr const char* kErrorOpeningFile = "Error Opening File";

// Writes `line` as the only line of a file beside `path` and renames it over
// `path`, so `path` holds either its old content or the whole new line. On any
// failure the temporary file is removed and false returned.
bool ReplaceWithLine(const StringBase& path, const StringBase& line) {
    StringBase temporary(path);
    temporary += StringBase::doFormat(".tmp.%ld", static_cast<long>(::getpid()));
    Port::Stream* stream = Port::File::open(temporary, Port::File::ACCESS_WRITE, true);
    if (stream == nullptr) return false;
    bool written = stream->writeline(line.GetString()) == 0 && stream->sync() == 0;
    written = Port::File::close(stream) == 0 && written;
    if (written && Port::File::rename(temporary, path) == 0) return true;
    Port::File::remove(temporary);
    return false;
}

}  // namespace

int JvdOption_Parser::WriteJvdOptFile(EngineImp& engine) {
    StringBase command;
    if (WriteJvdCmdString(engine, command) != 0) return 1;
    StringBase path;
    if (detail::OptionFilePath(engine.current->name, path) && ReplaceWithLine(path, command)) return 0;
    detail::SetReaderError(engine, kErrorOpeningFile);
    return 4;
}

int Engine::Generate() { return JvdOption_Parser::WriteJvdOptFile(*imp); }

}  // namespace RykDebugDialog
