#pragma once

#include <Port/StringBase.h>
#include <RykDebugDialog/Export.h>

#include <vector>

namespace RykDebugDialog {

class CableOption;
class Engine;
class JtagOption;
struct ReadBackCheck;

// One reason why a configuration cannot work, and the setting it concerns.
struct ConfigurationProblem {
    // The setting, named as ReadBackDifference names it ("cable frequency",
    // "JTAG chain", "instruction tag window", ...); "connect command" when the
    // library's reader refuses the generated command (and no other problem
    // explains it); "option file" for the processor's saved file itself.
    Port::StringBase setting;
    // One line that stands on its own, e.g. "instruction tag window
    // 0x40600000-0x4060ffff lies on uart_0 (0x40600000-0x4060ffff)".
    Port::StringBase reason;
};

// Every problem of the current processor's configuration, in the order of
// the settings (connection first), each once:
// - the connection against the processor's supported set;
// - the cable frequency against the cable's list and the command's number field;
// - the JTAG chain's device numbers and IR lengths (1 to 127, what reads back),
//   and the debug device against the chain;
// - the PowerPC debug windows against each other, against the design's
//   address ranges and the ISOCM, and the map past the 32-bit address space;
// - values the writer would write and the reader refuse or read otherwise
//   (a word with a blank, a number out of its field, ...), and any other
//   setting that the generated command does not read back to.
// Changes nothing in `engine` (its error text and lastCommand included).
// Replaces `problems`; returns their number. Without a current processor:
// one problem, "processor".
RYKDBG_API int CheckConfiguration(Engine& engine, std::vector<ConfigurationProblem>& problems);
// The same with what CheckReadBack just gave for these settings, so that the
// command is not generated and read a second time (nor its reader's messages
// issued twice). With NOT_GENERATED the engine's error text is the writer's.
RYKDBG_API int CheckConfiguration(Engine& engine, const ReadBackCheck& readBack,
                                  std::vector<ConfigurationProblem>& problems);

// The problems of the current processor's saved option file itself, which
// saving replaces: a file that holds no command, one with more than one line
// (only the first is read), and a command for another processor family or
// core than the design's. Appends to `problems` with the setting "option
// file"; returns the number appended. No file: none.
RYKDBG_API int CheckOptionFile(Engine& engine, std::vector<ConfigurationProblem>& problems);

// The problems of a cable string of the stand-alone services, as
// CheckConfiguration names them: the cable (a type the writer cannot name,
// the frequency against the cable's list and the number field, a port, ESN
// or plug-in value that is not one word), the chain's device numbers, IR
// lengths and part names, and `debugDeviceNr` against its field (0: none).
// Replaces `problems`; returns their number.
RYKDBG_API int CheckCableConfiguration(const CableOption& cable, const std::vector<JtagOption*>& chain,
                                       signed char debugDeviceNr,
                                       std::vector<ConfigurationProblem>& problems);

}  // namespace RykDebugDialog
