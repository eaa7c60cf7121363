#include <Port/File.h>
#include <Port/StringBase.h>
#include <RykDebugDialog/Engine.h>
#include <RykDebugDialog/EngineImp.h>
#include <RykDebugDialog/JvdOption_Parser.h>
#include <unistd.h>

#include <string>

#include "command/OptionFilePath.h"
#include "command/ReaderSteps.h"

namespace RykDebugDialog {

using Port::StringBase;

namespace {

constexpr const char* kErrorOpeningFile = "Error Opening File";

// The temporary file for `path`: in the same directory, under a short name of
// its own, so that it can be created whenever the option file itself can, even
// for a name close to the file system's limit.
StringBase TemporaryPath(const StringBase& path) {
    const std::string text(path.GetString());
    StringBase temporary(text.substr(0, text.rfind('/') + 1).c_str());
    temporary += StringBase::doFormat(".jvd_opt.tmp.%ld", static_cast<long>(::getpid()));
    return temporary;
}

// Writes `line` as the only line of a file beside `path` and renames it over
// `path`, so `path` holds either its old content or the whole new line. On any
// failure the temporary file is removed and false returned.
bool ReplaceWithLine(const StringBase& path, const StringBase& line) {
    const StringBase temporary = TemporaryPath(path);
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
