#pragma once

#include <RykDebugDialog/JtagOption.h>

#include <memory>
#include <unordered_set>
#include <vector>

namespace rykdbg {

// The JTAG chain records the tool owns: those it made and those the library
// handed out (each adopted once, whichever call handed it out).
class ChainRecords {
public:
    RykDebugDialog::JtagOption* Make();
    void Adopt(const std::vector<RykDebugDialog::JtagOption*>& handedOut);

private:
    std::vector<std::unique_ptr<RykDebugDialog::JtagOption>> owned_;
    std::unordered_set<RykDebugDialog::JtagOption*> known_;
};

}  // namespace rykdbg
