// Processor enumeration, per design instance, at 1,000 and 100,000 instances.

#include <RykDebugDialog/RykDebugDialog.h>
#include <RykHwDb/MemoryHwDb.h>
#include <benchmark/benchmark.h>

#include <boost/make_shared.hpp>
#include <chrono>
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

// Nanoseconds of one enumeration of `db` by a new engine; making and
// dropping the engine is not timed.
double EnumerationNanoseconds(const boost::shared_ptr<RykHwDb::HwDb>& db) {
    auto engine = std::make_unique<RykDebugDialog::Engine>();
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(MeasuredGetProcessorList(*engine, db));
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(end - start).count();
}

// Timed by hand, as pausing the benchmark's timer twice an iteration would
// weigh on the small design's time.
void BM_ProcessorEnumeration(benchmark::State& state) {
    const int instances = static_cast<int>(state.range(0));
    const boost::shared_ptr<RykHwDb::HwDb> db = Design(instances);
    for (auto _ : state) state.SetIterationTime(EnumerationNanoseconds(db) * 1e-9);
    state.counters["instances"] = instances;
    state.counters["per_instance"] = benchmark::Counter(
        instances, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    ReportAllIterations(state, "BM_ProcessorEnumeration/" + std::to_string(instances));
}

BENCHMARK(BM_ProcessorEnumeration)->Arg(1000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Both sizes in turns, each iteration a hundred enumerations of the small
// design and one of the large: the two per-instance times are taken under
// the same load, whatever else the machine does meanwhile.
void BM_ProcessorEnumerationInTurns(benchmark::State& state) {
    constexpr int kSmall = 1000;
    constexpr int kLarge = 100000;
    constexpr int kSmallPerLarge = kLarge / kSmall;
    const boost::shared_ptr<RykHwDb::HwDb> small = Design(kSmall);
    const boost::shared_ptr<RykHwDb::HwDb> large = Design(kLarge);
    double smallNs = 0;
    double largeNs = 0;
    for (auto _ : state) {
        double iterationNs = 0;
        for (int i = 0; i < kSmallPerLarge; ++i) iterationNs += EnumerationNanoseconds(small);
        smallNs += iterationNs;
        const double largeOnce = EnumerationNanoseconds(large);
        largeNs += largeOnce;
        state.SetIterationTime((iterationNs + largeOnce) * 1e-9);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["small_per_instance_ns"] = smallNs / (iterations * kSmallPerLarge * kSmall);
    state.counters["large_per_instance_ns"] = largeNs / (iterations * kLarge);
}

BENCHMARK(BM_ProcessorEnumerationInTurns)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
