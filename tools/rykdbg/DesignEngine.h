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

    // SetProcessor and ParseProcessorInfo answer this for a name no processor
    // of the design has; the readers never do.
    static constexpr int kNotListed = 2;

    // Selects `name` and reads its option file, as the dialog does. A saved
    // command that the library refuses is a refusal, or with
    // `refusedFileIsWarning` a warning, the processor keeping its defaults.
    int Select(Session& session, const std::string& name, bool refusedFileIsWarning);

    // The selected processor's record.
    RykDebugDialog::ProcessorInfoImp& Current() { return *engine.imp->current; }

    // The engine's error text as the library holds it.
    std::string ErrorText();

    const RykHwDb::HwDb& Design() const { return *design_; }

private:
    boost::shared_ptr<RykHwDb::HwDb> design_;
};

// The option file of a processor, relative to the working directory.
std::string OptionFileName(const std::string& processor);

}  // namespace rykdbg
