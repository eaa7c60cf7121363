/*
 * Runs the bash completion script in a real bash and compares what it offers, then checks the
 * generated manual page. Complete() hands a list of words to the completion function as bash would
 * and returns the offers one per element; the tests compare that list whole, or look for single
 * words with Has() where more offers may come. The processor names offered depend on the design
 * named in the words and, for addrmap, on saved option files, so some tests write these files
 * first. The manual page is checked both as source text and as set by groff.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TempWorkDir.h"
#include "ToolRun.h"

namespace {

using Words = std::vector<std::string>;

const std::string kScript = std::string(RYKDBG_SOURCE_DIR) + "/share/bash-completion/completions/rykdbg";

// The words bash would offer after `words` (the last one being completed), by
// the installed completion function, with the built tool standing for rykdbg.
Words Complete(const Words& words) {
    // The word after the -c text becomes $0, so the script path is $1. After the shift, the tool
    // path is COMP_WORDS[0] and the words follow it. For the single word "gen", $# is 2 and
    // COMP_CWORD is 1, the index of the word being completed.
    std::string line =
        "source \"$1\"; shift; COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); _rykdbg; "
        "printf '%s\\n' \"${COMPREPLY[@]}\"";
    Words args = {"-c", line, "completion", kScript, ToolPath()};
    args.insert(args.end(), words.begin(), words.end());
    const ProgramRun run = RunProgram("/bin/bash", args);
    EXPECT_EQ(run.status, 0) << run.err;
    // Anything the function wrote to standard error would appear in the middle of the user's
    // command line.
    EXPECT_EQ(run.err, "");
    Words offered;
    std::istringstream lines(run.out);
    for (std::string word; std::getline(lines, word);) {
        // With an empty COMPREPLY, printf still prints its format once, which gives one blank
        // line. Skipping it makes "no offers" an empty list.
        if (!word.empty()) offered.push_back(word);
    }
    return offered;
}

bool Has(const Words& words, const std::string& word) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

TEST(Completion, OffersSubcommandsOptionsValuesAndProcessors) {
    // One empty word stands for the cursor after "rykdbg ", where no letter of a subcommand has
    // been typed.
    const Words subcommands = Complete({""});
    for (const char* name : {"list", "show", "generate", "validate", "parse", "cables", "chain"})
        EXPECT_TRUE(Has(subcommands, name)) << name;
    EXPECT_EQ(Complete({"gen"}), Words{"generate"});
    // Compared whole, so the order of the offers counts as well as their number.
    EXPECT_EQ(Complete({"chain", ""}), (Words{"parse", "generate", "detect"}));

    const Words options = Complete({"generate", "zorlin_0", "--"});
    for (const char* option :
         {"--bscan", "--timeout", "--icf", "--ipc-port", "--vp-config", "--save", "--force"})
        EXPECT_TRUE(Has(options, option)) << option;
    EXPECT_TRUE(Has(Complete({"-"}), "--design"));

    EXPECT_EQ(Complete({"generate", "zorlin_0", "--bscan", "USER"}),
              (Words{"USER1", "USER2", "USER3", "USER4"}));
    // The prefix filters the values: hw, another connection, must not be among the offers.
    EXPECT_EQ(Complete({"generate", "zorlin_0", "--connection", "s"}), (Words{"sim", "stub"}));
    EXPECT_TRUE(Has(Complete({"chain", "generate", "--cable", ""}), "parallel3"));
    EXPECT_TRUE(Has(Complete({"chain", "generate", "--"}), "--force"));

    // Processor names of the design given before the subcommand, where a processor goes.
    EXPECT_EQ(Complete({"show", ""}), Words{"zorlin_0"});
    const std::string design = ExampleDesign("ppc405_ppc440.json");
    EXPECT_EQ(Complete({"--design", design, "addrmap", ""}), (Words{"ppc405_0", "ppc440_0"}));
    EXPECT_EQ(Complete({"--design", design, "parse", "--processor", "ppc4"}),
              (Words{"ppc405_0", "ppc440_0"}));
    EXPECT_TRUE(Complete({"show", "zorlin_0", ""}).empty());          // one processor only
    EXPECT_TRUE(Complete({"chain", "parse", "-cable", ""}).empty());  // the text is free
}

// A value after "=", in the word completed or in words of its own (bash splits
// words at "="), and a global option given so.
TEST(Completion, TakesValuesAfterAnEqualsSign) {
    const std::string design = ExampleDesign("ppc405_ppc440.json");
    struct Case {
        Words words;
        Words offered;
    };
    // Where the option and its value share a word, bash replaces that whole word, so each offer
    // repeats "--cable=". Where "=" is a word of its own, only the value is replaced and the offer
    // is the bare value. The --design rows check that the design is found in both forms, since the
    // processor names come from it.
    const Case cases[] = {
        {{"generate", "zorlin_0", "--cable=parallel"}, {"--cable=parallel", "--cable=parallel3"}},
        {{"generate", "zorlin_0", "--cable", "=", "parallel"}, {"parallel", "parallel3"}},
        {{"generate", "zorlin_0", "--bscan", "=", ""}, {"USER1", "USER2", "USER3", "USER4"}},
        {{"--design=" + design, "show", ""}, {"ppc405_0", "ppc440_0"}},
        {{"--design", "=", design, "show", ""}, {"ppc405_0", "ppc440_0"}},
        {{"--design=" + design, "generate", "ppc405_0", "--connection=h"}, {"--connection=hw"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Complete(c.words), c.offered) << Joined(c.words);
}

// addrmap and its processors are offered where the debug address map applies:
// to a PowerPC, and not where its option file chose the simulator.
TEST(Completion, OffersTheAddressMapOnlyWhereItApplies) {
    TempWorkDir dir;
    // The temporary stream is closed at the end of the statement, so the file is complete before a
    // completion reads it.
    std::ofstream(dir.path() / "d.json") << R"({"instances":[
        {"name":"ppc_a","type":"ppc405_kv4","processor":"ppc405"},
        {"name":"ppc_c","type":"ppc405_kv4","processor":"ppc405"},
        {"name":"zl_b","type":"zorlin","processor":"zorlin"},
        {"name":"link","type":"ppcjtag_link","connectedProcessors":["ppc_a","ppc_c"]},
        {"name":"dbg","type":"opb_zdm","connectedProcessors":["zl_b"]}]})";
    // This takes ppc_c out of the offers for addrmap, while show goes on offering it.
    std::ofstream(dir.etc() / "jvd_ppc_c.opt") << "connect ppc sim\n";
    const std::string design = (dir.path() / "d.json").string();

    EXPECT_FALSE(Has(Complete({""}), "addrmap"));  // the built-in design has no PowerPC
    EXPECT_TRUE(Has(Complete({"--design", design, ""}), "addrmap"));
    EXPECT_EQ(Complete({"--design", design, "addrmap", ""}), Words{"ppc_a"});
    EXPECT_EQ(Complete({"--design", design, "show", ""}), (Words{"ppc_a", "ppc_c", "zl_b"}));
    // The value of --for is itself a subcommand name, and it follows the same rule: addrmap is
    // offered because ppc_a can use it.
    EXPECT_EQ(Complete({"--design", design, "list", "--for", "add"}), Words{"addrmap"});
}

TEST(ManPage, IsWrittenFromTheHelpOfEverySubcommand) {
    std::ifstream in(RYKDBG_MAN_PAGE);
    // Reads the whole page into one string; a file that cannot be opened gives an empty one, which
    // the next line catches.
    const std::string page((std::istreambuf_iterator<char>(in)), {});
    ASSERT_FALSE(page.empty()) << RYKDBG_MAN_PAGE;
    EXPECT_NE(page.find(".TH RYKDBG \"1\""), std::string::npos);
    for (const char* name : {"list", "show", "generate", "validate", "parse", "cables", "chain",
                             "chain parse", "chain generate", "chain detect", "addrmap"})
        EXPECT_NE(page.find(std::string(".SS \"rykdbg ") + name + "\""), std::string::npos) << name;
    // Hyphens of option names are escaped in the page source, so the search text needs the
    // backslashes.
    EXPECT_NE(page.find("\\-\\-ipc\\-port"), std::string::npos);
    for (const std::string section : {"EXAMPLES", "ENVIRONMENT", "FILES", "EXIT STATUS", "SEE ALSO"}) {
        // A heading with a space has to be quoted to be one macro argument: .SH "EXIT STATUS", but
        // .SH FILES. The newlines on both sides of the search text make it match a whole line.
        const bool quoted = section.find(' ') != std::string::npos;
        EXPECT_NE(page.find("\n.SH " + (quoted ? "\"" + section + "\"" : section) + "\n"), std::string::npos)
            << section;
    }

    // Set for a terminal of 80 columns, no line is longer.
    const ProgramRun shown =
        RunProgram("/usr/bin/groff", {"-man", "-Tascii", "-P-bcou", "-rLL=80n", RYKDBG_MAN_PAGE});
    // The -P-bcou argument turns off overstriking and underlining in groff's terminal output.
    // Without it, backspace sequences would be counted as columns by the length check below.
    ASSERT_EQ(shown.status, 0) << shown.err;
    std::istringstream lines(shown.out);
    std::size_t count = 0;
    for (std::string line; std::getline(lines, line); ++count) EXPECT_LE(line.size(), 80u) << line;
    // Guards the loop above, which would pass on empty output without checking a line.
    EXPECT_GT(count, 100u);
}

}  // namespace
