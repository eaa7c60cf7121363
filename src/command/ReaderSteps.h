#pragma once

// Steps shared by the readers of the connect command language.

#include <Port/StringBase.h>
#include <RykDebugDialog/Engine.h>
#include <RykDebugDialog/EngineImp.h>
#include <RykDebugDialog/JvdOption_Parser.h>

#include <cstddef>

namespace RykDebugDialog {

struct RYKDBG_LOCAL JvdOption_Parser::ReadSteps {
    using Text = Port::StringBase;

    // Results of the public readers.
    static constexpr int ACCEPTED = PARSER_OK;
    static constexpr int REFUSED = PARSER_END;
    static constexpr int NO_COMMAND = PARSER_FILE_ERROR;

    // Acts on one option of an option list and returns the result of the next
    // token read (or of the clause that the option started).
    using OptionAction = PARSER_RETURN (*)(Text& text, EngineImp& engine, const Text& option);

    struct OptionEntry {
        const char* option;
        OptionAction action;
    };

    // Walks an option list: reads a token and, for as long as it is an option
    // the table knows, hands the text to its action. A plain token refuses the
    // line without a message; an unknown option refuses it with
    // `unknownFormat` (one %s, the option) as the error text. The end of the
    // text gives `atEnd`.
    static PARSER_RETURN RunOptionList(Text& text, EngineImp& engine, const OptionEntry* table,
                                       std::size_t count, const char* unknownFormat, PARSER_RETURN atEnd);

    template <std::size_t N>
    static PARSER_RETURN RunOptionList(Text& text, EngineImp& engine, const OptionEntry (&table)[N],
                                       const char* unknownFormat, PARSER_RETURN atEnd) {
        return RunOptionList(text, engine, table, N, unknownFormat, atEnd);
    }

    // get_token for the readers' helpers.
    static PARSER_RETURN NextTokenInto(Text& text, Text& token) { return get_token(text, token); }

    // Reads one token and drops it; the result tells what it was.
    static PARSER_RETURN NextToken(Text& text) {
        Text token;
        return get_token(text, token);
    }

    // Interprets a command line after its text has been stored in lastCommand:
    // 0 accepted, 3 refused. The option file refuses the "q" command words and
    // the targets without a connection word.
    enum CommandSource { FROM_COMMAND_STRING, FROM_OPTION_FILE };
    static int InterpretCommand(Text& command, EngineImp& engine, CommandSource source);

    // The clause readers as option actions.
    static PARSER_RETURN CableClause(Text& text, EngineImp& engine, const Text&) {
        return parse_cable(text, engine);
    }
    static PARSER_RETURN ConfigDeviceClause(Text& text, EngineImp& engine, const Text&) {
        return parse_configdevice(text, engine);
    }
    static PARSER_RETURN DebugDeviceClause(Text& text, EngineImp& engine, const Text&) {
        return parse_debugdevice(text, engine);
    }
    // "-bscan": its value, then the next token.
    static PARSER_RETURN BscanOption(Text& text, EngineImp& engine, const Text&) {
        if (parse_zdmbscan(text, engine) == PARSER_ERROR) return PARSER_ERROR;
        return NextToken(text);
    }

    // "-comm", "-port", "-baud", "-timeout": the setting, then the next token.
    static PARSER_RETURN SerialSetting(Text& text, EngineImp& engine, const Text& option);

    // The rest of the line after "ppc sim".
    static PARSER_RETURN PpcSimulatorList(Text& text, EngineImp& engine);

    // Host and port of an "-ipcport" value. Without ':' only a list with a
    // default port changes anything: the port becomes that default.
    static void SplitHostPort(const Text& value, Text& host, int& port, const int* defaultPort);
};

namespace detail {

inline bool SameWord(const Port::StringBase& token, const char* word) {
    return token.Compare(word, Port::COMPARE_NOCASE) == 0;
}

inline bool HasDatabase(const EngineImp& engine) { return static_cast<bool>(engine.hwDb); }

// The error text of the owning Engine (the store's own when it has none).
inline void SetReaderError(EngineImp& engine, const Port::StringBase& text) {
    if (engine.engine != nullptr) {
        engine.engine->SetErrorStr(text.GetString());
    } else {
        engine.errorStr = text;
    }
}

// The value conversions of the clause keywords.
unsigned IntegerValue(const Port::StringBase& value);
unsigned AddressValue(const Port::StringBase& value);
int SignedValue(const Port::StringBase& value);

}  // namespace detail
}  // namespace RykDebugDialog
