#pragma once

#include <Port/StringBase.h>
#include <RykDebugDialog/Export.h>

namespace RykDebugDialog {

// Where the last read of a connect command, an option file's line or a cable
// option line refused its text, and why, in plain words. Recording it changes
// no result, error text, message or trace of the read; front ends show it
// beside the text.
struct RYKDBG_API ReadStop {
    // What made the read refuse.
    enum Kind {
        NOT_REFUSED = 0,
        NO_PROCESSOR,            // no current processor to read into
        EMPTY_COMMAND,           // nothing but blanks
        UNKNOWN_COMMAND_WORD,    // a first word the reader does not take
        MISSING_TARGET,          // the text ends after the command word
        UNKNOWN_TARGET,          // a target the reader does not take there
        MISSING_CONNECTION,      // the text ends after the target
        UNKNOWN_CONNECTION,      // a connection word the target does not list
        UNSUPPORTED_CONNECTION,  // a connection the design's processor does not offer
        UNKNOWN_OPTION,          // an option the list does not take
        PLAIN_TOKEN,             // a value where an option belongs
        VALUE_AFTER_FLAG,        // a value after an option that takes none
        MISSING_VALUE,           // a keyword or option without its value
        MISSING_CHOICE,          // an option without one of its words
        BAD_VALUE,               // a word outside those a keyword takes
        UNKNOWN_KEYWORD,         // a keyword the clause does not take
        CPU_MISMATCH,            // cpunr other than the design's CPU number
        FREQUENCY_REFUSED,       // a frequency the cable does not run at
        MISSING_CABLE_SETTING,   // the SVF file or the plug-in module not given
        MISALIGNED_WINDOW,       // a debug window off a 64 KiB boundary
        NUMBER_OUT_OF_RANGE,     // a number that does not fit the setting it is stored in
    };

    // The last read refused its text; the other fields mean something only then.
    bool refused = false;
    Kind kind = NOT_REFUSED;
    // The text that was read: the command, the option file's line or the
    // cable option line.
    Port::StringBase text;
    // Byte offset in `text` and length of the token at which the read stopped.
    // When the text ended where more was needed: the text's length and 0.
    unsigned position = 0;
    unsigned length = 0;
    // That token ("" at the end of the text).
    Port::StringBase token;
    // The option whose clause the token is in ("-cable"), or the option that
    // the token itself is; empty before the first option (command word,
    // target, connection word).
    Port::StringBase clause;
    // One line that stands on its own, for example
    // "-comm usb: stub type must be one of jtag, serial".
    Port::StringBase reason;
};

}  // namespace RykDebugDialog
