// The connect command writer as the JTAG chain grows: its cost and allocations
// per chain device.

#include <RykDebugDialog/RykDebugDialog.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "AllIterations.h"
#include "AllocationCounter.h"

namespace {

using Port::StringBase;
using RykDebugDialog::Engine;
using RykDebugDialog::JtagOption;
using RykDebugDialog::ProcessorInfo;

// A PowerPC 405 on its JTAG controller with a cable and a chain of `devices`.
struct WriterStore {
    explicit WriterStore(std::size_t devices) {
        record.arch = ProcessorInfo::ARCH_PPC;
        record.type = ProcessorInfo::PROC_PPC405;
        record.connectionType = Engine::CONN_HW;
        // The engine holds only a pointer to the record, which lives in this same object; the
        // destructor takes it back.
        engine.imp->current = &record;
        engine.imp->cable->CableOptionInit(Engine::CABLE_PARALLEL3);
        for (std::size_t i = 0; i < devices; ++i) {
            auto device = std::make_unique<JtagOption>();
            // The remainder keeps the number within signed char: device 99 gets 99 and device 100
            // gets 0 again, so numbers repeat in the chain of 1000.
            device->deviceNr = static_cast<signed char>(i % 100);
            device->partName = "xc3s500e";
            device->irLength = 6;
            device->idcode = 0x1c22093u + static_cast<unsigned>(i);
            // The engine's chain takes the raw pointer before the move empties `device`. Ownership
            // goes to `chain`, and the devices stay at their addresses when that vector grows.
            engine.imp->jtagChain.push_back(device.get());
            chain.push_back(std::move(device));
        }
    }
    // Detaches the engine from the devices and the record first, since members are destroyed in
    // reverse order and the engine goes last.
    ~WriterStore() {
        engine.imp->jtagChain.clear();
        engine.imp->current = nullptr;
    }
    // A copied engine would still point at the record and devices of the original.
    WriterStore(const WriterStore&) = delete;
    WriterStore& operator=(const WriterStore&) = delete;

    Engine engine;
    RykDebugDialog::ProcessorInfoImp record;
    std::vector<std::unique_ptr<JtagOption>> chain;
};

__attribute__((noinline)) int MeasuredWrite(Engine& engine, StringBase& command) {
    return engine.GenerateCmdString(command);
}

void BM_CommandWriter(benchmark::State& state) {
    const auto devices = static_cast<std::size_t>(state.range(0));
    WriterStore s(devices);
    std::size_t allocations = 0;
    for (auto _ : state) {
        // A fresh output each time: the allocations of its growth count.
        StringBase command;
        // Starts after `command` is constructed, so only the writer's call falls between here and
        // Count().
        const AllocationsDuring counted;
        if (MeasuredWrite(s.engine, command) != 0) state.SkipWithError("the writer refused");
        // Overwritten, not summed: the figure is that of the last iteration, as each one writes
        // the same chain.
        allocations = counted.Count();
        benchmark::DoNotOptimize(command);
    }
    state.counters["devices"] = static_cast<double>(devices);
    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["allocations_per_device"] =
        static_cast<double>(allocations) / static_cast<double>(devices);
    // The library divides the elapsed time by devices times iterations: 10 devices over 1,000
    // iterations in 1 ms give 100 ns.
    state.counters["ns_per_device"] =
        benchmark::Counter(static_cast<double>(devices),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    ReportAllIterations(state, "BM_CommandWriter/" + std::to_string(devices));
}
BENCHMARK(BM_CommandWriter)->Arg(1)->Arg(10)->Arg(1000);

}  // namespace
