#pragma once

#include <RykHwDb/MemoryHwDb.h>

#include <boost/make_shared.hpp>

// A design with a PowerPC 405 "ppc0" (double-precision FPU, ISOCM controller
// at 0xFFFFC000-0xFFFFFFFF, DCR base 0x100) and a PowerPC 440 "ppc1" (no FPU,
// an ISOCM controller too) on one JTAG controller, and a soft processor "mb0"
// on a debug module. All three see memory at 0x00000000-0x0FFFFFFF.
inline boost::shared_ptr<RykHwDb::MemoryHwDb> PpcDesign() {
    auto db = boost::make_shared<RykHwDb::MemoryHwDb>();
    db->SetProcessorKind("ppc0", "ppc405")
        .SetProcessorKind("ppc1", "ppc440")
        .SetProcessorKind("mb0", "zorlin");
    db->AddInstance("jtag0", "ppcjtag_link")
        .AddConnectedProcessor("jtag0", "ppc0")
        .AddConnectedProcessor("jtag0", "ppc1");
    db->AddInstance("dbg0", "opb_zdm").AddConnectedProcessor("dbg0", "mb0");

    db->AddInstance("fpu0", "aux_fpu_gen5").SetParameter("fpu0", "C_DOUBLE_PRECISION", "1");
    db->AddPeripheral("ppc0", "fpu0");
    db->AddInstance("sfpu", "aux_fpu").AddPeripheral("mb0", "sfpu");
    db->SetParameter("ppc0", "C_IDCR_BASEADDR", "0x100");

    db->AddInstance("ddr0", "memctl");
    db->AddInstance("isocm0", "isocm_ram_link")
        .SetParameter("isocm0", "C_BASEADDR", "0xFFFFC000")
        .SetParameter("isocm0", "C_HIGHADDR", "0xFFFFFFFF");
    db->AddInstance("isocm1", "isocm_ram_link")
        .SetParameter("isocm1", "C_BASEADDR", "0xFFFF0000")
        .SetParameter("isocm1", "C_HIGHADDR", "0xFFFFFFFF");
    db->AddAddressRange("ppc0", 0x00000000u, 0x0FFFFFFFu, "ddr0")
        .AddAddressRange("ppc0", 0xFFFFC000u, 0xFFFFFFFFu, "isocm0");
    db->AddAddressRange("ppc1", 0x00000000u, 0x0FFFFFFFu, "ddr0")
        .AddAddressRange("ppc1", 0xFFFF0000u, 0xFFFFFFFFu, "isocm1");
    db->AddAddressRange("mb0", 0x00000000u, 0x0FFFFFFFu, "ddr0");
    return db;
}
