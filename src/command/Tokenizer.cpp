// Splitting a command into tokens and keyword pairs, and the option-list walk.

#include <Port/MsgMan.h>
#include <Port/Range.h>

#include "ReaderSteps.h"

namespace RykDebugDialog {
namespace {

using Parser = JvdOption_Parser;
using Reading = detail::CommandReading;

}  // namespace

namespace detail {

// The message manager's report of a keyword pair that lacks its value. The
// message names the line it is issued from: keep this call on the line where
// it has always been.
void ReportMissingValue(std::string_view name) {
    ReaderMessages(__LINE__).issueError("Parameter '%s' needs a value.\n", TextOf(name).GetString());
}

}  // namespace detail

namespace {

void DropRead(Port::StringBase& text, const detail::TokenCursor& cursor) {
    // Dropping the prefix only moves the start of the text, so a whole line
    // reads in linear time.
    text.Remove(Port::Port_Range(0, static_cast<std::int32_t>(cursor.Consumed())));
}

}  // namespace

JvdOption_Parser::PARSER_RETURN JvdOption_Parser::get_token(Port::StringBase& text, Port::StringBase& token) {
    detail::TokenCursor cursor(text.GetView());
    std::string_view view;
    const PARSER_RETURN result = cursor.Next(view);
    if (result == PARSER_END) return result;
    token.Assign(view);
    DropRead(text, cursor);
    if (result == PARSER_OPTION) lastOptionToken = token;
    return result;
}

JvdOption_Parser::PARSER_RETURN JvdOption_Parser::get_tokenpair(Port::StringBase& text,
                                                                Port::StringBase& name,
                                                                Port::StringBase& value) {
    detail::TokenCursor cursor(text.GetView());
    std::string_view nameView;
    std::string_view valueView;
    const PARSER_RETURN result = detail::ReadPair(cursor, nameView, valueView);
    // The views point into `text`: copy them out before it changes.
    if (nameView.data() != nullptr) name.Assign(nameView);
    if (valueView.data() != nullptr) value.Assign(valueView);
    for (const std::string_view read : {valueView, nameView}) {
        if (read.data() != nullptr && detail::IsOptionToken(read)) {
            lastOptionToken.Assign(read);
            break;
        }
    }
    DropRead(text, cursor);
    return result;
}

namespace detail {

void CommandReading::RefuseMissingValue(std::string_view name) {
    // The text ended after the keyword, or an option stands in place of its value.
    const bool optionRead = last_.data() != name.data();
    Refuse(ReadStop::MISSING_VALUE, optionRead ? last_ : End(), StopWords().Keyword(name));
}

}  // namespace detail

JvdOption_Parser::PARSER_RETURN JvdOption_Parser::ReadSteps::RunOptionList(Reading& r,
                                                                           const OptionList& options,
                                                                           const char* unknownFormat,
                                                                           PARSER_RETURN atEnd) {
    const OptionEntry* entry = nullptr;
    PARSER_RETURN result = r.Skip();
    while (result == PARSER_OPTION) {
        const std::string_view option = r.LastOption();
        r.EnterClause(option);
        entry = options.Find(option);
        if (entry == nullptr) {
            detail::SetReaderError(r.engine,
                                   Text::doFormat(unknownFormat, detail::TextOf(option).GetString()));
            r.Refuse(ReadStop::UNKNOWN_OPTION, option,
                     detail::StopWords().Accepted(detail::JoinKeywords(options)));
            return PARSER_ERROR;
        }
        result = entry->action(r, option);
    }
    if (result == PARSER_END) return atEnd;
    if (result == PARSER_OK) {
        // A plain token where an option belongs.
        if (entry != nullptr && entry->takes == Takes::Nothing) {
            r.Refuse(ReadStop::VALUE_AFTER_FLAG, r.Last());
        } else {
            r.Refuse(ReadStop::PLAIN_TOKEN, r.Last(),
                     detail::StopWords().Accepted(detail::JoinKeywords(options)));
        }
    }
    return PARSER_ERROR;
}

}  // namespace RykDebugDialog
