// Option lists of the virtual platform, the PowerPC simulator and ModelSim, and
// their host:port values.

#include <Port/Memory.h>
#include <Port/MsgMan.h>
#include <RykDebugDialog/ProcessorInfoImp.h>

#include <climits>
#include <cstring>
#include <memory>

#include "ReaderSteps.h"

namespace RykDebugDialog {
namespace {

using Parser = JvdOption_Parser;
using Steps = Parser::ReadSteps;
using Text = Port::StringBase;

const int kVirtualPlatformPort = 2340;
const int kPpcSimulatorPort = 6470;

struct ScratchFree {
    void operator()(char* block) const { Port::tol_free(block); }
};

// A signed decimal: leading blanks and one sign, digits up to the first other
// character; no digits give 0. Values past the int range are clipped.
int DecimalPort(const char* text) {
    while (*text == ' ' || *text == '\t') ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    long long number = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        if (number <= INT_MAX) number = number * 10 + (*text - '0');
    }
    if (negative) return number > -static_cast<long long>(INT_MIN) ? INT_MIN : static_cast<int>(-number);
    return number > INT_MAX ? INT_MAX : static_cast<int>(number);
}

Parser::PARSER_RETURN VpConfig(Text& text, EngineImp& engine, const Text&) {
    Text value;
    if (Steps::NextTokenInto(text, value) != Parser::PARSER_OK ||
        !detail::SameWord(value, "cycle_approximate")) {
        return Parser::PARSER_ERROR;
    }
    engine.current->vpConfig = 1;
    engine.current->vpCycleApproximate = 1;
    return Steps::NextToken(text);
}

Parser::PARSER_RETURN VpIpcPort(Text& text, EngineImp& engine, const Text&) {
    Text value;
    if (Steps::NextTokenInto(text, value) != Parser::PARSER_OK) return Parser::PARSER_ERROR;
    Steps::SplitHostPort(value, engine.current->ipcHost, engine.current->ipcPort, &kVirtualPlatformPort);
    return Steps::NextToken(text);
}

// The simulator's values are taken without a check: an option token becomes
// the value, and at the end of the text the file name keeps what it held.
Parser::PARSER_RETURN PpcSimIcf(Text& text, EngineImp& engine, const Text&) {
    Steps::NextTokenInto(text, engine.current->icfFile);
    return Steps::NextToken(text);
}

Parser::PARSER_RETURN PpcSimIpcPort(Text& text, EngineImp& engine, const Text&) {
    Text value;
    Steps::NextTokenInto(text, value);
    Steps::SplitHostPort(value, engine.current->ipcHost, engine.current->ipcPort, &kPpcSimulatorPort);
    return Steps::NextToken(text);
}

Parser::PARSER_RETURN ModelsimIpcPort(Text& text, EngineImp& engine, const Text&) {
    Text value;
    Steps::NextTokenInto(text, value);
    Steps::SplitHostPort(value, engine.current->modelsimHost, engine.current->modelsimPort, nullptr);
    return Steps::NextToken(text);
}

const Steps::OptionEntry kVirtualPlatformOptions[] = {
    {"-config", &VpConfig},
    {"-ipcport", &VpIpcPort},
};

const Steps::OptionEntry kPpcSimulatorOptions[] = {
    {"-icf", &PpcSimIcf},
    {"-ipcport", &PpcSimIpcPort},
    {"-debugdevice", &Steps::DebugDeviceClause},
};

const Steps::OptionEntry kModelsimOptions[] = {
    {"-ipcport", &ModelsimIpcPort},
    {"-configdevice", &Steps::ConfigDeviceClause},
};

}  // namespace

void JvdOption_Parser::ReadSteps::SplitHostPort(const Text& value, Text& host, int& port,
                                                const int* defaultPort) {
    const std::size_t length = value.GetLength();
    std::unique_ptr<char, ScratchFree> scratch(static_cast<char*>(Port::tol_malloc(length + 1)));
    std::memcpy(scratch.get(), value.GetString(), length + 1);
    char* colon = std::strchr(scratch.get(), ':');
    if (colon == nullptr) {
        if (defaultPort != nullptr) port = *defaultPort;
        return;
    }
    *colon = '\0';
    host = scratch.get()[0] == '\0' ? LoopbackHostName : scratch.get();
    port = DecimalPort(colon + 1);
}

JvdOption_Parser::PARSER_RETURN JvdOption_Parser::parse_vpoptions(Port::StringBase& text, EngineImp& engine) {
    Text word;
    if (get_token(text, word) == PARSER_END || !detail::SameWord(word, "zl")) return PARSER_ERROR;
    Port::Port_MsgManData::debugStub("VP ZL Options\n");
    ProcessorInfoImp& record = *engine.current;
    if (detail::HasDatabase(engine)) {
        if ((record.supportedConnections & Engine::CONN_VP) == 0) return PARSER_ERROR;
    }
    record.connectionType = Engine::CONN_VP;
    if (!detail::HasDatabase(engine)) {
        record.supportedConnections |= Engine::CONN_VP;
        record.type = ProcessorInfo::PROC_ZORLIN;
    }
    return ReadSteps::RunOptionList(text, engine, kVirtualPlatformOptions,
                                    "UNKNOWN  virtual platform Option '%s'", PARSER_OK);
}

JvdOption_Parser::PARSER_RETURN JvdOption_Parser::parse_ppcsim_options(Port::StringBase& text,
                                                                       EngineImp& engine) {
    Port::Port_MsgManData::debugStub("ENTER Parse PowerPC Sim Options\n");
    return ReadSteps::RunOptionList(text, engine, kPpcSimulatorOptions, "UNKNOWN  PowerPC Sim Option '%s'",
                                    PARSER_OK);
}

JvdOption_Parser::PARSER_RETURN JvdOption_Parser::parse_modelsim_options(Port::StringBase& text,
                                                                         EngineImp& engine) {
    Port::Port_MsgManData::debugStub("ENTER Parse Modelsim Options\n");
    engine.current->useModelsim = 1;
    return ReadSteps::RunOptionList(text, engine, kModelsimOptions, "UNKNOWN  ModelSim Option '%s'",
                                    PARSER_END);
}

}  // namespace RykDebugDialog
