// Selecting a processor and asking its CPU number, for the first and the last
// of 10,000 listed processors: a lookup by name costs the same for both.

#include <RykDebugDialog/RykDebugDialog.h>
#include <RykHwDb/MemoryHwDb.h>
#include <benchmark/benchmark.h>

#include <boost/make_shared.hpp>
#include <string>

#include "AllIterations.h"

namespace {

constexpr int kProcessors = 10000;

// Names of one length, so that the first and the last cost the same to compare.
std::string ProcessorName(int index) {
    const std::string digits = std::to_string(index);
    return "cpu" + std::string(5 - digits.size(), '0') + digits;
}

// 10,000 soft processors on one debug module, listed in order.
boost::shared_ptr<RykHwDb::MemoryHwDb> Design() {
    auto db = boost::make_shared<RykHwDb::MemoryHwDb>();
    db->AddInstance("dbg", "opb_zdm");
    for (int i = 0; i < kProcessors; ++i) {
        const std::string name = ProcessorName(i);
        db->SetProcessorKind(name.c_str(), "zorlin").AddConnectedProcessor("dbg", name.c_str());
    }
    return db;
}

// The engine with the design listed, and the processor to look up: range(0)
// is its place in the list.
struct ListedEngine {
    explicit ListedEngine(benchmark::State& state)
        : name(ProcessorName(static_cast<int>(state.range(0))).c_str()) {
        if (engine.GetProcessorList(Design()) == nullptr || engine.imp->processors.size() != kProcessors)
            state.SkipWithError("design not enumerated");
    }
    RykDebugDialog::Engine engine;
    Port::StringBase name;
};

// The measured steps are functions of their own, so that an instruction count
// can be confined to them (bench/ratios.sh).
__attribute__((noinline)) int MeasuredGetProcessorNr(RykDebugDialog::Engine& engine,
                                                     const Port::StringBase& name) {
    return engine.GetProcessorNr(name);
}

__attribute__((noinline)) int MeasuredSetProcessor(RykDebugDialog::Engine& engine,
                                                   const Port::StringBase& name,
                                                   RykDebugDialog::ProcessorInfo& info) {
    return engine.SetProcessor(name, info);
}

void BM_GetProcessorNr(benchmark::State& state) {
    ListedEngine listed(state);
    for (auto _ : state) benchmark::DoNotOptimize(MeasuredGetProcessorNr(listed.engine, listed.name));
    ReportAllIterations(state, "BM_GetProcessorNr/" + std::to_string(state.range(0)));
}

// Without an option file: the lookup, the reset and the probes.
void BM_SetProcessor(benchmark::State& state) {
    ListedEngine listed(state);
    RykDebugDialog::ProcessorInfo info;
    for (auto _ : state) benchmark::DoNotOptimize(MeasuredSetProcessor(listed.engine, listed.name, info));
    ReportAllIterations(state, "BM_SetProcessor/" + std::to_string(state.range(0)));
}

BENCHMARK(BM_GetProcessorNr)->Arg(0)->Arg(kProcessors - 1);
BENCHMARK(BM_SetProcessor)->Arg(0)->Arg(kProcessors - 1);

}  // namespace
