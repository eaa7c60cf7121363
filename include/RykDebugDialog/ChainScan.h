#pragma once

#include <Port/StringBase.h>
#include <RykDebugDialog/Export.h>
#include <RykDebugDialog/JtagOption.h>

#include <vector>

namespace RykDebugDialog {

class BsdlLibrary;

// Drives the test access ports (TAPs) of a JTAG chain. Bits go in and come out
// in the order they are clocked: element 0 is the first bit shifted in at TDI,
// and the first bit seen at TDO, the one of the device nearest to TDO.
// A call that fails returns false and leaves its reason in Error().
class RYKDBG_API JtagShifter {
public:
    virtual ~JtagShifter();

    // Test-Logic-Reset, then Run-Test/Idle: every device holds its IDCODE
    // instruction, or BYPASS when it has none.
    virtual bool Reset() = 0;
    // From Run-Test/Idle through Capture-DR, Shift-DR and Update-DR back to
    // Run-Test/Idle, shifting `tdi` through the chain's data registers; `tdo`
    // receives as many bits.
    virtual bool ShiftDr(const std::vector<bool>& tdi, std::vector<bool>& tdo) = 0;
    // The same through the instruction registers.
    virtual bool ShiftIr(const std::vector<bool>& tdi, std::vector<bool>& tdo) = 0;

    const Port::StringBase& Error() const { return error_; }

    // Sets the reason and returns false, for `return Fail("...")`.
    bool Fail(const Port::StringBase& reason);

private:
    Port::StringBase error_;
};

// One device found on the chain.
struct RYKDBG_API DetectedDevice {
    // 1 for the device nearest to TDO (whose bits come out first), as
    // OpenOCD's scan_chain lists its first TAP, counting towards TDI.
    unsigned position = 0;
    // False for a device whose data register after reset is the 1-bit BYPASS.
    bool hasIdcode = false;
    unsigned idcode = 0;  // as read; 0 without IDCODE
    // From the BSDL file the IDCODE matched; "UNKNOWN", 0 and empty otherwise.
    Port::StringBase partName = "UNKNOWN";
    unsigned idcodeDontCare = 0;
    Port::StringBase bsdlFile;
    // The other files the IDCODE matched, in library order; the first match is taken.
    std::vector<Port::StringBase> otherMatches;
    bool known = false;  // a BSDL file of the library describes it
    // The IR length, from the BSDL file, or the rest of the chain's total when
    // this is the only device without one; 0 when neither tells it.
    unsigned irLength = 0;
    bool irLengthFromTotal = false;
};

// What a scan of the chain gave.
struct RYKDBG_API ChainScan {
    bool detected = false;   // false: `error` says why nothing was found
    Port::StringBase error;  // e.g. "TDO stays at 0: ..."
    unsigned totalIrLength = 0;
    std::vector<DetectedDevice> devices;  // from TDO towards TDI
    // Remarks that leave the result usable: IDCODEs with several matches, IR
    // lengths that do not add up. The library's own warnings stay its own.
    std::vector<Port::StringBase> warnings;
};

// Bits the data registers of a chain may hold at most: a chain whose pattern
// does not come back within them is broken.
constexpr unsigned kMostChainBits = 1024;

// Reads the chain through `shifter`: after reset, the IDCODE or BYPASS of each
// device from the data registers until the pattern shifted in comes back, then
// the total IR length; names the devices and their IR lengths from `library`
// (which may be empty). Leaves the chain reset. Never blocks longer than the
// shifter's own time-outs.
RYKDBG_API ChainScan ScanJtagChain(JtagShifter& shifter, const BsdlLibrary& library);

// The chain devices the scan gives, numbered by position, for
// Engine::SetJtagChainOptions; the records are the caller's. Returns 0, or 1
// with `why` set when a device's IR length is unknown or too long for the
// record, and then `chain` is left empty.
RYKDBG_API int DetectedChainOptions(const ChainScan& scan, std::vector<JtagOption>& chain,
                                    Port::StringBase& why);

}  // namespace RykDebugDialog
