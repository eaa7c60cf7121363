// Option lists of the virtual platform, the PowerPC simulator and ModelSim, and
// their host:port values.

#include <Port/MsgMan.h>
#include <RykDebugDialog/ProcessorInfoImp.h>

#include <climits>

#include "ReaderSteps.h"

namespace RykDebugDialog {
namespace {

using Parser = JvdOption_Parser;
using Steps = Parser::ReadSteps;
using Reading = detail::CommandReading;
using detail::StopWords;

// The default ports are passed to SplitHostPort by address, because a null pointer there means
// that the list has no default.
const int kVirtualPlatformPort = 2340;
const int kPpcSimulatorPort = 6470;

// A signed decimal: leading blanks and one sign, digits up to the first other
// character; no digits give 0. Values past the int range are clipped.
int DecimalPort(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    // The sign is noted before it is skipped. Only one is skipped, so "--5" stops at the second
    // sign and gives 0.
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    long long number = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Once the number is past INT_MAX further digits are read but not added, which keeps the
        // long long from overflowing however long the text is. "99999999999" stops growing at
        // 9999999999 and is then clipped to 2147483647.
        if (number <= INT_MAX) number = number * 10 + (text[i] - '0');
    }
    // INT_MIN is widened before it is negated, since its positive value does not fit an int.
    // "-2147483648" is therefore still exact, and only larger magnitudes are clipped.
    if (negative) return number > -static_cast<long long>(INT_MIN) ? INT_MIN : static_cast<int>(-number);
    return number > INT_MAX ? INT_MAX : static_cast<int>(number);
}

constexpr std::string_view kCycleApproximate = "cycle_approximate";

Parser::PARSER_RETURN VpConfig(Reading& r, std::string_view option) {
    std::string_view value;
    const Parser::PARSER_RETURN read = r.Next(value);
    if (read != Parser::PARSER_OK) {
        // At the end of the text there is no token to point at, so the refusal is placed at the
        // end; otherwise it names the token that stood where the value should be.
        r.Refuse(ReadStop::MISSING_CHOICE, read == Parser::PARSER_END ? r.End() : value,
                 StopWords().Keyword(option).Accepted(kCycleApproximate));
        return Parser::PARSER_ERROR;
    }
    if (!detail::SameWord(value, kCycleApproximate)) {
        r.Refuse(ReadStop::BAD_VALUE, value,
                 StopWords().Keyword(option).What("configuration").Accepted(kCycleApproximate));
        return Parser::PARSER_ERROR;
    }
    // Both settings change only after the word has matched, so a refused value leaves them as they
    // were.
    r.Record().vpConfig = 1;
    r.Record().vpCycleApproximate = 1;
    return r.Skip();
}

// Unlike the simulator lists below, this option insists on a plain value: the end of the text or
// another option in its place refuses the command.
Parser::PARSER_RETURN VpIpcPort(Reading& r, std::string_view option) {
    std::string_view value;
    const Parser::PARSER_RETURN read = r.Next(value);
    if (read != Parser::PARSER_OK) {
        r.Refuse(ReadStop::MISSING_VALUE, read == Parser::PARSER_END ? r.End() : value,
                 StopWords().Keyword(option));
        return Parser::PARSER_ERROR;
    }
    Steps::SplitHostPort(value, r.Record().ipcHost, r.Record().ipcPort, &kVirtualPlatformPort);
    return r.Skip();
}

// The simulator's values are taken without a check: an option token becomes
// the value, and at the end of the text the file name keeps what it held.
Parser::PARSER_RETURN PpcSimIcf(Reading& r, std::string_view) {
    std::string_view value;
    if (r.Next(value) != Parser::PARSER_END) r.Record().icfFile.Assign(value);
    return r.Skip();
}

Parser::PARSER_RETURN PpcSimIpcPort(Reading& r, std::string_view) {
    std::string_view value;
    // The result is not looked at. Whatever lands in the value is split, and a value without a
    // colon, an empty one included, sets the port to 6470 and keeps the host.
    r.Next(value);
    Steps::SplitHostPort(value, r.Record().ipcHost, r.Record().ipcPort, &kPpcSimulatorPort);
    return r.Skip();
}

Parser::PARSER_RETURN ModelsimIpcPort(Reading& r, std::string_view) {
    std::string_view value;
    r.Next(value);
    // With no default port, a value without a colon leaves both the ModelSim host and port
    // unchanged.
    Steps::SplitHostPort(value, r.Record().modelsimHost, r.Record().modelsimPort, nullptr);
    return r.Skip();
}

const Steps::OptionEntry kVirtualPlatformOptions[] = {
    {"-config", &VpConfig, Steps::Takes::Value},
    {"-ipcport", &VpIpcPort, Steps::Takes::Value},
};
const Steps::OptionList kVirtualPlatformOptionIndex(kVirtualPlatformOptions);

const Steps::OptionEntry kPpcSimulatorOptions[] = {
    {"-icf", &PpcSimIcf, Steps::Takes::Value},
    {"-ipcport", &PpcSimIpcPort, Steps::Takes::Value},
    {"-debugdevice", &Steps::DebugDeviceOption, Steps::Takes::Clause},
};
const Steps::OptionList kPpcSimulatorOptionIndex(kPpcSimulatorOptions);

const Steps::OptionEntry kModelsimOptions[] = {
    {"-ipcport", &ModelsimIpcPort, Steps::Takes::Value},
    {"-configdevice", &Steps::ConfigDeviceOption, Steps::Takes::Clause},
};
const Steps::OptionList kModelsimOptionIndex(kModelsimOptions);

}  // namespace

void JvdOption_Parser::ReadSteps::SplitHostPort(std::string_view value, Text& host, int& port,
                                                const int* defaultPort) {
    // The first colon divides the value: "sim:2341" gives host "sim" and port 2341, and "a:b:5"
    // gives host "a" and port 0, because "b:5" does not start with a digit.
    const std::size_t colon = value.find(':');
    if (colon == std::string_view::npos) {
        if (defaultPort != nullptr) port = *defaultPort;
        return;
    }
    // A value such as ":2341" names no host and selects the loopback name, replacing the host held
    // before.
    if (colon == 0) {
        host = LoopbackHostName;
    } else {
        host.Assign(value.substr(0, colon));
    }
    // The default port plays no part once there is a colon: "sim:" gives port 0.
    port = DecimalPort(value.substr(colon + 1));
}

JvdOption_Parser::PARSER_RETURN JvdOption_Parser::ReadSteps::VirtualPlatform(Reading& r) {
    // Taken before the target is read, so that the refusals below can name the word that led here.
    const std::string_view commandWord = r.Last();
    std::string_view word;
    // Only the end of the text counts as a missing target. An option in this place goes on to the
    // comparison below and is refused as an unknown target.
    if (r.Next(word) == PARSER_END) {
        r.Refuse(ReadStop::MISSING_TARGET, r.End(),
                 StopWords().Keyword(commandWord).Accepted(VIRTUAL_PLATFORM_TARGET));
        return PARSER_ERROR;
    }
    if (!detail::SameWord(word, VIRTUAL_PLATFORM_TARGET)) {
        r.Refuse(ReadStop::UNKNOWN_TARGET, word,
                 StopWords().Keyword(commandWord).Accepted(VIRTUAL_PLATFORM_TARGET));
        return PARSER_ERROR;
    }
    detail::Trace("VP ZL Options\n");
    ProcessorInfoImp& record = r.Record();
    // With a database, supportedConnections is a condition that the record must already meet.
    // Without one it is a result: the connection is accepted, its bit is added and the processor
    // type is set further down. The check stands before the first change, so an unsupported
    // connection leaves the record's connection type alone.
    if (detail::HasDatabase(r.engine)) {
        if ((record.supportedConnections & Engine::CONN_VP) == 0) {
            r.Refuse(ReadStop::UNSUPPORTED_CONNECTION, word,
                     StopWords().Keyword(commandWord).What(OfferedConnections(r, VIRTUAL_PLATFORM_TARGET)));
            return PARSER_ERROR;
        }
    }
    record.connectionType = Engine::CONN_VP;
    if (!detail::HasDatabase(r.engine)) {
        record.supportedConnections |= Engine::CONN_VP;
        record.type = ProcessorInfo::PROC_ZORLIN;
    }
    // The options are optional: a command that ends right after the target gives PARSER_OK.
    return RunOptionList(r, kVirtualPlatformOptionIndex, "UNKNOWN  virtual platform Option '%s'", PARSER_OK);
}

JvdOption_Parser::PARSER_RETURN JvdOption_Parser::ReadSteps::PpcSimulatorList(Reading& r) {
    detail::Trace("ENTER Parse PowerPC Sim Options\n");
    return RunOptionList(r, kPpcSimulatorOptionIndex, "UNKNOWN  PowerPC Sim Option '%s'", PARSER_OK);
}

JvdOption_Parser::PARSER_RETURN JvdOption_Parser::ReadSteps::ModelsimList(Reading& r) {
    detail::Trace("ENTER Parse Modelsim Options\n");
    // Set before any option is read, so the list selects ModelSim even when it is empty, and the
    // setting stays when a later option is refused.
    r.Record().useModelsim = 1;
    // Here the end of the text gives PARSER_END, not PARSER_OK as in the two lists above, so
    // callers must not treat the three results alike.
    return RunOptionList(r, kModelsimOptionIndex, "UNKNOWN  ModelSim Option '%s'", PARSER_END);
}

// The reading holds views into the text, so OnText shortens the text only after the step has
// returned. The settings go straight into the engine's current record, and those made before a
// refusal are not undone.
JvdOption_Parser::PARSER_RETURN JvdOption_Parser::parse_vpoptions(Port::StringBase& text, EngineImp& engine) {
    return ReadSteps::OnText(text, engine, &ReadSteps::VirtualPlatform);
}

JvdOption_Parser::PARSER_RETURN JvdOption_Parser::parse_ppcsim_options(Port::StringBase& text,
                                                                       EngineImp& engine) {
    return ReadSteps::OnText(text, engine, &ReadSteps::PpcSimulatorList);
}

JvdOption_Parser::PARSER_RETURN JvdOption_Parser::parse_modelsim_options(Port::StringBase& text,
                                                                         EngineImp& engine) {
    return ReadSteps::OnText(text, engine, &ReadSteps::ModelsimList);
}

}  // namespace RykDebugDialog
