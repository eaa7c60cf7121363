// Reading a processor's option file back into the settings.

#include <Port/File.h>
#include <Port/MsgMan.h>
#include <RykDebugDialog/ProcessorInfoImp.h>

#include <cstring>
#include <utility>

#include "OptionFilePath.h"
#include "ReaderSteps.h"

namespace RykDebugDialog {
namespace {

// Editors may begin a UTF-8 file with a byte-order mark; the command follows it.
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
constexpr unsigned kByteOrderMarkLength = sizeof kByteOrderMark - 1;

// An option file that is there but gives no line, and how the user learns of
// it. Nothing of the file's content is shown.
struct FileProblem {
    const char* errorText;
    bool reported;  // also an error message through the message manager
};

const FileProblem kNotRegular = {"Option file is not a regular file", false};
const FileProblem kLink = {"Option file is a symbolic link", false};
const FileProblem kLineTooLong = {"Option file line is too long", false};
const FileProblem kTooLarge = {"Option file is too large", false};
const FileProblem kReadFailed = {"Error Reading File", true};

int Refuse(EngineImp& engine, const FileProblem& problem, const Port::StringBase& path) {
    detail::SetReaderError(engine, problem.errorText);
    if (problem.reported) {
        detail::ReaderMessages(__LINE__).issueError("%s %s", problem.errorText, path.GetString());
    }
    return JvdOption_Parser::ReadSteps::NO_COMMAND;
}

// What reading up to the first line with content gave.
enum class LineRead { FOUND, NONE, TOO_LONG, TOO_LARGE, FAILED };

LineRead ReadFirstLine(Port::Stream& stream, Port::StringBase& line) {
    for (;;) {
        const bool atStart = stream.consumed() == 0;
        int count = stream.readline(&line);
        if (count == Port::Stream::LINE_TOO_LONG) return LineRead::TOO_LONG;
        if (count < 0) return LineRead::FAILED;
        if (atStart && std::strncmp(line.GetString(), kByteOrderMark, kByteOrderMarkLength) == 0) {
            line.Remove(Port::Port_Range(0, kByteOrderMarkLength));
            count -= static_cast<int>(kByteOrderMarkLength);
        }
        if (count > 0) return LineRead::FOUND;
        if (stream.geteof()) return LineRead::NONE;
        if (stream.consumed() > detail::kBlankLinesLimit) return LineRead::TOO_LARGE;
    }
}

const FileProblem* ProblemOf(Port::File::OpenError reason) {
    switch (reason) {
        case Port::File::OPEN_NOT_FOUND:
            return nullptr;
        case Port::File::OPEN_LINK:
            return &kLink;
        case Port::File::OPEN_NOT_REGULAR:
            return &kNotRegular;
        default:
            return &kReadFailed;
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
    detail::OptionFileLocation location;
    if (!detail::OptionFilePath(processorName, location)) return ReadSteps::NO_COMMAND;
    Port::File::OpenError reason = Port::File::OPEN_OK;
    Port::Stream* stream = detail::OpenOptionFile(location, reason);
    if (stream == nullptr) {
        const FileProblem* problem = ProblemOf(reason);
        return problem != nullptr ? Refuse(engine, *problem, location.path) : ReadSteps::NO_COMMAND;
    }
    Port::StringBase line;
    const LineRead read = ReadFirstLine(*stream, line);
    Port::File::close(stream);
    switch (read) {
        case LineRead::FOUND:
            break;
        case LineRead::NONE:
            return ReadSteps::NO_COMMAND;
        case LineRead::TOO_LONG:
            return Refuse(engine, kLineTooLong, location.path);
        case LineRead::TOO_LARGE:
            return Refuse(engine, kTooLarge, location.path);
        case LineRead::FAILED:
            return Refuse(engine, kReadFailed, location.path);
    }
    return ReadSteps::InterpretCommand(std::move(line), engine, ReadSteps::FROM_OPTION_FILE);
}

}  // namespace RykDebugDialog
