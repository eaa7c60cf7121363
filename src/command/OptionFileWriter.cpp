// Saving the current processor's command as its option file.

#include <Port/Directory.h>
#include <Port/File.h>
#include <Port/MsgMan.h>
#include <Port/StringBase.h>
#include <RykDebugDialog/Engine.h>
#include <RykDebugDialog/EngineImp.h>
#include <RykDebugDialog/JvdOption_Parser.h>

#include <cerrno>
#include <memory>
#include <string>

#include "command/OptionFilePath.h"
#include "command/OptionFileTemporary.h"
#include "command/ReaderSteps.h"
#include "command/SaveRefusal.h"

namespace RykDebugDialog {

using Port::StringBase;

namespace {

constexpr const char* kErrorOpeningFile = "Error Opening File";

// How each step of a save names what it did, before the file (or etc/ for the
// steps that work on the directory) and the system's reason.
struct StepWords {
    SaveFailure::Step step;
    const char* words;
    bool namesDirectory;
};

const StepWords kStepWords[] = {
    {SaveFailure::NO_PATH, "naming the option file of", false},
    {SaveFailure::OPENING_DIRECTORY, "opening", true},
    {SaveFailure::LOOKING_UP, "looking up", false},
    {SaveFailure::NOT_WRITABLE, "replacing", false},
    {SaveFailure::CREATING_TEMPORARY, "creating a temporary file in", true},
    {SaveFailure::KEEPING_PERMISSIONS, "keeping the permissions of", false},
    {SaveFailure::WRITING, "writing", false},
    {SaveFailure::SYNCING, "syncing", false},
    {SaveFailure::CLOSING, "closing", false},
    {SaveFailure::RENAMING, "renaming the new file to", false},
};

const StepWords& WordsOf(SaveFailure::Step step) {
    for (const StepWords& words : kStepWords)
        if (words.step == step) return words;
    return kStepWords[0];
}

// A failed step: what it was and the system's error number.
struct Failure {
    SaveFailure::Step step = SaveFailure::NOT_FAILED;
    int systemError = 0;
};

Failure Failed(SaveFailure::Step step, int systemError) { return {step, systemError}; }

struct DirectoryCloser {
    void operator()(Port::Directory* directory) const { Port::Directory::close(directory); }
};
using OpenDirectory = std::unique_ptr<Port::Directory, DirectoryCloser>;

// Writes `line` as the only line of a new file beside the option file and
// renames it over it, so the option file holds either its old content or the
// whole new line. Every step goes through etc/ opened once. An existing file
// this process may not write is left alone, as a plain write would have, and
// so is a name that cannot be looked up. A replaced regular file's permission
// bits, owner and group are kept where the process may set them; a link at
// the name is replaced by a regular file and its target is not looked at. On
// any failure the temporary file is removed.
Failure ReplaceWithLine(const detail::OptionFileLocation& location, const StringBase& line) {
    int error = 0;
    const OpenDirectory directory(Port::Directory::open(location.directory, &error));
    if (!directory) return Failed(SaveFailure::OPENING_DIRECTORY, error);
    Port::Entry old;
    if ((error = directory->lookup(location.name, old)) != 0) return Failed(SaveFailure::LOOKING_UP, error);
    if (old.kind == Port::Entry::REGULAR || old.kind == Port::Entry::OTHER) {
        if ((error = directory->checkWritable(location.name)) != 0)
            return Failed(SaveFailure::NOT_WRITABLE, error);
    }
    const bool keep = old.kind == Port::Entry::REGULAR;
    const unsigned permissions = keep ? old.permissions : 0666;

    detail::RemoveStaleTemporaries(*directory);
    StringBase temporary;
    Port::Stream* stream = detail::CreateTemporary(*directory, permissions, temporary, error);
    if (stream == nullptr) return Failed(SaveFailure::CREATING_TEMPORARY, error);
    Failure failure;
    if (keep) stream->setOwner(old.owner, old.group);  // where the process may
    if (keep && stream->setPermissions(permissions) != 0) {
        failure = Failed(SaveFailure::KEEPING_PERMISSIONS, stream->lastError());
    } else if (stream->writeline(line.GetString()) != 0) {
        failure = Failed(SaveFailure::WRITING, stream->lastError());
    } else if (stream->sync() != 0) {
        failure = Failed(SaveFailure::SYNCING, stream->lastError());
    } else if (stream->finishWriting() != 0) {
        failure = Failed(SaveFailure::CLOSING, stream->lastError());
    } else if ((error = directory->rename(temporary, location.name)) != 0) {
        failure = Failed(SaveFailure::RENAMING, error);
    }
    if (failure.step != SaveFailure::NOT_FAILED) directory->remove(temporary);
    // The lock goes only now, after the new file has its name.
    Port::File::close(stream);
    if (failure.step != SaveFailure::NOT_FAILED) return failure;
    // Makes the rename itself survive a power loss. Best effort: the rename has
    // happened and cannot be undone, so a failed sync does not change the result.
    directory->sync();
    return failure;
}

// Records the failed step for the front ends and reports it through the
// message manager, e.g. "writing etc/jvd_zl_0.opt: No space left on device".
void RecordFailure(EngineImp& engine, const Failure& failure, const StringBase& shown,
                   const StringBase& processorName) {
    SaveFailure& record = engine.LastSaveFailure();
    const StepWords& words = WordsOf(failure.step);
    record.failed = true;
    record.step = failure.step;
    record.file = shown;
    record.systemError = failure.systemError;
    record.text = words.words;
    record.text += " ";
    if (failure.step == SaveFailure::NO_PATH) {
        record.text += processorName;
        record.text += ": the name leads out of etc or there is no working directory";
    } else {
        record.text += words.namesDirectory ? StringBase("etc") : shown;
        record.text += ": ";
        record.text += Port::SystemErrorText(failure.systemError != 0 ? failure.systemError : EIO);
    }
    detail::ReaderMessages(__LINE__).issueError("%s: %s", kErrorOpeningFile, record.text.GetString());
}

}  // namespace

int JvdOption_Parser::WriteJvdOptFile(EngineImp& engine) {
    engine.LastSaveFailure() = SaveFailure();
    const StringBase previousCommand = engine.current != nullptr ? engine.current->lastCommand : StringBase();
    StringBase command;
    if (WriteJvdCmdString(engine, command) != 0) return 1;
    std::string refusal = detail::SaveRefusal(engine, command);
    if (refusal.empty()) refusal = detail::ReaderRefusal(engine);
    if (!refusal.empty()) {
        engine.current->lastCommand = previousCommand;
        detail::SetReaderError(engine, StringBase(refusal.c_str()));
        return 1;
    }
    detail::OptionFileLocation location;
    const Failure failure = detail::OptionFilePath(engine.current->name, location)
                                ? ReplaceWithLine(location, command)
                                : Failed(SaveFailure::NO_PATH, 0);
    if (failure.step == SaveFailure::NOT_FAILED) return 0;
    RecordFailure(engine, failure, location.shown, engine.current->name);
    detail::SetReaderError(engine, kErrorOpeningFile);
    return 4;
}

int Engine::Generate() { return JvdOption_Parser::WriteJvdOptFile(*imp); }

}  // namespace RykDebugDialog
