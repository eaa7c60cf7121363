#pragma once

#include <Port/StringBase.h>
#include <RykDebugDialog/Export.h>
#include <RykDebugDialog/JtagOption.h>

#include <string_view>
#include <vector>

namespace RykDebugDialog {

// A remark on a boundary-scan description: the file it is about, the line
// (from 1; 0 when it concerns the file as a whole) and what was found.
struct RYKDBG_API BsdlNote {
    Port::StringBase file;
    unsigned line = 0;
    Port::StringBase text;

    // "file:line: text"; the line is left out when it is 0, the file when it is empty.
    Port::StringBase Format() const;
};

// What a boundary-scan description (BSDL) tells of one device of the JTAG chain.
struct RYKDBG_API BsdlDevice {
    // Part name (the entity's name), IR length and IDCODE, don't-care bits read
    // as 0. The device number is left to whoever places it in a chain.
    JtagOption device;
    // The IDCODE bits the description leaves open ('X'), as 1 bits.
    unsigned idcodeDontCare = 0;
    // Remarks that leave the device usable, such as a missing IDCODE.
    std::vector<BsdlNote> warnings;
    // Why the description was refused; empty text when it was read.
    BsdlNote error;

    bool Refused() const { return !error.text.IsEmpty(); }
};

// Reads the device from the text of a description. `fileName` only names the
// text in the notes. Any bytes are accepted; nothing is thrown but allocation
// failures.
RYKDBG_API BsdlDevice ReadBsdl(std::string_view text, const Port::StringBase& fileName);

// Reads the description in the file at `path`; a file that cannot be read is
// refused with the system's reason.
RYKDBG_API BsdlDevice ReadBsdlFile(const Port::StringBase& path);

}  // namespace RykDebugDialog
