// Selecting a processor and asking its CPU number, for the first and the last
// of 10,000 listed processors: a lookup by name costs the same for both.

#include <RykDebugDialog/RykDebugDialog.h>
#include <RykHwDb/MemoryHwDb.h>
#include <benchmark/benchmark.h>

#include <boost/make_shared.hpp>
#include <string>

namespace {

constexpr int kProcessors = 10000;

std::string ProcessorName(int index) { return "cpu" + std::to_string(index); }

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

// The processor to look up: range(0) is its place in the list.
struct ListedEngine {
    explicit ListedEngine(benchmark::State& state)
        : name(ProcessorName(static_cast<int>(state.range(0))).c_str()) {
        if (engine.GetProcessorList(Design()) == nullptr || engine.imp->processors.size() != kProcessors)
            state.SkipWithError("design not enumerated");
    }
    RykDebugDialog::Engine engine;
    Port::StringBase name;
};

void BM_GetProcessorNr(benchmark::State& state) {
    ListedEngine listed(state);
    for (auto _ : state) benchmark::DoNotOptimize(listed.engine.GetProcessorNr(listed.name));
}

// Without an option file: the lookup, the reset and the probes.
void BM_SetProcessor(benchmark::State& state) {
    ListedEngine listed(state);
    RykDebugDialog::ProcessorInfo info;
    for (auto _ : state) benchmark::DoNotOptimize(listed.engine.SetProcessor(listed.name, info));
}

BENCHMARK(BM_GetProcessorNr)->Arg(0)->Arg(kProcessors - 1);
BENCHMARK(BM_SetProcessor)->Arg(0)->Arg(kProcessors - 1);

}  // namespace
