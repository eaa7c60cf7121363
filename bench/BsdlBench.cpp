#include <RykDebugDialog/RykDebugDialog.h>
#include <benchmark/benchmark.h>

#include <string>

namespace {

// A description of about `bytes` bytes, nearly all of it a boundary register
// of strings joined with '&' and comments, as large devices have.
std::string Description(std::size_t bytes) {
    std::string text = "entity BN_LARGE is\n  attribute BOUNDARY_REGISTER of BN_LARGE : entity is\n";
    const std::string cell = "    \"123 (BC_1, IO_A(17), output3, X, 124, 1, Z),\" & -- one cell\n";
    while (text.size() < bytes) text += cell;
    text += "    \"0 (BC_1, *, internal, X)\";\n";
    text += "  attribute INSTRUCTION_LENGTH of BN_LARGE : entity is 10;\n";
    text +=
        "  attribute IDCODE_REGISTER of BN_LARGE : entity is \"0001\" & \"0110100100010010\" & "
        "\"00001001001\" & "
        "\"1\";\nend BN_LARGE;\n";
    return text;
}

void BM_ReadBsdl(benchmark::State& state) {
    const std::string text = Description(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        const RykDebugDialog::BsdlDevice read = RykDebugDialog::ReadBsdl(text, "large.bsd");
        if (read.Refused()) state.SkipWithError(read.error.Format().GetString());
        benchmark::DoNotOptimize(read.device.idcode);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ReadBsdl)->RangeMultiplier(8)->Range(64 << 10, 16 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
