#pragma once

#include <Port/StringBase.h>
#include <RykDebugDialog/Export.h>

namespace RykDebugDialog {

// Why the last save of an option file (Engine::Generate) failed at the file:
// the step and the system's reason. The result stays 4 and the error text
// "Error Opening File"; front ends show this beside them.
struct RYKDBG_API SaveFailure {
    enum Step {
        NOT_FAILED = 0,
        NO_PATH,              // the processor name or the working directory gives no path
        OPENING_DIRECTORY,    // etc/ under the working directory
        LOOKING_UP,           // what the option file's name is now
        NOT_WRITABLE,         // the existing option file may not be written
        CREATING_TEMPORARY,   // the new file beside it
        KEEPING_PERMISSIONS,  // the old file's permission bits on the new one
        WRITING,
        SYNCING,
        CLOSING,
        RENAMING,  // the new file over the option file
    };

    // The last save failed at the file; the other fields mean something only then.
    bool failed = false;
    Step step = NOT_FAILED;
    // The option file as the working directory sees it: "etc/jvd_<processor>.opt".
    Port::StringBase file;
    // The system's error number, 0 where the system reported none.
    int systemError = 0;
    // One line that stands on its own, for example
    // "writing etc/jvd_zl_0.opt: No space left on device".
    Port::StringBase text;
};

}  // namespace RykDebugDialog
