#pragma once

#include <RykHwDb/MemoryHwDb.h>

#include <boost/make_shared.hpp>
#include <string>

// A design of `count` soft processors "zl1", "zl2", ... on one debug module,
// given CPU numbers 1, 2, ... in that order: from "zl128" on, the signed
// 8-bit number wraps ("zl129" is CPU -127).
inline boost::shared_ptr<RykHwDb::MemoryHwDb> SoftProcessorDesign(int count) {
    auto db = boost::make_shared<RykHwDb::MemoryHwDb>();
    db->AddInstance("dbg0", "opb_zdm");
    for (int i = 1; i <= count; ++i) {
        const std::string name = "zl" + std::to_string(i);
        db->SetProcessorKind(name.c_str(), "zorlin");
        db->AddConnectedProcessor("dbg0", name.c_str());
    }
    return db;
}
