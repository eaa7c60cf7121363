#pragma once

#include <Port/StringBase.h>
#include <RykDebugDialog/Export.h>
#include <RykDebugDialog/ReadStop.h>

#include <vector>

namespace RykDebugDialog {

class CableOption;
class Engine;
class JtagOption;

// One setting that a generated command reads back to another value.
struct ReadBackDifference {
    Port::StringBase setting;   // its name in plain words, e.g. "cable port"
    Port::StringBase written;   // the value the command was generated from
    Port::StringBase readBack;  // the value reading the command back gives
};

// What reading a generated command back gave.
struct ReadBackCheck {
    enum Result {
        READS_BACK = 0,     // the command reads back to the same settings
        NOT_GENERATED = 1,  // the writer refused the settings, or Generate would not save the
                            // command (Generate's refusal); the error text is the engine's
        REFUSED = 2,        // the reader refuses the command; `stop` says where and why
        DIFFERS = 3,        // the command reads back to other settings; `differences` lists them
        NOT_LISTED = 4      // the current processor is not one of the database's, so nothing was read
    };

    Result result = NOT_GENERATED;
    Port::StringBase command;  // the command generated; empty with NOT_GENERATED
    ReadStop stop;
    std::vector<ReadBackDifference> differences;  // in the order of the settings: the first one first
    // Why the cable frequency rule refuses the cable's frequency, when the
    // command carries a cable clause at a frequency the cable does not run
    // at; empty otherwise. The reader applies the rule only to a cable clause
    // that ends the command, so such a command may still read back.
    Port::StringBase unsupportedFrequency;
};

// Generates the connect command of `engine`'s current processor, as
// GenerateCmdString does (the record's lastCommand takes it), and reads it
// back with the library's own reader into a scratch engine on the same
// hardware database, exactly as selecting the processor reads its option
// file. Then compares every setting the engine's getters deliver (a value,
// not set or not applicable) and the record's settings that no getter
// delivers (stub time-out, boundary-scan port, CPU JTAG, IPC host and port,
// virtual-platform configuration, FPU), then the family and core the command
// names when read without a design ("family", "core"), since the reader keeps
// the design's. Changes nothing else in `engine`.
// Every form of the command language that is known not to read back ends in
// REFUSED or DIFFERS. A command that Generate would not save (a line break, a
// value that would not read back as one word, a line too long) is not read:
// NOT_GENERATED with Generate's refusal as the engine's error text, and the
// record's lastCommand as it was. Returns `check.result`.
RYKDBG_API int CheckReadBack(Engine& engine, ReadBackCheck& check);

// The same for a cable string of the stand-alone services: generates it from
// `cable`, `chain` and `debugDeviceNr` as GenerateJtagCableCmdString does,
// reads it back with ReadJtagCableOptions on a scratch engine and compares
// the cable, the chain and the device number. NOT_LISTED does not occur.
RYKDBG_API int CheckCableReadBack(const CableOption& cable, std::vector<JtagOption*>& chain,
                                  signed char debugDeviceNr, ReadBackCheck& check);

}  // namespace RykDebugDialog
