// Where a refused read stopped, and why: one row for every refusal the reader
// knows, through each public read.

#include <RykDebugDialog/RykDebugDialog.h>
#include <RykHwDb/MemoryHwDb.h>
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "MessageCapture.h"
#include "ReaderTestStore.h"
#include "TempWorkDir.h"

using namespace RykDebugDialog;
using Port::StringBase;
using P = ProcessorInfo;

namespace {

// The three ways into the reader, which do not accept the same text. An option file takes neither
// qconnect nor the target zdm, both of which a command takes, and a cable line starts directly
// with an option.
enum class Read { Command, OptionFile, CableLine };
// None: a record without a database; NoProcessor: no current record at all.
enum class Design { None, NoProcessor, SoftProcessorSimAndHw, PowerPcCpu1 };

// Builds the store a row reads into. What the current record offers decides whether a connection
// or a CPU number can be refused at all, so the rows for those refusals name a design and the
// others mostly take the plain store.
std::unique_ptr<ReaderStore> StoreFor(Design design) {
    switch (design) {
        case Design::SoftProcessorSimAndHw:
            // Offers the simulator and the hardware connection but neither a stub nor a virtual
            // platform, so that both of these can be refused. The reason then lists the two on
            // offer, zl sim and zl zdm.
            return std::make_unique<ReaderStore>(
                ProcessorInfoImp("mb0", P::ARCH_ZORLIN, Engine::CONN_SIM | Engine::CONN_HW, 0));
        case Design::PowerPcCpu1:
            // CPU number 1 makes a command with cpunr 0 a mismatch.
            return std::make_unique<ReaderStore>(
                ProcessorInfoImp("ppc405_a", P::ARCH_PPC, P::PROC_PPC405, Engine::CONN_HW, 1));
        case Design::NoProcessor: {
            auto s = std::make_unique<ReaderStore>();
            // The store is built whole and then loses its current record, which is the state the
            // readers must refuse before they look at the text.
            s->store().current = nullptr;
            return s;
        }
        case Design::None:
            break;
    }
    // Reached for Design::None, and it also gives the function a result for a value outside the
    // enumeration.
    return std::make_unique<ReaderStore>();
}

// Sends the text through the chosen reader and hands back that reader's result code, 3 for a
// refusal.
int ReadText(Read read, const std::string& text, ReaderStore& s) {
    switch (read) {
        case Read::Command:
            return JvdOption_Parser::ReadJvdCommand(text.c_str(), s.store());
        case Read::OptionFile: {
            // The directory has to exist until the option file has been read, so it is declared
            // before the file and lives to the end of this block.
            const TempWorkDir work;
            // The unnamed stream is closed at the end of the statement, so the text is on disk
            // before the reader opens the file. The empty line in front shows that the reader
            // skips it and that a stop's position counts from the start of the command, not of the
            // file.
            std::ofstream(work.etc() / "jvd_p0.opt") << "\n" << text << "\n";
            return JvdOption_Parser::ReadJvdOptFile("p0", s.store());
        }
        case Read::CableLine: {
            StringBase line(text.c_str());
            return JvdOption_Parser::ReadJtagCableOptions(line, s.store());
        }
    }
    // Not a result any row expects, so a value outside the enumeration would fail the row.
    return -1;
}

// One refusal: what is read, into which record, and everything the stop has to say about it.
struct StopCase {
    Read read;
    Design design;
    const char* marked;  // the text read, with '^' where the read stops
    // The kind can depend on a later part of the text than the stop. In the row "frequency 625000
    // type tolvan_parallel3" the cable is known only after the number, yet the stop points back at
    // 625000.
    ReadStop::Kind kind;
    // The word at the stop exactly as it was read, control characters included, or empty where the
    // text ends. Its size is also the expected length.
    const char* token;
    // The option whose clause was being read, spelled as typed: -DebugDevice keeps its capitals.
    // For an unknown option it is that option itself, and it is empty before the first one. In
    // "-port -baud 9600" it is -port, because -baud was taken as the value of -port.
    const char* clause;
    // Compared as a whole, so wording and order of the lists count. Control characters are escaped
    // here: a token ending in a line feed appears as zl\x0a. Keywords may appear in the reader's
    // own spelling, as dcrstartadr does in dcrStartAdr. A std::string, because some rows append
    // the option list below.
    std::string reason;
};

// The options that may follow connect zl zdm and connect ppc hw, in the order the reader lists
// them. An option added to the reader has to be added here at the same place.
const char* const kGeneralOptions =
    "-debugdevice, -pqlk, -quiet, -noattach, -writeonly, -cable, -comm, -port, -baud, -timeout, "
    "-configdevice, "
    "-sim, -bscan";

// To read a row, take out the caret: "connect zl zdm -cable ^speed 5" stops at position 22 with a
// token of length 5. A caret at the end of the text stands for something that had to follow and
// did not. The windows must start on a multiple of 0x10000, so 0x70000100 is refused for its last
// 0x100.
const StopCase kCases[] = {
    {Read::Command, Design::NoProcessor, "^connect zl sim", ReadStop::NO_PROCESSOR, "", "",
     "no processor is selected to read the command into"},
    {Read::CableLine, Design::NoProcessor, "^-cable type tolvan_parallel", ReadStop::NO_PROCESSOR, "", "",
     "no processor is selected to read the command into"},
    {Read::Command, Design::None, " \t ^", ReadStop::EMPTY_COMMAND, "", "",
     "the command is empty; it must start with one of connect, qconnect, vpconnect, qvpconnect"},
    {Read::Command, Design::None, "^connnect zl sim", ReadStop::UNKNOWN_COMMAND_WORD, "connnect", "",
     "connnect: the command must start with one of connect, qconnect, vpconnect, qvpconnect"},
    {Read::OptionFile, Design::None, "^qconnect ppc hw", ReadStop::UNKNOWN_COMMAND_WORD, "qconnect", "",
     "qconnect: the command must start with one of connect, vpconnect"},
    {Read::Command, Design::None, "connect ^", ReadStop::MISSING_TARGET, "", "",
     "connect: a target must follow, one of zl, ppc, arm, zdm, qmtc"},
    {Read::Command, Design::None, "vpconnect^", ReadStop::MISSING_TARGET, "", "",
     "vpconnect: a target must follow, one of zl"},
    {Read::Command, Design::None, "Connect ^mips hw", ReadStop::UNKNOWN_TARGET, "mips", "",
     "Connect mips: the target must be one of zl, ppc, arm, zdm, qmtc"},
    {Read::OptionFile, Design::None, "connect ^zdm -uart", ReadStop::UNKNOWN_TARGET, "zdm", "",
     "connect zdm: the target must be one of zl, ppc, arm"},
    {Read::Command, Design::None, "vpconnect ^ppc", ReadStop::UNKNOWN_TARGET, "ppc", "",
     "vpconnect ppc: the target must be one of zl"},
    {Read::Command, Design::None, "connect zl ^", ReadStop::MISSING_CONNECTION, "", "",
     "zl: a connection must follow, one of sim, stub, zdm"},
    {Read::Command, Design::None, "connect arm ^sim", ReadStop::UNKNOWN_CONNECTION, "sim", "",
     "arm sim: the connection must be one of hw"},
    {Read::Command, Design::SoftProcessorSimAndHw, "connect zl ^stub", ReadStop::UNSUPPORTED_CONNECTION,
     "stub", "", "zl stub: processor mb0 does not offer this connection; it offers zl sim, zl zdm"},
    {Read::Command, Design::SoftProcessorSimAndHw, "vpconnect ^zl", ReadStop::UNSUPPORTED_CONNECTION, "zl",
     "", "vpconnect zl: processor mb0 does not offer this connection; it offers zl sim, zl zdm"},
    {Read::Command, Design::PowerPcCpu1, "connect ppc ^sim", ReadStop::UNSUPPORTED_CONNECTION, "sim", "",
     "ppc sim: processor ppc405_a does not offer this connection; it offers ppc hw"},
    {Read::Command, Design::None, "connect zl zdm -cable type tolvan_parallel ^-fast",
     ReadStop::UNKNOWN_OPTION, "-fast", "-fast",
     std::string("-fast: not an option here; the options here are ") + kGeneralOptions},
    {Read::Command, Design::None, "connect zl sim ^-fast", ReadStop::UNKNOWN_OPTION, "-fast", "-fast",
     "-fast: not an option here; the options here are -memsize"},
    {Read::Command, Design::None, "connect zdm -uart ^-quiet", ReadStop::UNKNOWN_OPTION, "-quiet", "-quiet",
     "-quiet: not an option here; the options here are -uart, -bscan, -debugdevice, -cable, -configdevice"},
    {Read::Command, Design::None, "connect qmtc ^-uart", ReadStop::UNKNOWN_OPTION, "-uart", "-uart",
     "-uart: not an option here; the options here are -debugdevice, -cable, -configdevice"},
    {Read::Command, Design::None, "connect zl zdm -sim ^-cable type x", ReadStop::UNKNOWN_OPTION, "-cable",
     "-cable", "-cable: not an option here; the options here are -ipcport, -configdevice"},
    {Read::Command, Design::None, "vpconnect zl ^-icf a.icf", ReadStop::UNKNOWN_OPTION, "-icf", "-icf",
     "-icf: not an option here; the options here are -config, -ipcport"},
    {Read::Command, Design::None, "connect ppc sim ^-config", ReadStop::UNKNOWN_OPTION, "-config", "-config",
     "-config: not an option here; the options here are -icf, -ipcport, -debugdevice"},
    {Read::CableLine, Design::None, "^-comm jtag", ReadStop::UNKNOWN_OPTION, "-comm", "-comm",
     "-comm: not an option here; the options here are -debugdevice, -cable, -configdevice, -bscan"},
    {Read::Command, Design::None, "connect zl zdm ^extra", ReadStop::PLAIN_TOKEN, "extra", "",
     std::string("extra: an option must stand here, one of ") + kGeneralOptions},
    {Read::Command, Design::None, "connect ppc hw -port -baud ^9600", ReadStop::PLAIN_TOKEN, "9600", "-port",
     std::string("9600: an option must stand here, one of ") + kGeneralOptions},
    {Read::CableLine, Design::None, "^port LPT1", ReadStop::PLAIN_TOKEN, "port", "",
     "port: an option must stand here, one of -debugdevice, -cable, -configdevice, -bscan"},
    {Read::Command, Design::None, "connect zl zdm -quiet ^yes", ReadStop::VALUE_AFTER_FLAG, "yes", "-quiet",
     "-quiet yes: -quiet takes no value"},
    {Read::Command, Design::None, "connect zdm -uart ^1", ReadStop::VALUE_AFTER_FLAG, "1", "-uart",
     "-uart 1: -uart takes no value"},
    {Read::Command, Design::None, "connect zl zdm -cable port ^", ReadStop::MISSING_VALUE, "", "-cable",
     "port needs a value"},
    {Read::Command, Design::None, "connect zl zdm -debugdevice devicenr ^-cable type x",
     ReadStop::MISSING_VALUE, "-cable", "-debugdevice", "devicenr needs a value"},
    {Read::Command, Design::None, "connect zl zdm -pqlk port ^", ReadStop::MISSING_VALUE, "", "-pqlk",
     "port needs a value"},
    {Read::Command, Design::None, "connect zl sim -memsize ^", ReadStop::MISSING_VALUE, "", "-memsize",
     "-memsize needs a value"},
    {Read::Command, Design::None, "vpconnect zl -ipcport ^-config", ReadStop::MISSING_VALUE, "-config",
     "-ipcport", "-ipcport needs a value"},
    {Read::Command, Design::None, "connect zl zdm -bscan^", ReadStop::MISSING_CHOICE, "", "-bscan",
     "-bscan needs a value, one of USER1, USER2, USER3, USER4"},
    {Read::Command, Design::None, "vpconnect zl -config ^", ReadStop::MISSING_CHOICE, "", "-config",
     "-config needs a value, one of cycle_approximate"},
    {Read::Command, Design::None, "connect zl stub -comm ^usb", ReadStop::BAD_VALUE, "usb", "-comm",
     "-comm usb: stub type must be one of jtag, serial"},
    {Read::CableLine, Design::None, "-bscan ^USER5", ReadStop::BAD_VALUE, "USER5", "-bscan",
     "-bscan USER5: BSCAN port must be one of USER1, USER2, USER3, USER4"},
    {Read::Command, Design::None, "connect zl zdm -cable type ^tolvan_bogus", ReadStop::BAD_VALUE,
     "tolvan_bogus", "-cable",
     "type tolvan_bogus: cable type must be one of tolvan_svffile, tolvan_parallel, tolvan_parallel4, "
     "tolvan_stationusb, tolvan_parallel3, tolvan_plugin"},
    {Read::Command, Design::None, "connect zl zdm -configdevice devicenr 1 jtagport ^pins",
     ReadStop::BAD_VALUE, "pins", "-configdevice", "jtagport pins: JTAG port must be one of cpu"},
    {Read::Command, Design::None, "connect zl zdm -configdevice jtagpin ^pins", ReadStop::BAD_VALUE, "pins",
     "-configdevice", "jtagpin pins: JTAG port must be one of cpujtag"},
    {Read::Command, Design::None, "connect ppc hw -debugdevice proctype ^arm", ReadStop::BAD_VALUE, "arm",
     "-debugdevice", "proctype arm: processor type must be one of ppc405, ppc440"},
    {Read::Command, Design::None, "connect ppc hw -debugdevice fpuType ^quad", ReadStop::BAD_VALUE, "quad",
     "-debugdevice", "fpuType quad: FPU type must be one of sp, dp"},
    {Read::Command, Design::None, "vpconnect zl -config ^fast", ReadStop::BAD_VALUE, "fast", "-config",
     "-config fast: configuration must be one of cycle_approximate"},
    {Read::Command, Design::None, "vpconnect zl -config ^-ipcport h:1", ReadStop::MISSING_CHOICE, "-ipcport",
     "-config", "-config needs a value, one of cycle_approximate"},
    {Read::Command, Design::None, "connect zl zdm -pqlk port 1 type ^x", ReadStop::BAD_VALUE, "x", "-pqlk",
     "type x: stream-link type must be one of m, s, ms"},
    {Read::Command, Design::None, "connect zl zdm -cable ^speed 5", ReadStop::UNKNOWN_KEYWORD, "speed",
     "-cable",
     "speed: not a keyword of -cable; its keywords are type, port, esn, frequency, fname, modulename, "
     "modulearg"},
    {Read::Command, Design::None, "connect zl zdm -configdevice ^part x", ReadStop::UNKNOWN_KEYWORD, "part",
     "-configdevice",
     "part: not a keyword of -configdevice; its keywords are jtagport, jtagpin, devicenr, idcode, irlength, "
     "partname, isfpga, hardppc, nppc"},
    {Read::Command, Design::None, "connect ppc hw -DebugDevice ^cpu 0", ReadStop::UNKNOWN_KEYWORD, "cpu",
     "-DebugDevice",
     "cpu: not a keyword of -DebugDevice; its keywords are devicenr, cpunr, proctype, romemStartAdr, "
     "romemSize, "
     "icacheStartAdr, dcacheStartAdr, itagStartAdr, dtagStartAdr, isocmStartAdr, isocmSize, "
     "isocmDcrStartAdr, "
     "tlbStartAdr, dcrStartAdr, cpu_version, zdm_version, nCpu, fpuType"},
    {Read::Command, Design::None, "connect zl zdm -pqlk ^mode s", ReadStop::UNKNOWN_KEYWORD, "mode", "-pqlk",
     "mode: not a keyword of -pqlk; its keywords are port, type"},
    {Read::Command, Design::PowerPcCpu1, "connect ppc hw -debugdevice cpunr ^0", ReadStop::CPU_MISMATCH, "0",
     "-debugdevice", "cpunr 0: this command is for CPU 0, processor ppc405_a is CPU 1"},
    {Read::Command, Design::None, "connect zl zdm -cable type tolvan_stationusb frequency ^1000000",
     ReadStop::FREQUENCY_REFUSED, "1000000", "-cable",
     "frequency 1000000: the cable tolvan_stationusb runs only at 750000, 1500000, 3000000, 6000000, "
     "12000000, "
     "24000000"},
    {Read::CableLine, Design::None, "-cable frequency ^625000 type tolvan_parallel3",
     ReadStop::FREQUENCY_REFUSED, "625000", "-cable",
     "frequency 625000: the cable tolvan_parallel3 runs only at 200000"},
    {Read::Command, Design::None, "connect zl zdm -cable type tolvan_svffile^",
     ReadStop::MISSING_CABLE_SETTING, "", "-cable",
     "the cable tolvan_svffile needs fname with the SVF file's name"},
    {Read::OptionFile, Design::None, "connect zl zdm -cable type tolvan_plugin^",
     ReadStop::MISSING_CABLE_SETTING, "", "-cable",
     "the cable tolvan_plugin needs modulename with the plug-in module's name"},
    {Read::Command, Design::None, "connect ppc hw -debugdevice icacheStartAdr ^0x70000100",
     ReadStop::MISALIGNED_WINDOW, "0x70000100", "-debugdevice",
     "icacheStartAdr 0x70000100: a debug window must start on a 64 KiB boundary"},
    {Read::Command, Design::None, "connect ppc hw -debugdevice dcrstartadr ^1", ReadStop::MISALIGNED_WINDOW,
     "1", "-debugdevice", "dcrStartAdr 1: a debug window must start on a 64 KiB boundary"},
    {Read::Command, Design::None, "connect zl zdm -configdevice devicenr 1 irlength ^300",
     ReadStop::NUMBER_OUT_OF_RANGE, "300", "-configdevice",
     "irlength 300: an IR length must be a number from 0 to 127"},
    {Read::CableLine, Design::None, "-cable type tolvan_parallel frequency ^-1",
     ReadStop::NUMBER_OUT_OF_RANGE, "-1", "-cable",
     "frequency -1: the cable frequency must be a number from 0 to 2147483647"},
    {Read::Command, Design::None, "connect zl zdm ^zl\n", ReadStop::PLAIN_TOKEN, "zl\n", "",
     std::string("zl\\x0a: an option must stand here, one of ") + kGeneralOptions},
    {Read::Command, Design::None, "connect zl zdm ^zl\x7f", ReadStop::PLAIN_TOKEN, "zl\x7f", "",
     std::string("zl\\x7f: an option must stand here, one of ") + kGeneralOptions},
};

// Runs all rows and then makes sure that no kind of refusal was left without one.
TEST(ReadStopTest, EveryRefusalSaysWhereAndWhy) {
    std::set<ReadStop::Kind> covered;
    for (const StopCase& c : kCases) {
        const std::string marked = c.marked;
        // Adds the marked text to any failure below, since the expectations themselves do not name
        // the row.
        SCOPED_TRACE(marked);
        const std::size_t caret = marked.find('^');
        // Without a caret, caret + 1 would wrap round to 0 and the text would become the marked
        // string twice over.
        ASSERT_NE(caret, std::string::npos);
        // For "Connect ^mips hw" the caret is at 8 and the text becomes "Connect mips hw", so the
        // stop is expected at position 8, where mips begins.
        const std::string text = marked.substr(0, caret) + marked.substr(caret + 1);

        // A new store per row, so the stop found below cannot come from an earlier row.
        std::unique_ptr<ReaderStore> s = StoreFor(c.design);
        // Collects the messages the reader gives out during the refused read; this test looks at
        // the stop alone.
        MessageCapture quiet;
        // All refusals share the result 3, whichever reader gave it; the kind tells them apart.
        EXPECT_EQ(ReadText(c.read, text, *s), 3);
        ReadStop stop;
        s->engine.GetReadStop(stop);
        EXPECT_TRUE(stop.refused);
        EXPECT_EQ(stop.kind, c.kind);
        // The text is the command alone, also for an option file, where line breaks surround it.
        EXPECT_EQ(stop.text.GetString(), text);
        EXPECT_EQ(stop.position, caret);
        // Counted in characters of the token, so it is 0 where the text ended too early.
        EXPECT_EQ(stop.length, std::string(c.token).size());
        EXPECT_STREQ(stop.token.GetString(), c.token);
        EXPECT_STREQ(stop.clause.GetString(), c.clause);
        EXPECT_EQ(stop.reason.GetString(), c.reason);
        covered.insert(c.kind);
    }
    // Relies on the kinds being numbered without gaps, from the one after NOT_REFUSED to
    // NUMBER_OUT_OF_RANGE. If a kind is added behind the last one, this bound has to move with it,
    // or the new kind is not looked for.
    for (int kind = ReadStop::NOT_REFUSED + 1; kind <= ReadStop::NUMBER_OUT_OF_RANGE; ++kind) {
        EXPECT_EQ(covered.count(static_cast<ReadStop::Kind>(kind)), 1u) << "no row for kind " << kind;
    }
}

TEST(ReadStopTest, AnAcceptedReadClearsTheStop) {
    ReaderStore s;
    MessageCapture quiet;
    // A refusal comes first, so that there is a stop to clear.
    ASSERT_EQ(JvdOption_Parser::ReadJvdCommand("connect zl zdm -fast", s.store()), 3);
    StringBase line("-cable type tolvan_parallel");
    // A different reader does the clearing, which shows that the readers share one stop per store.
    ASSERT_EQ(JvdOption_Parser::ReadJtagCableOptions(line, s.store()), 0);
    ReadStop stop;
    s.engine.GetReadStop(stop);
    EXPECT_FALSE(stop.refused);
    EXPECT_EQ(stop.kind, ReadStop::NOT_REFUSED);
    // Text and reason are emptied too, not just the flag, so nothing of the refused command is
    // left to be shown.
    EXPECT_STREQ(stop.text.GetString(), "");
    EXPECT_STREQ(stop.reason.GetString(), "");
}

// Recording the stop changes nothing the read reports.
TEST(ReadStopTest, TheReadReportsAsBefore) {
    ReaderStore s;
    MessageCapture capture;
    EXPECT_EQ(JvdOption_Parser::ReadJvdCommand("connect zl zdm -cable type tolvan_parallel port", s.store()),
              3);
    // The message has a wording of its own, with quotes and a line break, while the stop's reason
    // for the same refusal is "port needs a value". The two texts are independent, and a change to
    // one must not alter the other.
    EXPECT_EQ(capture.ErrorTexts(), std::vector<std::string>{"Parameter 'port' needs a value.\n"});
    // The refusal goes out as a message; the engine's error text stays empty.
    EXPECT_EQ(s.ErrorText(), "");
    // This variable is shared outside the store and names the last option read. The keyword port
    // inside the clause does not replace it.
    EXPECT_STREQ(lastOptionToken.GetString(), "-cable");
}

// The reset that follows a refused selection keeps the stop; the selection
// readers and the plug-in cable setter record it like the readers they use.
TEST(ReadStopTest, SelectionsAndTheCableSetterKeepTheStop) {
    auto db = boost::make_shared<RykHwDb::MemoryHwDb>();
    db->SetProcessorKind("mb0", "zorlin");
    db->AddInstance("dbg0", "opb_zdm").AddConnectedProcessor("dbg0", "mb0");
    const TempWorkDir work;
    // qconnect is a valid word in a command but not in an option file, so selecting mb0 through
    // this file is refused.
    std::ofstream(work.etc() / "jvd_mb0.opt") << "qconnect zl zdm\n";
    Engine engine;
    // The processors have to be listed before one can be selected by name.
    ASSERT_NE(engine.GetProcessorList(db), nullptr);
    MessageCapture quiet;
    ProcessorInfo info;
    ReadStop stop;

    // The plug-in cable lacks its module name as well, but the unknown option is what gets
    // reported. It stands at position 41: 15 characters up to -cable, 7 more up to type, 5 up to
    // the cable's name and 14 for the name with its blank.
    EXPECT_EQ(engine.ParseProcessorInfo("mb0", info, "connect zl zdm -cable type tolvan_plugin -fast"), 3);
    engine.GetReadStop(stop);
    EXPECT_EQ(stop.kind, ReadStop::UNKNOWN_OPTION);
    EXPECT_STREQ(stop.token.GetString(), "-fast");
    EXPECT_EQ(stop.position, 41u);

    // This selection takes its command from the option file written above and replaces the stop of
    // the one before.
    EXPECT_EQ(engine.SetProcessor("mb0", info), 3);
    engine.GetReadStop(stop);
    EXPECT_EQ(stop.kind, ReadStop::UNKNOWN_COMMAND_WORD);
    // The line break that ends the file's line is not part of the text.
    EXPECT_STREQ(stop.text.GetString(), "qconnect zl zdm");

    // An accepted selection clears the stop and leaves a plug-in cable current for the setter
    // tested next.
    ASSERT_EQ(engine.ParseProcessorInfo("mb0", info, "connect zl zdm -cable type tolvan_plugin modulename m"),
              0);
    engine.GetReadStop(stop);
    EXPECT_FALSE(stop.refused);
    // The setter reports a refusal as 1, where the readers return 3. The value is absent because
    // the next word is an option, and an option is not taken as the value of devicenr.
    EXPECT_EQ(engine.SetPluginCableOptions("-debugdevice devicenr -configdevice"), 1);
    engine.GetReadStop(stop);
    EXPECT_EQ(stop.kind, ReadStop::MISSING_VALUE);
    EXPECT_STREQ(stop.clause.GetString(), "-debugdevice");
    EXPECT_STREQ(stop.reason.GetString(), "devicenr needs a value");
}

// An option file that gives no command line leaves no stop of an earlier read;
// without a processor the read is refused like a command.
TEST(ReadStopTest, AnOptionFileWithoutACommandClearsTheStop) {
    const TempWorkDir work;
    // The file exists but holds nothing except blank lines. For the name "missing" no file is
    // written, and both cases have to end alike.
    std::ofstream(work.etc() / "jvd_empty.opt") << "\n\n";
    ReaderStore s;
    MessageCapture quiet;
    for (const char* name : {"missing", "empty"}) {
        SCOPED_TRACE(name);
        // Repeated in each round, so the second name also finds a stop to clear.
        ASSERT_EQ(JvdOption_Parser::ReadJvdCommand("connect zl zdm -fast", s.store()), 3);
        // 4 says that no command was found, as opposed to 3 for a command that was refused.
        EXPECT_EQ(JvdOption_Parser::ReadJvdOptFile(name, s.store()), 4);
        ReadStop stop;
        s.engine.GetReadStop(stop);
        EXPECT_FALSE(stop.refused);
        EXPECT_STREQ(stop.text.GetString(), "");
    }
    const std::unique_ptr<ReaderStore> none = StoreFor(Design::NoProcessor);
    // The same file gave 4 above. Without a processor the result is 3, so the lack of a processor
    // outweighs the lack of a command.
    EXPECT_EQ(JvdOption_Parser::ReadJvdOptFile("empty", none->store()), 3);
    ReadStop stop;
    none->engine.GetReadStop(stop);
    EXPECT_EQ(stop.kind, ReadStop::NO_PROCESSOR);
}

}  // namespace
