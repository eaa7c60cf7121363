#pragma once

#include <RykHwDb/LetterCase.h>

#include <cstddef>
#include <string_view>

namespace RykDebugDialog {
namespace bsdl {

struct Token {
    enum Kind {
        End,           // the text has ended
        Word,          // an identifier or keyword: a letter, then letters, digits and '_'
        Number,        // a digit, then letters, digits, '_', '.' and '#'
        String,        // "...", `text` without the quotes (a doubled quote stays doubled)
        Symbol,        // any other single byte
        Unterminated,  // a string the line ends in
    };
    Kind kind = End;
    std::string_view text;
    unsigned line = 1;  // where the token begins; for End the last line of the text

    // A word equal to `keyword`, letter case ignored. Inline: the reader asks
    // it of nearly every token, and the length tells most words apart.
    bool Is(std::string_view keyword) const {
        return kind == Word && text.size() == keyword.size() && RykHwDb::EqualIgnoringCase(text, keyword);
    }
    // A word or a number: descriptions also name entities like "10M08SC".
    bool IsName() const { return kind == Word || kind == Number; }
    bool IsSymbol(char symbol) const { return kind == Symbol && text.size() == 1 && text[0] == symbol; }
};

// Splits a description's text into tokens, skipping blanks, line ends ("\n",
// "\r\n" or "\r") and "--" comments. The tokens view the text, which must
// outlive them; every byte is looked at once.
class Lexer {
public:
    explicit Lexer(std::string_view text) : text_(text) {}

    Token Next();

private:
    void SkipLayout();
    // The place of the first line end at or after `from`, or the text's size.
    std::size_t LineEndFrom(std::size_t from) const;
    Token Take(Token::Kind kind, std::size_t length);
    Token TakeString();
    Token TakeEnd() const;

    std::string_view text_;
    std::size_t pos_ = 0;
    unsigned line_ = 1;
};

}  // namespace bsdl
}  // namespace RykDebugDialog
