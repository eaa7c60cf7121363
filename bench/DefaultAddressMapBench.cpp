// The default debug map search, per address range, for 100 and 10,000 ranges.

#include <RykDebugDialog/RykDebugDialog.h>
#include <RykHwDb/MemoryHwDb.h>
#include <benchmark/benchmark.h>

#include <boost/make_shared.hpp>
#include <string>

#include "AllIterations.h"

namespace {

constexpr unsigned kCandidates = 16;
constexpr unsigned kCandidateStep = 0x10000000u;

// A PowerPC with `ranges` separate address ranges. The fillers lie between the
// candidate areas, touching none and no other; the last fifteen ranges block
// the first fifteen candidates, so every candidate is tested against every
// range before the search takes 0xF0000000.
boost::shared_ptr<RykHwDb::MemoryHwDb> Design(unsigned ranges) {
    auto db = boost::make_shared<RykHwDb::MemoryHwDb>();
    db->SetProcessorKind("ppc", "ppc405").AddInstance("j", "ppcjtag_link").AddConnectedProcessor("j", "ppc");
    db->AddInstance("mem", "memory");
    const unsigned fillers = ranges - (kCandidates - 1);
    for (unsigned i = 0; i < fillers; ++i) {
        const unsigned low = (i % kCandidates) * kCandidateStep + 0x00100000u + (i / kCandidates) * 0x1000u;
        db->AddAddressRange("ppc", low, low + 0xFFu, "mem");
    }
    for (unsigned k = 0; k + 1 < kCandidates; ++k) {
        db->AddAddressRange("ppc", k * kCandidateStep, k * kCandidateStep + 0xFFu, "mem");
    }
    return db;
}

// The measured step is a function of its own, so that an instruction count can
// be confined to it (bench/ratios.sh).
__attribute__((noinline)) int MeasuredDefaultSearch(RykDebugDialog::Engine& engine) {
    return engine.SetDefaultDebugAddressMap();
}

void BM_DefaultAddressMapSearch(benchmark::State& state) {
    const unsigned ranges = static_cast<unsigned>(state.range(0));
    RykDebugDialog::Engine engine;
    if (engine.GetProcessorList(Design(ranges)) == nullptr || engine.imp->processors.size() != 1) {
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
        benchmark::DoNotOptimize(MeasuredDefaultSearch(engine));
    }
    state.counters["ranges"] = ranges;
    state.counters["per_range"] = benchmark::Counter(
        ranges, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    ReportAllIterations(state, "BM_DefaultAddressMapSearch/" + std::to_string(ranges));
}

BENCHMARK(BM_DefaultAddressMapSearch)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
