#pragma once

#include <Port/StringBase.h>
#include <RykDebugDialog/Export.h>

namespace RykDebugDialog {

// Where the last read of a connect command, an option file's line or a cable
// option line refused its text, and why, in plain words. Reading changes no
// existing result or error text for it; front ends show it beside the text.
struct RYKDBG_API ReadStop {
    // The last read refused its text; the other fields mean something only then.
    bool refused = false;
    // The text that was read: the command, the option file's line or the
    // cable option line.
    Port::StringBase text;
    // Byte offset in `text` and length of the token at which the read stopped.
    // When the text ended where more was needed: the text's length and 0.
    unsigned position = 0;
    unsigned length = 0;
    // That token ("" at the end of the text).
    Port::StringBase token;
    // The option whose clause the token is in ("-cable"); empty before the
    // first option (command word, target, connection word).
    Port::StringBase clause;
    // One line that stands on its own, for example
    // "-comm usb: stub type must be one of jtag, serial".
    Port::StringBase reason;
};

}  // namespace RykDebugDialog
