// The configuration store: construction, reset and the ownership of its records.

#include <RykDebugDialog/EngineImp.h>

#include <algorithm>
#include <unordered_set>

#include "discovery/ProcessorIndex.h"

namespace RykDebugDialog {

EngineImp::EngineImp()
    : hwDb(),
      processors(),
      current(nullptr),
      engine(nullptr),
      cable(new CableOption),
      cpuJtag(0),
      jtagChain(),
      processorIndex_(std::make_unique<detail::ProcessorIndex>()) {
    EngineImpInit();
}

EngineImp::~EngineImp() {
    for (ProcessorInfoImp* record : processors) delete record;
    processors.clear();
    current = nullptr;
    delete cable;
    cable = nullptr;
    ClearJtagChain();
    engine = nullptr;
    hwDb.reset();
}

void EngineImp::EngineImpInit() {
    if (current != nullptr) current->ProcessorInfoImpInit();
    cable->CableOptionInit(Engine::CABLE_NONE);
    cpuJtag = 0;
    ClearJtagChain();
    errorStr.Empty();
}

void EngineImp::AppendCreatedDevice(JtagOption* device) {
    if (device == nullptr) return;
    // Owned first: should the chain fail to grow, ClearJtagChain still frees it.
    ownedDevices_.push_back(device);
    jtagChain.push_back(device);
}

void EngineImp::ClearJtagChain() {
    for (JtagOption* device : ownedDevices_) delete device;
    ownedDevices_.clear();
    jtagChain.clear();
}

void EngineImp::HandOutJtagChain() {
    // Devices that are no longer in the chain were not handed out; the store
    // keeps them.
    const std::unordered_set<const JtagOption*> handedOut(jtagChain.begin(), jtagChain.end());
    ownedDevices_.erase(
        std::remove_if(ownedDevices_.begin(), ownedDevices_.end(),
                       [&handedOut](const JtagOption* device) { return handedOut.count(device) != 0; }),
        ownedDevices_.end());
}

void EngineImp::ReplaceJtagChain(const std::vector<JtagOption*>& devices) {
    // Everything that may allocate comes before the first release; `devices`
    // may be the chain itself.
    std::vector<JtagOption*> chain(devices);
    const std::unordered_set<const JtagOption*> listed(chain.begin(), chain.end());
    std::vector<JtagOption*> stillOwned;
    stillOwned.reserve(ownedDevices_.size());
    for (JtagOption* device : ownedDevices_) {
        if (listed.count(device) != 0) stillOwned.push_back(device);
    }
    for (JtagOption* device : ownedDevices_) {
        if (listed.count(device) == 0) delete device;
    }
    ownedDevices_.swap(stillOwned);
    jtagChain.swap(chain);
}

}  // namespace RykDebugDialog
