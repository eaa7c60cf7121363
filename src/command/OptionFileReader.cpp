// Reading a processor's option file back into the settings.

#include <Port/File.h>
#include <RykDebugDialog/ProcessorInfoImp.h>

#include "OptionFilePath.h"
#include "ReaderSteps.h"

namespace RykDebugDialog {
namespace {

// The first line with content; false when the file holds none or cannot be read.
bool ReadFirstLine(Port::Stream& stream, Port::StringBase& line) {
    for (;;) {
        const int count = stream.readline(&line);
        if (count > 0) return true;
        if (count < 0 || stream.geteof()) return false;
    }
}

}  // namespace

int JvdOption_Parser::ReadJvdOptFile(Port::StringBase processorName, EngineImp& engine) {
    if (engine.current == nullptr) return ReadSteps::REFUSED;
    Port::StringBase path;
    if (!detail::OptionFilePath(processorName, path)) return ReadSteps::NO_COMMAND;
    Port::Stream* stream = Port::File::open(path, Port::File::ACCESS_READ, false);
    if (stream == nullptr) return ReadSteps::NO_COMMAND;
    Port::StringBase line;
    const bool found = ReadFirstLine(*stream, line);
    Port::File::close(stream);
    if (!found) return ReadSteps::NO_COMMAND;
    engine.current->lastCommand = line;
    return ReadSteps::InterpretCommand(line, engine, ReadSteps::FROM_OPTION_FILE);
}

}  // namespace RykDebugDialog
