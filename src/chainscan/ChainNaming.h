#pragma once

#include <RykDebugDialog/BsdlLibrary.h>
#include <RykDebugDialog/ChainScan.h>

namespace RykDebugDialog {

// Names the devices `scan` holds from `library` and places their IR lengths:
// the file's, or what the total leaves for the one device without a file.
// Marks the scan detected.
void NameChain(const BsdlLibrary& library, ChainScan& scan);

}  // namespace RykDebugDialog
