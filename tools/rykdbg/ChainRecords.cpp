/*
 * Keeps each JTAG record under one owner: `known_` tells which pointers `owned_` already holds, so
 * no record is deleted twice.
 */
#include "ChainRecords.h"

namespace rykdbg {

RykDebugDialog::JtagOption* ChainRecords::Make() {
    owned_.push_back(std::make_unique<RykDebugDialog::JtagOption>());
    // Lets Adopt skip this record if the library hands it back.
    known_.insert(owned_.back().get());
    return owned_.back().get();
}

void ChainRecords::Adopt(const std::vector<RykDebugDialog::JtagOption*>& handedOut) {
    for (RykDebugDialog::JtagOption* record : handedOut) {
        if (record != nullptr && known_.insert(record).second) owned_.emplace_back(record);
    }
}

}  // namespace rykdbg
