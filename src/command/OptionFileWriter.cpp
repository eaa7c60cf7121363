#include <Port/File.h>
#include <Port/StringBase.h>
#include <RykDebugDialog/Engine.h>
#include <RykDebugDialog/EngineImp.h>
#include <RykDebugDialog/JvdOption_Parser.h>

#include <cstring>
#include <string>

#include "command/OptionFilePath.h"
#include "command/OptionFileTemporary.h"
#include "command/ReaderSteps.h"
#include "engine/SettingWords.h"

namespace RykDebugDialog {

using Port::StringBase;

namespace {

constexpr const char* kErrorOpeningFile = "Error Opening File";
constexpr const char* kLineBreakInCommand = "Setting holds a line break";
constexpr const char* kCommandTooLong = "Command is longer than an option file line may be";

// The file holds one line: a command with a line break would read back as
// other settings.
bool HoldsLineBreak(const StringBase& command) {
    return std::strpbrk(command.GetString(), "\r\n") != nullptr;
}

StringBase DirectoryOf(const StringBase& path) {
    const std::string text(path.GetString());
    return StringBase(text.substr(0, text.rfind('/') + 1).c_str());
}

// Writes `line` as the only line of a new file beside `path` and renames it
// over `path`, so `path` holds either its old content or the whole new line.
// An existing file this process may not write is left alone, as a plain write
// would have, and so is a name that cannot be looked up; a replaced regular
// file's permissions are kept. On any failure the temporary file is removed
// and false returned.
bool ReplaceWithLine(const StringBase& path, const StringBase& line) {
    unsigned permissions = 0666;
    const Port::File::Found found = Port::File::lookup(path, &permissions);
    if (found == Port::File::FOUND_UNKNOWN) return false;
    if (found != Port::File::FOUND_NOTHING && !Port::File::writable(path)) return false;
    const bool keepPermissions = found == Port::File::FOUND_REGULAR;

    const StringBase directory = DirectoryOf(path);
    detail::RemoveStaleTemporaries(directory);
    StringBase temporary;
    Port::Stream* stream = detail::CreateTemporary(directory, permissions, temporary);
    if (stream == nullptr) return false;
    bool written = (!keepPermissions || stream->setPermissions(permissions) == 0) &&
                   stream->writeline(line.GetString()) == 0 && stream->sync() == 0;
    written = Port::File::close(stream) == 0 && written;
    if (!written || Port::File::rename(temporary, path) != 0) {
        Port::File::remove(temporary);
        return false;
    }
    // Makes the rename itself survive a power loss. Best effort: the rename has
    // happened and cannot be undone, so a failed sync does not change the result.
    Port::File::syncDirectory(directory);
    return true;
}

}  // namespace

int JvdOption_Parser::WriteJvdOptFile(EngineImp& engine) {
    const StringBase previousCommand = engine.current != nullptr ? engine.current->lastCommand : StringBase();
    StringBase command;
    if (WriteJvdCmdString(engine, command) != 0) return 1;
    if (HoldsLineBreak(command)) {
        engine.current->lastCommand = previousCommand;
        detail::SetReaderError(engine, kLineBreakInCommand);
        return 1;
    }
    // A line the reader would refuse or read otherwise is not saved either.
    std::string unwritable = detail::UnwritableWord(engine);
    if (unwritable.empty() && command.GetLength() > Port::Stream::LINE_LIMIT) unwritable = kCommandTooLong;
    if (!unwritable.empty()) {
        engine.current->lastCommand = previousCommand;
        detail::SetReaderError(engine, StringBase(unwritable.c_str()));
        return 1;
    }
    StringBase path;
    if (detail::OptionFilePath(engine.current->name, path) && ReplaceWithLine(path, command)) return 0;
    detail::SetReaderError(engine, kErrorOpeningFile);
    return 4;
}

int Engine::Generate() { return JvdOption_Parser::WriteJvdOptFile(*imp); }

}  // namespace RykDebugDialog
