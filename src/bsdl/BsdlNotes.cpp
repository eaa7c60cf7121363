/*
 * Builds the wording of the description reader's remarks. A note selects a sentence from a table
 * by its position, and the given values fill the placeholders from left to right. Formatting a
 * finished note puts its file and line in front. Bytes quoted from a description are escaped and
 * shortened by a separate function, which callers apply to a value before passing it in.
 */
#include "bsdl/BsdlNotes.h"

#include <RykDebugDialog/Bsdl.h>

#include <cstdio>
#include <iterator>

namespace RykDebugDialog {
namespace bsdl {

namespace {

// In the order of `Note`; each "%s" takes the next value.
const char* const kNoteTexts[] = {
    "no entity declaration",
    "entity %s has no INSTRUCTION_LENGTH attribute",
    "entity %s has no IDCODE_REGISTER attribute: its IDCODE is 0 and cannot be checked",
    "a second %s attribute; the first is on line %s",
    "expected %s in the %s attribute, found %s",
    "INSTRUCTION_LENGTH must be a whole number, found %s",
    "INSTRUCTION_LENGTH %s is outside 1..255",
    "INSTRUCTION_LENGTH %s does not fit a chain device's signed 8-bit IR length and is kept as %s",
    "IDCODE_REGISTER must be strings joined with &, found %s",
    "IDCODE_REGISTER bit '%s' is not 0, 1 or X",
    "IDCODE_REGISTER has %s bits, not 32",
    "IDCODE_REGISTER bit 0 is 0; every IDCODE ends in 1",
    "unterminated string",
    "cannot be read: %s",
};
// Compares counts only: a text inserted at the wrong place still compiles and gives other notes
// the wrong wording. A note added after CannotRead has to be named here instead.
static_assert(std::size(kNoteTexts) == static_cast<std::size_t>(Note::CannotRead) + 1, "one text per note");

const std::size_t kShownBytes = 40;

}  // namespace

Port::StringBase NoteText(Note note, std::initializer_list<std::string_view> values) {
    const std::string_view format = kNoteTexts[static_cast<std::size_t>(note)];
    std::string text;
    const std::string_view* value = values.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        // Only the format is scanned, so a "%s" inside a value is not expanded. Once the values
        // run out, a placeholder stays in the text as it is.
        if (format.compare(i, 2, "%s") == 0 && value != values.end()) {
            text += *value++;
            ++i;
        } else {
            text += format[i];
        }
    }
    return Port::StringBase(text.c_str());
}

std::string Shown(std::string_view text) {
    std::string shown;
    for (std::size_t i = 0; i < text.size() && i < kShownBytes; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f) {
            shown += static_cast<char>(c);
        } else {
            // Room for the backslash, 'x', two hex digits and the terminating zero, as in "\x09"
            // for a tab.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            shown += escaped;
        }
    }
    // The limit counts bytes of the input, so 40 escaped bytes give 160 characters before the
    // dots.
    if (text.size() > kShownBytes) shown += "...";
    return shown;
}

}  // namespace bsdl

Port::StringBase BsdlNote::Format() const {
    std::string place = file.GetString();
    if (line != 0) place += (place.empty() ? "line " : ":") + std::to_string(line);
    if (!place.empty()) place += ": ";
    return Port::StringBase((place + text.GetString()).c_str());
}

}  // namespace RykDebugDialog
