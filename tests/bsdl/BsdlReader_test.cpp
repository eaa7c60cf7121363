/*
 * Feeds BSDL texts held in memory to ReadBsdl and checks what comes back: a device, warnings
 * beside a usable device, or one error. Two tables drive parameterised tests, one of texts that
 * must read without a warning, one of texts that must be refused with an exact line and message.
 * Separate tests take the warnings, the choice of entity, a large text, bytes outside text and the
 * form of a note. Attributes other than the length and the IDCODE are skipped, though an
 * unterminated string in one still refuses the text.
 */
#include <RykDebugDialog/RykDebugDialog.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace RykDebugDialog;
using namespace std::string_literals;

namespace {

// A whole description in the usual layout: the IDCODE on one line, a package
// declaring the attributes, and attributes whose strings hold "--", ';' and
// the names of the attributes read, after a doubled quote.
const char* const kFullDevice = R"bsdl(-- Boundary-scan description of the KV7210 test device.
-- Written for these tests.

package KV_ATTRIBUTES is
   attribute INSTRUCTION_LENGTH : integer;
   attribute IDCODE_REGISTER : BSDL_EXTENSION;
end KV_ATTRIBUTES;

entity KV7210 is

   generic (PHYSICAL_PIN_MAP : string := "QFP48");

   port (TCK  : in    bit;
         TDI  : in    bit;
         TDO  : out   bit;
         TMS  : in    bit;
         IO_A : inout bit_vector(1 to 4));

   use STD_1149_1_2001.all;

   attribute COMPONENT_CONFORMANCE of KV7210 : entity is "STD_1149_1_2001";
   attribute PIN_MAP of KV7210 : entity is PHYSICAL_PIN_MAP;
   constant QFP48 : PIN_MAP_STRING := "TCK:1, TDI:2, TDO:3, TMS:4, " &
                                      "IO_A:(5, 6, 7, 8)";
   attribute TAP_SCAN_CLOCK of TCK : signal is (20.0e6, BOTH);
   attribute DESIGN_WARNING of KV7210 : entity is
      "not an attribute: ""quoted"" attribute INSTRUCTION_LENGTH of KV7210 : entity is 99; -- still the string";

   attribute INSTRUCTION_LENGTH of KV7210 : entity is 6;
   attribute INSTRUCTION_OPCODE of KV7210 : entity is
      "BYPASS (111111)," &
      "IDCODE (001001)," &
      "EXTEST (000000)";
   attribute INSTRUCTION_CAPTURE of KV7210 : entity is "XXXX01";
   attribute IDCODE_REGISTER of KV7210 : entity is "00010110100100010010000010010011";
   attribute BOUNDARY_LENGTH of KV7210 : entity is 4;
   attribute BOUNDARY_REGISTER of KV7210 : entity is
      "0 (BC_1, IO_A(1), bidir, X, 1, 0, Z)," &
      "1 (BC_1, *, control, 0)";
end KV7210;
)bsdl";

// The IDCODE split over many lines, with comments between the pieces.
const char* const kSplitIdcode = R"bsdl(entity KV_SPLIT is
  attribute INSTRUCTION_LENGTH of KV_SPLIT : entity is
     10;   -- the length alone on its line
  attribute IDCODE_REGISTER of KV_SPLIT : entity is
     "0011" &              -- version
     -- a whole line of comment between two pieces
     "0110100100010010"    -- part number
     &                     -- the '&' on a line of its own
     "00001001001" &       -- maker
     "1";                  -- always 1
end KV_SPLIT;
)bsdl";

// Keywords and the entity's name in any letter case, everything on one line,
// tabs between the words.
const char* const kMixedCase =
    "ENTITY Kv_Mixed IS\tAttribute\tinstruction_length\tOF\tKv_Mixed\t:\tENTITY\tIs\t8\t;"
    "ATTRIBUTE IdCode_Register of kv_mixed:entity is \"1000\"&\"0000000000000000\"&\"0000000000\"&\"11\";"
    "END Kv_Mixed;";

// Don't-care bits in both letter cases; a blank or tab inside the quotes is layout.
const char* const kDontCare = R"bsdl(entity KV_OPEN is
  attribute INSTRUCTION_LENGTH of KV_OPEN : entity is 4;
  attribute IDCODE_REGISTER of KV_OPEN : entity is
     "XXXX" & "0101 0101	0101 0101" & "xxxx1111000" & "1";
end KV_OPEN;
)bsdl";

// Still a usable description: the warnings test expects length 3, IDCODE 0 and one warning for
// this text.
const char* const kNoIdcode = R"bsdl(entity KV_PLAIN is
  attribute INSTRUCTION_LENGTH of KV_PLAIN : entity is 3;
end KV_PLAIN;
)bsdl";

// Replaces each '\n' and copies every other character, so the input must use plain '\n' ends.
// "a\nb" with "\r\n" becomes "a\r\nb"; with "\r" the result holds no '\n' at all.
std::string WithLineEnds(std::string text, const std::string& lineEnd) {
    std::string converted;
    for (const char c : text) {
        if (c == '\n') {
            converted += lineEnd;
        } else {
            converted += c;
        }
    }
    return converted;
}

// Names each parameterised test after its table row. GoogleTest accepts only letters, digits and
// underscores here and wants each name once per suite, so a new row needs a unique name without
// blanks or dashes.
template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& testCase) {
    return testCase.param.name;
}

// One text that must be read, with the device it describes. The text is a std::string and not a
// pointer because some rows build theirs with WithLineEnds, and a pointer into that temporary
// would dangle.
struct Expected {
    const char* name;
    std::string text;
    const char* part;
    int irLength;
    // The strings are joined before they are read, the first character being bit 31. kSplitIdcode
    // gives 4 + 16 + 11 + 1 bits, 0011 0110 1001 0001 0010 0000 1001 0011, which is 0x36912093.
    unsigned idcode;
    // A set bit marks an IDCODE bit written as X, which counts as 0 in idcode. kDontCare joins to
    // XXXX 0101 0101 0101 0101 xxxx 1111 0001, so the value is 0x055550F1 and this mask
    // 0xF0000F00.
    unsigned dontCare;
};

// GoogleTest finds this function by the argument's type and prints the row's name where a message
// shows the parameter; otherwise it would dump the bytes of the struct.
void PrintTo(const Expected& layout, std::ostream* out) { *out << layout.name; }

class BsdlLayouts : public ::testing::TestWithParam<Expected> {};

TEST_P(BsdlLayouts, GiveTheDeviceTheTextStates) {
    const Expected& expected = GetParam();
    const BsdlDevice read = ReadBsdl(expected.text, "kv.bsd");
    // A refusal ends the row here with the reader's own message, so the checks below do not add
    // failures about default values.
    ASSERT_FALSE(read.Refused()) << read.error.Format().GetString();
    EXPECT_STREQ(read.device.partName.GetString(), expected.part);
    EXPECT_EQ(read.device.irLength, expected.irLength);
    EXPECT_EQ(read.device.idcode, expected.idcode);
    EXPECT_EQ(read.idcodeDontCare, expected.dontCare);
    // Two rows come close to a warning: 127 is the largest length a signed 8-bit field holds, and
    // a bit 0 written as X is accepted although a plain 0 there is reported.
    EXPECT_TRUE(read.warnings.empty());
    EXPECT_EQ(read.device.deviceNr, 0);
    EXPECT_EQ(read.device.isFpga, 0);
}

// FullDevice holds two traps: the package declares INSTRUCTION_LENGTH with a type and no value,
// and a string contains a whole attribute with length 99; the answer must still be 6. The rows
// with other line ends, and the one cut before its last '\n', must give the same device as
// SplitIdcode. With bare carriage returns a comment has to end at '\r', or the first "--" would
// swallow the rest of the text.
INSTANTIATE_TEST_SUITE_P(
    Texts, BsdlLayouts,
    ::testing::Values(
        Expected{"FullDevice", kFullDevice, "KV7210", 6, 0x16912093u, 0},
        Expected{"SplitIdcode", kSplitIdcode, "KV_SPLIT", 10, 0x36912093u, 0},
        Expected{"MixedCase", kMixedCase, "Kv_Mixed", 8, 0x80000003u, 0},
        Expected{"DontCare", kDontCare, "KV_OPEN", 4, 0x055550F1u, 0xF0000F00u},
        Expected{"NameBeginsWithADigit",
                 "entity 10KV04 is attribute INSTRUCTION_LENGTH of 10KV04 : entity is 10; attribute "
                 "IDCODE_REGISTER of 10KV04 : entity is \"00000000000000000000000000000001\"; end 10KV04;",
                 "10KV04", 10, 1u, 0},
        Expected{"LengthAtTheSignedLimit",
                 "entity KV127 is attribute INSTRUCTION_LENGTH of KV127 : entity is 127; attribute "
                 "IDCODE_REGISTER of KV127 : entity is \"00000000000000000000000000000001\"; end KV127;",
                 "KV127", 127, 1u, 0},
        Expected{"Bit0LeftOpen",
                 "entity KV_X0 is attribute INSTRUCTION_LENGTH of KV_X0 : entity is 2; attribute "
                 "IDCODE_REGISTER of KV_X0 : entity is \"0000000000000000000000000000001X\"; end KV_X0;",
                 "KV_X0", 2, 2u, 1u},
        Expected{"Crlf", WithLineEnds(kSplitIdcode, "\r\n"), "KV_SPLIT", 10, 0x36912093u, 0},
        Expected{"CarriageReturns", WithLineEnds(kSplitIdcode, "\r"), "KV_SPLIT", 10, 0x36912093u, 0},
        Expected{"NoFinalLineEnd", std::string(kSplitIdcode, std::string(kSplitIdcode).size() - 1),
                 "KV_SPLIT", 10, 0x36912093u, 0}),
    CaseName<Expected>);

TEST(BsdlReader, WarningsLeaveTheDeviceUsable) {
    const struct {
        const char* text;
        // The length as a signed 8-bit field keeps it: 200 - 256 = -56 and 255 - 256 = -1.
        int irLength;
        unsigned idcode;
        std::vector<std::string> warnings;
    } cases[] = {
        {kNoIdcode,
         3,
         0,
         {"kv.bsd:1: entity KV_PLAIN has no IDCODE_REGISTER attribute: its IDCODE is 0 and cannot be "
          "checked"}},
        {"entity BIG is\nattribute INSTRUCTION_LENGTH of BIG : entity is 200;\nend BIG;",
         -56,
         0,
         {"kv.bsd:2: INSTRUCTION_LENGTH 200 does not fit a chain device's signed 8-bit IR length and is kept "
          "as "
          "-56",
          "kv.bsd:1: entity BIG has no IDCODE_REGISTER attribute: its IDCODE is 0 and cannot be checked"}},
        {"entity TOP is\nattribute INSTRUCTION_LENGTH of TOP : entity is 255;\nend TOP;",
         -1,
         0,
         {"kv.bsd:2: INSTRUCTION_LENGTH 255 does not fit a chain device's signed 8-bit IR length and is kept "
          "as -1",
          "kv.bsd:1: entity TOP has no IDCODE_REGISTER attribute: its IDCODE is 0 and cannot be checked"}},
        {"entity EVEN is\nattribute INSTRUCTION_LENGTH of EVEN : entity is 4;\n"
         "attribute IDCODE_REGISTER of EVEN : entity is\n \"0000000000000000\" & \"0000000000000010\";\nend "
         "EVEN;",
         4,
         2,
         {"kv.bsd:3: IDCODE_REGISTER bit 0 is 0; every IDCODE ends in 1"}},
    };
    for (const auto& c : cases) {
        const BsdlDevice read = ReadBsdl(c.text, "kv.bsd");
        ASSERT_FALSE(read.Refused()) << c.text;
        EXPECT_EQ(read.device.irLength, c.irLength);
        EXPECT_EQ(read.device.idcode, c.idcode);
        // A missing IDCODE marks no bit as open either, so a mask of 0 does not show that the text
        // stated an IDCODE; the warning does.
        EXPECT_EQ(read.idcodeDontCare, 0u);
        std::vector<std::string> warnings;
        for (const BsdlNote& warning : read.warnings) warnings.push_back(warning.Format().GetString());
        // Comparing whole vectors makes an extra, missing or reordered warning fail as well as a
        // wrong wording.
        EXPECT_EQ(warnings, c.warnings);
    }
}

// SECOND has no INSTRUCTION_LENGTH, which would refuse the text if that entity were the one read.
// The word "entity" in "end entity FIRST" must not pass for a new declaration either.
TEST(BsdlReader, TheFirstEntityNamesTheDevice) {
    const BsdlDevice read = ReadBsdl(
        "entity FIRST is attribute INSTRUCTION_LENGTH of FIRST : entity is 5; end entity FIRST;\n"
        "entity SECOND is end SECOND;",
        "two.bsd");
    ASSERT_FALSE(read.Refused());
    EXPECT_STREQ(read.device.partName.GetString(), "FIRST");
    EXPECT_EQ(read.device.irLength, 5);
}

// Both attributes looked for come after more than 4 MiB of one skipped attribute, made of tens of
// thousands of joined strings with a comment behind each, so a limit on the text's size or on the
// pieces of a value would show here.
TEST(BsdlReader, ReadsAMultiMegabyteDescription) {
    std::string text = "entity KV_LARGE is\n attribute BOUNDARY_REGISTER of KV_LARGE : entity is\n";
    const std::string cell = "  \"12345 (BC_1, IO_A(1), output3, X, 16, 1, Z)\" & -- one cell\n";
    while (text.size() < (4u << 20)) text += cell;
    // Ends the long value: the last piece has no '&' after it, and the ';' lets the attributes
    // below begin.
    text += "  \"0 (BC_1, *, internal, X)\";\n attribute INSTRUCTION_LENGTH of KV_LARGE : entity is 32;\n";
    text += " attribute IDCODE_REGISTER of KV_LARGE : entity is \"00000000000000000000000000000001\";\n";
    text += "end KV_LARGE;\n";
    const BsdlDevice read = ReadBsdl(text, "large.bsd");
    ASSERT_FALSE(read.Refused()) << read.error.Format().GetString();
    EXPECT_EQ(read.device.irLength, 32);
    EXPECT_EQ(read.device.idcode, 1u);
}

TEST(BsdlReader, BytesOutsideTextAreSkippedOrShownEscaped) {
    // The s suffix keeps the literal's full length. Taken as a plain char pointer, the text would
    // end at \0 and the attribute behind it would be lost.
    const std::string text = "entity KV_BIN is \0\xff attribute INSTRUCTION_LENGTH of KV_BIN : entity is 7;"s;
    EXPECT_EQ(ReadBsdl(text, "bin.bsd").device.irLength, 7);
    // Between words such a byte is passed over, but here it stands where the value belongs and has
    // to appear in the message in a readable form.
    const std::string bad = "entity KV_BIN is attribute INSTRUCTION_LENGTH of KV_BIN : entity is \0;"s;
    EXPECT_STREQ(ReadBsdl(bad, "bin.bsd").error.text.GetString(),
                 "INSTRUCTION_LENGTH must be a whole number, found '\\x00'");
}

struct Broken {
    const char* name;
    const char* text;
    unsigned line;
    // The message alone; file and line are separate fields that only Format puts in front of it.
    const char* error;
};

void PrintTo(const Broken& broken, std::ostream* out) { *out << broken.name; }

class BrokenBsdl : public ::testing::TestWithParam<Broken> {};

TEST_P(BrokenBsdl, IsRefusedNamingFileAndLine) {
    const Broken& broken = GetParam();
    const BsdlDevice read = ReadBsdl(broken.text, "broken.bsd");
    ASSERT_TRUE(read.Refused());
    EXPECT_STREQ(read.error.file.GetString(), "broken.bsd");
    EXPECT_EQ(read.error.line, broken.line);
    EXPECT_STREQ(read.error.text.GetString(), broken.error);
    EXPECT_STREQ(read.device.partName.GetString(), "UNKNOWN");
    // Nothing read before the fault may show through: TwoLengths has already met a valid 8 when
    // the second attribute refuses the text, and the length must still be 0.
    EXPECT_EQ(read.device.irLength, 0);
    // A refusal also drops earlier warnings. In RefusedAfterAWarning the length 200 would earn one
    // by itself, but the 1-bit IDCODE on the next line refuses the text and the list must be
    // empty.
    EXPECT_TRUE(read.warnings.empty());
}

#define KV_HEAD "entity KV is\n"
#define KV_LENGTH "attribute INSTRUCTION_LENGTH of KV : entity is 8;\n"
// The argument brings its own quotes, so a row can pass joined strings, an empty string or a bare
// number as the value.
#define KV_IDCODE(bits) "attribute IDCODE_REGISTER of KV : entity is " bits ";\n"

// 4294967304 is 2^32 + 8 and would pass as 8 if it were cut to 32 bits. A quoted word is shown up
// to 40 bytes: the 40-byte name appears whole, the 41-byte one loses its Z and gains "...". A
// doubled quote is one '"' inside a string, not the seam of two strings, so that row fails on the
// bit and not on the count. The end of the text counts as its last written line: OnlyAPackage
// expects 4, not the empty line after it.
INSTANTIATE_TEST_SUITE_P(
    Texts, BrokenBsdl,
    ::testing::Values(
        Broken{"Empty", "", 1, "no entity declaration"},
        Broken{"OnlyAPackage",
               "-- nothing here\npackage P is\n attribute INSTRUCTION_LENGTH : integer;\nend P;\n", 4,
               "no entity declaration"},
        Broken{"NoLength", "-- header\n" KV_HEAD KV_IDCODE("\"00000000000000000000000000000001\"") "end KV;",
               2, "entity KV has no INSTRUCTION_LENGTH attribute"},
        Broken{"TwoLengths", KV_HEAD KV_LENGTH "\n" KV_LENGTH, 4,
               "a second INSTRUCTION_LENGTH attribute; the first is on line 2"},
        Broken{"TwoIdcodes",
               KV_HEAD KV_LENGTH KV_IDCODE("\"00000000000000000000000000000001\"")
                   KV_IDCODE("\"00000000000000000000000000000011\""),
               4, "a second IDCODE_REGISTER attribute; the first is on line 3"},
        Broken{"LengthZero", KV_HEAD "attribute INSTRUCTION_LENGTH of KV : entity is\n 0;", 3,
               "INSTRUCTION_LENGTH 0 is outside 1..255"},
        Broken{"Length256", KV_HEAD "attribute INSTRUCTION_LENGTH of KV : entity is 256;", 2,
               "INSTRUCTION_LENGTH 256 is outside 1..255"},
        Broken{"LengthHuge",
               KV_HEAD "attribute INSTRUCTION_LENGTH of KV : entity is 99999999999999999999999;", 2,
               "INSTRUCTION_LENGTH 99999999999999999999999 is outside 1..255"},
        Broken{"LengthFraction", KV_HEAD "attribute INSTRUCTION_LENGTH of KV : entity is 8.5;", 2,
               "INSTRUCTION_LENGTH must be a whole number, found '8.5'"},
        Broken{"LengthName", KV_HEAD "attribute INSTRUCTION_LENGTH of KV : entity is EIGHT;", 2,
               "INSTRUCTION_LENGTH must be a whole number, found 'EIGHT'"},
        Broken{"LengthString", KV_HEAD "attribute INSTRUCTION_LENGTH of KV : entity is \"8 bits\";", 2,
               "INSTRUCTION_LENGTH must be a whole number, found \"8 bits\""},
        Broken{"LengthAtEnd", KV_HEAD "attribute INSTRUCTION_LENGTH of KV : entity is 8\n", 2,
               "expected ';' in the INSTRUCTION_LENGTH attribute, found the end of the text"},
        Broken{"LengthWrapsAUnsigned", KV_HEAD "attribute INSTRUCTION_LENGTH of KV : entity is 4294967304;",
               2, "INSTRUCTION_LENGTH 4294967304 is outside 1..255"},
        Broken{"LengthNegative", KV_HEAD "attribute INSTRUCTION_LENGTH of KV : entity is -8;", 2,
               "INSTRUCTION_LENGTH must be a whole number, found '-'"},
        Broken{"LengthDel", KV_HEAD "attribute INSTRUCTION_LENGTH of KV : entity is \x7f;", 2,
               "INSTRUCTION_LENGTH must be a whole number, found '\\x7f'"},
        Broken{"LengthName40Bytes",
               KV_HEAD
               "attribute INSTRUCTION_LENGTH of KV : entity is ABCDEFGHIJKLMNOPQRSTUVWXYZ_0123456789_XY;",
               2,
               "INSTRUCTION_LENGTH must be a whole number, found 'ABCDEFGHIJKLMNOPQRSTUVWXYZ_0123456789_XY'"},
        Broken{
            "LengthName41Bytes",
            KV_HEAD
            "attribute INSTRUCTION_LENGTH of KV : entity is ABCDEFGHIJKLMNOPQRSTUVWXYZ_0123456789_XYZ;",
            2,
            "INSTRUCTION_LENGTH must be a whole number, found 'ABCDEFGHIJKLMNOPQRSTUVWXYZ_0123456789_XY...'"},
        Broken{"RefusedAfterAWarning",
               KV_HEAD "attribute INSTRUCTION_LENGTH of KV : entity is 200;\n" KV_IDCODE("\"0\""), 3,
               "IDCODE_REGISTER has 1 bits, not 32"},
        Broken{"LengthOfAnotherEntity", KV_HEAD "attribute INSTRUCTION_LENGTH of KV_PROM : entity is 8;", 2,
               "expected the entity's name in the INSTRUCTION_LENGTH attribute, found 'KV_PROM'"},
        Broken{"IdcodeOfAnotherEntity",
               KV_HEAD KV_LENGTH "attribute IDCODE_REGISTER of KV_PROM : entity is \"1\";", 3,
               "expected the entity's name in the IDCODE_REGISTER attribute, found 'KV_PROM'"},
        Broken{"AttributeBeforeTheEntity", KV_LENGTH KV_HEAD, 1,
               "expected the entity's name in the INSTRUCTION_LENGTH attribute, found 'KV'"},
        Broken{"DottedEntityName", "entity A.B is\nattribute INSTRUCTION_LENGTH of A.B : entity is 8;", 2,
               "expected the entity's name in the INSTRUCTION_LENGTH attribute, found 'A'"},
        Broken{"NoIs", KV_HEAD "attribute INSTRUCTION_LENGTH of KV : entity 8;", 2,
               "expected 'is' in the INSTRUCTION_LENGTH attribute, found '8'"},
        Broken{"NoColon", KV_HEAD "attribute INSTRUCTION_LENGTH of KV entity is 8;", 2,
               "expected ':' in the INSTRUCTION_LENGTH attribute, found 'entity'"},
        Broken{"NoTarget", KV_HEAD "attribute IDCODE_REGISTER of : entity is \"1\";", 2,
               "expected the entity's name in the IDCODE_REGISTER attribute, found ':'"},
        Broken{"Idcode31Bits", KV_HEAD KV_LENGTH KV_IDCODE("\"0000000000000000000000000000001\""), 3,
               "IDCODE_REGISTER has 31 bits, not 32"},
        Broken{"Idcode33Bits", KV_HEAD KV_LENGTH KV_IDCODE("\"0000000000000000\" &\n \"00000000000000001\""),
               3, "IDCODE_REGISTER has 33 bits, not 32"},
        Broken{"IdcodeEmpty", KV_HEAD KV_LENGTH KV_IDCODE("\"\""), 3, "IDCODE_REGISTER has 0 bits, not 32"},
        Broken{"IdcodeBadBit", KV_HEAD KV_LENGTH KV_IDCODE("\"0000000000000000\" &\n \"000000000000002\""), 4,
               "IDCODE_REGISTER bit '2' is not 0, 1 or X"},
        Broken{"IdcodeDoubledQuote", KV_HEAD KV_LENGTH KV_IDCODE("\"0000000000000000\"\"0000000000000001\""),
               3, "IDCODE_REGISTER bit '\"' is not 0, 1 or X"},
        Broken{"IdcodeNumber", KV_HEAD KV_LENGTH KV_IDCODE("0x1693"), 3,
               "IDCODE_REGISTER must be strings joined with &, found '0x1693'"},
        Broken{"IdcodeDanglingAnd", KV_HEAD KV_LENGTH KV_IDCODE("\"0000\" &"), 3,
               "IDCODE_REGISTER must be strings joined with &, found ';'"},
        Broken{"IdcodeNoSemicolon",
               KV_HEAD KV_LENGTH
               "attribute IDCODE_REGISTER of KV : entity is \"00000000000000000000000000000001\"\nend KV;",
               4, "expected ';' in the IDCODE_REGISTER attribute, found 'end'"},
        Broken{"UnterminatedSkippedString",
               KV_HEAD KV_LENGTH "attribute PIN_MAP of KV : entity is \"TCK:1,\n"
                                 "TDI:2\";",
               3, "unterminated string"},
        Broken{"UnterminatedAtACarriageReturn",
               KV_HEAD KV_LENGTH "attribute PIN_MAP of KV : entity is \"TCK:1,\rTDI:2\";", 3,
               "unterminated string"},
        Broken{"UnterminatedIdcode", KV_HEAD KV_LENGTH "attribute IDCODE_REGISTER of KV : entity is\n \"0000",
               4, "unterminated string"},
        Broken{"UnterminatedBeforeEntity", "\"abc", 1, "unterminated string"}),
    CaseName<Broken>);

TEST(BsdlReader, CrlfKeepsTheLineOfAnError) {
    const BsdlDevice read =
        ReadBsdl(WithLineEnds(KV_HEAD "-- note\n" KV_LENGTH "\n" KV_LENGTH, "\r\n"), "crlf.bsd");
    EXPECT_EQ(read.error.line, 5u);
}

TEST(BsdlNote, FormatNamesWhatIsKnown) {
    EXPECT_STREQ((BsdlNote{"a.bsd", 3, "bad"}).Format().GetString(), "a.bsd:3: bad");
    EXPECT_STREQ((BsdlNote{"a.bsd", 0, "bad"}).Format().GetString(), "a.bsd: bad");
    EXPECT_STREQ((BsdlNote{"", 3, "bad"}).Format().GetString(), "line 3: bad");
    EXPECT_STREQ((BsdlNote{"", 0, "bad"}).Format().GetString(), "bad");
}

}  // namespace
