#pragma once

#include <Port/StringBase.h>

#include <initializer_list>
#include <string>
#include <string_view>

namespace RykDebugDialog {
namespace bsdl {

// Every remark the description reader makes; the texts are in BsdlNotes.cpp.
enum class Note {
    NoEntity,
    NoInstructionLength,
    NoIdcode,
    SecondAttribute,
    Expected,
    LengthNotNumber,
    LengthOutOfRange,
    LengthWrapped,
    IdcodeNotStrings,
    IdcodeBadBit,
    IdcodeBitCount,
    IdcodeBitZero,
    Unterminated,
    CannotRead,
};

// The text of `note`, its placeholders filled with `values` in turn.
Port::StringBase NoteText(Note note, std::initializer_list<std::string_view> values = {});

// `text` as a note quotes it: printable bytes as they are, others as \xNN,
// cut short after a few dozen bytes.
std::string Shown(std::string_view text);

}  // namespace bsdl
}  // namespace RykDebugDialog
