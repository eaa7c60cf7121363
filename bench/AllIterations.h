#pragma once

// The number of iterations of a benchmark over all its runs in this process.
// bench/ratios.sh divides the instructions counted in the functions whose
// names begin with "Measured" by it, giving the instructions per iteration.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <map>
#include <string>

// Adds the iterations of this run to the benchmark's total and reports the
// total as the counter "all_iterations". Call it once, after the loop.
inline void ReportAllIterations(benchmark::State& state, const std::string& benchmark) {
    static std::map<std::string, double> totals;
    double& total = totals[benchmark];
    total += static_cast<double>(state.iterations());
    state.counters["all_iterations"] = total;
}
