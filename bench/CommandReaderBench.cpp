// The command reader against a bare split of the same texts, its cost per token
// as commands grow, and the allocations it makes per token.

#include <RykDebugDialog/RykDebugDialog.h>
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "AllIterations.h"
#include "AllocationCounter.h"
#include "ReaderCommands.h"

namespace {

using Port::StringBase;
using RykDebugDialog::EngineImp;
using RykDebugDialog::JvdOption_Parser;

// An engine whose current processor is a record of its own, without a database.
struct ReaderStore {
    ReaderStore() { engine.imp->current = &record; }
    ~ReaderStore() { engine.imp->current = nullptr; }
    ReaderStore(const ReaderStore&) = delete;
    ReaderStore& operator=(const ReaderStore&) = delete;

    RykDebugDialog::Engine engine;
    RykDebugDialog::ProcessorInfoImp record;
};

std::size_t TokensOf(const std::vector<std::string>& texts) {
    std::size_t tokens = 0;
    for (const std::string& text : texts) tokens += SplitAtBlanks(text, [](std::string_view) {});
    return tokens;
}

std::vector<std::string> RealisticCommands() {
    return {std::begin(kRealisticCommands), std::end(kRealisticCommands)};
}

std::vector<StringBase> AsCommands(const std::vector<std::string>& texts) {
    std::vector<StringBase> commands;
    for (const std::string& text : texts) commands.emplace_back(text.c_str());
    return commands;
}

// The measured steps are functions of their own, so that an instruction count
// can be confined to them (bench/ratios.sh).
__attribute__((noinline)) std::size_t MeasuredSplit(std::string_view text) {
    return SplitAtBlanks(text, [](std::string_view token) { benchmark::DoNotOptimize(token); });
}

// The command argument is taken by value: its copy is made by the caller,
// before the measured call, and the reader takes it over.
__attribute__((noinline)) int MeasuredRead(EngineImp& store, StringBase command) {
    return JvdOption_Parser::ReadJvdCommand(std::move(command), store);
}

// As a caller holding the command does: the copy into the argument counts.
__attribute__((noinline)) int MeasuredReadOfCopy(EngineImp& store, const StringBase& command) {
    return JvdOption_Parser::ReadJvdCommand(command, store);
}

// The callers reset the store before each read.
__attribute__((noinline)) void ResetStore(EngineImp& store) { store.EngineImpInit(); }

void SetTokenCounters(benchmark::State& state, std::size_t tokensPerIteration) {
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * tokensPerIteration));
    state.counters["tokens"] = static_cast<double>(tokensPerIteration);
    state.counters["ns_per_token"] =
        benchmark::Counter(static_cast<double>(tokensPerIteration),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_BareSplit(benchmark::State& state) {
    const std::vector<std::string> texts = RealisticCommands();
    for (auto _ : state) {
        for (const std::string& text : texts) benchmark::DoNotOptimize(MeasuredSplit(text));
    }
    SetTokenCounters(state, TokensOf(texts));
    ReportAllIterations(state, "BM_BareSplit");
}
BENCHMARK(BM_BareSplit);

// Reads the realistic commands; `copied`: as a caller holding each command
// does, so that the copy into the argument is measured too.
void ReadRealisticCommands(benchmark::State& state, const char* name, bool copied) {
    const std::vector<std::string> texts = RealisticCommands();
    const std::vector<StringBase> commands = AsCommands(texts);
    ReaderStore s;
    EngineImp& store = *s.engine.imp;
    for (auto _ : state) {
        for (const StringBase& command : commands) {
            ResetStore(store);
            const int result = copied ? MeasuredReadOfCopy(store, command) : MeasuredRead(store, command);
            if (result != 0) state.SkipWithError("a command was refused");
        }
    }
    SetTokenCounters(state, TokensOf(texts));
    ReportAllIterations(state, name);
}

void BM_CommandReader(benchmark::State& state) { ReadRealisticCommands(state, "BM_CommandReader", false); }
BENCHMARK(BM_CommandReader);

void BM_CommandReaderOfCopy(benchmark::State& state) {
    ReadRealisticCommands(state, "BM_CommandReaderOfCopy", true);
}
BENCHMARK(BM_CommandReaderOfCopy);

// "connect ppc hw" and N times a clause of each kind.
void BM_CommandReaderClauses(benchmark::State& state) {
    const std::vector<std::string> texts = {CommandOfClauses(static_cast<std::size_t>(state.range(0)))};
    const StringBase command = texts.front().c_str();
    ReaderStore s;
    for (auto _ : state) {
        ResetStore(*s.engine.imp);
        if (MeasuredRead(*s.engine.imp, command) != 0) state.SkipWithError("the command was refused");
    }
    SetTokenCounters(state, TokensOf(texts));
    ReportAllIterations(state, "BM_CommandReaderClauses/" + std::to_string(state.range(0)));
}
BENCHMARK(BM_CommandReaderClauses)->Arg(10)->Arg(1000)->Arg(10000);

// Allocations of one round of reads of the realistic commands, per token:
// `with_argument_copy` counts the copy of the command that the by-value
// argument makes, `reader_only` hands the command over without a copy.
void BM_ReaderAllocations(benchmark::State& state) {
    const std::vector<std::string> texts = RealisticCommands();
    const std::vector<StringBase> commands = AsCommands(texts);
    ReaderStore s;
    EngineImp& store = *s.engine.imp;
    std::size_t withCopy = 0;
    std::size_t readerOnly = 0;
    std::size_t createdDevices = 0;
    for (auto _ : state) {
        withCopy = 0;
        readerOnly = 0;
        createdDevices = 0;
        for (const StringBase& command : commands) {
            ResetStore(store);
            const AllocationsDuring copied;
            benchmark::DoNotOptimize(JvdOption_Parser::ReadJvdCommand(command, store));
            withCopy += copied.Count();

            ResetStore(store);
            StringBase argument = command;
            const AllocationsDuring moved;
            benchmark::DoNotOptimize(JvdOption_Parser::ReadJvdCommand(std::move(argument), store));
            readerOnly += moved.Count();
            createdDevices += store.jtagChain.size();
        }
    }
    const double tokens = static_cast<double>(TokensOf(texts));
    state.counters["with_argument_copy"] = static_cast<double>(withCopy) / tokens;
    state.counters["reader_only"] = static_cast<double>(readerOnly) / tokens;
    state.counters["created_devices"] = static_cast<double>(createdDevices) / tokens;
    state.counters["other_per_token"] = static_cast<double>(readerOnly - createdDevices) / tokens;
}
BENCHMARK(BM_ReaderAllocations);

}  // namespace
