// A command that reads is written, read back and written again: both written
// commands must be equal. The only differences allowed are the ones the
// command language itself implies, each recognised from the settings of the
// first read; anything else aborts.

#include <RykDebugDialog/CableCatalogue.h>
#include <RykDebugDialog/RykDebugDialog.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FuzzStore.h"

using namespace RykDebugDialog;
using Port::StringBase;

namespace {

constexpr std::size_t kMaxInput = 4096;

int Read(FuzzStore& s, const StringBase& command) {
    return JvdOption_Parser::ReadJvdCommand(command, s.store());
}
int Write(FuzzStore& s, StringBase& command) { return s.engine.GenerateCmdString(command); }
const CableOption& CableOf(const FuzzStore& s) { return *s.engine.imp->cable; }

bool IsOptionToken(const std::string& token) {
    return token.size() >= 1 && token[0] == '-' && !(token.size() >= 2 && token[1] >= '0' && token[1] <= '9');
}

// The last option token of a written command (the writer separates with blanks).
std::string LastOption(const StringBase& command) {
    const std::string text = command.GetString();
    std::string last;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = std::min(text.find(' ', pos), text.size());
        const std::string token = text.substr(pos, end - pos);
        if (IsOptionToken(token)) last = token;
        pos = end + 1;
    }
    return last;
}

bool FrequencyAccepted(const CableOption& cable) {
    const CableSpec& spec = FindCableSpec(cable.cableType);
    if (spec.frequencyCount == 0) return true;
    for (unsigned i = 0; i < spec.frequencyCount; ++i) {
        if (spec.frequencies[i] == cable.speed) return true;
    }
    return false;
}

bool IsPlugin(const FuzzStore& s) { return CableOf(s).cableType == Engine::CABLE_PLUGIN; }

// A ';'-piece of the plug-in arguments that, written as its own token, is an option.
bool PluginPieceReadsAsOption(const FuzzStore& s) {
    if (!IsPlugin(s)) return false;
    const std::string args = CableOf(s).moduleArgs.GetString();
    std::size_t pos = 0;
    while (pos <= args.size()) {
        const std::size_t end = std::min(args.find(';', pos), args.size());
        if (IsOptionToken(args.substr(pos, end - pos))) return true;
        pos = end + 1;
    }
    return false;
}

// Why a command written from the first read's settings may be refused.
const char* ExplainRefusal(const FuzzStore& first, const StringBase& written) {
    const ProcessorInfoImp& r = first.record;
    if (r.connectionType == Engine::CONN_VP && r.vpConfig != 0 && r.vpCycleApproximate == 0) {
        return "-config is written without cycle_approximate";
    }
    if (!FrequencyAccepted(CableOf(first)) && LastOption(written) == "-cable") {
        return "the cable frequency was never tested: the first cable clause did not end the text";
    }
    if (IsPlugin(first) && CableOf(first).moduleName.IsEmpty()) {
        return "a plug-in module name that was never checked is written empty";
    }
    if (PluginPieceReadsAsOption(first)) return "a plug-in argument piece is written as an option";
    return nullptr;
}

bool Negative(unsigned value) { return value > 0x7FFFFFFFu; }

// A number printed as a negative decimal that the reader takes as unsigned.
bool PrintsNegativeReadUnsigned(const FuzzStore& s) {
    const ProcessorInfoImp& r = s.record;
    if (Negative(CableOf(s).speed) || r.stubBaudRate < 0 || Negative(r.stubTimeout)) return true;
    if (r.cpuNr < 0 || r.debugDeviceNr < 0 || Negative(r.romemSize) || Negative(r.isocmSize)) return true;
    for (const JtagOption* device : s.engine.imp->jtagChain) {
        if (device->deviceNr < 0 || device->irLength < 0) return true;
    }
    return false;
}

[[noreturn]] void Finding(const char* what, const StringBase& input, const StringBase& first,
                          const StringBase& second) {
    std::fprintf(stderr, "%s\n  input:  %s\n  first:  %s\n  second: %s\n", what, input.GetString(),
                 first.GetString(), second.GetString());
    std::abort();
}

// Reads `command` into a fresh session, keeping the identity of `like`, which
// the design supplies and the command does not carry; then writes it.
int ReadAndWrite(const StringBase& command, const ProcessorInfoImp& like, FuzzStore& session,
                 StringBase& out) {
    if (Read(session, command) != 0) return 3;
    session.record.arch = like.arch;
    session.record.type = like.type;
    return Write(session, out) == 0 ? 0 : 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxInput) return 0;
    SilenceMessages();
    const StringBase input = InputText(data, size);

    FuzzStore first;
    std::vector<std::unique_ptr<FuzzStore>> sessions;
    if (Read(first, input) != 0) return 0;
    StringBase written;
    if (Write(first, written) != 0) return 0;

    // Numbers that print negative change once, so a second pass may be needed
    // before the written command settles.
    const FuzzStore* previous = &first;
    for (int pass = 1; pass <= 2; ++pass) {
        auto next = std::make_unique<FuzzStore>();
        StringBase rewritten;
        const int result = ReadAndWrite(written, previous->record, *next, rewritten);
        if (result == 3) {
            if (ExplainRefusal(*previous, written) != nullptr) return 0;
            Finding("a written command was refused", input, written, rewritten);
        }
        if (result != 0)
            Finding("settings read from a written command cannot be written", input, written, rewritten);
        if (rewritten == written) return 0;
        if (pass == 2 || !PrintsNegativeReadUnsigned(*previous)) {
            Finding("written commands differ", input, written, rewritten);
        }
        written = rewritten;
        sessions.push_back(std::move(next));
        previous = sessions.back().get();
    }
    return 0;
}
