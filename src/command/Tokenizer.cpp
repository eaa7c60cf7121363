// Splitting a command into tokens and keyword pairs, and the option-list walk.

#include <Port/MsgMan.h>
#include <Port/Range.h>

#include "ReaderSteps.h"

namespace RykDebugDialog {
namespace {

const char* const kSeparators = " \t";

// '-' followed by anything but a decimal digit, a lone '-' included; "-5" and
// "-0x10" are values.
bool IsOptionToken(const Port::StringBase& token) {
    const char* text = token.GetString();
    return text[0] == '-' && !(text[1] >= '0' && text[1] <= '9');
}

}  // namespace

JvdOption_Parser::PARSER_RETURN JvdOption_Parser::get_token(Port::StringBase& text, Port::StringBase& token) {
    Port::Port_Range range = Port::Port_Range::FromStart();
    if (!text.NextTokenRange(range, kSeparators, Port::PARSE_SKIP_EMPTY)) return PARSER_END;
    token.Assign(text, range);
    // Dropping the prefix only moves the start of the text, so a whole line
    // reads in linear time.
    text.Remove(Port::Port_Range(0, range.first + range.second));
    if (IsOptionToken(token)) {
        lastOptionToken = token;
        return PARSER_OPTION;
    }
    return PARSER_OK;
}

JvdOption_Parser::PARSER_RETURN JvdOption_Parser::get_tokenpair(Port::StringBase& text,
                                                                Port::StringBase& name,
                                                                Port::StringBase& value) {
    const PARSER_RETURN keyword = get_token(text, name);
    if (keyword != PARSER_OK) return keyword;
    if (get_token(text, value) == PARSER_OK) return PARSER_OK;
    Port::Port_MsgManData::createObject("QMV", "../s/RykDebugDialog_Parser", __LINE__, "$Revision: 1.1.2.6 $")
        .issueError("Parameter '%s' needs a value.\n", name.GetString());
    return PARSER_ERROR;
}

JvdOption_Parser::PARSER_RETURN JvdOption_Parser::ReadSteps::RunOptionList(Text& text, EngineImp& engine,
                                                                           const OptionEntry* table,
                                                                           std::size_t count,
                                                                           const char* unknownFormat,
                                                                           PARSER_RETURN atEnd) {
    PARSER_RETURN result = NextToken(text);
    while (result == PARSER_OPTION) {
        const Text option = lastOptionToken;
        const OptionEntry* entry = nullptr;
        for (std::size_t i = 0; i < count && entry == nullptr; ++i) {
            if (detail::SameWord(option, table[i].option)) entry = &table[i];
        }
        if (entry == nullptr) {
            detail::SetReaderError(engine, Text::doFormat(unknownFormat, option.GetString()));
            return PARSER_ERROR;
        }
        result = entry->action(text, engine, option);
    }
    return result == PARSER_END ? atEnd : PARSER_ERROR;
}

}  // namespace RykDebugDialog
