// Reads the facts a JTAG chain needs from a boundary-scan description: the
// entity's name and its INSTRUCTION_LENGTH and IDCODE_REGISTER attributes.
// Everything else is only split into tokens and passed over.

#include <RykDebugDialog/Bsdl.h>
#include <RykHwDb/LetterCase.h>

#include <string>

#include "bsdl/BsdlLexer.h"
#include "bsdl/BsdlNotes.h"

namespace RykDebugDialog {

namespace bsdl {
namespace {

const unsigned kIdcodeBits = 32;
const unsigned kMaxIrLength = 255;
const unsigned kMaxSignedIrLength = 127;

// Where a declaration was met; line 0 while it has not been.
struct Place {
    unsigned line = 0;
    bool Seen() const { return line != 0; }
};

class Reader {
public:
    Reader(std::string_view text, const Port::StringBase& file) : lexer_(text) { result_.error.file = file; }

    BsdlDevice Run();

private:
    using ValueReader = bool (Reader::*)();
    struct Attribute {
        std::string_view name;
        Place Reader::*place;
        ValueReader readValue;
    };
    static const Attribute kAttributes[];

    void Advance() { token_ = lexer_.Next(); }
    void ReadEntity();
    bool ReadAttribute();
    bool ReadLength();
    bool ReadIdcode();
    // Moves past the current token when `matches`; refuses otherwise.
    bool Expect(bool matches, std::string_view wanted, std::string_view attribute);
    bool Finish();

    bool Refuse(Note note, unsigned line, std::initializer_list<std::string_view> values = {});
    void Warn(Note note, unsigned line, std::initializer_list<std::string_view> values = {});
    // The current token as a note names it.
    std::string Found() const;

    Lexer lexer_;
    Token token_;
    BsdlDevice result_;
    std::string_view entityName_;
    Place entity_;
    Place length_;
    Place idcode_;
};

const Reader::Attribute Reader::kAttributes[] = {
    {"INSTRUCTION_LENGTH", &Reader::length_, &Reader::ReadLength},
    {"IDCODE_REGISTER", &Reader::idcode_, &Reader::ReadIdcode},
};

BsdlDevice Reader::Run() {
    Advance();
    while (token_.kind != Token::End) {
        if (token_.kind == Token::Unterminated) {
            Refuse(Note::Unterminated, token_.line);
            return result_;
        }
        if (token_.Is("entity")) {
            ReadEntity();
        } else if (token_.Is("attribute")) {
            if (!ReadAttribute()) return result_;
        } else {
            Advance();
        }
    }
    Finish();
    return result_;
}

// "entity NAME is"; the first one names the device. Other uses of the word
// ("end entity NAME;", ": entity is") are passed over.
void Reader::ReadEntity() {
    Advance();
    if (!token_.IsName() || token_.Is("is")) return;
    const Token name = token_;
    Advance();
    if (token_.Is("is") && !entity_.Seen()) {
        entityName_ = name.text;
        entity_.line = name.line;
    }
}

// "attribute NAME of ENTITY : entity is VALUE ;" for the attributes of the
// table, ENTITY the entity's name in any letter case; their declarations ("attribute NAME : TYPE;") and all
// other attributes are passed over.
bool Reader::ReadAttribute() {
    Advance();
    const Attribute* attribute = nullptr;
    for (const Attribute& candidate : kAttributes) {
        if (token_.Is(candidate.name)) attribute = &candidate;
    }
    if (attribute == nullptr) return true;
    const unsigned line = token_.line;
    Advance();
    if (!token_.Is("of")) return true;
    Advance();
    const std::string_view name = attribute->name;
    // Before the entity its name is empty, which no name equals.
    const bool ofEntity = token_.IsName() && RykHwDb::EqualIgnoringCase(token_.text, entityName_);
    if (!Expect(ofEntity, "the entity's name", name) || !Expect(token_.IsSymbol(':'), "':'", name) ||
        !Expect(token_.Is("entity"), "'entity'", name) || !Expect(token_.Is("is"), "'is'", name))
        return false;
    Place& place = this->*(attribute->place);
    if (place.Seen()) return Refuse(Note::SecondAttribute, line, {name, std::to_string(place.line)});
    place.line = line;
    return (this->*(attribute->readValue))() && Expect(token_.IsSymbol(';'), "';'", name);
}

bool Reader::ReadLength() {
    const Token number = token_;
    bool digits = number.kind == Token::Number;
    unsigned value = 0;
    for (std::size_t i = 0; digits && i < number.text.size(); ++i) {
        const char c = number.text[i];
        digits = c >= '0' && c <= '9';
        if (digits && value <= kMaxIrLength) value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (!digits) return Refuse(Note::LengthNotNumber, number.line, {Found()});
    if (value < 1 || value > kMaxIrLength)
        return Refuse(Note::LengthOutOfRange, number.line, {Shown(number.text)});
    result_.device.irLength = static_cast<signed char>(value);
    if (value > kMaxSignedIrLength)
        Warn(Note::LengthWrapped, number.line,
             {std::to_string(value), std::to_string(static_cast<int>(result_.device.irLength))});
    Advance();
    return true;
}

// Strings joined with '&', most significant bit first; blanks inside them are
// layout.
bool Reader::ReadIdcode() {
    unsigned idcode = 0;
    unsigned dontCare = 0;
    std::size_t bits = 0;
    for (;;) {
        if (token_.kind == Token::Unterminated) return Refuse(Note::Unterminated, token_.line);
        if (token_.kind != Token::String) return Refuse(Note::IdcodeNotStrings, token_.line, {Found()});
        for (const char c : token_.text) {
            if (c == ' ' || c == '\t') continue;
            if (c != '0' && c != '1' && c != 'X' && c != 'x')
                return Refuse(Note::IdcodeBadBit, token_.line, {Shown(std::string_view(&c, 1))});
            idcode = (idcode << 1) | (c == '1' ? 1u : 0u);
            dontCare = (dontCare << 1) | (c == 'X' || c == 'x' ? 1u : 0u);
            ++bits;
        }
        Advance();
        if (!token_.IsSymbol('&')) break;
        Advance();
    }
    if (bits != kIdcodeBits) return Refuse(Note::IdcodeBitCount, idcode_.line, {std::to_string(bits)});
    if ((idcode & 1u) == 0 && (dontCare & 1u) == 0) Warn(Note::IdcodeBitZero, idcode_.line);
    result_.device.idcode = idcode;
    result_.idcodeDontCare = dontCare;
    return true;
}

bool Reader::Expect(bool matches, std::string_view wanted, std::string_view attribute) {
    if (matches) {
        Advance();
        return true;
    }
    if (token_.kind == Token::Unterminated) return Refuse(Note::Unterminated, token_.line);
    return Refuse(Note::Expected, token_.line, {wanted, attribute, Found()});
}

bool Reader::Finish() {
    if (!entity_.Seen()) return Refuse(Note::NoEntity, token_.line);
    if (!length_.Seen()) return Refuse(Note::NoInstructionLength, entity_.line, {entityName_});
    if (!idcode_.Seen()) Warn(Note::NoIdcode, entity_.line, {entityName_});
    result_.device.partName = std::string(entityName_).c_str();
    return true;
}

bool Reader::Refuse(Note note, unsigned line, std::initializer_list<std::string_view> values) {
    result_.device = JtagOption();
    result_.idcodeDontCare = 0;
    result_.warnings.clear();
    result_.error.line = line;
    result_.error.text = NoteText(note, values);
    return false;
}

void Reader::Warn(Note note, unsigned line, std::initializer_list<std::string_view> values) {
    result_.warnings.push_back(BsdlNote{result_.error.file, line, NoteText(note, values)});
}

std::string Reader::Found() const {
    switch (token_.kind) {
        case Token::End:
            return "the end of the text";
        case Token::String:
            return "\"" + Shown(token_.text) + "\"";
        default:
            return "'" + Shown(token_.text) + "'";
    }
}

}  // namespace
}  // namespace bsdl

BsdlDevice ReadBsdl(std::string_view text, const Port::StringBase& fileName) {
    return bsdl::Reader(text, fileName).Run();
}

}  // namespace RykDebugDialog
