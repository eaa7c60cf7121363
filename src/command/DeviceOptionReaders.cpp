// Readers of the "-cable", "-configdevice", "-debugdevice" and "-bscan" options,
// and of a line made only of them.

#include <Port/MsgMan.h>
#include <Port/Numbers.h>
#include <RykDebugDialog/BscanPorts.h>
#include <RykDebugDialog/CableCatalogue.h>
#include <RykDebugDialog/JtagOption.h>
#include <RykDebugDialog/ProcessorInfoImp.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>

#include "ReaderSteps.h"
#include "RefusalReasons.h"
#include "engine/SettingWords.h"

namespace RykDebugDialog {

namespace detail {

// The result of ReadUINT32 is not looked at. Because number starts at 0, a read that stores
// nothing yields 0, so callers that must refuse a value do it by range, as FieldNumber does.
unsigned IntegerValue(std::string_view value) {
    unsigned number = 0;
    Port::ReadUINT32(value, &number);
    return number;
}

unsigned AddressValue(std::string_view value) { return Port::strtoui32(value); }

StopWords FrequencyRefusalWords(const CableSpec& spec) {
    return StopWords()
        .Keyword("frequency")
        .What(std::string("the cable ") + spec.writtenKeyword)
        .Accepted(FrequencyList(spec));
}

int SignedValue(std::string_view value) { return Port::strtoi32(value); }

namespace {

// Records a refusal twice: as a ReadStop with its words, and as the engine's error text. The
// "-debugdevice" readers pick that text up again from errorStr, so both must be set before this
// returns.
void RefuseNumber(CommandReading& r, std::string_view keyword, const char* what, std::string_view value,
                  const std::string& accepted) {
    r.Refuse(ReadStop::NUMBER_OUT_OF_RANGE, value,
             StopWords().Keyword(keyword).What(what).Accepted(accepted));
    // The temporaries from TextOf live until the end of this whole statement, so the pointers from
    // GetString stay valid while doFormat runs. Keeping such a pointer in a variable first would
    // leave it dangling.
    SetReaderError(r.engine,
                   Port::StringBase::doFormat("Value '%s' of '%s' does not fit its setting",
                                              TextOf(value).GetString(), TextOf(keyword).GetString()));
}

// strtoui32 gives 0xFFFFFFFF for a magnitude past 32 bits too.
bool PastThirtyTwoBits(std::string_view value, unsigned number) {
    // Only 0xFFFFFFFF is ambiguous, so any other number is settled without a second read.
    // "0xffffffff" itself goes on to the wider read, has a magnitude of exactly 0xFFFFFFFF and is
    // accepted, while "0x100000000" is past the limit.
    if (number != 0xFFFFFFFFu) return false;
    // strtoull needs a terminating null, which a string_view does not promise.
    const std::string copy(value);
    const int saved = errno;
    // strtoull sets errno on overflow but does not clear it on success, so an old ERANGE would
    // otherwise be taken for this value's. The caller's errno is put back below.
    errno = 0;
    const unsigned long long read = std::strtoull(copy.c_str(), nullptr, 0);
    // strtoull negates the number after a minus sign in 64 bits: "-1" comes back as 2^64 - 1.
    // Subtracting that from 0 gives the magnitude 1 again, which fits in 32 bits.
    const unsigned long long magnitude = !copy.empty() && copy[0] == '-' ? 0ull - read : read;
    const bool tooLarge = errno == ERANGE || magnitude > 0xFFFFFFFFull;
    errno = saved;
    return tooLarge;
}

}  // namespace

// Reads a decimal setting and accepts 0 to highest, both included. number is written even when the
// value is refused, so callers use it only after true. On false the refusal and the error text are
// already recorded, and the caller just returns its error.
bool FieldNumber(CommandReading& r, std::string_view keyword, const char* what, std::string_view value,
                 unsigned highest, unsigned& number) {
    // The sign is looked for in the text because an unsigned result cannot show it. The test wants
    // a digit after the minus: "-5" is refused here whatever number it reads as, while a lone "-"
    // is left to the range test.
    const bool negative = value.size() > 1 && value[0] == '-' && value[1] >= '0' && value[1] <= '9';
    number = IntegerValue(value);
    if (!negative && number <= highest) return true;
    RefuseNumber(r, keyword, what, value, "0 to " + std::to_string(highest));
    return false;
}

// Reads a value that may use all 32 bits. No upper limit is passed since every unsigned result is
// in range; what has to be caught is text whose magnitude did not fit, which is why the text is
// handed on together with the number.
bool AddressNumber(CommandReading& r, std::string_view keyword, const char* what, std::string_view value,
                   unsigned& number) {
    number = AddressValue(value);
    if (!PastThirtyTwoBits(value, number)) return true;
    RefuseNumber(r, keyword, what, value, "0 to 0xffffffff");
    return false;
}

}  // namespace detail

namespace {

using Parser = JvdOption_Parser;
using Steps = Parser::ReadSteps;
using Text = Port::StringBase;
using Reading = detail::CommandReading;
using detail::StopWords;

// Keeps the low 8 bits and reads them as signed: 5 stays 5, 200 becomes -56 and 300 becomes 44.
// Callers that must not wrap test the range with FieldNumber first.
signed char LowByteSigned(unsigned value) { return static_cast<signed char>(value & 0xFFu); }

using detail::kLargestSignedByte;
using detail::kLargestWrittenNumber;
// Keeps the low 8 bits as 0 to 255, so 255 stays 255 and 256 becomes 0.
unsigned char LowByte(unsigned value) { return static_cast<unsigned char>(value & 0xFFu); }

// --- "-cable" ---

struct CableClauseState {
    Reading& r;
    // Starts at 1 and drops to 0 once the clause has a "frequency" keyword; setcable_frequency is
    // given it at the end of the clause.
    int noFrequency;
    std::string_view frequency;  // the value of the clause's last "frequency"
};

using CableAction = Parser::PARSER_RETURN (*)(CableClauseState& clause, std::string_view value);

struct CableKeyword {
    std::string_view keyword;
    CableAction action;
};

// The keywords by which a command names a cable type, in catalogue order.
std::string CableTypeWords() {
    std::string words;
    for (unsigned i = 0; i < CableSpecCount(); ++i) {
        for (const char* name : CableSpecAt(i).readKeywords) {
            // A null slot is passed over and does not end the list, so the names of one cable need
            // not be packed at the front.
            if (name == nullptr) continue;
            if (!words.empty()) words += ", ";
            words += name;
        }
    }
    return words;
}

// Each action writes straight into the engine's cable as its pair is read. When a later pair is
// refused, the settings of the earlier ones stay, as nothing in this table or in CableClause takes
// them back.
const CableKeyword kCableKeywords[] = {
    {"type",
     [](CableClauseState& c, std::string_view v) {
         const CableSpec* spec = FindCableSpecByKeyword(v);
         if (spec == nullptr) {
             c.r.Refuse(ReadStop::BAD_VALUE, v,
                        StopWords().Keyword("type").What("cable type").Accepted(CableTypeWords()));
             return Parser::PARSER_ERROR;
         }
         CableOption& cable = *c.r.engine.cable;
         cable.cableType = spec->type;
         // A cable type with a port of its own overwrites the port, so order counts: a "port"
         // written before such a "type" is replaced, one written after it stands. A null readPort
         // leaves the port alone.
         if (spec->readPort != nullptr) cable.port = spec->readPort;
         return Parser::PARSER_OK;
     }},
    {"port",
     [](CableClauseState& c, std::string_view v) {
         c.r.engine.cable->port.Assign(v);
         return Parser::PARSER_OK;
     }},
    {"esn",
     [](CableClauseState& c, std::string_view v) {
         c.r.engine.cable->esn.Assign(v);
         return Parser::PARSER_OK;
     }},
    {"frequency",
     [](CableClauseState& c, std::string_view v) {
         // Noted before the value is tested, because the keyword's presence is what counts here,
         // not its number.
         c.noFrequency = 0;
         c.frequency = v;
         unsigned speed = 0;
         if (!detail::FieldNumber(c.r, "frequency", "the cable frequency", v, kLargestWrittenNumber, speed))
             return Parser::PARSER_ERROR;
         // Only the general number range has been tested so far. Whether the cable accepts this
         // speed is decided at the end of the clause, since "type" may come after "frequency".
         c.r.engine.cable->speed = speed;
         return Parser::PARSER_OK;
     }},
    {"fname",
     [](CableClauseState& c, std::string_view v) {
         // Besides the cable's file name, this marks the processor record as using an SVF file,
         // whatever cable type the clause names.
         c.r.Record().useSvfFile = 1;
         c.r.engine.cable->svfFile.Assign(v);
         return Parser::PARSER_OK;
     }},
    {"modulename",
     [](CableClauseState& c, std::string_view v) {
         c.r.engine.cable->moduleName.Assign(v);
         return Parser::PARSER_OK;
     }},
    {"modulearg",
     [](CableClauseState& c, std::string_view v) {
         Text& args = c.r.engine.cable->moduleArgs;
         // Repeated "modulearg" values pile up instead of replacing each other: "a" and then "b"
         // give "a;b". The separator depends on what the cable already holds, so the first value
         // gets none.
         if (!args.IsEmpty()) args += ";";
         args.Append(v.data(), static_cast<unsigned>(v.size()));
         return Parser::PARSER_OK;
     }},
};
// Must stay below its table: objects of one file are initialised in order of definition, and the
// index reads each keyword while it is built. It keeps pointers into the table. A table may have
// at most 32 entries, or it does not compile, and each keyword 1 to 24 bytes, or the program
// aborts as it loads. The same holds for the other indexes here.
const detail::KeywordIndex kCableKeywordIndex(kCableKeywords);

// The tests a cable clause at the end of the text makes before the frequency rule.
struct CableCompleteness {
    Engine::CableType type;
    // A pointer to member lets one loop in CableClause test a different field for each cable type.
    // A type without a row has no required field.
    Text CableOption::*requiredField;
    const char* missingMessage;
    const char* keyword;  // the keyword that gives the field
    const char* cable;    // the cable and the field, as a refusal's reason names them
    const char* field;
};

const CableCompleteness kCableCompleteness[] = {
    {Engine::CABLE_SVF_FILE, &CableOption::svfFile, "SVF File NOT specified for Cable Type tolvan_svffile",
     "fname", "the cable tolvan_svffile", "the SVF file's name"},
    {Engine::CABLE_PLUGIN, &CableOption::moduleName,
     "Plug-in Module NOT specified for Cable Type tolvan_plugin", "modulename", "the cable tolvan_plugin",
     "the plug-in module's name"},
};

// --- "-configdevice" ---

using DeviceAction = Parser::PARSER_RETURN (*)(Reading& r, JtagOption& device, std::string_view value);

// An action fills the device of the current clause, which is not yet in the engine's chain. The
// JTAG pin choice is the exception: it goes to the engine at once.
struct DeviceKeyword {
    std::string_view keyword;
    DeviceAction action;
};

// "jtagport cpu" and the writer's "jtagpin cpujtag" select the CPU's own JTAG
// pins; any other value clears the choice and refuses the clause.
Parser::PARSER_RETURN SelectCpuJtag(Reading& r, std::string_view value, std::string_view keyword,
                                    std::string_view accepted) {
    const bool selected = detail::SameWord(value, accepted);
    r.engine.cpuJtag = selected ? 1 : 0;
    if (selected) return Parser::PARSER_OK;
    r.Refuse(ReadStop::BAD_VALUE, value, StopWords().Keyword(keyword).What("JTAG port").Accepted(accepted));
    return Parser::PARSER_ERROR;
}

constexpr std::string_view kJtagPinKeyword = "jtagpin";

const DeviceKeyword kDeviceKeywords[] = {
    {"jtagport",
     [](Reading& r, JtagOption&, std::string_view v) { return SelectCpuJtag(r, v, "jtagport", "cpu"); }},
    {kJtagPinKeyword, [](Reading& r, JtagOption&,
                         std::string_view v) { return SelectCpuJtag(r, v, kJtagPinKeyword, "cpujtag"); }},
    {"devicenr",
     [](Reading& r, JtagOption& d, std::string_view v) {
         unsigned number = 0;
         // The range is tested on the full number, before it is cut to a byte; tested afterwards,
         // 300 would pass as 44.
         if (!detail::FieldNumber(r, "devicenr", "a device number", v, kLargestSignedByte, number))
             return Parser::PARSER_ERROR;
         d.deviceNr = LowByteSigned(number);
         return Parser::PARSER_OK;
     }},
    {"idcode",
     [](Reading& r, JtagOption& d, std::string_view v) {
         unsigned idcode = 0;
         // An IDCODE may have its top bit set, so it is read as a full 32-bit value and not held
         // to a smaller limit.
         if (!detail::AddressNumber(r, "idcode", "an IDCODE", v, idcode)) return Parser::PARSER_ERROR;
         d.idcode = idcode;
         return Parser::PARSER_OK;
     }},
    {"irlength",
     [](Reading& r, JtagOption& d, std::string_view v) {
         unsigned length = 0;
         if (!detail::FieldNumber(r, "irlength", "an IR length", v, kLargestSignedByte, length))
             return Parser::PARSER_ERROR;
         d.irLength = LowByteSigned(length);
         return Parser::PARSER_OK;
     }},
    {"partname",
     [](Reading&, JtagOption& d, std::string_view v) {
         d.partName.Assign(v);
         return Parser::PARSER_OK;
     }},
    {"isfpga",
     [](Reading&, JtagOption& d, std::string_view v) {
         d.isFpga = LowByte(detail::IntegerValue(v));
         return Parser::PARSER_OK;
     }},
    {"hardppc",
     [](Reading&, JtagOption& d, std::string_view v) {
         // No value is refused here: "ppc405" in any letter case gives 1, and everything else
         // gives 2.
         d.hardPpc = detail::SameWord(v, "ppc405") ? 1 : 2;
         return Parser::PARSER_OK;
     }},
    {"nppc",
     [](Reading&, JtagOption& d, std::string_view v) {
         d.nPpc = LowByte(detail::IntegerValue(v));
         return Parser::PARSER_OK;
     }},
};
const detail::KeywordIndex kDeviceKeywordIndex(kDeviceKeywords);

// --- "-debugdevice" ---

const char* const kExitDebugDevice = "EXIT Parse DebugDevice\n";

// Refuses the clause with `message` as the error text.
Parser::PARSER_RETURN RefuseDebugDevice(EngineImp& engine, const Text& message) {
    // Sets only the error text and the trace. Callers must already have recorded the stop through
    // Refuse, directly or by way of FieldNumber or AddressNumber.
    detail::SetReaderError(engine, message);
    detail::Trace(kExitDebugDevice);
    return Parser::PARSER_ERROR;
}

// Declared ahead because the two types need each other: DebugAction takes a DebugKeyword, and
// DebugKeyword holds a DebugAction.
struct DebugKeyword;
// `name`: the keyword as the command spells it.
using DebugAction = Parser::PARSER_RETURN (*)(Reading& r, const DebugKeyword& keyword, std::string_view name,
                                              std::string_view value);

// A keyword of the clause. Those of address fields name the field; a window
// must sit on a 64 KiB boundary.
struct DebugKeyword {
    std::string_view keyword;
    DebugAction action;
    // Null in rows with an action of their own. ReadAddress uses it untested, so each row that
    // names ReadAddress must give a field.
    unsigned ProcessorInfoImp::*field;
    const char* misalignedMessage;  // null: no alignment test
    // Takes effect only in a row that also has a misalignedMessage, because ReadAddress returns
    // before this step when there is no alignment test.
    bool movesDebugAddressMap;
};

Parser::PARSER_RETURN ReadAddress(Reading& r, const DebugKeyword& keyword, std::string_view,
                                  std::string_view value) {
    unsigned address = 0;
    // AddressNumber has just set the error text. A copy of it is passed on, so that the message is
    // not the very string being set.
    if (!detail::AddressNumber(r, keyword.keyword, "a 32-bit value", value, address))
        return RefuseDebugDevice(r.engine, Text(r.engine.errorStr));
    ProcessorInfoImp& record = r.Record();
    // Stored before the alignment test, so a misaligned address is in the record even though the
    // clause is refused.
    record.*keyword.field = address;
    if (keyword.misalignedMessage == nullptr) return Parser::PARSER_OK;
    // The low 16 bits must be zero for a 64 KiB boundary: 0x12340000 passes, while 0x12348000
    // leaves 0x8000 and is refused.
    if ((address & 0xFFFFu) != 0) {
        r.Refuse(ReadStop::MISALIGNED_WINDOW, value, StopWords().Keyword(keyword.keyword));
        return RefuseDebugDevice(r.engine, keyword.misalignedMessage);
    }
    // Reached only with an aligned address, so the debug address map follows a window that passed
    // the test.
    if (keyword.movesDebugAddressMap) record.debugAddressMap = address;
    return Parser::PARSER_OK;
}

struct NamedType {
    std::string_view keyword;
    ProcessorInfo::ProcessorType type;
};

const NamedType kProcTypes[] = {
    {"ppc405", ProcessorInfo::PROC_PPC405},
    {"ppc440", ProcessorInfo::PROC_PPC440},
};
const detail::KeywordIndex kProcTypeIndex(kProcTypes);

struct NamedFpu {
    std::string_view keyword;
    int fpuType;
};

const NamedFpu kFpuTypes[] = {{"sp", 1}, {"dp", 2}};
const detail::KeywordIndex kFpuTypeIndex(kFpuTypes);

// Rows that share ReadAddress differ only in their data: the field, the alignment message and the
// map flag. Other rows carry their own action and leave these empty. The keywords are matched
// without regard to letter case, so "romemstartadr" finds "romemStartAdr".
const DebugKeyword kDebugKeywords[] = {
    {"devicenr",
     [](Reading& r, const DebugKeyword&, std::string_view name, std::string_view v) {
         unsigned number = 0;
         if (!detail::FieldNumber(r, name, "the debug device", v, kLargestSignedByte, number))
             return RefuseDebugDevice(r.engine, Text(r.engine.errorStr));
         r.Record().debugDeviceNr = LowByteSigned(number);
         return Parser::PARSER_OK;
     },
     nullptr, nullptr, false},
    {"cpunr",
     [](Reading& r, const DebugKeyword& k, std::string_view, std::string_view v) {
         const unsigned number = detail::IntegerValue(v);
         ProcessorInfoImp& record = r.Record();
         // Without a database the clause sets the CPU number. With one, the recorded number is
         // kept and the clause may only repeat it: if 0 is recorded, "cpunr 0" passes and "cpunr
         // 1" is refused.
         if (!detail::HasDatabase(r.engine)) {
             record.cpuNr = LowByteSigned(number);
             return Parser::PARSER_OK;
         }
         const int recorded = record.cpuNr;
         // The recorded number may be negative. As unsigned, -1 becomes 4294967295, so it does not
         // equal a small number from the command.
         if (number == static_cast<unsigned>(recorded)) return Parser::PARSER_OK;
         r.Refuse(
             ReadStop::CPU_MISMATCH, v,
             StopWords().Keyword(k.keyword).Value(std::to_string(number)).Expected(std::to_string(recorded)));
         return Parser::PARSER_ERROR;
     },
     nullptr, nullptr, false},
    {"proctype",
     [](Reading& r, const DebugKeyword& k, std::string_view, std::string_view v) {
         if (const NamedType* entry = kProcTypeIndex.Find(v)) {
             r.Record().type = entry->type;
             return Parser::PARSER_OK;
         }
         // An unknown word also clears a type set earlier, so the record does not keep a type that
         // the command tried to change.
         r.Record().type = ProcessorInfo::PROC_PPC_UNKNOWN;
         r.Refuse(ReadStop::BAD_VALUE, v,
                  StopWords()
                      .Keyword(k.keyword)
                      .What("processor type")
                      .Accepted(detail::JoinKeywords(kProcTypes)));
         return Parser::PARSER_ERROR;
     },
     nullptr, nullptr, false},
    {"romemStartAdr", &ReadAddress, &ProcessorInfoImp::romemStartAdr, nullptr, false},
    {"romemSize", &ReadAddress, &ProcessorInfoImp::romemSize, nullptr, false},
    {"icacheStartAdr", &ReadAddress, &ProcessorInfoImp::icacheStartAdr,
     "Icache Start Address should be aligned at 64k boundry", true},
    {"dcacheStartAdr", &ReadAddress, &ProcessorInfoImp::dcacheStartAdr,
     "Dcache Start Address should be aligned at 64k boundry", false},
    {"itagStartAdr", &ReadAddress, &ProcessorInfoImp::itagStartAdr,
     "Itag Start Address should be aligned at 64k boundry", false},
    {"dtagStartAdr", &ReadAddress, &ProcessorInfoImp::dtagStartAdr,
     "Dtag Start Address should be aligned at 64k boundry", false},
    {"isocmStartAdr", &ReadAddress, &ProcessorInfoImp::isocmStartAdr, nullptr, false},
    {"isocmSize", &ReadAddress, &ProcessorInfoImp::isocmSize, nullptr, false},
    {"isocmDcrStartAdr", &ReadAddress, &ProcessorInfoImp::isocmDcrStartAdr, nullptr, false},
    {"tlbStartAdr", &ReadAddress, &ProcessorInfoImp::tlbStartAdr,
     "TLB Start Address should be aligned at 64k boundry", false},
    {"dcrStartAdr", &ReadAddress, &ProcessorInfoImp::dcrStartAdr,
     "DCR Start Address should be aligned at 64k boundry", false},
    {"cpu_version",
     [](Reading& r, const DebugKeyword&, std::string_view, std::string_view v) {
         r.Record().cpuVersion.Assign(v);
         return Parser::PARSER_OK;
     },
     nullptr, nullptr, false},
    {"zdm_version",
     [](Reading& r, const DebugKeyword&, std::string_view, std::string_view v) {
         r.Record().zdmVersion.Assign(v);
         return Parser::PARSER_OK;
     },
     nullptr, nullptr, false},
    {"nCpu",
     [](Reading& r, const DebugKeyword&, std::string_view, std::string_view v) {
         r.Record().nCpu = detail::SignedValue(v);
         return Parser::PARSER_OK;
     },
     nullptr, nullptr, false},
    {"fpuType",
     [](Reading& r, const DebugKeyword& k, std::string_view name, std::string_view v) {
         if (const NamedFpu* entry = kFpuTypeIndex.Find(v)) {
             r.Record().fpuType = entry->fpuType;
             return Parser::PARSER_OK;
         }
         // Unlike a bad "proctype", a bad value here leaves the record's fpuType as it was.
         r.Refuse(ReadStop::BAD_VALUE, v,
                  StopWords().Keyword(k.keyword).What("FPU type").Accepted(detail::JoinKeywords(kFpuTypes)));
         return RefuseDebugDevice(
             r.engine, Text::doFormat("UNKNOWN Parameter '%s' for  option '%s'",
                                      detail::TextOf(v).GetString(), detail::TextOf(name).GetString()));
     },
     nullptr, nullptr, false},
};
const detail::KeywordIndex kDebugKeywordIndex(kDebugKeywords);

// --- "-bscan" ---

}  // namespace

// Serves both directions: kBscanPortIndex finds the code for a word, and FindBscanPort finds the
// entry for a code. "USER3" reads as 34, and 34 is written as "USER3". Words and codes must each
// stay unique, as both searches stop at their first match.
const BscanPort kBscanPorts[] = {{"USER1", 2}, {"USER2", 3}, {"USER3", 34}, {"USER4", 35}};
const std::size_t kBscanPortCount = std::size(kBscanPorts);

namespace {
const detail::KeywordIndex kBscanPortIndex(kBscanPorts);
}  // namespace

const BscanPort* FindBscanPort(int code) {
    for (std::size_t i = 0; i < kBscanPortCount; ++i) {
        if (kBscanPorts[i].code == code) return &kBscanPorts[i];
    }
    return nullptr;
}

// Gives an empty word for a code that is not in the table, so a caller must be ready for one: 3
// gives "USER2", 4 gives nothing.
std::string_view detail::BscanPortWord(int code) {
    const BscanPort* port = FindBscanPort(code);
    return port != nullptr ? std::string_view(port->keyword) : std::string_view();
}

namespace {

// "-bscan" takes a single word, while the other three take a clause of keyword and value pairs
// that runs on until an option or the end of the text.
const Steps::OptionEntry kCableOnlyOptions[] = {
    {"-debugdevice", &Steps::DebugDeviceOption, Steps::Takes::Clause},
    {"-cable", &Steps::CableOption, Steps::Takes::Clause},
    {"-configdevice", &Steps::ConfigDeviceOption, Steps::Takes::Clause},
    {"-bscan", &Steps::BscanOption, Steps::Takes::Value},
};
const Steps::OptionList kCableOnlyOptionIndex(kCableOnlyOptions);

}  // namespace

JvdOption_Parser::PARSER_RETURN JvdOption_Parser::ReadSteps::CableClause(Reading& r) {
    detail::Trace("ENTER Parse Cable\n");
    CableClauseState clause{r, 1, {}};
    const PARSER_RETURN pair =
        ReadClause(r, kCableKeywordIndex, "UNKNOWN Parameter '%s' for  option '-cable'", "EXIT Parse Cable\n",
                   [&clause](const CableKeyword& k, std::string_view, std::string_view v) {
                       return k.action(clause, v);
                   })
            .result;
    // A clause that ends at an option is neither checked nor given a speed.
    if (pair != PARSER_END) return pair;
    EngineImp& engine = r.engine;
    // Tests the cable as it now stands, not what this clause wrote. "type tolvan_svffile" at the
    // end of the text is refused if svfFile is still empty, and accepted if it was already filled.
    for (const CableCompleteness& rule : kCableCompleteness) {
        if (engine.cable->cableType == rule.type && (engine.cable->*rule.requiredField).IsEmpty()) {
            detail::SetReaderError(engine, rule.missingMessage);
            // What is missing has no place in the text, so the refusal points at its end.
            r.Refuse(ReadStop::MISSING_CABLE_SETTING, r.End(),
                     StopWords().Keyword(rule.keyword).What(rule.cable).Value(rule.field));
            return PARSER_ERROR;
        }
    }
    // Comes after the loop, so a missing file or module is reported before a bad frequency. It
    // also has to wait for the whole clause, when the cable type is final.
    if (setcable_frequency(engine, clause.noFrequency) == PARSER_ERROR) {
        // The frequency is empty when the clause gave none, as the rule is also applied to such a
        // clause.
        r.Refuse(ReadStop::FREQUENCY_REFUSED, clause.frequency,
                 detail::FrequencyRefusalWords(FindCableSpec(engine.cable->cableType)));
        return PARSER_ERROR;
    }
    return PARSER_END;
}

JvdOption_Parser::PARSER_RETURN JvdOption_Parser::ReadSteps::ConfigDeviceClause(Reading& r) {
    detail::Trace("ENTER Parse ConfigDevice\n");
    // Owned here until it is handed to the engine, so a return on a refused keyword frees it.
    std::unique_ptr<JtagOption> device(new JtagOption);
    // A clause of nothing but "jtagpin cpujtag" only sets cpuJtag, so that a
    // command the writer produced reads back to the same chain.
    bool onlyJtagPin = true;
    // Tells an empty clause from one of "jtagpin" alone, since onlyJtagPin is still true in both.
    bool anyPair = false;
    const ClauseEnd end =
        ReadClause(r, kDeviceKeywordIndex, "UNKNOWN Parameter '%s' for  option '-configDevice'",
                   kExitDebugDevice, [&](const DeviceKeyword& k, std::string_view, std::string_view v) {
                       if (k.action(r, *device, v) == PARSER_ERROR) return PARSER_ERROR;
                       anyPair = true;
                       // k.keyword is the table's spelling, so a plain comparison works however
                       // the command wrote it. "jtagport cpu" does not count, though it sets the
                       // same flag: a clause of it alone still adds a device.
                       onlyJtagPin = onlyJtagPin && k.keyword == kJtagPinKeyword;
                       return PARSER_OK;
                   });
    // A refused keyword discards the device; a missing value keeps it as far as it was filled.
    if (end.atKeyword) return PARSER_ERROR;
    // An empty clause adds a device with its initial values, "jtagpin cpujtag" alone adds none,
    // and "jtagpin cpujtag devicenr 2" adds one. A clause that ends in an error gets here only
    // when atKeyword is false, and then its device is added whatever pairs it had. release()
    // passes the ownership on with the pointer.
    if (end.result == PARSER_ERROR || !(anyPair && onlyJtagPin))
        r.engine.AppendCreatedDevice(device.release());
    return end.result;
}

JvdOption_Parser::PARSER_RETURN JvdOption_Parser::ReadSteps::DebugDeviceClause(Reading& r) {
    detail::Trace("ENTER Parse DebugDevice\n");
    return ReadClause(r, kDebugKeywordIndex, "UNKNOWN Parameter '%s' for  option '-debugDevice'",
                      kExitDebugDevice,
                      [&r](const DebugKeyword& k, std::string_view name, std::string_view v) {
                          // The entry itself is passed along, because ReadAddress learns from it
                          // which field to fill. name goes too, so that a message can show the
                          // spelling of the command.
                          return k.action(r, k, name, v);
                      })
        .result;
}

JvdOption_Parser::PARSER_RETURN JvdOption_Parser::ReadSteps::BscanValue(Reading& r) {
    std::string_view token;
    // The end of the text is a stop of its own, distinct from a wrong word, and there is no token
    // to point at.
    if (r.Next(token) == PARSER_END) {
        r.Refuse(ReadStop::MISSING_CHOICE, r.End(),
                 StopWords().Keyword("-bscan").Accepted(detail::JoinKeywords(kBscanPorts)));
        return PARSER_ERROR;
    }
    const BscanPort* port = kBscanPortIndex.Find(token);
    if (port == nullptr) {
        r.Refuse(
            ReadStop::BAD_VALUE, token,
            StopWords().Keyword("-bscan").What("BSCAN port").Accepted(detail::JoinKeywords(kBscanPorts)));
        return PARSER_ERROR;
    }
    r.Record().bscanPort = port->code;
    return PARSER_OK;
}

JvdOption_Parser::PARSER_RETURN JvdOption_Parser::ReadSteps::CableOnlyList(Reading& r) {
    // Tested once, before any option runs, because readers such as BscanValue write to the
    // processor record without a test of their own.
    if (r.engine.current == nullptr) {
        r.Refuse(ReadStop::NO_PROCESSOR, r.Last());
        return PARSER_ERROR;
    }
    return RunOptionList(r, kCableOnlyOptionIndex, detail::kUnknownOption, PARSER_OK);
}

JvdOption_Parser::PARSER_RETURN JvdOption_Parser::parse_cable(Port::StringBase& text, EngineImp& engine) {
    return ReadSteps::OnText(text, engine, &ReadSteps::CableClause);
}

JvdOption_Parser::PARSER_RETURN JvdOption_Parser::parse_configdevice(Port::StringBase& text,
                                                                     EngineImp& engine) {
    return ReadSteps::OnText(text, engine, &ReadSteps::ConfigDeviceClause);
}

JvdOption_Parser::PARSER_RETURN JvdOption_Parser::parse_debugdevice(Port::StringBase& text,
                                                                    EngineImp& engine) {
    return ReadSteps::OnText(text, engine, &ReadSteps::DebugDeviceClause);
}

JvdOption_Parser::PARSER_RETURN JvdOption_Parser::parse_zdmbscan(Port::StringBase& text, EngineImp& engine) {
    return ReadSteps::OnText(text, engine, &ReadSteps::BscanValue);
}

// Reads a whole line and turns the parser's result into ACCEPTED or REFUSED. The reading works on
// a view of text, so text must not change until FinishOn, which is called after a refusal as well
// as after success.
int JvdOption_Parser::ReadJtagCableOptions(Port::StringBase& text, EngineImp& engine) {
    ReadSteps::Reading r(text.GetView(), engine, &engine.LastReadStop());
    const PARSER_RETURN result = ReadSteps::CableOnlyList(r);
    r.FinishOn(text);
    // Only PARSER_OK counts as accepted; PARSER_END would be reported as refused, just like
    // PARSER_ERROR.
    return result == PARSER_OK ? ReadSteps::ACCEPTED : ReadSteps::REFUSED;
}

}  // namespace RykDebugDialog
