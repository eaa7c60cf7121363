/*
 * Implements a byte string whose live text is the tail of buffer_ from start_ on; what lies before
 * has been removed from the front but is still stored. GetString and GetLength apply that offset,
 * and the other methods build on them. Removing from the front just moves start_, Append lets
 * Compact drop the dead prefix once it is large enough, and assigning new text sets start_ back to
 * 0. Ranges from callers are clipped to the live text. NextTokenRange rewrites the caller's range
 * at each step, and the result can go straight to Assign or GetUINT32.
 */
#include <Port/Numbers.h>
#include <Port/StringBase.h>

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>

#include "FormatInto.h"

namespace Port {
namespace {

// Changes ASCII letters only ('A' is 65 and becomes 97), independent of the locale; bytes of
// multi-byte UTF-8 characters pass unchanged.
unsigned char LowerAscii(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}

// Going through unsigned char makes bytes from 0x80 up sort after ASCII, whether or not plain char
// is signed.
unsigned char Fold(char c, CompareType mode) {
    const auto byte = static_cast<unsigned char>(c);
    return mode == COMPARE_NOCASE ? LowerAscii(byte) : byte;
}

// Only the sign of the result has a meaning. When one text is the start of the other, the shorter
// sorts first: "ab" against "abc" gives -1.
int CompareBytes(const char* a, std::size_t aLength, const char* b, std::size_t bLength, CompareType mode) {
    const std::size_t common = std::min(aLength, bLength);
    for (std::size_t i = 0; i < common; ++i) {
        const int diff = Fold(a[i], mode) - Fold(b[i], mode);
        if (diff != 0) return diff;
    }
    if (aLength == bLength) return 0;
    return aLength < bLength ? -1 : 1;
}

// As CompareBytes, with `b` ending at its NUL: one pass, no strlen.
int CompareWithTerminated(const char* a, std::size_t aLength, const char* b, CompareType mode) {
    for (std::size_t i = 0;; ++i) {
        // The end of `a` is tested first, so neither text is read past its end.
        if (i == aLength) return b[i] == '\0' ? 0 : -1;
        if (b[i] == '\0') return 1;
        const int diff = Fold(a[i], mode) - Fold(b[i], mode);
        if (diff != 0) return diff;
    }
}

// The part of a text of `length` characters that `range` covers: their intersection.
struct Clipped {
    std::size_t offset;
    std::size_t count;
};

Clipped Clip(const Port_Range& range, std::size_t length) {
    const auto total = static_cast<std::int64_t>(length);
    const std::int64_t begin = std::clamp<std::int64_t>(range.first, 0, total);
    // The sum is formed in 64 bits so that it cannot overflow. With length 10, {7, 5} gives begin
    // 7 and end 12, cut to 10, so 3 characters; {-2, 5} covers 0 to 3. A negative second value
    // gives an empty part, as the end never falls below the beginning.
    const std::int64_t end = std::clamp<std::int64_t>(std::int64_t{range.first} + range.second, begin, total);
    return {static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin)};
}

// The function objects give a total order even for unrelated pointers, which the plain operators
// do not promise. The position of the terminating NUL counts as inside.
bool PointsInto(const char* text, const std::string& buffer) {
    const char* begin = buffer.data();
    return std::greater_equal<const char*>()(text, begin) &&
           std::less_equal<const char*>()(text, begin + buffer.size());
}

}  // namespace

StringBase::StringBase() = default;

StringBase::StringBase(const char* text) : buffer_(text != nullptr ? text : "") {}

// Copies the live text only, so a dead prefix is left behind.
StringBase::StringBase(const StringBase& other) : buffer_(other.GetString(), other.GetLength()) {}

StringBase::StringBase(StringBase&& other) noexcept
    : buffer_(std::move(other.buffer_)), start_(other.start_) {
    // A moved-from std::string has unspecified content. Emptying it along with its offset keeps
    // start_ within the buffer, which GetLength relies on.
    other.buffer_.clear();
    other.start_ = 0;
}

StringBase::~StringBase() = default;

StringBase& StringBase::operator=(const StringBase& other) {
    if (this != &other) Assign(other.GetView());
    return *this;
}

StringBase& StringBase::operator=(StringBase&& other) noexcept {
    if (this != &other) {
        buffer_ = std::move(other.buffer_);
        start_ = other.start_;
        other.buffer_.clear();
        other.start_ = 0;
    }
    return *this;
}

StringBase& StringBase::operator=(const char* text) {
    Assign(text != nullptr ? std::string_view(text) : std::string_view());
    return *this;
}

StringBase& StringBase::operator+=(const StringBase& text) { return Append(text); }

StringBase& StringBase::operator+=(const char* text) { return Append(text); }

StringBase& StringBase::Append(const char* text, unsigned count) {
    if (text == nullptr || count == 0) return *this;
    // With npos the text runs to its NUL; otherwise `count` is an upper limit and an earlier NUL
    // ends the text: "abcdef" with 3 adds "abc", "ab" with 5 adds "ab".
    const std::size_t length = count == npos ? std::strlen(text) : strnlen(text, count);
    if (PointsInto(text, buffer_)) {
        // Text from this very string is copied out first, because Compact may shift the bytes and
        // append may move the buffer.
        const std::string copy(text, length);
        Compact();
        buffer_.append(copy);
    } else {
        Compact();
        buffer_.append(text, length);
    }
    return *this;
}

StringBase& StringBase::Append(const StringBase& text) { return Append(text.GetString(), text.GetLength()); }

StringBase& StringBase::AppendFormat(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    detail::FormatInto(format, args, [this](const char* text, unsigned length) { Append(text, length); });
    va_end(args);
    return *this;
}

void StringBase::Empty() {
    buffer_.clear();
    start_ = 0;
}

// The live text reaches to the end of the buffer, so the result is NUL-terminated. It holds only
// until the string is next changed.
const char* StringBase::GetString() const { return buffer_.c_str() + start_; }

unsigned StringBase::GetLength() const { return static_cast<unsigned>(buffer_.size() - start_); }

int StringBase::Compare(const StringBase& text, CompareType mode) const {
    return CompareBytes(GetString(), GetLength(), text.GetString(), text.GetLength(), mode);
}

int StringBase::Compare(const char* text, CompareType mode) const {
    return CompareWithTerminated(GetString(), GetLength(), text != nullptr ? text : "", mode);
}

unsigned StringBase::GetIndexOfString(const char* text, CompareType mode) const {
    if (text == nullptr) return npos;
    const char* begin = GetString();
    const char* end = begin + GetLength();
    const char* needle = text;
    const char* needleEnd = text + std::strlen(text);
    const char* found = std::search(begin, end, needle, needleEnd,
                                    [mode](char a, char b) { return Fold(a, mode) == Fold(b, mode); });
    // An empty needle is found at index 0, even in an empty text, where the match equals `end`;
    // the second test keeps that from becoming npos.
    if (found == end && needle != needleEnd) return npos;
    return static_cast<unsigned>(found - begin);
}

StringBase StringBase::doFormat(const char* format, ...) {
    StringBase result;
    std::va_list args;
    va_start(args, format);
    detail::FormatInto(format, args,
                       [&result](const char* text, unsigned length) { result.Append(text, length); });
    va_end(args);
    return result;
}

// Finds the token after `range` and stores its position there; when it returns false, `range` is
// unchanged. With "," as delimiter, "a,,b" gives {0, 1} and {3, 1} under PARSE_SKIP_EMPTY, and
// otherwise {0, 1}, {2, 0} and {3, 1}. In that second mode "a," ends with an empty token at {2,
// 0}.
bool StringBase::NextTokenRange(Port_Range& range, const char* delimiters, ParseType type) const {
    const char* text = GetString();
    const std::size_t length = GetLength();
    // One look-up per character; the terminating NUL counts as a delimiter,
    // as strchr finds it.
    std::array<bool, 256> delimiting{};
    delimiting[0] = true;
    for (const char* d = delimiters != nullptr ? delimiters : ""; *d != '\0'; ++d) {
        delimiting[static_cast<unsigned char>(*d)] = true;
    }
    const auto isDelimiter = [&delimiting](char c) { return delimiting[static_cast<unsigned char>(c)]; };

    const bool fromStart = range.IsFromStart();
    std::size_t pos = 0;
    if (!fromStart) {
        const std::int64_t after = static_cast<std::int64_t>(range.first) + range.second;
        // Keeps the scan inside the text even if the caller's range reaches beyond it, for example
        // after the text was shortened.
        pos = static_cast<std::size_t>(std::clamp<std::int64_t>(after, 0, static_cast<std::int64_t>(length)));
    }

    if (type == PARSE_SKIP_EMPTY) {
        while (pos < length && isDelimiter(text[pos])) ++pos;
        if (pos == length) return false;
    } else {
        // Each token after the first begins one delimiter after the previous one.
        if (pos == length && (!fromStart || length == 0)) return false;
        // Steps over the delimiter that ended the previous token; just that one, so that the next
        // delimiter yields an empty token.
        if (!fromStart) ++pos;
    }
    std::size_t end = pos;
    while (end < length && !isDelimiter(text[end])) ++end;
    range.first = static_cast<std::int32_t>(pos);
    range.second = static_cast<std::int32_t>(end - pos);
    return true;
}

void StringBase::Assign(const StringBase& source, const Port_Range& range) {
    const Clipped part = Clip(range, source.GetLength());
    Assign(source.GetView().substr(part.offset, part.count));
}

void StringBase::Assign(std::string_view text) {
    // Keeps the buffer's capacity; a part of this text is copied out first.
    if (!text.empty() && PointsInto(text.data(), buffer_)) {
        const std::string copy(text);
        buffer_.assign(copy);
    } else {
        buffer_.assign(text.data(), text.size());
    }
    start_ = 0;
}

void StringBase::Remove(const Port_Range& range) {
    const Clipped part = Clip(range, GetLength());
    if (part.count == 0) return;
    if (part.offset == 0) {
        // Cutting from the front moves no bytes: removing {0, 2} from "abcdef" sets start_ to 2
        // and leaves a length of 4.
        start_ += part.count;
        // Once nothing is left, the dead bytes are dropped at once, and later appends start from
        // an empty buffer.
        if (start_ == buffer_.size()) Empty();
        return;
    }
    // The offset counts from the live text, so start_ is added to reach the place in the buffer.
    buffer_.erase(start_ + part.offset, part.count);
}

bool StringBase::GetUINT32(const Port_Range& range, unsigned* value) const {
    const Clipped part = Clip(range, GetLength());
    // Digits beyond the range are not read. Without any digit the result is false, and a non-null
    // `value` is set to 0.
    return ReadUINT32(GetView().substr(part.offset, part.count), value);
}

void StringBase::Compact() {
    // Dropping the dead prefix costs the live length; doing it only once the
    // prefix is the larger part keeps the total cost linear.
    if (start_ != 0 && start_ >= buffer_.size() - start_) {
        // With 10 bytes stored and start_ at 6, the 4 live bytes move to the front; with start_ at
        // 4 the 6 live ones stay where they are.
        buffer_.erase(0, start_);
        start_ = 0;
    }
}

PORT_API bool operator==(const StringBase& a, const StringBase& b) {
    // Equal lengths are established first, so memcmp stays within both texts. The comparison
    // respects case and includes embedded NULs.
    return a.GetLength() == b.GetLength() && std::memcmp(a.GetString(), b.GetString(), a.GetLength()) == 0;
}

}  // namespace Port
