#pragma once

#include <RykDebugDialog/RykDebugDialog.h>

#include <string>
#include <vector>

#include "ChainRecords.h"
#include "Session.h"

namespace rykdbg {

// An engine on the session's design, for the commands that work on its
// processors. The chain records outlive the engine that points at them.
class DesignEngine {
public:
    ChainRecords chains;
    RykDebugDialog::Engine engine;
    std::vector<Port::StringBase> processorNames;  // every processor instance of the design
    RykDebugDialog::ProcessorInfo info;            // of the selected processor

    // Loads the design and builds the processor list.
    int Open(Session& session);
    // Builds the processor list of the design `opened` has loaded, sharing it.
    int OpenOn(const DesignEngine& opened);

    // SetProcessor and ParseProcessorInfo answer this for a name no processor
    // of the design has; the readers never do.
    static constexpr int kNotListed = 2;

    // What an option file the library refuses or cannot read means to a run.
    enum FileTrouble {
        REFUSE_TROUBLE,  // the run is refused
        WARN_OF_TROUBLE  // a warning; the processor keeps its defaults
    };

    // Selects `name` and reads its option file, as the dialog does.
    int Select(Session& session, const std::string& name, FileTrouble trouble);

    // What selecting a processor found of its option file.
    struct OptionFileReading {
        int result = 0;                 // SetProcessor's
        bool unread = false;            // the file is there, but its settings are not in the engine
        std::string context;            // the trouble, naming the file
        std::string text;               // the library's error text
        RykDebugDialog::ReadStop stop;  // where the read of a refused command stopped
    };

    // Selects `name` and reads its option file, reporting nothing; SetProcessor's result.
    int SelectAndRead(const std::string& name, OptionFileReading& reading);

    // A processor whose connection (the default one, or the option file's) it
    // does not support gets the first one it does. The note that says so;
    // empty when the connection stays.
    std::string FallBackToASupportedConnection();

    // The selected processor's option file is there but the library refused
    // it or could not read it: its settings are not in the engine.
    bool OptionFileUnread() const { return optionFileUnread_; }

    // Refuses `typed`, which the library's `operation` did not find: not a
    // debuggable processor, with the list and the nearest name.
    int RefuseNotDebuggable(Session& session, const char* operation, const std::string& typed);

    // Whether the design has a processor instance named `typed`, debuggable or not.
    bool IsProcessorInstance(const std::string& typed) const;

    // The words of that refusal; `nearest` receives the name suggested, if any.
    std::string NotDebuggableText(Session& session, const std::string& typed, std::string& nearest) const;

    // The selected processor's record.
    const RykDebugDialog::ProcessorInfoImp& Current() { return *engine.imp->current; }

    // The engine's error text as the library holds it.
    std::string ErrorText();

    // Where the engine's last read refused.
    RykDebugDialog::ReadStop ReadStop();

    // The names of the design's debuggable processors, in the library's order.
    std::vector<std::string> DebuggableNames() const;

    // A processor instance of the design that the library cannot debug, and
    // the library's reason.
    struct NotDebuggable {
        std::string name;
        std::string kind;
        std::string reason;
    };
    // Every such instance, in the design's order.
    std::vector<NotDebuggable> NotDebuggableProcessors();

    const RykHwDb::HwDb& Design() const { return *design_; }

private:
    boost::shared_ptr<RykHwDb::HwDb> design_;
    bool optionFileUnread_ = false;
};

// The option file of a processor, relative to the working directory.
std::string OptionFileName(const std::string& processor);

// Whether anything is at `file`; a name the system cannot look up holds nothing.
bool OptionFilePresent(const std::string& file);

// What a failed Generate says beside the library's text: the option file was
// not written and, where the library names them, the step that failed and the
// system's reason.
std::string NotWrittenContext(RykDebugDialog::Engine& engine, const std::string& processor);

}  // namespace rykdbg
