#pragma once

// The state of one read of a command text: the cursor, the last option met,
// the clause the read is in, and where the read stopped if it refused.

#include <Port/StringBase.h>
#include <RykDebugDialog/EngineImp.h>
#include <RykDebugDialog/JvdOption_Parser.h>
#include <RykDebugDialog/ProcessorInfoImp.h>
#include <RykDebugDialog/ReadStop.h>

#include <string>
#include <string_view>

#include "TokenCursor.h"

namespace RykDebugDialog {
namespace detail {

// The words of a refusal's reason besides the token, the clause and the
// processor (RefusalReasons.cpp).
struct StopWords {
    std::string keyword;   // the keyword, option or word the token belongs to
    std::string accepted;  // the words accepted there, joined with ", "
    std::string what;      // what a value names ("stub type")
    std::string value;     // a value as the reader took it
    std::string expected;  // the value the design holds

    StopWords& Keyword(std::string_view text) { return Set(keyword, text); }
    StopWords& Accepted(std::string_view text) { return Set(accepted, text); }
    StopWords& What(std::string_view text) { return Set(what, text); }
    StopWords& Value(std::string_view text) { return Set(value, text); }
    StopWords& Expected(std::string_view text) { return Set(expected, text); }

private:
    StopWords& Set(std::string& field, std::string_view text) {
        field.assign(text.data(), text.size());
        return *this;
    }
};

class RYKDBG_LOCAL CommandReading {
public:
    using PARSER_RETURN = JvdOption_Parser::PARSER_RETURN;

    // Reads `text` into `engine`. A refusal is recorded in `stop`, which the
    // read clears first; with none, refusals are only returned.
    CommandReading(std::string_view text, EngineImp& engine, ReadStop* stop);
    CommandReading(const CommandReading&) = delete;
    CommandReading& operator=(const CommandReading&) = delete;

    EngineImp& engine;
    ProcessorInfoImp& Record() const { return *engine.current; }

    // get_token on the cursor: the token is a view into the text.
    PARSER_RETURN Next(std::string_view& token) {
        const PARSER_RETURN result = cursor_.Next(token);
        if (result == JvdOption_Parser::PARSER_OK) {
            last_ = token;
        } else if (result == JvdOption_Parser::PARSER_OPTION) {
            last_ = token;
            lastOption_ = token;
        }
        return result;
    }
    // Reads a token and drops it; the result tells what it was.
    PARSER_RETURN Skip() {
        std::string_view token;
        return Next(token);
    }
    // get_tokenpair on the cursor. `value` is left alone when the text ends
    // after the keyword.
    PARSER_RETURN NextPair(std::string_view& name, std::string_view& value) {
        const PARSER_RETURN result = ReadPair(*this, name, value);
        if (result == JvdOption_Parser::PARSER_ERROR) RefuseMissingValue(name);
        return result;
    }

    // The option list now acts on `option`.
    void EnterClause(std::string_view option) { clause_ = option; }

    std::string_view Last() const { return last_; }
    std::string_view LastOption() const { return lastOption_; }
    // The empty stretch at the end of the text, for refusals there.
    std::string_view End() const { return cursor_.Text().substr(cursor_.Text().size()); }

    // Records the first refusal of the read, at the token `at` (or End()).
    void Refuse(ReadStop::Kind kind, std::string_view at, const StopWords& words = StopWords());

    // Ends the read: lastOptionToken receives the last option token read.
    void Finish() const;
    // Ends a read of `text` by a step that works on a StringBase: also drops
    // from `text` what was read.
    void FinishOn(Port::StringBase& text) const;

private:
    // The refusal of a keyword pair that lacks its value (Tokenizer.cpp).
    void RefuseMissingValue(std::string_view name);

    TokenCursor cursor_;
    ReadStop* stop_;
    std::string_view last_;
    std::string_view lastOption_;
    std::string_view clause_;
};

}  // namespace detail
}  // namespace RykDebugDialog
