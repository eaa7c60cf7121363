#pragma once

#include <Port/Export.h>
#include <Port/Range.h>

#include <string>
#include <string_view>

namespace Port {

// 1 compares without regard to letter case (ASCII).
enum CompareType { COMPARE_EXACT = 0, COMPARE_NOCASE = 1 };

// 1 treats a run of delimiters as one separator; 0 yields empty tokens between
// neighbouring delimiters.
enum ParseType { PARSE_KEEP_EMPTY = 0, PARSE_SKIP_EMPTY = 1 };

// An 8-bit text value. It holds any bytes but NUL. Removing a prefix only moves
// the start of the text, so consuming a text token by token costs time linear in
// its length.
class PORT_API StringBase {
public:
    static constexpr unsigned npos = 0xFFFFFFFFu;

    StringBase();
    StringBase(const char* text);  // NOLINT: implicit by design, like the texts it stands for
    StringBase(const StringBase& other);
    StringBase(StringBase&& other) noexcept;
    ~StringBase();

    StringBase& operator=(const StringBase& other);
    StringBase& operator=(StringBase&& other) noexcept;
    StringBase& operator=(const char* text);
    StringBase& operator+=(const StringBase& text);
    StringBase& operator+=(const char* text);

    // Appends `count` bytes of `text` (npos: up to its terminating NUL).
    StringBase& Append(const char* text, unsigned count = npos);
    StringBase& Append(const StringBase& text);
    // Appends printf-style, straight into this text.
    StringBase& AppendFormat(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    void Empty();

    // Never null; an empty text gives "".
    const char* GetString() const;
    unsigned GetLength() const;
    bool IsEmpty() const { return GetLength() == 0; }
    // The characters, without the terminating NUL; valid until the text changes.
    std::string_view GetView() const {
        return std::string_view(buffer_.data() + start_, buffer_.size() - start_);
    }

    // 0 when equal, negative/positive like strcmp otherwise.
    int Compare(const StringBase& text, CompareType mode) const;
    int Compare(const char* text, CompareType mode) const;

    // Position of the first occurrence of `text`, or npos.
    unsigned GetIndexOfString(const char* text, CompareType mode) const;

    // printf-style; %s takes a const char*.
    static StringBase doFormat(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 1, 2)))
#endif
        ;

    // Finds the next token separated by any of `delimiters`. The search starts
    // at the beginning for the preset range (1, 0), else right after `range`.
    // On success `range` names the token; false when no token is left.
    bool NextTokenRange(Port_Range& range, const char* delimiters, ParseType type) const;

    // This text becomes the part of `source` inside `range` (clipped to it).
    void Assign(const StringBase& source, const Port_Range& range);
    // This text becomes `text`, which may be a part of this text.
    void Assign(std::string_view text);
    // Deletes the part inside `range` (clipped to the text).
    void Remove(const Port_Range& range);

    // Reads an unsigned number from the part inside `range`: optional leading
    // blanks, then "0x"/"0X" and hex digits, or decimal digits; stops at the
    // first other character. No digits give 0 and false. Values beyond 32 bits
    // saturate at 0xFFFFFFFF.
    bool GetUINT32(const Port_Range& range, unsigned* value) const;

    friend bool operator==(const StringBase& a, const StringBase& b);
    friend bool operator!=(const StringBase& a, const StringBase& b) { return !(a == b); }

private:
    void Compact();

    std::string buffer_;
    std::size_t start_ = 0;  // the text is buffer_[start_, end)
};

}  // namespace Port
