/*
 * Turns the kind of a refusal and the words recorded with it into one line of text. ReasonOf uses
 * the kind as the row number in kReasons and walks that row's template once from left to right.
 * Plain characters are copied; where PlaceholderAt finds a known name in braces, the function
 * stored with it fetches the word from ReasonWords and AppendPrintable adds it. The tables are
 * constant, so a call depends on its arguments alone.
 */
#include "RefusalReasons.h"

#include <cstddef>
#include <iterator>
#include <string>

namespace RykDebugDialog {
namespace detail {
namespace {

struct Reason {
    ReadStop::Kind kind;
    const char* text;  // {name} stands for a word of ReasonWords
};

// One row per kind, in the order of the kinds.
constexpr Reason kReasons[] = {
    {ReadStop::NOT_REFUSED, ""},
    {ReadStop::NO_PROCESSOR, "no processor is selected to read the command into"},
    {ReadStop::EMPTY_COMMAND, "the command is empty; it must start with one of {accepted}"},
    {ReadStop::UNKNOWN_COMMAND_WORD, "{token}: the command must start with one of {accepted}"},
    {ReadStop::MISSING_TARGET, "{keyword}: a target must follow, one of {accepted}"},
    {ReadStop::UNKNOWN_TARGET, "{keyword} {token}: the target must be one of {accepted}"},
    {ReadStop::MISSING_CONNECTION, "{keyword}: a connection must follow, one of {accepted}"},
    {ReadStop::UNKNOWN_CONNECTION, "{keyword} {token}: the connection must be one of {accepted}"},
    {ReadStop::UNSUPPORTED_CONNECTION,
     "{keyword} {token}: processor {processor} does not offer this connection; {what}"},
    {ReadStop::UNKNOWN_OPTION, "{token}: not an option here; the options here are {accepted}"},
    {ReadStop::PLAIN_TOKEN, "{token}: an option must stand here, one of {accepted}"},
    {ReadStop::VALUE_AFTER_FLAG, "{clause} {token}: {clause} takes no value"},
    {ReadStop::MISSING_VALUE, "{keyword} needs a value"},
    {ReadStop::MISSING_CHOICE, "{keyword} needs a value, one of {accepted}"},
    {ReadStop::BAD_VALUE, "{keyword} {token}: {what} must be one of {accepted}"},
    {ReadStop::UNKNOWN_KEYWORD, "{token}: not a keyword of {clause}; its keywords are {accepted}"},
    {ReadStop::CPU_MISMATCH,
     "{keyword} {token}: this command is for CPU {value}, processor {processor} is CPU {expected}"},
    {ReadStop::FREQUENCY_REFUSED, "{keyword} {token}: {what} runs only at {accepted}"},
    {ReadStop::MISSING_CABLE_SETTING, "{what} needs {keyword} with {value}"},
    {ReadStop::MISALIGNED_WINDOW, "{keyword} {token}: a debug window must start on a 64 KiB boundary"},
    {ReadStop::NUMBER_OUT_OF_RANGE, "{keyword} {token}: {what} must be a number from {accepted}"},
};

// ReasonOf indexes the table by kind, so a swapped row, or one missing in the middle, would give a
// refusal the text of another. Only the rows present are compared; a kind past the last row gets
// an empty reason.
constexpr bool InKindOrder() {
    for (std::size_t i = 0; i < std::size(kReasons); ++i) {
        if (kReasons[i].kind != static_cast<ReadStop::Kind>(i)) return false;
    }
    return true;
}
static_assert(InKindOrder(), "kReasons holds one row per kind, in the order of the kinds");

struct Placeholder {
    std::string_view name;
    std::string_view (*word)(const ReasonWords&);
};

// Each name includes both braces, so no name is the beginning of another and the order of the rows
// does not matter.
const Placeholder kPlaceholders[] = {
    {"{token}", [](const ReasonWords& w) { return w.token; }},
    {"{clause}", [](const ReasonWords& w) { return w.clause; }},
    {"{processor}", [](const ReasonWords& w) { return w.processor; }},
    {"{keyword}", [](const ReasonWords& w) { return std::string_view(w.stop.keyword); }},
    {"{accepted}", [](const ReasonWords& w) { return std::string_view(w.stop.accepted); }},
    {"{what}", [](const ReasonWords& w) { return std::string_view(w.stop.what); }},
    {"{value}", [](const ReasonWords& w) { return std::string_view(w.stop.value); }},
    {"{expected}", [](const ReasonWords& w) { return std::string_view(w.stop.expected); }},
};

// Control characters (a line end kept in a token) are shown as \xHH, so that
// the reason stays one line.
void AppendPrintable(std::string& out, std::string_view word) {
    static const char kHex[] = "0123456789abcdef";
    for (const char c : word) {
        // A plain char may be signed: a byte such as 0xC3 would then be negative, count as below
        // 0x20 and give a negative index into kHex. As unsigned it is copied unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            out += "\\x";
            // High digit first: a line feed, 0x0a, gives 0 and then a, shown as \x0a.
            out += kHex[byte >> 4];
            out += kHex[byte & 0xf];
        } else {
            out += c;
        }
    }
}

const Placeholder* PlaceholderAt(std::string_view text) {
    for (const Placeholder& placeholder : kPlaceholders) {
        if (text.substr(0, placeholder.name.size()) == placeholder.name) return &placeholder;
    }
    return nullptr;
}

}  // namespace

Port::StringBase ReasonOf(ReadStop::Kind kind, const ReasonWords& words) {
    const auto row = static_cast<std::size_t>(kind);
    const std::string_view text = row < std::size(kReasons) ? kReasons[row].text : "";
    std::string filled;
    for (std::size_t i = 0; i < text.size();) {
        // A brace that starts no known name gives null here and is copied like any other
        // character.
        const Placeholder* placeholder = text[i] == '{' ? PlaceholderAt(text.substr(i)) : nullptr;
        if (placeholder != nullptr) {
            // The index moves over the template only, so a word that itself holds {what} is shown
            // as written and not filled again. For example, MISSING_VALUE with the keyword
            // -ipcport gives "-ipcport needs a value".
            AppendPrintable(filled, placeholder->word(words));
            i += placeholder->name.size();
        } else {
            filled += text[i++];
        }
    }
    Port::StringBase reason;
    reason.Assign(filled);
    return reason;
}

}  // namespace detail
}  // namespace RykDebugDialog
