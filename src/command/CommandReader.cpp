// Reading a connect command: command word, target, connection word and the
// general, debug-module and qmtc option lists.

#include <Port/MsgMan.h>
#include <Port/Numbers.h>
#include <RykDebugDialog/ProcessorInfoImp.h>

#include <cstring>
#include <iterator>

#include "ReaderSteps.h"

namespace RykDebugDialog {
namespace {

using Parser = JvdOption_Parser;
using Steps = Parser::ReadSteps;
using Text = Port::StringBase;
using ListReader = Parser::PARSER_RETURN (*)(Text& text, EngineImp& engine);

// What a target word sets in a record without a database.
struct Identity {
    bool given;
    ProcessorInfo::ProcessorArch arch;
    ProcessorInfo::ProcessorType type;
};

const Identity kNoIdentity = {false, ProcessorInfo::ARCH_ZORLIN, ProcessorInfo::PROC_ZORLIN};
const Identity kZorlin = {true, ProcessorInfo::ARCH_ZORLIN, ProcessorInfo::PROC_ZORLIN};
const Identity kPowerPc = {true, ProcessorInfo::ARCH_PPC, ProcessorInfo::PROC_PPC_UNKNOWN};
const Identity kCortexA9 = {true, ProcessorInfo::ARCH_ARM, ProcessorInfo::PROC_CORTEXA9};

// One connection word of a target.
struct ConnectionWord {
    const char* target;
    const char* word;
    const char* trace;
    Engine::ConnectionType connection;
    bool connectionBeforeRest;
    Identity early;
    ListReader rest;
    Identity late;
};

void SetIdentity(ProcessorInfoImp& record, const Identity& identity) {
    if (!identity.given) return;
    record.arch = identity.arch;
    record.type = identity.type;
}

// After "zl sim": at most "-memsize" and its value; nothing after it is read.
Parser::PARSER_RETURN ReadSimulatorMemory(Text& text, EngineImp& engine) {
    Text option;
    if (Steps::NextTokenInto(text, option) != Parser::PARSER_OPTION) return Parser::PARSER_OK;
    if (!detail::SameWord(option, "-memsize")) return Parser::PARSER_ERROR;
    Text value;
    if (Steps::NextTokenInto(text, value) == Parser::PARSER_END) {
        Port::Port_MsgManData::createObject("QMV", "../s/RykDebugDialog_Parser", __LINE__,
                                            "$Revision: 1.1.2.6 $")
            .issueError("Parameter %s needs a value", "-memsize");
        return Parser::PARSER_ERROR;
    }
    engine.current->simMemSize = Port::strtoui32(value.GetString(), nullptr, 0);
    return Parser::PARSER_OK;
}

Parser::PARSER_RETURN ReadConnection(Text& text, EngineImp& engine, const char* target,
                                     const ConnectionWord* words, std::size_t count) {
    Text word;
    if (Steps::NextTokenInto(text, word) == Parser::PARSER_END) return Parser::PARSER_ERROR;
    const ConnectionWord* row = nullptr;
    for (std::size_t i = 0; i < count && row == nullptr; ++i) {
        if (std::strcmp(words[i].target, target) == 0 && detail::SameWord(word, words[i].word))
            row = &words[i];
    }
    if (row == nullptr) return Parser::PARSER_ERROR;

    Port::Port_MsgManData::debugStub("%s", row->trace);
    ProcessorInfoImp& record = *engine.current;
    const bool withDatabase = detail::HasDatabase(engine);
    if (withDatabase && (record.supportedConnections & row->connection) == 0) return Parser::PARSER_ERROR;
    if (!withDatabase) SetIdentity(record, row->early);
    if (row->connectionBeforeRest) record.connectionType = row->connection;
    if (row->rest(text, engine) == Parser::PARSER_ERROR) return Parser::PARSER_ERROR;
    record.connectionType = row->connection;
    if (!withDatabase) {
        record.supportedConnections |= row->connection;
        SetIdentity(record, row->late);
    }
    return Parser::PARSER_OK;
}

// --- serial settings ---

using SerialAction = Parser::PARSER_RETURN (*)(ProcessorInfoImp& record, const Text& value);

struct SerialOption {
    const char* option;
    SerialAction action;
};

struct NamedStub {
    const char* name;
    Engine::StubType type;
};

const NamedStub kStubTypes[] = {{"jtag", Engine::STUB_JTAG}, {"serial", Engine::STUB_SERIAL}};

const SerialOption kSerialOptions[] = {
    {"-comm",
     [](ProcessorInfoImp& r, const Text& v) {
         for (const NamedStub& stub : kStubTypes) {
             if (detail::SameWord(v, stub.name)) {
                 r.stubType = stub.type;
                 return Parser::PARSER_OK;
             }
         }
         return Parser::PARSER_ERROR;
     }},
    {"-port",
     [](ProcessorInfoImp& r, const Text& v) {
         r.stubSerialPort = v;
         return Parser::PARSER_OK;
     }},
    {"-baud",
     [](ProcessorInfoImp& r, const Text& v) {
         r.stubBaudRate = static_cast<int>(detail::IntegerValue(v));
         return Parser::PARSER_OK;
     }},
    {"-timeout",
     [](ProcessorInfoImp& r, const Text& v) {
         r.stubTimeout = detail::IntegerValue(v);
         return Parser::PARSER_OK;
     }},
};

// --- stream-link clause ---

const char* const kStreamLinkTypes[] = {"m", "s", "ms"};

// Options that take nothing.
Parser::PARSER_RETURN NoValueOption(Text& text, EngineImp&, const Text&) { return Steps::NextToken(text); }

// --- command words ---

struct CommandWord {
    const char* word;
    bool virtualPlatform;
    bool inOptionFile;
};

const CommandWord kCommandWords[] = {
    {"connect", false, true},
    {"qconnect", false, false},
    {"vpconnect", true, true},
    {"qvpconnect", true, false},
};

const char* const kUnknownOption = "UNKNOWN Option '%s'";

// Connection words of the targets "zl", "ppc" and "arm".
const ConnectionWord kConnectionWords[] = {
    {"zl", "sim", "Zorlin SIM Options\n", Engine::CONN_SIM, true, kNoIdentity, &ReadSimulatorMemory, kZorlin},
    {"zl", "stub", "Zorlin Stub Options\n", Engine::CONN_STUB, false, kNoIdentity, &Parser::parse_options,
     kZorlin},
    {"zl", "zdm", "Zorlin ZDM Options\n", Engine::CONN_HW, false, kNoIdentity, &Parser::parse_options,
     kZorlin},
    {"ppc", "sim", "PPC SIM Options\n", Engine::CONN_SIM, false, kPowerPc, &Steps::PpcSimulatorList,
     kNoIdentity},
    {"ppc", "hw", "PPC HW Options\n", Engine::CONN_HW, false, kPowerPc, &Parser::parse_options, kNoIdentity},
    {"arm", "hw", "ARM HW Options\n", Engine::CONN_HW, false, kNoIdentity, &Parser::parse_options, kCortexA9},
};

Parser::PARSER_RETURN ReadTarget(Text& text, EngineImp& engine, const char* target) {
    return ReadConnection(text, engine, target, kConnectionWords, std::size(kConnectionWords));
}

}  // namespace

int JvdOption_Parser::ReadSteps::InterpretCommand(Text& command, EngineImp& engine, CommandSource source) {
    struct Target {
        const char* word;
        ListReader reader;
        bool inOptionFile;
    };
    static const Target kTargets[] = {
        {"zl", &parse_zloptions, true},      {"ppc", &parse_ppcoptions, true},
        {"arm", &parse_armoptions, true},    {"zdm", &parse_zdmoptions, false},
        {"qmtc", &parse_qmtcoptions, false},
    };
    const bool fromFile = source == FROM_OPTION_FILE;

    Text word;
    if (get_token(command, word) == PARSER_END) return REFUSED;
    const CommandWord* commandWord = nullptr;
    for (const CommandWord& entry : kCommandWords) {
        if (detail::SameWord(word, entry.word) && (entry.inOptionFile || !fromFile)) commandWord = &entry;
    }
    if (commandWord == nullptr) return REFUSED;

    PARSER_RETURN result;
    if (commandWord->virtualPlatform) {
        result = parse_vpoptions(command, engine);
    } else {
        Text targetWord;
        if (get_token(command, targetWord) == PARSER_END) return REFUSED;
        const Target* target = nullptr;
        for (const Target& entry : kTargets) {
            if (detail::SameWord(targetWord, entry.word) && (entry.inOptionFile || !fromFile))
                target = &entry;
        }
        if (target == nullptr) return REFUSED;
        result = target->reader(command, engine);
    }
    return result == PARSER_ERROR ? REFUSED : ACCEPTED;
}

int JvdOption_Parser::ReadJvdCommand(Port::StringBase command, EngineImp& engine) {
    if (engine.current == nullptr) return ReadSteps::REFUSED;
    engine.current->lastCommand = command;
    return ReadSteps::InterpretCommand(command, engine, ReadSteps::FROM_COMMAND_STRING);
}

JvdOption_Parser::PARSER_RETURN JvdOption_Parser::parse_options(Port::StringBase& text, EngineImp& engine) {
    if (engine.current == nullptr) return PARSER_ERROR;
    static const ReadSteps::OptionEntry kGeneralOptions[] = {
        {"-debugdevice", &ReadSteps::DebugDeviceClause},
        {"-pqlk", [](Text& t, EngineImp& e, const Text&) { return parse_zlqlkoptions(t, e); }},
        {"-quiet", &NoValueOption},
        {"-noattach", &NoValueOption},
        {"-writeonly", &NoValueOption},
        {"-cable", &ReadSteps::CableClause},
        {"-comm", &ReadSteps::SerialSetting},
        {"-port", &ReadSteps::SerialSetting},
        {"-baud", &ReadSteps::SerialSetting},
        {"-timeout", &ReadSteps::SerialSetting},
        {"-configdevice", &ReadSteps::ConfigDeviceClause},
        {"-sim", [](Text& t, EngineImp& e, const Text&) { return parse_modelsim_options(t, e); }},
        {"-bscan", &ReadSteps::BscanOption},
    };
    return ReadSteps::RunOptionList(text, engine, kGeneralOptions, kUnknownOption, PARSER_OK);
}

JvdOption_Parser::PARSER_RETURN JvdOption_Parser::ReadSteps::SerialSetting(Text& text, EngineImp& engine,
                                                                           const Text& option) {
    Text name = option;
    if (parse_commoptions(text, name, engine) == PARSER_ERROR) return PARSER_ERROR;
    // An option read in place of the value is passed over.
    return NextToken(text);
}

JvdOption_Parser::PARSER_RETURN JvdOption_Parser::ReadSteps::PpcSimulatorList(Text& text, EngineImp& engine) {
    return parse_ppcsim_options(text, engine);
}

JvdOption_Parser::PARSER_RETURN JvdOption_Parser::parse_zloptions(Port::StringBase& text, EngineImp& engine) {
    return ReadTarget(text, engine, "zl");
}

JvdOption_Parser::PARSER_RETURN JvdOption_Parser::parse_ppcoptions(Port::StringBase& text,
                                                                   EngineImp& engine) {
    return ReadTarget(text, engine, "ppc");
}

JvdOption_Parser::PARSER_RETURN JvdOption_Parser::parse_armoptions(Port::StringBase& text,
                                                                   EngineImp& engine) {
    return ReadTarget(text, engine, "arm");
}

JvdOption_Parser::PARSER_RETURN JvdOption_Parser::parse_zdmoptions(Port::StringBase& text,
                                                                   EngineImp& engine) {
    static const ReadSteps::OptionEntry kDebugModuleOptions[] = {
        {"-uart",
         [](Text& t, EngineImp& e, const Text&) {
             e.current->zdmUart = 1;
             Port::Port_MsgManData::debugStub("ZDM Uart Option\n");
             return ReadSteps::NextToken(t);
         }},
        {"-bscan", &ReadSteps::BscanOption},
        {"-debugdevice", &ReadSteps::DebugDeviceClause},
        {"-cable", &ReadSteps::CableClause},
        {"-configdevice", &ReadSteps::ConfigDeviceClause},
    };
    engine.current->supportedConnections = Engine::CONN_ZDM;
    return ReadSteps::RunOptionList(text, engine, kDebugModuleOptions, kUnknownOption, PARSER_OK);
}

JvdOption_Parser::PARSER_RETURN JvdOption_Parser::parse_qmtcoptions(Port::StringBase& text,
                                                                    EngineImp& engine) {
    static const ReadSteps::OptionEntry kQmtcOptions[] = {
        {"-debugdevice", &ReadSteps::DebugDeviceClause},
        {"-cable", &ReadSteps::CableClause},
        {"-configdevice", &ReadSteps::ConfigDeviceClause},
    };
    engine.current->supportedConnections = Engine::CONN_QMTC;
    return ReadSteps::RunOptionList(text, engine, kQmtcOptions, kUnknownOption, PARSER_OK);
}

JvdOption_Parser::PARSER_RETURN JvdOption_Parser::parse_commoptions(Port::StringBase& text,
                                                                    Port::StringBase& option,
                                                                    EngineImp& engine) {
    Port::Port_MsgManData::debugStub("ENTER Parse Comm Options\n");
    Text value;
    const PARSER_RETURN read = get_token(text, value);
    if (read != PARSER_OK) return read;
    for (const SerialOption& entry : kSerialOptions) {
        if (detail::SameWord(option, entry.option)) return entry.action(*engine.current, value);
    }
    return PARSER_OK;
}

JvdOption_Parser::PARSER_RETURN JvdOption_Parser::parse_zlqlkoptions(Port::StringBase& text,
                                                                     EngineImp& engine) {
    Port::Port_MsgManData::debugStub("ENTER Parse ZL QLK Options\n");
    Text name;
    Text value;
    PARSER_RETURN result;
    while ((result = get_tokenpair(text, name, value)) == PARSER_OK) {
        if (detail::SameWord(name, "port")) continue;
        if (detail::SameWord(name, "type")) {
            bool known = false;
            for (const char* type : kStreamLinkTypes) known = known || detail::SameWord(value, type);
            if (known) continue;
            detail::SetReaderError(
                engine, Text::doFormat("UNKNOWN Parameter '%s' for  option 'type'", value.GetString()));
        } else {
            detail::SetReaderError(
                engine, Text::doFormat("UNKNOWN Parameter '%s' for  option '-pqlk'", name.GetString()));
        }
        result = PARSER_ERROR;
        break;
    }
    Port::Port_MsgManData::debugStub("EXIT Parse ZL QLK Options\n");
    return result;
}

}  // namespace RykDebugDialog
