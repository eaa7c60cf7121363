// Processor enumeration, per design instance, at 1,000 and 100,000 instances.

#include <RykDebugDialog/RykDebugDialog.h>
#include <RykHwDb/MemoryHwDb.h>
#include <benchmark/benchmark.h>

#include <boost/make_shared.hpp>
#include <memory>
#include <string>

#include "AllIterations.h"

namespace {

// A design of `instances` instances, one in ten a soft processor. Half of the
// processors sit on a debug module, the others are found only by their type,
// so both the debug-module walk and the "already listed" test are exercised.
boost::shared_ptr<RykHwDb::MemoryHwDb> Design(int instances) {
    auto db = boost::make_shared<RykHwDb::MemoryHwDb>();
    for (int group = 0; group < instances / 10; ++group) {
        const std::string n = std::to_string(group);
        const std::string cpu = "cpu" + n;
        const std::string module = "dbg" + n;
        const std::string uart = "uart" + n;
        db->SetProcessorKind(cpu.c_str(), "zorlin");
        db->AddInstance(module.c_str(), group % 2 == 0 ? "opb_zdm" : "gpio");
        if (group % 2 == 0) db->AddConnectedProcessor(module.c_str(), cpu.c_str());
        db->AddInstance(uart.c_str(), "opb_uartmini").AddPeripheral(cpu.c_str(), uart.c_str());
        for (int k = 0; k < 7; ++k) db->AddInstance(("io" + n + "_" + std::to_string(k)).c_str(), "gpio");
    }
    return db;
}

// The measured step is a function of its own, so that an instruction count can
// be confined to it (bench/ratios.sh).
__attribute__((noinline)) RykDebugDialog::EngineImp* MeasuredGetProcessorList(
    RykDebugDialog::Engine& engine, const boost::shared_ptr<RykHwDb::HwDb>& db) {
    return engine.GetProcessorList(db);
}

void BM_ProcessorEnumeration(benchmark::State& state) {
    const int instances = static_cast<int>(state.range(0));
    const boost::shared_ptr<RykHwDb::HwDb> db = Design(instances);
    // Each list is built by a new engine; making and dropping engines is not timed.
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<RykDebugDialog::Engine>();
        state.ResumeTiming();
        benchmark::DoNotOptimize(MeasuredGetProcessorList(*engine, db));
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["instances"] = instances;
    state.counters["per_instance"] = benchmark::Counter(
        instances, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    ReportAllIterations(state, "BM_ProcessorEnumeration/" + std::to_string(instances));
}

BENCHMARK(BM_ProcessorEnumeration)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
