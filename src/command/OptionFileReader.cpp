// Reading a processor's option file back into the settings.

#include <Port/File.h>
#include <Port/MsgMan.h>
#include <RykDebugDialog/ProcessorInfoImp.h>

#include <utility>

#include "OptionFilePath.h"
#include "ReaderSteps.h"

namespace RykDebugDialog {
namespace {

// An option file that is there but gives no line, and how the user learns of it.
struct FileProblem {
    const char* errorText;
    bool reported;  // also an error message through the message manager
};

const FileProblem kNotRegular = {"Option file is not a regular file", false};
const FileProblem kLineTooLong = {"Option file line is too long", false};
const FileProblem kReadFailed = {"Error Reading File", true};

int Refuse(EngineImp& engine, const FileProblem& problem, const Port::StringBase& path) {
    detail::SetReaderError(engine, problem.errorText);
    if (problem.reported) {
        detail::ReaderMessages(__LINE__).issueError("%s %s", problem.errorText, path.GetString());
    }
    return JvdOption_Parser::ReadSteps::NO_COMMAND;
}

// The first line with content: its length, 0 when the file holds none, or one
// of Stream's failures.
int ReadFirstLine(Port::Stream& stream, Port::StringBase& line) {
    for (;;) {
        const int count = stream.readline(&line);
        if (count != 0 || stream.geteof()) return count;
    }
}

}  // namespace

int JvdOption_Parser::ReadJvdOptFile(Port::StringBase processorName, EngineImp& engine) {
    if (engine.current == nullptr) {
        ReadSteps::Reading r(std::string_view(), engine, &engine.LastReadStop());
        r.Refuse(ReadStop::NO_PROCESSOR, r.Last());
        return ReadSteps::REFUSED;
    }
    // A file that gives no line was not read, so no earlier stop stands for it.
    engine.LastReadStop() = ReadStop();
    Port::StringBase path;
    if (!detail::OptionFilePath(processorName, path)) return ReadSteps::NO_COMMAND;
    Port::File::OpenError openError = Port::File::OPEN_OK;
    Port::Stream* stream = Port::File::open(path, Port::File::ACCESS_READ, false, &openError);
    if (stream == nullptr) {
        if (openError == Port::File::OPEN_NOT_FOUND) return ReadSteps::NO_COMMAND;
        return Refuse(engine, openError == Port::File::OPEN_NOT_REGULAR ? kNotRegular : kReadFailed, path);
    }
    Port::StringBase line;
    const int count = ReadFirstLine(*stream, line);
    Port::File::close(stream);
    if (count == Port::Stream::LINE_TOO_LONG) return Refuse(engine, kLineTooLong, path);
    if (count < 0) return Refuse(engine, kReadFailed, path);
    if (count == 0) return ReadSteps::NO_COMMAND;
    return ReadSteps::InterpretCommand(std::move(line), engine, ReadSteps::FROM_OPTION_FILE);
}

}  // namespace RykDebugDialog
