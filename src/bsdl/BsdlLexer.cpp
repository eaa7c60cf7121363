/*
 * Cuts a description's text into tokens, one for each call of Next. A call first moves past
 * layout, then chooses the token's kind from its first byte and advances the shared position
 * beyond it. The line count moves only while layout is skipped, because no token contains a line
 * end. Comments and strings can be long, so their ends are found by a search that tests eight
 * bytes at once. When the text is used up, further calls keep returning End.
 */
#include "bsdl/BsdlLexer.h"

#include "command/ByteChunks.h"

namespace RykDebugDialog {
namespace bsdl {

namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

// The place of the first of the bytes `a`, `b` and `c` at or after `from`, or
// the text's size; eight bytes are looked at a time.
std::size_t FindFirstOf(std::string_view text, std::size_t from, char a, char b, char c) {
    using namespace detail;
    // Multiplying by kEachByte repeats a byte across the chunk, and the XOR then turns equal bytes
    // into 0. The cast to unsigned char keeps a negative char from spreading sign bits over the
    // product.
    const auto matches = [&](std::uint64_t chunk) {
        return ZeroBytes(chunk ^ (static_cast<unsigned char>(a) * kEachByte)) |
               ZeroBytes(chunk ^ (static_cast<unsigned char>(b) * kEachByte)) |
               ZeroBytes(chunk ^ (static_cast<unsigned char>(c) * kEachByte));
    };
    std::size_t at = from;
    while (at < text.size()) {
        // The last chunk may be short: in 11 bytes searched from 0, the second round has count 3
        // and the mask below becomes 0xFFFFFF. A full chunk must not be masked, since shifting a
        // 64-bit value by 64 is undefined.
        const std::size_t count = text.size() - at < 8 ? text.size() - at : 8;
        std::uint64_t found = matches(LoadBytes(text.data() + at, count));
        // Bytes past a short chunk's end load as 0, which may look like a match.
        if (count < 8) found &= (std::uint64_t{1} << (8 * count)) - 1;
        if (found != 0) return at + LowestByte(found);
        at += count;
    }
    return text.size();
}

}  // namespace

Token Lexer::Next() {
    SkipLayout();
    if (pos_ >= text_.size()) return TakeEnd();
    const char c = text_[pos_];
    std::size_t length = 1;
    if (c == '"') return TakeString();
    if (IsLetter(c) || IsDigit(c)) {
        // The first byte decides what may follow: '.' and '#' continue only a number, so "16#FF#"
        // is one token while "a.b" is three.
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
    const char* const text = text_.data();
    const std::size_t size = text_.size();
    std::size_t at = pos_;
    while (at < size) {
        switch (text[at]) {
            case ' ':
            case '\t':
            case '\f':
            case '\v':
                ++at;
                continue;
            case '\n':
                ++at;
                ++line_;
                continue;
            case '\r':
                // "\r\n" is taken as a pair, so it counts as one line and not two.
                at += at + 1 < size && text[at + 1] == '\n' ? 2 : 1;
                ++line_;
                continue;
            case '-':
                if (at + 1 < size && text[at + 1] == '-') {
                    // Stops at the line end, not after it, so the next round of the loop counts
                    // that line.
                    at = LineEndFrom(at + 2);
                    continue;
                }
                break;
            default:
                break;
        }
        // Reached only by a `break` inside the switch, that is at a byte that starts a token; a
        // single '-' ends up here and becomes a Symbol.
        break;
    }
    pos_ = at;
}

// The search wants three bytes, so '\n' is given twice, which does not change the result.
std::size_t Lexer::LineEndFrom(std::size_t from) const { return FindFirstOf(text_, from, '\n', '\r', '\n'); }

Token Lexer::Take(Token::Kind kind, std::size_t length) {
    Token token{kind, text_.substr(pos_, length), line_};
    pos_ += length;
    return token;
}

Token Lexer::TakeString() {
    const std::size_t begin = pos_ + 1;
    std::size_t end = begin;
    for (;;) {
        end = FindFirstOf(text_, end, '"', '\n', '\r');
        // The size test has to come first, as `end` may lie just past the text.
        if (end == text_.size() || text_[end] != '"') break;
        if (end + 1 < text_.size() && text_[end + 1] == '"') {
            end += 2;  // a doubled quote stands for one inside the string
            continue;
        }
        Token token{Token::String, text_.substr(begin, end - begin), line_};
        pos_ = end + 1;
        return token;
    }
    // Unlike a finished string, this token keeps its opening quote. The line end is left unread so
    // that SkipLayout still counts it.
    Token token{Token::Unterminated, text_.substr(pos_, end - pos_), line_};
    pos_ = end;
    return token;
}

Token Lexer::TakeEnd() const {
    // A final line end closes the last line rather than opening one.
    const bool closed = !text_.empty() && IsLineEnd(text_.back());
    // For "a\n" the count has reached 2 by now, and 1 is reported.
    return Token{Token::End, std::string_view(), closed && line_ > 1 ? line_ - 1 : line_};
}

}  // namespace bsdl
}  // namespace RykDebugDialog
