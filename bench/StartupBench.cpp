// Start-up of the tool against an empty program linked to the C++ standard
// library: the median wall time of many runs of each, taken in turns so that
// the machine's load falls on all of them alike.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kRuns = 151;

// Wall time of one run in microseconds, its output dropped; negative when it failed.
double RunMicroseconds(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    int status = -1;
    const bool ran = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0 &&
                     waitpid(child, &status, 0) == child;
    const auto end = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);
    if (!ran || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return std::chrono::duration<double, std::micro>(end - start).count();
}

double Median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

void BM_Startup(benchmark::State& state) {
    const std::vector<std::vector<std::string>> commands = {
        {RYKDBG_EMPTY_MAIN_PATH},
        {RYKDBG_TOOL_PATH, "--version"},
        {RYKDBG_TOOL_PATH, "--design", RYKDBG_SMALL_DESIGN, "list"},
        {RYKDBG_TOOL_PATH, "--design", RYKDBG_SMALL_DESIGN, "generate", "ppc405_0"},
    };
    const char* const names[] = {"empty_main_us", "version_us", "list_us", "generate_us"};
    std::vector<std::vector<double>> times(commands.size());
    for (auto _ : state) {
        for (int run = 0; run < kRuns; ++run) {
            for (std::size_t i = 0; i < commands.size(); ++i) {
                const double us = RunMicroseconds(commands[i]);
                if (us < 0) {
                    state.SkipWithError(("failed: " + commands[i][0] + " " + commands[i].back()).c_str());
                    return;
                }
                times[i].push_back(us);
            }
        }
    }
    for (std::size_t i = 0; i < commands.size(); ++i) state.counters[names[i]] = Median(times[i]);
}

BENCHMARK(BM_Startup)->Unit(benchmark::kMillisecond);

}  // namespace
