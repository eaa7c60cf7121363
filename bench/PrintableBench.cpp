// Escaping text for a terminal against a plain copy of the same bytes, and
// its cost per byte for a short and a long text.

#include <Port/Printable.h>
#include <benchmark/benchmark.h>

#include <string>

namespace {

// Processor names and paths as listings print them, one in 64 with a
// character that is shown escaped.
std::string Names(std::size_t bytes) {
    std::string text;
    for (unsigned i = 0; text.size() < bytes; ++i)
        text += i % 64 == 0 ? "zl_\xe2\x80\xae"
                              "fdp.exe\x1b[2J "
                            : "etc/jvd_zorlin_0.opt ppc405_0 \xc3\xa9 ";
    text.resize(bytes);
    return text;
}

void BM_Printable(benchmark::State& state) {
    const std::string text = Names(static_cast<std::size_t>(state.range(0)));
    std::string out;
    for (auto _ : state) {
        out.clear();
        Port::AppendPrintable(out, text);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
    state.counters["ns_per_byte"] =
        benchmark::Counter(static_cast<double>(state.range(0)),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Printable)->Arg(1 << 10)->Arg(1 << 20);

void BM_PlainCopy(benchmark::State& state) {
    const std::string text = Names(static_cast<std::size_t>(state.range(0)));
    std::string out;
    for (auto _ : state) {
        out.clear();
        out.append(text);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_PlainCopy)->Arg(1 << 20);

}  // namespace
