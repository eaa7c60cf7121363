/*
 * Generates a device description in memory and times the library reading it, once from a string
 * and once from a temporary file. Both benchmarks build their text before the timed loop and hand
 * a callable to one shared loop, which checks the result for a refusal and reports throughput and
 * the running iteration total. The reads go through functions kept out of line, so that their
 * instructions can be counted apart from the setup.
 */
#include <RykDebugDialog/RykDebugDialog.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "AllIterations.h"

namespace {

// A description of about `bytes` bytes, nearly all of it a boundary register
// of strings joined with '&' and comments, as large devices have.
std::string Description(std::size_t bytes) {
    std::string text = "entity BN_LARGE is\n  attribute BOUNDARY_REGISTER of BN_LARGE : entity is\n";
    // Each cell ends in '&', so the string expression stays open until the last cell below closes
    // it with ';'. Whole cells are added, so the text ends somewhat longer than asked.
    const std::string cell = "    \"123 (BC_1, IO_A(17), output3, X, 124, 1, Z),\" & -- one cell\n";
    while (text.size() < bytes) text += cell;
    text += "    \"0 (BC_1, *, internal, X)\";\n";
    text += "  attribute INSTRUCTION_LENGTH of BN_LARGE : entity is 10;\n";
    // The four pieces have 4, 16, 11 and 1 bits, 32 together, so the reader must join strings here
    // as well.
    text +=
        "  attribute IDCODE_REGISTER of BN_LARGE : entity is \"0001\" & \"0110100100010010\" & "
        "\"00001001001\" & "
        "\"1\";\nend BN_LARGE;\n";
    return text;
}

// The measured steps, whose instructions bench/ratios.sh counts.
__attribute__((noinline)) RykDebugDialog::BsdlDevice MeasuredReadBsdl(const std::string& text) {
    return RykDebugDialog::ReadBsdl(text, "large.bsd");
}
__attribute__((noinline)) RykDebugDialog::BsdlDevice MeasuredReadBsdlFile(const std::string& path) {
    return RykDebugDialog::ReadBsdlFile(path.c_str());
}

template <typename Read>
void Reads(benchmark::State& state, const std::string& name, std::size_t bytes, Read read) {
    for (auto _ : state) {
        const RykDebugDialog::BsdlDevice device = read();
        if (device.Refused()) state.SkipWithError(device.error.Format().GetString());
        benchmark::DoNotOptimize(device.device.idcode);
    }
    // `bytes` is the real length of the text, not the requested size, so the overshoot does not
    // distort the rate.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
    state.counters["bytes"] = static_cast<double>(bytes);
    ReportAllIterations(state, name + "/" + std::to_string(state.range(0)));
}

void BM_ReadBsdl(benchmark::State& state) {
    const std::string text = Description(static_cast<std::size_t>(state.range(0)));
    Reads(state, "BM_ReadBsdl", text.size(), [&] { return MeasuredReadBsdl(text); });
}
// This runs 64 KiB, 256 KiB, 2 MiB and 16 MiB: the two bounds and the powers of eight between
// them. The 2 MiB run is the counterpart of the file benchmark below.
BENCHMARK(BM_ReadBsdl)->RangeMultiplier(8)->Range(64 << 10, 16 << 20)->Unit(benchmark::kMillisecond);

// The same description read from a file (in the page cache after the first round).
void BM_ReadBsdlFile(benchmark::State& state) {
    const std::string text = Description(static_cast<std::size_t>(state.range(0)));
    // A writable array, because mkstemp replaces the X's in place.
    char name[] = "/tmp/rykdbg_bench_bsdl_XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd >= 0) ::close(fd);
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before the first read.
    std::ofstream(name, std::ios::binary) << text;
    const std::string path = name;
    Reads(state, "BM_ReadBsdlFile", text.size(), [&] { return MeasuredReadBsdlFile(path); });
    std::remove(name);
}
BENCHMARK(BM_ReadBsdlFile)->Arg(2 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
