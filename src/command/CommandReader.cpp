// Reading a connect command: command word, target, connection word and the
// general, debug-module and qmtc option lists.

#include <Port/MsgMan.h>
#include <Port/Numbers.h>
#include <RykDebugDialog/ProcessorInfoImp.h>

#include <string>
#include <utility>

#include "ReaderSteps.h"

namespace RykDebugDialog {
namespace {

using Parser = JvdOption_Parser;
using Steps = Parser::ReadSteps;
using Text = Port::StringBase;
using Reading = detail::CommandReading;
using detail::StopWords;
using ListReader = Parser::PARSER_RETURN (*)(Reading& r);

// What a target word sets in a record without a database.
struct Identity {
    // False makes SetIdentity leave the record alone; the other two fields are then not looked at.
    bool given;
    ProcessorInfo::ProcessorArch arch;
    ProcessorInfo::ProcessorType type;
};

const Identity kNoIdentity = {false, ProcessorInfo::ARCH_ZORLIN, ProcessorInfo::PROC_ZORLIN};
const Identity kZorlin = {true, ProcessorInfo::ARCH_ZORLIN, ProcessorInfo::PROC_ZORLIN};
// The word "ppc" tells the family but not the core, so the core stays open until something more
// exact sets it.
const Identity kPowerPc = {true, ProcessorInfo::ARCH_PPC, ProcessorInfo::PROC_PPC_UNKNOWN};
const Identity kCortexA9 = {true, ProcessorInfo::ARCH_ARM, ProcessorInfo::PROC_CORTEXA9};

// One connection word of a target.
struct ConnectionWord {
    std::string_view keyword;
    const char* trace;
    Engine::ConnectionType connection;
    // True stores the connection type before the rest is read, so it stays in the record even when
    // the rest is refused.
    bool connectionBeforeRest;
    // Identity set before the rest is read, so that an option can still replace it.
    Identity early;
    // Reads what follows the connection word.
    ListReader rest;
    // Identity set after the rest was read without error; it overrides what the options left.
    Identity late;
};
using ConnectionWords = detail::KeywordIndex<ConnectionWord>;

void SetIdentity(ProcessorInfoImp& record, const Identity& identity) {
    if (!identity.given) return;
    record.arch = identity.arch;
    record.type = identity.type;
}

// After "zl sim": at most "-memsize" and its value; nothing after it is read.
Parser::PARSER_RETURN ReadSimulatorMemory(Reading& r) {
    static constexpr std::string_view kMemsize = "-memsize";
    std::string_view option;
    // Without an option here, be it the end or a plain word, the command is complete and
    // simMemSize keeps its value.
    if (r.Next(option) != Parser::PARSER_OPTION) return Parser::PARSER_OK;
    r.EnterClause(option);
    if (!detail::SameWord(option, kMemsize)) {
        r.Refuse(ReadStop::UNKNOWN_OPTION, option, StopWords().Accepted(kMemsize));
        return Parser::PARSER_ERROR;
    }
    std::string_view value;
    // Only the end of the command counts as a missing value; another token, whatever it looks
    // like, goes to the conversion.
    if (r.Next(value) == Parser::PARSER_END) {
        detail::ReaderMessages(__LINE__).issueError("Parameter %s needs a value", "-memsize");
        r.Refuse(ReadStop::MISSING_VALUE, r.End(), StopWords().Keyword(kMemsize));
        return Parser::PARSER_ERROR;
    }
    r.Record().simMemSize = Port::strtoui32(value);
    return Parser::PARSER_OK;
}

// Reads the connection word of a target whose word was the last token read.
Parser::PARSER_RETURN ReadConnection(Reading& r, const ConnectionWords& words) {
    // Taken before the next token is read, since Last then moves on to that one.
    const std::string_view target = r.Last();
    std::string_view word;
    if (r.Next(word) == Parser::PARSER_END) {
        r.Refuse(ReadStop::MISSING_CONNECTION, r.End(),
                 StopWords().Keyword(target).Accepted(detail::JoinKeywords(words)));
        return Parser::PARSER_ERROR;
    }
    const ConnectionWord* row = words.Find(word);
    if (row == nullptr) {
        r.Refuse(ReadStop::UNKNOWN_CONNECTION, word,
                 StopWords().Keyword(target).Accepted(detail::JoinKeywords(words)));
        return Parser::PARSER_ERROR;
    }

    detail::Trace(row->trace);
    ProcessorInfoImp& record = r.Record();
    const bool withDatabase = detail::HasDatabase(r.engine);
    // With a database, supportedConnections says what the processor offers, and an unsupported
    // word is refused before the record is changed. Without one there is nothing to check against.
    if (withDatabase && (record.supportedConnections & row->connection) == 0) {
        r.Refuse(ReadStop::UNSUPPORTED_CONNECTION, word,
                 StopWords().Keyword(target).What(Steps::OfferedConnections(r, target)));
        return Parser::PARSER_ERROR;
    }
    // A database already knows the processor, so the command's words may set the identity only
    // when there is none. For "ppc hw" the record becomes PowerPC of unknown core here, and as
    // that row's late identity is kNoIdentity, a core set by an option stands.
    if (!withDatabase) SetIdentity(record, row->early);
    // Only "zl sim" asks for this: after "zl sim -bogus" the record says CONN_SIM, while after a
    // refused option of "zl stub" it keeps its old connection type.
    if (row->connectionBeforeRest) record.connectionType = row->connection;
    // Other results, such as reaching the end, count as success, and the caller gets PARSER_OK for
    // them.
    if (row->rest(r) == Parser::PARSER_ERROR) return Parser::PARSER_ERROR;
    record.connectionType = row->connection;
    if (!withDatabase) {
        // Added to the mask, not put in its place, so connections noted by earlier commands
        // remain.
        record.supportedConnections |= row->connection;
        SetIdentity(record, row->late);
    }
    return Parser::PARSER_OK;
}

// --- serial settings ---

using SerialAction = Parser::PARSER_RETURN (*)(Reading& r, std::string_view value);

// Ties a serial option to the step that stores its value; the step gets the value already read and
// refuses it by returning PARSER_ERROR.
struct SerialOption {
    std::string_view keyword;
    SerialAction action;
};

// A stub type as "-comm" writes it, with the value the record keeps for it.
struct NamedStub {
    std::string_view keyword;
    Engine::StubType type;
};

const NamedStub kStubTypes[] = {{"jtag", Engine::STUB_JTAG}, {"serial", Engine::STUB_SERIAL}};
// Objects of one file are initialised from top to bottom, so each table here has to stand above
// the index built from it.
const detail::KeywordIndex kStubTypeIndex(kStubTypes);

const SerialOption kSerialOptions[] = {
    {"-comm",
     [](Reading& r, std::string_view v) {
         const NamedStub* stub = kStubTypeIndex.Find(v);
         // The refusal lists the words of kStubTypes itself, so a new stub type appears in the
         // message without further change.
         if (stub == nullptr) {
             r.Refuse(
                 ReadStop::BAD_VALUE, v,
                 StopWords().Keyword("-comm").What("stub type").Accepted(detail::JoinKeywords(kStubTypes)));
             return Parser::PARSER_ERROR;
         }
         r.Record().stubType = stub->type;
         return Parser::PARSER_OK;
     }},
    {"-port",
     [](Reading& r, std::string_view v) {
         // The port name is stored as written; whether such a port exists is not checked here.
         r.Record().stubSerialPort.Assign(v);
         return Parser::PARSER_OK;
     }},
    {"-baud",
     [](Reading& r, std::string_view v) {
         unsigned rate = 0;
         // The number goes through a local, so a refused value leaves the record's baud rate as it
         // was.
         if (!detail::FieldNumber(r, "-baud", "the baud rate", v, detail::kLargestWrittenNumber, rate))
             return Parser::PARSER_ERROR;
         r.Record().stubBaudRate = static_cast<int>(rate);
         return Parser::PARSER_OK;
     }},
    {"-timeout",
     [](Reading& r, std::string_view v) {
         unsigned timeout = 0;
         // As for the baud rate, the record changes only once the number has been accepted.
         if (!detail::FieldNumber(r, "-timeout", "the time-out", v, detail::kLargestWrittenNumber, timeout))
             return Parser::PARSER_ERROR;
         r.Record().stubTimeout = timeout;
         return Parser::PARSER_OK;
     }},
};
const detail::KeywordIndex kSerialOptionIndex(kSerialOptions);

// --- stream-link clause ---

struct StreamLinkType {
    // Holds just the word, in the shape a KeywordIndex entry needs, because the link type is
    // checked but has no value to go with it.
    std::string_view keyword;
};

const StreamLinkType kStreamLinkTypes[] = {{"m"}, {"s"}, {"ms"}};
const detail::KeywordIndex kStreamLinkTypeIndex(kStreamLinkTypes);

using StreamLinkAction = Parser::PARSER_RETURN (*)(Reading& r, std::string_view value);

struct StreamLinkKeyword {
    std::string_view keyword;
    StreamLinkAction action;
};

// Neither keyword stores anything in the record: "port" accepts whatever value it gets, and "type"
// only checks that its value is one of the three words above.
const StreamLinkKeyword kStreamLinkKeywords[] = {
    {"port", [](Reading&, std::string_view) { return Parser::PARSER_OK; }},
    {"type",
     [](Reading& r, std::string_view v) {
         if (kStreamLinkTypeIndex.Find(v) != nullptr) return Parser::PARSER_OK;
         // The failure is told twice: as the engine's error text and, through Refuse, as a
         // structured stop with the place and the accepted words.
         detail::SetReaderError(r.engine, Text::doFormat("UNKNOWN Parameter '%s' for  option 'type'",
                                                         detail::TextOf(v).GetString()));
         r.Refuse(ReadStop::BAD_VALUE, v,
                  StopWords()
                      .Keyword("type")
                      .What("stream-link type")
                      .Accepted(detail::JoinKeywords(kStreamLinkTypes)));
         return Parser::PARSER_ERROR;
     }},
};
const detail::KeywordIndex kStreamLinkKeywordIndex(kStreamLinkKeywords);

// Options that take nothing.
Parser::PARSER_RETURN NoValueOption(Reading& r, std::string_view) { return r.Skip(); }

// --- command words and targets ---

struct CommandWord {
    std::string_view keyword;
    // True for the words that go to VirtualPlatform instead of naming a target next.
    bool virtualPlatform;
    // False for words taken only from a command string; in an option file they are refused as if
    // unknown.
    bool inOptionFile;
};

// The "q" forms differ from the plain ones only in that option files may not use them.
const CommandWord kCommandWords[] = {
    {"connect", false, true},
    {"qconnect", false, false},
    {"vpconnect", true, true},
    {"qvpconnect", true, false},
};
const detail::KeywordIndex kCommandWordIndex(kCommandWords);

// Connects a target word to the step that reads the remainder of the command.
struct Target {
    std::string_view keyword;
    ListReader reader;
    bool inOptionFile;
};

// "zdm" and "qmtc" have no connection word: their readers go straight to an option list.
const Target kTargets[] = {
    {"zl", &Steps::ZorlinTarget, true},  {"ppc", &Steps::PowerPcTarget, true},
    {"arm", &Steps::ArmTarget, true},    {"zdm", &Steps::DebugModuleTarget, false},
    {"qmtc", &Steps::QmtcTarget, false},
};
const detail::KeywordIndex kTargetIndex(kTargets);

// Connection words of the targets "zl", "ppc" and "arm".
const ConnectionWord kZorlinWords[] = {
    {"sim", "Zorlin SIM Options\n", Engine::CONN_SIM, true, kNoIdentity, &ReadSimulatorMemory, kZorlin},
    {"stub", "Zorlin Stub Options\n", Engine::CONN_STUB, false, kNoIdentity, &Steps::GeneralList, kZorlin},
    {"zdm", "Zorlin ZDM Options\n", Engine::CONN_HW, false, kNoIdentity, &Steps::GeneralList, kZorlin},
};
// PowerPC rows set the identity early, so the options read afterwards have the last say on the
// core. The Zorlin rows do the reverse and fix it at the end.
const ConnectionWord kPowerPcWords[] = {
    {"sim", "PPC SIM Options\n", Engine::CONN_SIM, false, kPowerPc, &Steps::PpcSimulatorList, kNoIdentity},
    {"hw", "PPC HW Options\n", Engine::CONN_HW, false, kPowerPc, &Steps::GeneralList, kNoIdentity},
};
// The identity comes late, so without a database a finished "arm hw" command always leaves a
// Cortex-A9.
const ConnectionWord kArmWords[] = {
    {"hw", "ARM HW Options\n", Engine::CONN_HW, false, kNoIdentity, &Steps::GeneralList, kCortexA9},
};
const ConnectionWords kZorlinWordIndex(kZorlinWords);
const ConnectionWords kPowerPcWordIndex(kPowerPcWords);
const ConnectionWords kArmWordIndex(kArmWords);

// Lets OfferedConnections get from a target word back to the connection words it may list.
struct TargetConnections {
    std::string_view keyword;
    const ConnectionWords* words;
};

const TargetConnections kTargetConnections[] = {
    {"zl", &kZorlinWordIndex}, {"ppc", &kPowerPcWordIndex}, {"arm", &kArmWordIndex}};
const detail::KeywordIndex kTargetConnectionIndex(kTargetConnections);

// Options allowed after "zl stub", "zl zdm", "ppc hw" and "arm hw". The four serial ones share
// SerialSetting, which looks the word up again in kSerialOptions, so a new serial option needs a
// row in both tables; with a row only here its value would be read and dropped.
const Steps::OptionEntry kGeneralOptions[] = {
    {"-debugdevice", &Steps::DebugDeviceOption, Steps::Takes::Clause},
    {"-pqlk", [](Reading& r, std::string_view) { return Steps::StreamLinkClause(r); }, Steps::Takes::Clause},
    {"-quiet", &NoValueOption, Steps::Takes::Nothing},
    {"-noattach", &NoValueOption, Steps::Takes::Nothing},
    {"-writeonly", &NoValueOption, Steps::Takes::Nothing},
    {"-cable", &Steps::CableOption, Steps::Takes::Clause},
    {"-comm", &Steps::SerialSetting, Steps::Takes::Value},
    {"-port", &Steps::SerialSetting, Steps::Takes::Value},
    {"-baud", &Steps::SerialSetting, Steps::Takes::Value},
    {"-timeout", &Steps::SerialSetting, Steps::Takes::Value},
    {"-configdevice", &Steps::ConfigDeviceOption, Steps::Takes::Clause},
    {"-sim", [](Reading& r, std::string_view) { return Steps::ModelsimList(r); }, Steps::Takes::Clause},
    {"-bscan", &Steps::BscanOption, Steps::Takes::Value},
};
const Steps::OptionList kGeneralOptionIndex(kGeneralOptions);

// Options after the target "zdm". Those shared with the general list use the same steps, so a
// change to such a step shows in both lists.
const Steps::OptionEntry kDebugModuleOptions[] = {
    {"-uart",
     [](Reading& r, std::string_view) {
         // The option's presence is the whole setting: it is stored first, and Skip then moves on
         // as for the other options without a value.
         r.Record().zdmUart = 1;
         detail::Trace("ZDM Uart Option\n");
         return r.Skip();
     },
     Steps::Takes::Nothing},
    {"-bscan", &Steps::BscanOption, Steps::Takes::Value},
    {"-debugdevice", &Steps::DebugDeviceOption, Steps::Takes::Clause},
    {"-cable", &Steps::CableOption, Steps::Takes::Clause},
    {"-configdevice", &Steps::ConfigDeviceOption, Steps::Takes::Clause},
};
const Steps::OptionList kDebugModuleOptionIndex(kDebugModuleOptions);

// Options after "qmtc": just those that choose the device and the cable.
const Steps::OptionEntry kQmtcOptions[] = {
    {"-debugdevice", &Steps::DebugDeviceOption, Steps::Takes::Clause},
    {"-cable", &Steps::CableOption, Steps::Takes::Clause},
    {"-configdevice", &Steps::ConfigDeviceOption, Steps::Takes::Clause},
};
const Steps::OptionList kQmtcOptionIndex(kQmtcOptions);

}  // namespace

// The one path for whole commands: command word, then target, then the target's own reader.
// engine.current must be set, since the text and the settings are stored in it.
int JvdOption_Parser::ReadSteps::InterpretCommand(Text command, EngineImp& engine, CommandSource source) {
    const bool fromFile = source == FROM_OPTION_FILE;
    // Used both to test a word and to list the accepted ones, so a refusal names exactly the words
    // that this source may use. "qconnect" in an option file is refused, and the message offers
    // "connect" and "vpconnect".
    const auto accepted = [fromFile](const auto& entry) { return entry.inOptionFile || !fromFile; };

    // The text is stored before the reading begins because the tokens are views into it.
    // lastCommand must not change until Finish, and it holds the command even when that is
    // refused.
    engine.current->lastCommand = std::move(command);
    Reading r(engine.current->lastCommand.GetView(), engine, &engine.LastReadStop());
    // The steps sit in a lambda so that each early return still comes to r.Finish() below.
    const PARSER_RETURN result = [&]() {
        std::string_view word;
        if (r.Next(word) == PARSER_END) {
            r.Refuse(ReadStop::EMPTY_COMMAND, r.End(),
                     StopWords().Accepted(detail::JoinKeywords(kCommandWords, accepted)));
            return PARSER_ERROR;
        }
        const CommandWord* commandWord = kCommandWordIndex.Find(word);
        // A word known but barred for this source gets the same answer as an unknown one.
        if (commandWord == nullptr || !accepted(*commandWord)) {
            r.Refuse(ReadStop::UNKNOWN_COMMAND_WORD, word,
                     StopWords().Accepted(detail::JoinKeywords(kCommandWords, accepted)));
            return PARSER_ERROR;
        }
        // A virtual platform command names no target here, so it leaves before the target word is
        // read; "vpconnect" alone is therefore not refused as MISSING_TARGET.
        if (commandWord->virtualPlatform) return VirtualPlatform(r);

        std::string_view targetWord;
        if (r.Next(targetWord) == PARSER_END) {
            r.Refuse(ReadStop::MISSING_TARGET, r.End(),
                     StopWords().Keyword(word).Accepted(detail::JoinKeywords(kTargets, accepted)));
            return PARSER_ERROR;
        }
        // The word read last is now the target, which ReadConnection picks up through Last for its
        // messages.
        const Target* target = kTargetIndex.Find(targetWord);
        if (target == nullptr || !accepted(*target)) {
            r.Refuse(ReadStop::UNKNOWN_TARGET, targetWord,
                     StopWords().Keyword(word).Accepted(detail::JoinKeywords(kTargets, accepted)));
            return PARSER_ERROR;
        }
        return target->reader(r);
    }();
    r.Finish();
    // The readers have several ways to end well, so just PARSER_ERROR is a refusal.
    return result == PARSER_ERROR ? REFUSED : ACCEPTED;
}

int JvdOption_Parser::ReadJvdCommand(Port::StringBase command, EngineImp& engine) {
    if (engine.current == nullptr) {
        // InterpretCommand would store the text in the missing record, so the refusal is made
        // here. The reading exists only to enter it in the engine's LastReadStop, on the text of
        // the parameter.
        ReadSteps::Reading r(command.GetView(), engine, &engine.LastReadStop());
        r.Refuse(ReadStop::NO_PROCESSOR, r.Last());
        return ReadSteps::REFUSED;
    }
    return ReadSteps::InterpretCommand(std::move(command), engine, ReadSteps::FROM_COMMAND_STRING);
}

// Words the end of an "unsupported connection" message from the record's mask. With CONN_SIM and
// CONN_HW offered and the target "zl", the result is "it offers zl sim, zl zdm", in the order of
// the table.
std::string JvdOption_Parser::ReadSteps::OfferedConnections(const Reading& r, std::string_view target) {
    const TargetConnections* connections = kTargetConnectionIndex.Find(target);
    // Targets without connection words, such as "qmtc", have no row and give an empty text.
    if (connections == nullptr) return std::string();
    const unsigned offered = r.Record().supportedConnections;
    std::string forms;
    for (const ConnectionWord& word : *connections->words) {
        // The test is on the connection bit, not the word: CONN_HW is "zdm" for "zl" but "hw" for
        // "ppc" and "arm".
        if ((offered & word.connection) == 0) continue;
        forms += forms.empty() ? "" : ", ";
        forms.append(connections->keyword).append(" ").append(word.keyword);
    }
    // The virtual platform is reached by a command word and so is in none of the connection
    // tables; it is added by hand, for the one target it belongs to.
    if ((offered & Engine::CONN_VP) != 0 && target == VIRTUAL_PLATFORM_TARGET) {
        forms += forms.empty() ? "vpconnect zl" : ", vpconnect zl";
    }
    return forms.empty() ? "it offers none of the connections of " + std::string(target)
                         : "it offers " + forms;
}

JvdOption_Parser::PARSER_RETURN JvdOption_Parser::ReadSteps::GeneralList(Reading& r) {
    // The options store into the current record, so without one the list fails before it is
    // started.
    if (r.engine.current == nullptr) return PARSER_ERROR;
    return RunOptionList(r, kGeneralOptionIndex, detail::kUnknownOption, PARSER_OK);
}

JvdOption_Parser::PARSER_RETURN JvdOption_Parser::parse_options(Port::StringBase& text, EngineImp& engine) {
    return ReadSteps::OnText(text, engine, &ReadSteps::GeneralList);
}

JvdOption_Parser::PARSER_RETURN JvdOption_Parser::ReadSteps::SerialValue(Reading& r,
                                                                         std::string_view option) {
    detail::Trace("ENTER Parse Comm Options\n");
    std::string_view value;
    const PARSER_RETURN read = r.Next(value);
    // At the end of the text, or with an option where the value belongs, nothing is stored and
    // that result is passed up for the caller to judge.
    if (read != PARSER_OK) return read;
    const SerialOption* entry = kSerialOptionIndex.Find(option);
    // An option without a row has its value read and ignored. The option lists above name only
    // words that have one; parse_commoptions passes on whatever its caller gives.
    return entry != nullptr ? entry->action(r, value) : PARSER_OK;
}

JvdOption_Parser::PARSER_RETURN JvdOption_Parser::ReadSteps::SerialSetting(Reading& r,
                                                                           std::string_view option) {
    // Only PARSER_ERROR stops here: "-baud" as the last word leaves the rate unchanged and is not
    // refused by this test.
    if (SerialValue(r, option) == PARSER_ERROR) return PARSER_ERROR;
    // An option read in place of the value is passed over.
    return r.Skip();
}

JvdOption_Parser::PARSER_RETURN JvdOption_Parser::ReadSteps::ZorlinTarget(Reading& r) {
    return ReadConnection(r, kZorlinWordIndex);
}

JvdOption_Parser::PARSER_RETURN JvdOption_Parser::ReadSteps::PowerPcTarget(Reading& r) {
    return ReadConnection(r, kPowerPcWordIndex);
}

JvdOption_Parser::PARSER_RETURN JvdOption_Parser::ReadSteps::ArmTarget(Reading& r) {
    return ReadConnection(r, kArmWordIndex);
}

JvdOption_Parser::PARSER_RETURN JvdOption_Parser::ReadSteps::DebugModuleTarget(Reading& r) {
    // Replaces the whole mask, where ReadConnection adds to it without a database. It is set
    // before the options are read, so it remains even if one of them is refused.
    r.Record().supportedConnections = Engine::CONN_ZDM;
    return RunOptionList(r, kDebugModuleOptionIndex, detail::kUnknownOption, PARSER_OK);
}

JvdOption_Parser::PARSER_RETURN JvdOption_Parser::ReadSteps::QmtcTarget(Reading& r) {
    // As for the debug module, QMTC becomes the only supported connection, and this is not undone
    // by a refused option.
    r.Record().supportedConnections = Engine::CONN_QMTC;
    return RunOptionList(r, kQmtcOptionIndex, detail::kUnknownOption, PARSER_OK);
}

JvdOption_Parser::PARSER_RETURN JvdOption_Parser::ReadSteps::StreamLinkClause(Reading& r) {
    detail::Trace("ENTER Parse ZL QLK Options\n");
    // The result is held back so that the EXIT trace is written after a failure as well.
    const PARSER_RETURN result =
        ReadClause(
            r, kStreamLinkKeywordIndex, "UNKNOWN Parameter '%s' for  option '-pqlk'", nullptr,
            [&r](const StreamLinkKeyword& k, std::string_view, std::string_view v) { return k.action(r, v); })
            .result;
    detail::Trace("EXIT Parse ZL QLK Options\n");
    return result;
}

// This and the parse functions below run a single step of the reader on a caller's text through
// OnText, so they follow the same tables and rules as a whole command.
JvdOption_Parser::PARSER_RETURN JvdOption_Parser::parse_zloptions(Port::StringBase& text, EngineImp& engine) {
    return ReadSteps::OnText(text, engine, &ReadSteps::ZorlinTarget);
}

JvdOption_Parser::PARSER_RETURN JvdOption_Parser::parse_ppcoptions(Port::StringBase& text,
                                                                   EngineImp& engine) {
    return ReadSteps::OnText(text, engine, &ReadSteps::PowerPcTarget);
}

JvdOption_Parser::PARSER_RETURN JvdOption_Parser::parse_armoptions(Port::StringBase& text,
                                                                   EngineImp& engine) {
    return ReadSteps::OnText(text, engine, &ReadSteps::ArmTarget);
}

JvdOption_Parser::PARSER_RETURN JvdOption_Parser::parse_zdmoptions(Port::StringBase& text,
                                                                   EngineImp& engine) {
    return ReadSteps::OnText(text, engine, &ReadSteps::DebugModuleTarget);
}

JvdOption_Parser::PARSER_RETURN JvdOption_Parser::parse_qmtcoptions(Port::StringBase& text,
                                                                    EngineImp& engine) {
    return ReadSteps::OnText(text, engine, &ReadSteps::QmtcTarget);
}

JvdOption_Parser::PARSER_RETURN JvdOption_Parser::parse_commoptions(Port::StringBase& text,
                                                                    Port::StringBase& option,
                                                                    EngineImp& engine) {
    // OnText wants a step that takes only the reading, so the option's word, which comes apart
    // from the text, is bound in here. SerialValue is used and not SerialSetting, so the caller
    // sees a missing value as its own result.
    return ReadSteps::OnText(text, engine,
                             [&option](Reading& r) { return ReadSteps::SerialValue(r, option.GetView()); });
}

JvdOption_Parser::PARSER_RETURN JvdOption_Parser::parse_zlqlkoptions(Port::StringBase& text,
                                                                     EngineImp& engine) {
    return ReadSteps::OnText(text, engine, &ReadSteps::StreamLinkClause);
}

}  // namespace RykDebugDialog
