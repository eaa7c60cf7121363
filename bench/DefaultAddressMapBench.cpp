#include <RykDebugDialog/RykDebugDialog.h>
#include <RykHwDb/MemoryHwDb.h>
#include <benchmark/benchmark.h>

#include <boost/make_shared.hpp>

namespace {

constexpr unsigned kRanges = 1000;
constexpr unsigned kCandidates = 16;

// A PowerPC with 1,000 separate address ranges; the last fifteen block the
// first fifteen candidate bases, so the search tests every range for each of
// the sixteen candidates before it takes 0xF0000000.
boost::shared_ptr<RykHwDb::MemoryHwDb> Design() {
    auto db = boost::make_shared<RykHwDb::MemoryHwDb>();
    db->SetProcessorKind("ppc", "ppc405").AddInstance("j", "ppcjtag_link").AddConnectedProcessor("j", "ppc");
    db->AddInstance("mem", "memory");
    const unsigned fillers = kRanges - (kCandidates - 1);
    for (unsigned i = 0; i < fillers; ++i) {
        const unsigned low = 0x00080000u + i * 0x00F00000u;
        db->AddAddressRange("ppc", low, low + 0xFFFu, "mem");
    }
    for (unsigned k = 0; k + 1 < kCandidates; ++k) {
        db->AddAddressRange("ppc", k * 0x10000000u, k * 0x10000000u + 0xFFu, "mem");
    }
    return db;
}

void BM_DefaultAddressMapSearch(benchmark::State& state) {
    RykDebugDialog::Engine engine;
    if (engine.GetProcessorList(Design()) == nullptr || engine.imp->processors.size() != 1) {
        state.SkipWithError("design not enumerated");
        return;
    }
    engine.imp->current = engine.imp->processors[0];
    if (engine.SetDefaultDebugAddressMap() != 0 || engine.imp->current->debugAddressMap != 0xF0000000u) {
        state.SkipWithError("search did not take the last candidate");
        return;
    }
    for (auto _ : state) {
        engine.UnSetDebugAddressMap();
        benchmark::DoNotOptimize(engine.SetDefaultDebugAddressMap());
    }
    state.SetItemsProcessed(state.iterations() * kRanges);
}

BENCHMARK(BM_DefaultAddressMapSearch)->Unit(benchmark::kMicrosecond);

}  // namespace
