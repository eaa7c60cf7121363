#pragma once

// Steps shared by the readers of the connect command language. They read
// through a CommandReading, whose tokens are views into the command text; the
// private steps of JvdOption_Parser run them on a StringBase.

#include <Port/MsgMan.h>
#include <Port/StringBase.h>
#include <RykDebugDialog/Engine.h>
#include <RykDebugDialog/EngineImp.h>
#include <RykDebugDialog/JvdOption_Parser.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "CommandReading.h"
#include "KeywordIndex.h"
#include "WrittenForm.h"

namespace RykDebugDialog {

namespace detail {

inline bool HasDatabase(const EngineImp& engine) { return static_cast<bool>(engine.hwDb); }

// A text holding `view`, for the error texts and messages.
inline Port::StringBase TextOf(std::string_view view) {
    Port::StringBase text;
    text.Assign(view);
    return text;
}

// The error text of the owning Engine (the store's own when it has none).
inline void SetReaderError(EngineImp& engine, const Port::StringBase& text) {
    if (engine.engine != nullptr) {
        engine.engine->SetErrorStr(text.GetString());
    } else {
        engine.errorStr = text;
    }
}

// The error text of an option that a list does not take (one %s, the option).
inline constexpr char kUnknownOption[] = "UNKNOWN Option '%s'";

// The origin of the reader's error messages; `line` is the caller's __LINE__.
inline Port::Port_MsgManData ReaderMessages(unsigned line) {
    return Port::Port_MsgManData::createObject("QMV", "../s/RykDebugDialog_Parser", line,
                                               "$Revision: 1.1.2.6 $");
}

// A trace of the reader: no call at all while no trace handler is set.
inline void Trace(const char* text) {
    if (Port::Port_MsgManData::Tracing()) Port::Port_MsgManData::debugStub("%s", text);
}

// The value conversions of the clause keywords.
unsigned IntegerValue(std::string_view value);
unsigned AddressValue(std::string_view value);
int SignedValue(std::string_view value);

// The number `value` gives a setting that holds 0 to `highest`, read as
// IntegerValue reads it (a value without digits still gives 0). A negative
// number, or one past `highest`, refuses the read with a reason and the error
// text "Value '%s' of '%s' does not fit its setting": false.
bool FieldNumber(CommandReading& r, std::string_view keyword, const char* what, std::string_view value,
                 unsigned highest, unsigned& number);

// The same for a 32-bit address or code, read as AddressValue reads it: a
// magnitude past 32 bits refuses the read (0xFFFFFFFF itself is taken).
bool AddressNumber(CommandReading& r, std::string_view keyword, const char* what, std::string_view value,
                   unsigned& number);

// The word of a boundary-scan port code ("USER1"); empty for any other code.
std::string_view BscanPortWord(int code);

}  // namespace detail

struct RYKDBG_LOCAL JvdOption_Parser::ReadSteps {
    using Text = Port::StringBase;
    using Reading = detail::CommandReading;

    // Results of the public readers.
    static constexpr int ACCEPTED = PARSER_OK;
    static constexpr int REFUSED = PARSER_END;
    static constexpr int NO_COMMAND = PARSER_FILE_ERROR;

    // What an option of a list takes after it.
    enum class Takes { Nothing, Value, Clause };

    // Acts on one option of an option list and returns the result of the next
    // token read (or of the clause that the option started).
    using OptionAction = PARSER_RETURN (*)(Reading& r, std::string_view option);

    struct OptionEntry {
        std::string_view keyword;
        OptionAction action;
        Takes takes;
    };
    using OptionList = detail::KeywordIndex<OptionEntry>;

    // Walks an option list: reads a token and, for as long as it is an option
    // the list knows, hands the text to its action. A plain token refuses the
    // line without a message; an unknown option refuses it with
    // `unknownFormat` (one %s, the option) as the error text. The end of the
    // text gives `atEnd`.
    static PARSER_RETURN RunOptionList(Reading& r, const OptionList& options, const char* unknownFormat,
                                       PARSER_RETURN atEnd);

    // How the keyword pairs of a clause ended: the last pair's result, and
    // whether a keyword of the clause refused it (unknown, or its value refused).
    struct ClauseEnd {
        PARSER_RETURN result;
        bool atKeyword;
    };

    // Reads keyword pairs (get_tokenpair) up to the end of a clause and hands
    // each to `act(entry, name, value)`. A keyword the clause does not know
    // refuses it with `unknownFormat` (one %s, the keyword) as the error text
    // and, when given, `exitTrace` as trace.
    template <typename Entry, typename Act>
    static ClauseEnd ReadClause(Reading& r, const detail::KeywordIndex<Entry>& keywords,
                                const char* unknownFormat, const char* exitTrace, Act act) {
        std::string_view name;
        std::string_view value;
        PARSER_RETURN pair;
        while ((pair = r.NextPair(name, value)) == PARSER_OK) {
            const Entry* keyword = keywords.Find(name);
            if (keyword == nullptr) {
                detail::SetReaderError(r.engine,
                                       Text::doFormat(unknownFormat, detail::TextOf(name).GetString()));
                r.Refuse(ReadStop::UNKNOWN_KEYWORD, name,
                         detail::StopWords().Accepted(detail::JoinKeywords(keywords)));
                if (exitTrace != nullptr) detail::Trace(exitTrace);
                return {PARSER_ERROR, true};
            }
            if (act(*keyword, name, value) == PARSER_ERROR) return {PARSER_ERROR, true};
        }
        return {pair, false};
    }

    // Runs `step` on `text` as a private step of its own: the text loses what
    // the step read, lastOptionToken receives the last option, and no stop is
    // recorded.
    template <typename Step>
    static PARSER_RETURN OnText(Text& text, EngineImp& engine, Step step) {
        Reading r(text.GetView(), engine, nullptr);
        const PARSER_RETURN result = step(r);
        r.FinishOn(text);
        return result;
    }

    // Stores a command line in the current record's lastCommand and interprets
    // it there, without a copy: 0 accepted, 3 refused. The option file refuses
    // the "q" command words and the targets without a connection word. Records
    // where a refusal stopped. There must be a current record.
    enum CommandSource { FROM_COMMAND_STRING, FROM_OPTION_FILE };
    static int InterpretCommand(Text command, EngineImp& engine, CommandSource source);

    // The clauses and lists, on a reading.
    static PARSER_RETURN GeneralList(Reading& r);
    static PARSER_RETURN CableClause(Reading& r);
    static PARSER_RETURN ConfigDeviceClause(Reading& r);
    static PARSER_RETURN DebugDeviceClause(Reading& r);
    static PARSER_RETURN BscanValue(Reading& r);
    // "-comm", "-port", "-baud", "-timeout": the value (parse_commoptions), and
    // as an option action also the next token.
    static PARSER_RETURN SerialValue(Reading& r, std::string_view option);
    static PARSER_RETURN SerialSetting(Reading& r, std::string_view option);
    static PARSER_RETURN StreamLinkClause(Reading& r);
    static PARSER_RETURN ZorlinTarget(Reading& r);
    static PARSER_RETURN PowerPcTarget(Reading& r);
    static PARSER_RETURN ArmTarget(Reading& r);
    static PARSER_RETURN DebugModuleTarget(Reading& r);
    static PARSER_RETURN QmtcTarget(Reading& r);
    static PARSER_RETURN VirtualPlatform(Reading& r);
    static PARSER_RETURN PpcSimulatorList(Reading& r);
    static PARSER_RETURN ModelsimList(Reading& r);
    static PARSER_RETURN CableOnlyList(Reading& r);

    // The clause readers as option actions.
    static PARSER_RETURN CableOption(Reading& r, std::string_view) { return CableClause(r); }
    static PARSER_RETURN ConfigDeviceOption(Reading& r, std::string_view) { return ConfigDeviceClause(r); }
    static PARSER_RETURN DebugDeviceOption(Reading& r, std::string_view) { return DebugDeviceClause(r); }
    // "-bscan": its value, then the next token.
    static PARSER_RETURN BscanOption(Reading& r, std::string_view) {
        if (BscanValue(r) == PARSER_ERROR) return PARSER_ERROR;
        return r.Skip();
    }

    // The one target of "vpconnect".
    static constexpr std::string_view VIRTUAL_PLATFORM_TARGET = "zl";

    // The connections of `target` ("zl", "ppc", "arm") that the current
    // processor offers, as a phrase for a refusal's reason.
    static std::string OfferedConnections(const Reading& r, std::string_view target);

    // Host and port of an "-ipcport" value. Without ':' only a list with a
    // default port changes anything: the port becomes that default.
    static void SplitHostPort(std::string_view value, Text& host, int& port, const int* defaultPort);
};

}  // namespace RykDebugDialog
