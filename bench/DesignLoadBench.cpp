// Loading a design file of 100,000 instances, against a bare JSON parse of the
// same file (and a simdjson parse, where it is built in), its allocations per
// instance, and the peak memory that loading takes per byte of the file, also
// for one instance with 100,000 ranges and one with 100,000 parameters.
//
// Measured side by side (bench/ratios.sh), the load takes about 22 times the
// time of simdjson's parse of the file and 12 times its instructions; nearly
// two thirds of the load's instructions are the JSON parser's own. A loader on
// simdjson would load faster, at the cost of the whole file held (padded) in
// memory, byte offsets in place of the parser's line, column and words for a
// malformed text, and one more library under the database; the SAX loader
// keeps the file out of memory and its refusals as they are.

#include <RykHwDb/DesignFile.h>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "AllIterations.h"
#include "AllocationCounter.h"

#ifdef RYKDBG_BENCH_SIMDJSON
#include <simdjson.h>
#endif

namespace {

constexpr int kInstances = 100000;

std::string Hex(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

// Groups of ten instances: a soft processor with two peripherals, a parameter
// and two address ranges; a debug module (every other group) or a GPIO; a UART;
// a memory; six GPIOs with their address parameters.
std::string DesignText(int instances) {
    std::string text = "{\n  \"description\": \"generated\",\n  \"instances\": [\n";
    for (int group = 0; group < instances / 10; ++group) {
        const std::string n = std::to_string(group);
        const unsigned base = 0x40000000u + static_cast<unsigned>(group) * 0x10000u;
        if (group != 0) text += ",\n";
        text += "    { \"name\": \"cpu" + n + "\", \"type\": \"zorlin\", \"processor\": \"zorlin\", " +
                "\"peripherals\": [\"uart" + n + "\", \"ram" + n + "\"], " +
                "\"parameters\": { \"C_FAMILY\": \"kv3\" }, \"addressRanges\": [ " +
                "{ \"base\": \"0x00000000\", \"high\": \"0x0000FFFF\", \"owner\": \"ram" + n + "\" }, " +
                "{ \"base\": \"" + Hex(base) + "\", \"high\": \"" + Hex(base + 0xFFFFu) +
                "\", \"owner\": \"uart" + n + "\" } ] },\n";
        if (group % 2 == 0) {
            text += "    { \"name\": \"dbg" + n +
                    "\", \"type\": \"opb_zdm\", \"connectedProcessors\": [\"cpu" + n + "\"] },\n";
        } else {
            text += "    { \"name\": \"dbg" + n + "\", \"type\": \"gpio\" },\n";
        }
        text += "    { \"name\": \"uart" + n +
                "\", \"type\": \"opb_uartmini\", \"parameters\": { \"C_BASEADDR\": \"" + Hex(base) +
                "\", \"C_HIGHADDR\": \"" + Hex(base + 0xFFFFu) + "\" } },\n";
        text += "    { \"name\": \"ram" + n + "\", \"type\": \"bram_block\" }";
        for (int k = 0; k < 6; ++k) {
            text += ",\n    { \"name\": \"io" + n + "_" + std::to_string(k) +
                    "\", \"type\": \"gpio\", \"parameters\": { \"C_BASEADDR\": \"" + Hex(base + 0x1000u * k) +
                    "\", \"C_HIGHADDR\": \"" + Hex(base + 0x1000u * k + 0xFFFu) + "\" } }";
        }
    }
    text += "\n  ]\n}\n";
    return text;
}

// One processor with `count` address ranges, or `count` parameters.
std::string OneLargeInstance(int count, bool ranges) {
    std::string text =
        "{ \"instances\": [\n  { \"name\": \"cpu\", \"type\": \"zorlin\", \"processor\": \"zorlin\", ";
    text += ranges ? "\"addressRanges\": [" : "\"parameters\": {";
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        if (i != 0) text += ",";
        text += ranges
                    ? "\n    { \"base\": \"" + Hex(0x10000u * static_cast<unsigned>(i)) + "\", \"high\": \"" +
                          Hex(0x10000u * static_cast<unsigned>(i) + 0xFFFFu) + "\", \"owner\": \"ram\" }"
                    : "\n    \"C_PARAMETER_" + n + "\": \"" + Hex(static_cast<unsigned>(i)) + "\"";
    }
    text += ranges ? " ] },\n" : " } },\n";
    return text + "  { \"name\": \"ram\", \"type\": \"bram_block\" } ] }\n";
}

// A generated design as a file, written once and removed at exit.
class DesignFile {
public:
    // The design of kInstances instances.
    static const DesignFile& Get() {
        static const DesignFile file(DesignText(kInstances));
        return file;
    }
    static const DesignFile& ManyRanges() {
        static const DesignFile file(OneLargeInstance(100000, true));
        return file;
    }
    static const DesignFile& ManyParameters() {
        static const DesignFile file(OneLargeInstance(100000, false));
        return file;
    }
    const std::string& Path() const { return path_; }
    std::size_t Size() const { return size_; }

    ~DesignFile() { std::remove(path_.c_str()); }

private:
    explicit DesignFile(const std::string& text) {
        char name[] = "/tmp/rykdbg_bench_design_XXXXXX";
        const int fd = ::mkstemp(name);
        if (fd >= 0) ::close(fd);
        path_ = name;
        std::ofstream(path_, std::ios::binary) << text;
        size_ = text.size();
    }
    std::string path_;
    std::size_t size_ = 0;
};

// The measured steps are functions of their own, so that an instruction count
// can be confined to them (bench/ratios.sh).
__attribute__((noinline)) bool MeasuredLoad(const std::string& path) {
    return static_cast<bool>(RykHwDb::LoadDesignFile(path).design);
}

// The file read and parsed into a document, nothing checked or built; the
// number of members of the document.
__attribute__((noinline)) std::size_t MeasuredBareJsonParse(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return nlohmann::json::parse(content.str()).size();
}

#ifdef RYKDBG_BENCH_SIMDJSON
// The file read and parsed into simdjson's document; its number of instances.
__attribute__((noinline)) std::size_t MeasuredSimdjsonParse(const std::string& path) {
    static simdjson::dom::parser parser;
    simdjson::padded_string text;
    if (simdjson::padded_string::load(path).get(text) != simdjson::SUCCESS) return 0;
    simdjson::dom::array instances;
    if (parser.parse(text)["instances"].get_array().get(instances) != simdjson::SUCCESS) return 0;
    return instances.size();
}

void BM_DesignSimdjsonParse(benchmark::State& state) {
    const DesignFile& file = DesignFile::Get();
    for (auto _ : state) {
        if (MeasuredSimdjsonParse(file.Path()) != kInstances)
            state.SkipWithError("simdjson refused the design");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.Size()));
    ReportAllIterations(state, "BM_DesignSimdjsonParse");
}
BENCHMARK(BM_DesignSimdjsonParse)->Unit(benchmark::kMillisecond);
#endif

void BM_DesignLoad(benchmark::State& state) {
    const DesignFile& file = DesignFile::Get();
    for (auto _ : state) {
        if (!MeasuredLoad(file.Path())) state.SkipWithError("the design was refused");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.Size()));
    ReportAllIterations(state, "BM_DesignLoad");
    // Outside the measured steps, whose instructions count per iteration.
    const AllocationsDuring loading;
    RykHwDb::LoadDesignFile(file.Path());
    state.counters["allocations_per_instance"] = static_cast<double>(loading.Count()) / kInstances;
}

void BM_DesignBareJsonParse(benchmark::State& state) {
    const DesignFile& file = DesignFile::Get();
    for (auto _ : state) benchmark::DoNotOptimize(MeasuredBareJsonParse(file.Path()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.Size()));
    ReportAllIterations(state, "BM_DesignBareJsonParse");
}

// A figure of /proc/self/status in KiB ("VmRSS", "VmHWM"), or -1.
long StatusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0) return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
    }
    return -1;
}

// In a child process: the resident memory that loading adds at its peak, in
// KiB, or -1. The child first hands the free heap pages it inherited back to
// the system and resets its high-water mark, so the figure counts the load
// alone.
long LoadPeakGrowthKiB(const std::string& path) {
    int channel[2];
    if (::pipe(channel) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        ::malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";
        const long before = StatusKiB("VmRSS");
        const bool loaded = static_cast<bool>(RykHwDb::LoadDesignFile(path).design);
        const long growth = loaded && before >= 0 ? StatusKiB("VmHWM") - before : -1;
        const ssize_t written = ::write(channel[1], &growth, sizeof growth);
        ::_exit(written == sizeof growth ? 0 : 1);
    }
    ::close(channel[1]);
    long growth = -1;
    if (child < 0 || ::read(channel[0], &growth, sizeof growth) != sizeof growth) growth = -1;
    ::close(channel[0]);
    if (child > 0) ::waitpid(child, nullptr, 0);
    return growth;
}

void PeakMemory(benchmark::State& state, const DesignFile& file) {
    long growth = -1;
    for (auto _ : state) growth = LoadPeakGrowthKiB(file.Path());
    if (growth < 0) {
        state.SkipWithError("peak memory not measured");
        return;
    }
    state.counters["file_MiB"] = static_cast<double>(file.Size()) / (1024.0 * 1024.0);
    state.counters["peak_growth_MiB"] = static_cast<double>(growth) / 1024.0;
    state.counters["peak_per_file_byte"] =
        static_cast<double>(growth) * 1024.0 / static_cast<double>(file.Size());
}

void BM_DesignLoadPeakMemory(benchmark::State& state) { PeakMemory(state, DesignFile::Get()); }
void BM_ManyRangesPeakMemory(benchmark::State& state) { PeakMemory(state, DesignFile::ManyRanges()); }
void BM_ManyParametersPeakMemory(benchmark::State& state) { PeakMemory(state, DesignFile::ManyParameters()); }

BENCHMARK(BM_DesignLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DesignBareJsonParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DesignLoadPeakMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManyRangesPeakMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManyParametersPeakMemory)->Unit(benchmark::kMillisecond);

}  // namespace
