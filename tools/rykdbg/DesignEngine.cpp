#include "DesignEngine.h"

#include "Documents.h"
#include "Words.h"

namespace rykdbg {

using RykDebugDialog::JvdOption_Parser;

std::string OptionFileName(const std::string& processor) { return "etc/jvd_" + processor + ".opt"; }

std::string DesignEngine::ErrorText() {
    Port::StringBase text;
    engine.GetErrorStr(text);
    return Str(text);
}

int DesignEngine::Open(Session& session) {
    design_ = session.LoadDesign();
    if (!design_) return EXIT_REFUSED;
    const int result = engine.GetProcessorList(design_, processorNames);
    if (result != 0) return session.out.Refuse("GetProcessorList", result, ErrorText());
    return EXIT_DONE;
}

int DesignEngine::Select(Session& session, const std::string& typed, bool refusedFileIsWarning) {
    const int result = engine.SetProcessor(typed.c_str(), info);
    if (result == JvdOption_Parser::PARSER_OK || result == JvdOption_Parser::PARSER_FILE_ERROR)
        return EXIT_DONE;
    if (result == kNotListed) return session.out.Refuse("SetProcessor", result, ErrorText());
    // The library matched the name whatever its letter case; the option file
    // is the listed processor's.
    const std::string name = Str(Current().name);

    // The selection dropped the reader's reason along with the refused
    // settings; reading the file once more recovers it, then the defaults return.
    session.out.MuteMessages(true);
    JvdOption_Parser::ReadJvdOptFile(name.c_str(), *engine.imp);
    session.out.MuteMessages(false);
    const std::string line = Str(Current().lastCommand);
    const std::string reason = ErrorText();
    engine.imp->EngineImpInit();
    const std::string context =
        OptionFileName(name) + ": the library refused the saved command \"" + line + "\"";
    if (!refusedFileIsWarning) return session.out.Refuse("SetProcessor", result, reason, context);
    const std::string shown = DocumentText(reason);
    session.out.Warn(context + (shown.empty() ? "" : ": " + shown) + "; starting from the defaults");
    return EXIT_DONE;
}

}  // namespace rykdbg
