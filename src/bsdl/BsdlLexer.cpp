#include "bsdl/BsdlLexer.h"

#include <RykHwDb/LetterCase.h>

namespace RykDebugDialog {
namespace bsdl {

namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }
bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

}  // namespace

bool Token::Is(std::string_view keyword) const {
    return kind == Word && RykHwDb::EqualIgnoringCase(text, keyword);
}

Token Lexer::Next() {
    SkipLayout();
    if (pos_ >= text_.size()) return TakeEnd();
    const char c = text_[pos_];
    std::size_t length = 1;
    if (c == '"') return TakeString();
    if (IsLetter(c) || IsDigit(c)) {
        const bool word = IsLetter(c);
        while (pos_ + length < text_.size()) {
            const char next = text_[pos_ + length];
            const bool more =
                IsLetter(next) || IsDigit(next) || next == '_' || (!word && (next == '.' || next == '#'));
            if (!more) break;
            ++length;
        }
        return Take(word ? Token::Word : Token::Number, length);
    }
    return Take(Token::Symbol, length);
}

void Lexer::SkipLayout() {
    while (pos_ < text_.size()) {
        if (SkipLineEnd()) continue;
        const char c = text_[pos_];
        if (IsBlank(c)) {
            ++pos_;
        } else if (c == '-' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '-') {
            while (pos_ < text_.size() && !IsLineEnd(text_[pos_])) ++pos_;
        } else {
            return;
        }
    }
}

bool Lexer::SkipLineEnd() {
    if (text_[pos_] == '\r') {
        ++pos_;
        if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
    } else if (text_[pos_] == '\n') {
        ++pos_;
    } else {
        return false;
    }
    ++line_;
    return true;
}

Token Lexer::Take(Token::Kind kind, std::size_t length) {
    Token token{kind, text_.substr(pos_, length), line_};
    pos_ += length;
    return token;
}

Token Lexer::TakeString() {
    const std::size_t begin = pos_ + 1;
    std::size_t end = begin;
    while (end < text_.size() && !IsLineEnd(text_[end])) {
        if (text_[end] == '"') {
            if (end + 1 < text_.size() && text_[end + 1] == '"') {
                end += 2;  // a doubled quote stands for one inside the string
                continue;
            }
            Token token{Token::String, text_.substr(begin, end - begin), line_};
            pos_ = end + 1;
            return token;
        }
        ++end;
    }
    Token token{Token::Unterminated, text_.substr(pos_, end - pos_), line_};
    pos_ = end;
    return token;
}

Token Lexer::TakeEnd() const {
    // A final line end closes the last line rather than opening one.
    const bool closed = !text_.empty() && IsLineEnd(text_.back());
    return Token{Token::End, std::string_view(), closed && line_ > 1 ? line_ - 1 : line_};
}

}  // namespace bsdl
}  // namespace RykDebugDialog
