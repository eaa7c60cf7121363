// Readers of the "-cable", "-configdevice", "-debugdevice" and "-bscan" options,
// and of a line made only of them.

#include <Port/MsgMan.h>
#include <Port/Numbers.h>
#include <Port/Range.h>
#include <RykDebugDialog/CableCatalogue.h>
#include <RykDebugDialog/JtagOption.h>
#include <RykDebugDialog/ProcessorInfoImp.h>

#include <cstdint>
#include <memory>

#include "ReaderSteps.h"

namespace RykDebugDialog {

namespace detail {

unsigned IntegerValue(const Port::StringBase& value) {
    unsigned number = 0;
    value.GetUINT32(Port::Port_Range(0, static_cast<std::int32_t>(value.GetLength())), &number);
    return number;
}

unsigned AddressValue(const Port::StringBase& value) {
    return Port::strtoui32(value.GetString(), nullptr, 0);
}

int SignedValue(const Port::StringBase& value) { return Port::strtoi32(value.GetString()); }

}  // namespace detail

namespace {

using Parser = JvdOption_Parser;
using Text = Port::StringBase;

signed char LowByteSigned(unsigned value) { return static_cast<signed char>(value & 0xFFu); }
unsigned char LowByte(unsigned value) { return static_cast<unsigned char>(value & 0xFFu); }

// --- "-cable" ---

struct CableClause {
    EngineImp& engine;
    int noFrequency;
};

using CableAction = Parser::PARSER_RETURN (*)(CableClause& clause, const Text& value);

struct CableKeyword {
    const char* keyword;
    CableAction action;
};

const CableKeyword kCableKeywords[] = {
    {"type",
     [](CableClause& c, const Text& v) {
         const CableSpec* spec = FindCableSpecByKeyword(v.GetString());
         if (spec == nullptr) return Parser::PARSER_ERROR;
         c.engine.cable->cableType = spec->type;
         if (spec->readPort != nullptr) c.engine.cable->port = spec->readPort;
         return Parser::PARSER_OK;
     }},
    {"port",
     [](CableClause& c, const Text& v) {
         c.engine.cable->port = v;
         return Parser::PARSER_OK;
     }},
    {"esn",
     [](CableClause& c, const Text& v) {
         c.engine.cable->esn = v;
         return Parser::PARSER_OK;
     }},
    {"frequency",
     [](CableClause& c, const Text& v) {
         c.noFrequency = 0;
         c.engine.cable->speed = detail::IntegerValue(v);
         return Parser::PARSER_OK;
     }},
    {"fname",
     [](CableClause& c, const Text& v) {
         c.engine.current->useSvfFile = 1;
         c.engine.cable->svfFile = v;
         return Parser::PARSER_OK;
     }},
    {"modulename",
     [](CableClause& c, const Text& v) {
         c.engine.cable->moduleName = v;
         return Parser::PARSER_OK;
     }},
    {"modulearg",
     [](CableClause& c, const Text& v) {
         Text& args = c.engine.cable->moduleArgs;
         if (!args.IsEmpty()) args += ";";
         args += v;
         return Parser::PARSER_OK;
     }},
};

// The tests a cable clause at the end of the text makes before the frequency rule.
struct CableCompleteness {
    Engine::CableType type;
    Text CableOption::*requiredField;
    const char* missingMessage;
};

const CableCompleteness kCableCompleteness[] = {
    {Engine::CABLE_SVF_FILE, &CableOption::svfFile, "SVF File NOT specified for Cable Type tolvan_svffile"},
    {Engine::CABLE_PLUGIN, &CableOption::moduleName,
     "Plug-in Module NOT specified for Cable Type tolvan_plugin"},
};

// --- "-configdevice" ---

using DeviceAction = Parser::PARSER_RETURN (*)(EngineImp& engine, JtagOption& device, const Text& value);

struct DeviceKeyword {
    const char* keyword;
    DeviceAction action;
};

// "jtagport cpu" and the writer's "jtagpin cpujtag" select the CPU's own JTAG
// pins; any other value clears the choice and refuses the clause.
Parser::PARSER_RETURN SelectCpuJtag(EngineImp& engine, const Text& value, const char* accepted) {
    const bool selected = detail::SameWord(value, accepted);
    engine.cpuJtag = selected ? 1 : 0;
    return selected ? Parser::PARSER_OK : Parser::PARSER_ERROR;
}

const char* const kJtagPinKeyword = "jtagpin";

const DeviceKeyword kDeviceKeywords[] = {
    {"jtagport", [](EngineImp& e, JtagOption&, const Text& v) { return SelectCpuJtag(e, v, "cpu"); }},
    {kJtagPinKeyword,
     [](EngineImp& e, JtagOption&, const Text& v) { return SelectCpuJtag(e, v, "cpujtag"); }},
    {"devicenr",
     [](EngineImp&, JtagOption& d, const Text& v) {
         d.deviceNr = LowByteSigned(detail::IntegerValue(v));
         return Parser::PARSER_OK;
     }},
    {"idcode",
     [](EngineImp&, JtagOption& d, const Text& v) {
         d.idcode = detail::AddressValue(v);
         return Parser::PARSER_OK;
     }},
    {"irlength",
     [](EngineImp&, JtagOption& d, const Text& v) {
         d.irLength = LowByteSigned(detail::IntegerValue(v));
         return Parser::PARSER_OK;
     }},
    {"partname",
     [](EngineImp&, JtagOption& d, const Text& v) {
         d.partName = v;
         return Parser::PARSER_OK;
     }},
    {"isfpga",
     [](EngineImp&, JtagOption& d, const Text& v) {
         d.isFpga = LowByte(detail::IntegerValue(v));
         return Parser::PARSER_OK;
     }},
    {"hardppc",
     [](EngineImp&, JtagOption& d, const Text& v) {
         d.hardPpc = detail::SameWord(v, "ppc405") ? 1 : 2;
         return Parser::PARSER_OK;
     }},
    {"nppc",
     [](EngineImp&, JtagOption& d, const Text& v) {
         d.nPpc = LowByte(detail::IntegerValue(v));
         return Parser::PARSER_OK;
     }},
};

// --- "-debugdevice" ---

const char* const kExitDebugDevice = "EXIT Parse DebugDevice\n";

Parser::PARSER_RETURN RefuseDebugDevice(EngineImp& engine, const Text& message) {
    detail::SetReaderError(engine, message);
    Port::Port_MsgManData::debugStub("%s", kExitDebugDevice);
    return Parser::PARSER_ERROR;
}

// Keywords whose value is an address field; a window must sit on a 64 KiB boundary.
struct AddressKeyword {
    const char* keyword;
    unsigned ProcessorInfoImp::*field;
    const char* misalignedMessage;  // null: no alignment test
    bool movesDebugAddressMap;
};

const AddressKeyword kAddressKeywords[] = {
    {"romemStartAdr", &ProcessorInfoImp::romemStartAdr, nullptr, false},
    {"romemSize", &ProcessorInfoImp::romemSize, nullptr, false},
    {"icacheStartAdr", &ProcessorInfoImp::icacheStartAdr,
     "Icache Start Address should be aligned at 64k boundry", true},
    {"dcacheStartAdr", &ProcessorInfoImp::dcacheStartAdr,
     "Dcache Start Address should be aligned at 64k boundry", false},
    {"itagStartAdr", &ProcessorInfoImp::itagStartAdr, "Itag Start Address should be aligned at 64k boundry",
     false},
    {"dtagStartAdr", &ProcessorInfoImp::dtagStartAdr, "Dtag Start Address should be aligned at 64k boundry",
     false},
    {"isocmStartAdr", &ProcessorInfoImp::isocmStartAdr, nullptr, false},
    {"isocmSize", &ProcessorInfoImp::isocmSize, nullptr, false},
    {"isocmDcrStartAdr", &ProcessorInfoImp::isocmDcrStartAdr, nullptr, false},
    {"tlbStartAdr", &ProcessorInfoImp::tlbStartAdr, "TLB Start Address should be aligned at 64k boundry",
     false},
    {"dcrStartAdr", &ProcessorInfoImp::dcrStartAdr, "DCR Start Address should be aligned at 64k boundry",
     false},
};

Parser::PARSER_RETURN ReadAddressKeyword(const AddressKeyword& keyword, EngineImp& engine,
                                         const Text& value) {
    const unsigned address = detail::AddressValue(value);
    ProcessorInfoImp& record = *engine.current;
    record.*keyword.field = address;
    if (keyword.misalignedMessage == nullptr) return Parser::PARSER_OK;
    if ((address & 0xFFFFu) != 0) return RefuseDebugDevice(engine, keyword.misalignedMessage);
    if (keyword.movesDebugAddressMap) record.debugAddressMap = address;
    return Parser::PARSER_OK;
}

using DebugAction = Parser::PARSER_RETURN (*)(EngineImp& engine, const Text& keyword, const Text& value);

struct DebugKeyword {
    const char* keyword;
    DebugAction action;
};

struct NamedType {
    const char* name;
    ProcessorInfo::ProcessorType type;
};

const NamedType kProcTypes[] = {
    {"ppc405", ProcessorInfo::PROC_PPC405},
    {"ppc440", ProcessorInfo::PROC_PPC440},
};

struct NamedFpu {
    const char* name;
    int fpuType;
};

const NamedFpu kFpuTypes[] = {{"sp", 1}, {"dp", 2}};

const DebugKeyword kDebugKeywords[] = {
    {"devicenr",
     [](EngineImp& e, const Text&, const Text& v) {
         e.current->debugDeviceNr = LowByteSigned(detail::IntegerValue(v));
         return Parser::PARSER_OK;
     }},
    {"cpunr",
     [](EngineImp& e, const Text&, const Text& v) {
         const unsigned number = detail::IntegerValue(v);
         if (detail::HasDatabase(e)) {
             const int recorded = e.current->cpuNr;
             return number == static_cast<unsigned>(recorded) ? Parser::PARSER_OK : Parser::PARSER_ERROR;
         }
         e.current->cpuNr = LowByteSigned(number);
         return Parser::PARSER_OK;
     }},
    {"proctype",
     [](EngineImp& e, const Text&, const Text& v) {
         for (const NamedType& entry : kProcTypes) {
             if (detail::SameWord(v, entry.name)) {
                 e.current->type = entry.type;
                 return Parser::PARSER_OK;
             }
         }
         e.current->type = ProcessorInfo::PROC_PPC_UNKNOWN;
         return Parser::PARSER_ERROR;
     }},
    {"cpu_version",
     [](EngineImp& e, const Text&, const Text& v) {
         e.current->cpuVersion = v;
         return Parser::PARSER_OK;
     }},
    {"zdm_version",
     [](EngineImp& e, const Text&, const Text& v) {
         e.current->zdmVersion = v;
         return Parser::PARSER_OK;
     }},
    {"nCpu",
     [](EngineImp& e, const Text&, const Text& v) {
         e.current->nCpu = detail::SignedValue(v);
         return Parser::PARSER_OK;
     }},
    {"fpuType",
     [](EngineImp& e, const Text& k, const Text& v) {
         for (const NamedFpu& entry : kFpuTypes) {
             if (detail::SameWord(v, entry.name)) {
                 e.current->fpuType = entry.fpuType;
                 return Parser::PARSER_OK;
             }
         }
         return RefuseDebugDevice(
             e, Text::doFormat("UNKNOWN Parameter '%s' for  option '%s'", v.GetString(), k.GetString()));
     }},
};

// --- "-bscan" ---

struct NamedPort {
    const char* name;
    int code;
};

const NamedPort kBscanPorts[] = {{"USER1", 2}, {"USER2", 3}, {"USER3", 34}, {"USER4", 35}};

template <typename Entry, std::size_t N>
const Entry* FindKeyword(const Entry (&table)[N], const Text& keyword) {
    for (const Entry& entry : table) {
        if (detail::SameWord(keyword, entry.keyword)) return &entry;
    }
    return nullptr;
}

const Parser::ReadSteps::OptionEntry kCableOnlyOptions[] = {
    {"-debugdevice", &Parser::ReadSteps::DebugDeviceClause},
    {"-cable", &Parser::ReadSteps::CableClause},
    {"-configdevice", &Parser::ReadSteps::ConfigDeviceClause},
    {"-bscan", &Parser::ReadSteps::BscanOption},
};

}  // namespace

JvdOption_Parser::PARSER_RETURN JvdOption_Parser::parse_cable(Port::StringBase& text, EngineImp& engine) {
    Port::Port_MsgManData::debugStub("ENTER Parse Cable\n");
    CableClause clause{engine, 1};
    Text name;
    Text value;
    PARSER_RETURN pair;
    while ((pair = get_tokenpair(text, name, value)) == PARSER_OK) {
        const CableKeyword* keyword = FindKeyword(kCableKeywords, name);
        if (keyword == nullptr) {
            detail::SetReaderError(
                engine, Text::doFormat("UNKNOWN Parameter '%s' for  option '-cable'", name.GetString()));
            Port::Port_MsgManData::debugStub("EXIT Parse Cable\n");
            return PARSER_ERROR;
        }
        if (keyword->action(clause, value) == PARSER_ERROR) return PARSER_ERROR;
    }
    // A clause that ends at an option is neither checked nor given a speed.
    if (pair != PARSER_END) return pair;
    for (const CableCompleteness& rule : kCableCompleteness) {
        if (engine.cable->cableType == rule.type && (engine.cable->*rule.requiredField).IsEmpty()) {
            detail::SetReaderError(engine, rule.missingMessage);
            return PARSER_ERROR;
        }
    }
    if (setcable_frequency(engine, clause.noFrequency) == PARSER_ERROR) return PARSER_ERROR;
    return PARSER_END;
}

JvdOption_Parser::PARSER_RETURN JvdOption_Parser::parse_configdevice(Port::StringBase& text,
                                                                     EngineImp& engine) {
    Port::Port_MsgManData::debugStub("ENTER Parse ConfigDevice\n");
    std::unique_ptr<JtagOption> device(new JtagOption);
    // A clause of nothing but "jtagpin cpujtag" only sets cpuJtag, so that a
    // command the writer produced reads back to the same chain.
    bool onlyJtagPin = true;
    bool anyPair = false;
    Text name;
    Text value;
    PARSER_RETURN pair;
    while ((pair = get_tokenpair(text, name, value)) == PARSER_OK) {
        const DeviceKeyword* keyword = FindKeyword(kDeviceKeywords, name);
        if (keyword == nullptr) {
            detail::SetReaderError(
                engine,
                Text::doFormat("UNKNOWN Parameter '%s' for  option '-configDevice'", name.GetString()));
            Port::Port_MsgManData::debugStub("%s", kExitDebugDevice);
            return PARSER_ERROR;
        }
        if (keyword->action(engine, *device, value) == PARSER_ERROR) return PARSER_ERROR;
        anyPair = true;
        onlyJtagPin = onlyJtagPin && keyword->keyword == kJtagPinKeyword;
    }
    if (pair == PARSER_ERROR || !(anyPair && onlyJtagPin)) engine.AppendCreatedDevice(device.release());
    return pair;
}

JvdOption_Parser::PARSER_RETURN JvdOption_Parser::parse_debugdevice(Port::StringBase& text,
                                                                    EngineImp& engine) {
    Port::Port_MsgManData::debugStub("ENTER Parse DebugDevice\n");
    Text name;
    Text value;
    PARSER_RETURN pair;
    while ((pair = get_tokenpair(text, name, value)) == PARSER_OK) {
        PARSER_RETURN result;
        if (const AddressKeyword* address = FindKeyword(kAddressKeywords, name)) {
            result = ReadAddressKeyword(*address, engine, value);
        } else if (const DebugKeyword* keyword = FindKeyword(kDebugKeywords, name)) {
            result = keyword->action(engine, name, value);
        } else {
            result = RefuseDebugDevice(
                engine,
                Text::doFormat("UNKNOWN Parameter '%s' for  option '-debugDevice'", name.GetString()));
        }
        if (result == PARSER_ERROR) return PARSER_ERROR;
    }
    return pair;
}

JvdOption_Parser::PARSER_RETURN JvdOption_Parser::parse_zdmbscan(Port::StringBase& text, EngineImp& engine) {
    Text token;
    if (get_token(text, token) == PARSER_END) return PARSER_ERROR;
    for (const NamedPort& port : kBscanPorts) {
        if (detail::SameWord(token, port.name)) {
            engine.current->bscanPort = port.code;
            return PARSER_OK;
        }
    }
    return PARSER_ERROR;
}

int JvdOption_Parser::ReadJtagCableOptions(Port::StringBase& text, EngineImp& engine) {
    if (engine.current == nullptr) return ReadSteps::REFUSED;
    const PARSER_RETURN result =
        ReadSteps::RunOptionList(text, engine, kCableOnlyOptions, "UNKNOWN Option '%s'", PARSER_OK);
    return result == PARSER_OK ? ReadSteps::ACCEPTED : ReadSteps::REFUSED;
}

}  // namespace RykDebugDialog
