/*
 * Checks the loader of hardware designs written in JSON by what it refuses, by which fault it
 * reports when there are several, and by what a loaded design answers. Several tests are tables: a
 * loop hands the text of a row to LoadDesignText and compares the error of the result with the one
 * in the row. A result carries a design that tests true or an error text that begins with the file
 * name, so the tests that query a design first assert that it is there. Small builders write the
 * JSON around the part under test, and so fix the indexes that the expected places name.
 */
#include <RykHwDb/DesignFile.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ToolRun.h"

namespace {

using RykHwDb::LoadDesignText;

// Copies the names into std::string so that a whole list can be compared with one EXPECT_EQ. The
// order of the names is kept, so these comparisons also fix the order in which the database
// returns them. An empty list gives an empty vector.
std::vector<std::string> Texts(const std::vector<Port::StringBase>& names) {
    std::vector<std::string> texts;
    for (const Port::StringBase& name : names) texts.emplace_back(name.GetString());
    return texts;
}

// A design of one processor with the given range, and a UART.
std::string WithRange(const std::string& range) {
    // The range is the sole element of the list of the first instance, so a fault in it is placed
    // at instances[0].addressRanges[0]. The uart stands after the processor, so an owner of "uart"
    // refers to an instance that the text has not reached yet.
    return R"({"instances":[{"name":"cpu","type":"zorlin","processor":"zorlin","addressRanges":[)" + range +
           R"(]},{"name":"uart","type":"opb_uartmini"}]})";
}

// The list of instances with `depth` nested lists as its first element.
std::string NestedLists(int depth) {
    // The brackets are balanced at any depth, so the text is well-formed JSON and can be refused
    // just for its nesting. A depth of 2 gives {"instances":[[[]]]}.
    return R"({"instances":[)" + std::string(depth, '[') + std::string(depth, ']') + "]}";
}

// The rows hold one kind of fault after another, from the JSON text through keys and value types
// to references between instances. The place is written as a path with indexes from 0, except for
// malformed JSON, which has a line and a column.
TEST(DesignFile, RefusesBadDesignsNamingThePlace) {
    // Builds the place of the first list that is too deep. The design object is level 1 and the
    // instances list level 2, so a path with k times "[0]" is at level 2 + k; with 63 of them that
    // is level 65, the first above 64.
    std::string tooDeep = "d.json: instances";
    for (int i = 0; i < 63; ++i) tooDeep += "[0]";
    tooDeep += ": nested more than 64 levels deep";

    struct Case {
        std::string text;
        // The beginning that the message must have, not the whole of it. The rows for malformed
        // JSON stop before the detail of the parser.
        std::string error;
    };
    const Case cases[] = {
        {"{\n  \"instances\": [\n    { \"name\": \"a\", }\n  ]\n}", "d.json:3:20: malformed JSON: "},
        {"", "d.json:1:1: malformed JSON: "},
        {"[]", "d.json: the design must be a JSON object, not an array"},
        {R"({"instances":{}})", "d.json: instances: must be a list of instances, not an object"},
        {R"({})", "d.json: missing key \"instances\""},
        {R"({"instances":[],"colour":1})", "d.json: colour: unknown key"},
        {R"({"instances":[{"type":"x"}]})", "d.json: instances[0]: missing key \"name\""},
        {R"({"instances":[{"name":5,"type":"x"}]})",
         "d.json: instances[0].name: must be a text, not a number"},
        {R"({"instances":[{"name":"","type":"x"}]})", "d.json: instances[0].name: must not be empty"},
        {R"({"instances":[{"name":"a","type":"x","procesor":"p"}]})",
         "d.json: instances[0].procesor: unknown key"},
        {R"({"instances":[{"name":"a","type":"x","type":"y"}]})",
         "d.json: instances[0].type: the key appears twice"},
        {R"({"instances":[{"name":"a","type":"x"},{"name":"a","type":"y"}]})",
         "d.json: instances[1].name: duplicate instance name \"a\" (also instances[0])"},
        {R"({"instances":[{"name":"u","type":"x"},{"name":"cpu","type":"x"},{"name":"CPU","type":"y"}]})",
         "d.json: instances[2].name: instance name \"CPU\" differs from \"cpu\" (instances[1]) only in "
         "letter "
         "case"},
        {R"({"instances":[{"name":"a","type":"x","parameters":{"c_baseaddr":"0x1","C_BaseAddr":"0x0"}}]})",
         "d.json: instances[0].parameters.c_baseaddr: parameter name \"c_baseaddr\" differs from "
         "\"C_BaseAddr\" only in letter case"},
        {R"({"instances":[],"instances":[]})", "d.json: instances: the key appears twice"},
        {R"({"instances":[{"name":"a","type":"x","peripherals":[]}]})",
         "d.json: instances[0].peripherals: only a processor instance"},
        {R"({"instances":[{"name":"a","type":"zorlin","processor":"zorlin","peripherals":["u"]}]})",
         "d.json: instances[0].peripherals[0]: no instance named \"u\""},
        {R"({"instances":[{"name":"z","type":"zdm","connectedProcessors":["cpu"]}]})",
         "d.json: instances[0].connectedProcessors[0]: no instance named \"cpu\""},
        {R"({"instances":[{"name":"z","type":"zdm","connectedProcessors":["u"]},{"name":"u","type":"x"}]})",
         "d.json: instances[0].connectedProcessors[0]: \"u\" is not a processor instance"},
        {R"({"instances":[{"name":"a","type":"x","parameters":{"C_X":1.5}}]})",
         "d.json: instances[0].parameters.C_X: must be a text or a whole number, not a fractional number"},
        {WithRange(R"({"base":"0x100","high":"0xFF","owner":"uart"})"),
         "d.json: instances[0].addressRanges[0].high: high address 0x000000FF is below base address "
         "0x00000100"},
        {WithRange(R"({"base":"0x1G","high":"0xFF","owner":"uart"})"),
         "d.json: instances[0].addressRanges[0].base: \"0x1G\" is not a 32-bit number"},
        {WithRange(R"({"base":0,"high":4294967296,"owner":"uart"})"),
         "d.json: instances[0].addressRanges[0].high: 4294967296 is above 0xFFFFFFFF"},
        {WithRange(R"({"base":-1,"high":0,"owner":"uart"})"),
         "d.json: instances[0].addressRanges[0].base: must not be negative"},
        {WithRange(R"({"base":0,"high":true,"owner":"uart"})"),
         "d.json: instances[0].addressRanges[0].high: must be a number or a number text, not a boolean"},
        {WithRange(R"({"base":0,"high":1})"), "d.json: instances[0].addressRanges[0]: missing key \"owner\""},
        {WithRange(R"({"base":0,"high":1,"owner":"ram"})"),
         "d.json: instances[0].addressRanges[0].owner: no instance named \"ram\""},
        {NestedLists(200000), tooDeep},
    };
    for (const Case& c : cases) {
        const RykHwDb::DesignLoadResult result = LoadDesignText(c.text, "d.json");
        EXPECT_FALSE(result.design) << c.text;
        // Searching backwards from position 0 can match at position 0 and nowhere else, so this
        // tests that the message starts with the expected text.
        EXPECT_EQ(result.error.rfind(c.error, 0), 0u) << c.text << "\n got: " << result.error;
    }
}

// The file is read once, instance by instance; the fault reported is still
// the one the checks meet first: a fault of the JSON text anywhere, then the
// design object's own keys, then instance by instance (its keys before its
// fields), then the references between instances.
TEST(DesignFile, ReportsTheFirstFaultInCheckingOrder) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Nearly all rows hold more than one fault, and the expected one is often not the first in the
    // text. In the first row the number as a name comes early, but the stray x in column 63 wins
    // because it breaks the JSON. Keys are not reported in their written order: colour, border
    // gives border, and the parameters B, A give A.
    const Case cases[] = {
        {R"({"instances":[{"name":5,"type":"x"},{"name":"b","type":"y"}]} x)",
         "d.json:1:63: malformed JSON: "},
        {R"({"instances":[{"name":5,"type":"x"},{"name":"b","type":"y","type":"z"}]})",
         "d.json: instances[1].type: the key appears twice"},
        {R"({"instances":[{"name":5,"type":"x"}],"colour":1,"border":2})", "d.json: border: unknown key"},
        {R"({"instances":[{"name":5,"type":"x"}],"description":1})",
         "d.json: description: must be a text, not a number"},
        {R"({"instances":[{"name":"a","type":"zorlin","processor":"zorlin","peripherals":["u"]},{"name":5}]})",
         "d.json: instances[1]: missing key \"type\""},
        {R"({"instances":[{"type":5}]})", "d.json: instances[0]: missing key \"name\""},
        {R"({"instances":[{"name":"a","type":"x","peripherals":[5]}]})",
         "d.json: instances[0].peripherals: only a processor instance"},
        {R"({"instances":[{"name":"a","type":"x","parameters":{"B":1.5,"A":true}}]})",
         "d.json: instances[0].parameters.A: must be a text or a whole number, not a boolean"},
        {R"({"instances":[{"name":"a","type":"x"},{"name":"a","type":5}]})",
         "d.json: instances[1].type: must be a text, not a number"},
        {R"({"instances":[{"name":"z","type":"zdm","connectedProcessors":["c"]},{"name":"c","type":"x"},
                          {"name":"p","type":"zorlin","processor":"zorlin","peripherals":["u"]}]})",
         "d.json: instances[0].connectedProcessors[0]: \"c\" is not a processor instance"},
    };
    // The error can hold a single fault, so a change in the order of the checks shows here as a
    // different message, even though the design is still refused.
    for (const Case& c : cases) {
        const RykHwDb::DesignLoadResult result = LoadDesignText(c.text, "d.json");
        EXPECT_FALSE(result.design) << c.text;
        EXPECT_EQ(result.error.rfind(c.error, 0), 0u) << c.text << "\n got: " << result.error;
    }
}

// The prefix chooses the base: 0x or 0X is hexadecimal, a leading 0 is octal, and the rest is
// decimal. So "010" is 8, while "08" is refused because 8 is no octal digit. The greatest value is
// 4294967295, and one more is refused in both hexadecimal and decimal. Signs, spaces and trailing
// letters are refused too, since the whole text must be the number.
TEST(DesignFile, ReadsNumberTexts) {
    struct Case {
        const char* text;
        bool ok;
        // Has a meaning just in rows where ok is true; the 0 in the other rows is a filler that is
        // not compared.
        unsigned value;
    };
    const Case cases[] = {
        {"0x10", true, 16},
        {"0XfF", true, 255},
        {"010", true, 8},
        {"10", true, 10},
        {"0", true, 0},
        {"0xFFFFFFFF", true, 0xFFFFFFFFu},
        {"4294967295", true, 0xFFFFFFFFu},
        {"0x100000000", false, 0},
        {"4294967296", false, 0},
        {"08", false, 0},
        {"0x", false, 0},
        {"", false, 0},
        {"-1", false, 0},
        {" 1", false, 0},
        {"1 ", false, 0},
        {"12abc", false, 0},
    };
    for (const Case& c : cases) {
        // No row expects 12345, so a call that returns true without storing a number fails the
        // comparison below.
        unsigned value = 12345;
        EXPECT_EQ(RykHwDb::ReadDesignNumber(c.text, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

// Loads an example design from disk and puts a query of each kind used here to it, so it covers
// the path from the file to the answers, where the tables above cover the messages.
TEST(DesignFile, LoadsEveryQueryOfTheExample) {
    const RykHwDb::DesignLoadResult result = RykHwDb::LoadDesignFile(ExampleDesign("ppc405_ppc440.json"));
    // Stops the test when the load failed, because the next line dereferences the design.
    ASSERT_TRUE(result.design) << result.error;
    // A reference into the result, which owns the access to the design; the result has to stay in
    // scope as long as db is used.
    const RykHwDb::MemoryHwDb& db = *result.design;

    EXPECT_EQ(Texts(db.GetInstances()),
              (std::vector<std::string>{"ppc405_0", "ppc440_0", "ppcjtag_link_0", "fpu_0", "iocm_cntlr",
                                        "ddr_0", "ddr_1", "uart_0"}));
    EXPECT_EQ(Texts(db.GetProcessorInstances()), (std::vector<std::string>{"ppc405_0", "ppc440_0"}));
    EXPECT_STREQ(db.GetProcessorKind("ppc405_0").GetString(), "ppc405");
    EXPECT_STREQ(db.GetInstanceType("ppc405_0").GetString(), "ppc405_kv4");
    EXPECT_EQ(Texts(db.GetInstancesOfType("PPCJTAG_LINK")), (std::vector<std::string>{"ppcjtag_link_0"}));
    EXPECT_EQ(Texts(db.GetConnectedProcessors("ppcjtag_link_0")),
              (std::vector<std::string>{"ppc405_0", "ppc440_0"}));
    EXPECT_EQ(Texts(db.GetProcessorPeripherals("ppc405_0")),
              (std::vector<std::string>{"fpu_0", "iocm_cntlr", "ddr_0", "uart_0"}));
    EXPECT_STREQ(db.GetParameterValue("fpu_0", "C_DOUBLE_PRECISION").GetString(), "1");  // a JSON number
    EXPECT_STREQ(db.GetParameterValue("ppc405_0", "C_IDCR_BASEADDR").GetString(), "0x100");
    // The same parameter in small letters gives the same value: the lookup ignores letter case.
    // This is why a design with two parameter names that differ only in case has to be refused.
    EXPECT_STREQ(db.GetParameterValue("ppc405_0", "c_idcr_baseaddr").GetString(), "0x100");

    unsigned rangeType = RykHwDb::AddrRange::RANGE_TYPE_ALL;
    unsigned accessType = RykHwDb::AddrRange::ACCESS_TYPE_ALL;
    unsigned accessPerm = RykHwDb::AddrRange::ACCESS_PERM_RW;
    const auto ranges = db.GetProcessorAddressRanges("ppc405_0", rangeType, accessType, accessPerm);
    // Must be an assertion that ends the test, since ranges[2] is read below.
    ASSERT_EQ(ranges.size(), 3u);
    // Both ends belong to the range: 0xFFFFC000 to 0xFFFFFFFF is 0x4000, or 16384, bytes. A range
    // may therefore reach the top of the 32-bit space without its high address overflowing.
    EXPECT_EQ(ranges[2]->GetBaseAddr(), 0xFFFFC000u);
    EXPECT_EQ(ranges[2]->GetHighAddr(), 0xFFFFFFFFu);
    EXPECT_STREQ(ranges[2]->GetPeriph().GetString(), "iocm_cntlr");
}

TEST(DesignFile, TakesNumbersInEveryFormAndReferencesInAnyOrder) {
    // The zdm names a processor that is defined after it, and the processor names a ram that is
    // defined last, so references can be resolved only when the list has been read. The ranges mix
    // a JSON number, hexadecimal text and octal text: "040" is 32 and "077" is 63.
    const std::string text = R"({"instances":[
        {"name":"zdm","type":"opb_zdm","connectedProcessors":["cpu"]},
        {"name":"cpu","type":"zorlin","processor":"zorlin","peripherals":["ram"],
         "addressRanges":[{"base":16,"high":"0x1F","owner":"ram"},{"base":"040","high":"077","owner":"ram"}]},
        {"name":"ram","type":"bram_block"}]})";
    const RykHwDb::DesignLoadResult result = LoadDesignText(text, "t.json");
    ASSERT_TRUE(result.design) << result.error;
    // The filters are zero here, and both ranges are still expected back; the example test above
    // asks with the ALL and RW values instead.
    unsigned a = 0, b = 0, c = 0;
    const auto ranges = result.design->GetProcessorAddressRanges("cpu", a, b, c);
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[0]->GetBaseAddr(), 16u);
    EXPECT_EQ(ranges[0]->GetHighAddr(), 31u);
    EXPECT_EQ(ranges[1]->GetBaseAddr(), 32u);
    EXPECT_EQ(ranges[1]->GetHighAddr(), 63u);
    EXPECT_EQ(Texts(result.design->GetConnectedProcessors("zdm")), (std::vector<std::string>{"cpu"}));
}

// Both failures come before any JSON is read. The first message is compared whole and holds the
// path as it was given, followed by the reason of the system.
TEST(DesignFile, NamesTheFileItCannotOpen) {
    const RykHwDb::DesignLoadResult missing = RykHwDb::LoadDesignFile("/nonexistent/d.json");
    EXPECT_FALSE(missing.design);
    EXPECT_EQ(missing.error, "/nonexistent/d.json: cannot open the design file: No such file or directory");
    // On Linux a directory can be opened for reading and fails only when it is read, so it is a
    // different case from a missing file and has words of its own.
    const RykHwDb::DesignLoadResult directory = RykHwDb::LoadDesignFile(RYKDBG_SOURCE_DIR);
    EXPECT_FALSE(directory.design);
    EXPECT_NE(directory.error.find("it is a directory"), std::string::npos);
}

TEST(DesignFile, BoundsTheLengthOfEveryTextNamingItsField) {
    // Exactly at the limit, which has to load. One byte more gives the 1048577 of the expected
    // message, which is 1024 * 1024 + 1; a change of the limit therefore also needs a change of
    // that text.
    const std::string longest(RykHwDb::kDesignTextByteLimit, 'x');
    const std::string tooLong = longest + "x";
    const std::string bound = " is longer than 1 MiB (1048577 bytes)";
    // Puts one more member into a single instance that already has its name and type, so the place
    // of the fault starts with instances[0].
    const auto instance = [](const std::string& member) {
        return R"({"instances":[{"name":"cpu","type":"zorlin",)" + member + "}]}";
    };
    struct Case {
        std::string text;
        std::string error;  // empty: loads
    };
    // The first row is the longest text that still loads. For a parameter name that is too long,
    // the place stops at parameters and the message says "a key", without repeating the long text.
    const Case cases[] = {
        {R"({"description":")" + longest + R"(","instances":[]})", ""},
        {R"({"description":")" + tooLong + R"(","instances":[]})", "d.json: description: the text" + bound},
        {R"({"instances":[{"name":")" + tooLong + R"(","type":"gpio"}]})",
         "d.json: instances[0].name: the text" + bound},
        {instance(R"("parameters":{"C_A":"1","C_B":")" + tooLong + R"("})"),
         "d.json: instances[0].parameters.C_B: the text" + bound},
        {instance(R"("processor":"zorlin","peripherals":["a",")" + tooLong + R"("])"),
         "d.json: instances[0].peripherals[1]: the text" + bound},
        {instance(R"("parameters":{")" + tooLong + R"(":"1"})"),
         "d.json: instances[0].parameters: a key" + bound},
    };
    for (const Case& c : cases) {
        const RykHwDb::DesignLoadResult result = LoadDesignText(c.text, "d.json");
        // Compares the whole message, so one that quoted the oversized text would fail. The texts
        // themselves are not printed on failure, unlike in the other tables, as they are over 1
        // MiB long.
        EXPECT_EQ(result.error, c.error);
        // Ties the two halves of the result together: a design is present exactly when no error is
        // expected.
        EXPECT_EQ(static_cast<bool>(result.design), c.error.empty()) << c.error;
    }
}

// Faults that follow well-formed parts of the same instance, in the many
// places an instance can hold them: each is named as if nothing before it
// had been read differently.
TEST(DesignFile, NamesAFaultAfterWellFormedPartsOfTheInstance) {
    // Twenty parameters, C_P0 to C_P19, with their own numbers as values. The text ends with a
    // comma, so a caller must add one more parameter after it or the JSON is malformed.
    std::string manyParameters;
    for (int i = 0; i < 20; ++i)
        manyParameters += "\"C_P" + std::to_string(i) + "\":\"" + std::to_string(i) + "\",";
    // The ram comes first, so the processor under test is instances[1] and its references to "ram"
    // point backwards. Its type is written before its name, which shows that the order of these
    // keys is free.
    const auto processor = [](const std::string& members) {
        return R"({"instances":[{"name":"ram","type":"bram_block"},{"type":"zorlin","name":"cpu",)"
               R"("processor":"zorlin",)" +
               members + "}]}";
    };
    // Opens the list and leaves it open after a comma: the caller adds the third range, at index
    // 2, and the closing bracket. The second range has its high address before its base, so the
    // two can be compared only once both are read.
    const std::string ranges =
        R"("addressRanges":[{"base":"0x0","high":255,"owner":"ram"},{"high":"0x1FF","base":256,"owner":"ram"},)";
    struct Case {
        std::string text;
        std::string error;
    };
    // A row has one fault, placed behind parts that are correct. The repeated C_P15 must be found
    // among twenty earlier names, both in the same letters and in other letter case, and the
    // message for the latter names the earlier spelling.
    const Case cases[] = {
        {processor(ranges + R"({"base":"0x300","high":"0x2FF","owner":"ram"}])"),
         "d.json: instances[1].addressRanges[2].high: high address 0x000002FF is below base address "
         "0x00000300"},
        {processor(ranges + R"({"base":"0x300","owner":"ram"}])"),
         "d.json: instances[1].addressRanges[2]: missing key \"high\""},
        {processor(ranges + R"({"base":"0x300","high":1.5,"owner":"ram"}])"),
         "d.json: instances[1].addressRanges[2].high: must be a number or a number text, not a fractional "
         "number"},
        {processor(ranges + R"({"base":"0x300","base":"0x301","owner":"ram"}])"),
         "d.json: instances[1].addressRanges[2].base: the key appears twice"},
        {processor(R"("parameters":{)" + manyParameters + R"("C_P15":"again"})"),
         "d.json: instances[1].parameters.C_P15: the key appears twice"},
        {processor(R"("parameters":{)" + manyParameters + R"("c_p15":"again"})"),
         "d.json: instances[1].parameters.c_p15: parameter name \"c_p15\" differs from \"C_P15\" only in "
         "letter case"},
        {processor(R"("parameters":{)" + manyParameters + R"("C_Q":-1})"),
         "d.json: instances[1].parameters.C_Q: must not be negative"},
        {processor(R"("peripherals":["ram","ram",7])"),
         "d.json: instances[1].peripherals[2]: must be a text, not a number"},
        {processor(R"("peripherals":["ram"],"peripherals":[])"),
         "d.json: instances[1].peripherals: the key appears twice"},
        {processor(R"("peripherals":["ram"],"extra":{"a":[1]})"), "d.json: instances[1].extra: unknown key"},
        {R"({"instances":[{"name":"io","type":"gpio","parameters":{"C_A":"1"},"peripherals":["io"]}]})",
         "d.json: instances[0].peripherals: only a processor instance (one with \"processor\") has this"},
        {R"({"instances":[{"name":"io","parameters":{"C_A":"1"}}]})",
         "d.json: instances[0]: missing key \"type\""},
        {R"({"instances":[{"name":"io","type":"gpio"},{"name":"IO","type":"gpio"}]})",
         "d.json: instances[1].name: instance name \"IO\" differs from \"io\" (instances[0]) only in letter "
         "case"},
    };
    for (const Case& c : cases) {
        const RykHwDb::DesignLoadResult result = LoadDesignText(c.text, "d.json");
        EXPECT_FALSE(result.design) << c.text;
        // The whole message is compared here, not just its beginning, so the index and the end of
        // the text count as well.
        EXPECT_EQ(result.error, c.error);
    }
    // The same parts without the faults load, with every value in place.
    const RykHwDb::DesignLoadResult loaded =
        LoadDesignText(processor(ranges + R"({"base":"0x300","high":"0x3FF","owner":"ram"}],"parameters":{)" +
                                 manyParameters + R"("C_N":7})"),
                       "d.json");
    ASSERT_TRUE(loaded.design) << loaded.error;
    unsigned a = 0, b = 0, c = 0;
    const auto read = loaded.design->GetProcessorAddressRanges("cpu", a, b, c);
    ASSERT_EQ(read.size(), 3u);
    // The second range was written high address first, with 256 as a JSON number for its base.
    // Reading it back as 0x100 to 0x1FF shows that the order of the keys did not swap the two
    // ends.
    EXPECT_EQ(read[1]->GetBaseAddr(), 0x100u);
    EXPECT_EQ(read[1]->GetHighAddr(), 0x1FFu);
    EXPECT_STREQ(loaded.design->GetParameterValue("cpu", "c_p19").GetString(), "19");
    EXPECT_STREQ(loaded.design->GetParameterValue("cpu", "C_N").GetString(), "7");
    // The loop stopped at C_P19, so this parameter does not exist: asking for it gives an empty
    // text, not a failure.
    EXPECT_STREQ(loaded.design->GetParameterValue("cpu", "C_P20").GetString(), "");
}

}  // namespace
