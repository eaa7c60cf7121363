// ReadJvdCommand on a fresh engine: once without a database, once with a small
// design attached and one of its processors selected. A refusal must say where
// and why.

#include <RykDebugDialog/RykDebugDialog.h>
#include <RykHwDb/MemoryHwDb.h>

#include <boost/make_shared.hpp>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzStore.h"

namespace {

// A soft processor on a debug module and a PowerPC 405 on a JTAG controller.
boost::shared_ptr<RykHwDb::HwDb> SmallDesign() {
    auto db = boost::make_shared<RykHwDb::MemoryHwDb>();
    db->SetProcessorKind("mb0", "zorlin").SetProcessorKind("ppc0", "ppc405");
    db->AddInstance("dbg0", "opb_zdm").AddConnectedProcessor("dbg0", "mb0");
    db->AddInstance("jtag0", "ppcjtag_link").AddConnectedProcessor("jtag0", "ppc0");
    db->AddInstance("ddr0", "memctl");
    db->AddAddressRange("mb0", 0x00000000u, 0x0FFFFFFFu, "ddr0")
        .AddAddressRange("ppc0", 0x0u, 0x0FFFFFFFu, "ddr0");
    return db;
}

void ReadWithDatabase(const Port::StringBase& command, std::size_t choice) {
    RykDebugDialog::Engine engine;
    std::vector<Port::StringBase> names;
    engine.GetProcessorList(SmallDesign(), names);
    RykDebugDialog::EngineImp& store = *engine.imp;
    if (store.processors.empty()) return;
    store.current = store.processors[choice % store.processors.size()];
    CheckReadStop(engine, RykDebugDialog::JvdOption_Parser::ReadJvdCommand(command, store));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SilenceMessages();
    const Port::StringBase command = InputText(data, size);
    {
        FuzzStore plain;
        CheckReadStop(plain.engine, RykDebugDialog::JvdOption_Parser::ReadJvdCommand(command, plain.store()));
    }
    ReadWithDatabase(command, size);
    return 0;
}
