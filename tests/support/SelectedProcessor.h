#pragma once

#include <RykDebugDialog/RykDebugDialog.h>

#include <boost/shared_ptr.hpp>
#include <vector>

#include "TempWorkDir.h"

// An engine on `design` with `processor` selected. The working directory is a
// fresh one, so no option file is read.
class SelectedProcessor {
public:
    SelectedProcessor(const boost::shared_ptr<RykHwDb::HwDb>& design, const char* processor) {
        std::vector<Port::StringBase> names;
        engine.GetProcessorList(design, names);
        RykDebugDialog::ProcessorInfo info;
        selected = engine.SetProcessor(processor, info);
    }
    RykDebugDialog::ProcessorInfoImp& record() { return *engine.imp->current; }

    TempWorkDir dir;
    RykDebugDialog::Engine engine;
    int selected = -1;  // SetProcessor's result
};
