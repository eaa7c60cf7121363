/*
 * Tests how an Engine selects a processor and fills its record, from an option file, from a
 * command string, or from a command that belongs to no listed processor. SetUp loads a design; a
 * test then writes option files into the temporary directory or passes a command, and inspects the
 * selected record through engine.imp. Two steps in order decide the values: the options are read,
 * then the design is probed, which can overwrite them. StandAloneRecord covers records that the
 * caller owns, so it must clear the selection itself.
 */
#include <RykDebugDialog/RykDebugDialog.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "MessageCapture.h"
#include "PpcDesign.h"
#include "TempWorkDir.h"

using Port::StringBase;
using RykDebugDialog::Engine;
using RykDebugDialog::JvdOption_Parser;
using RykDebugDialog::ProcessorInfo;
using RykDebugDialog::ProcessorInfoImp;

namespace {

class ProcessorSelection : public ::testing::Test {
protected:
    // Names are looked up in the loaded database; without it SetProcessor answers 2. If this
    // assertion fails, GoogleTest skips the test body.
    void SetUp() override { ASSERT_NE(engine.GetProcessorList(PpcDesign()), nullptr); }

    void WriteOptionFile(const std::string& processor, const std::string& content) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the engine opens it. Opening truncates, which lets a loop rewrite the
        // same file for each case.
        std::ofstream(work.etc() / ("jvd_" + processor + ".opt")) << content;
    }

    std::string ErrorText() {
        StringBase text;
        engine.GetErrorStr(text);
        return text.GetString();
    }

    ProcessorInfoImp& Current() { return *engine.imp->current; }

    // Declared before the engine, so it is constructed first and destroyed last.
    TempWorkDir work;
    Engine engine;
};

// PARSER_FILE_ERROR says only that no option file could be read; the processor is selected and
// probed all the same, and the earlier error text is cleared. The probed ISOCM ends at 0xFFFFFFFF,
// since 0xFFFFC000 + 16384 reaches the top of the 32-bit space.
TEST_F(ProcessorSelection, WithoutOptionFileSelectsDefaultsAndProbes) {
    engine.SetErrorStr("earlier");
    ProcessorInfo info;

    EXPECT_EQ(engine.SetProcessor("ppc0", info), JvdOption_Parser::PARSER_FILE_ERROR);

    EXPECT_EQ(info.type, ProcessorInfo::PROC_PPC405);
    EXPECT_EQ(info.arch, ProcessorInfo::ARCH_PPC);
    EXPECT_EQ(info.supportedConnections, 0x03u);
    ASSERT_EQ(engine.imp->current, engine.imp->processors[0]);
    EXPECT_EQ(Current().connectionType, Engine::CONN_HW);
    EXPECT_EQ(Current().fpuType, 2);
    EXPECT_EQ(Current().isocmStartAdr, 0xFFFFC000u);
    EXPECT_EQ(Current().isocmSize, 16384u);
    EXPECT_EQ(Current().isocmDcrStartAdr, 0x100u);
    EXPECT_EQ(Current().debugAddressMap, 0xFFFFFFFFu);
    EXPECT_EQ(ErrorText(), "");
}

// The probes replace what the file gave for the FPU always and for the ISOCM
// of a PowerPC 405 only.
TEST_F(ProcessorSelection, OptionFileIsReadThenProbed) {
    struct Case {
        const char* processor;
        const char* line;
        unsigned isocmStart, isocmSize, isocmDcr;
        int fpuType;
    };
    // Both rows give the same ISOCM options, so the differing results come from the processor. The
    // file's 0x4000 equals the probed 16384, so for ppc0 only the start and DCR addresses show the
    // replacement.
    const Case cases[] = {
        {"ppc0",
         "connect ppc hw -debugdevice cpunr 1 isocmStartAdr 0x10000 isocmSize 0x4000 isocmDcrStartAdr 0x20 "
         "fpuType sp",
         0xFFFFC000u, 16384u, 0x100u, 2},
        {"ppc1",
         "connect ppc hw -debugdevice cpunr 2 isocmStartAdr 0x10000 isocmSize 0x4000 isocmDcrStartAdr 0x20 "
         "fpuType dp",
         0x10000u, 0x4000u, 0x20u, 0},
    };
    for (const Case& c : cases) {
        // The blank lines in front must be skipped, and lastCommand must hold the line without its
        // newline.
        WriteOptionFile(c.processor, std::string("\n\n") + c.line + "\n");
        ProcessorInfo info;
        EXPECT_EQ(engine.SetProcessor(c.processor, info), JvdOption_Parser::PARSER_OK) << c.processor;
        ASSERT_EQ(Current().name, StringBase(c.processor));
        EXPECT_EQ(Current().lastCommand, StringBase(c.line));
        EXPECT_EQ(Current().isocmStartAdr, c.isocmStart) << c.processor;
        EXPECT_EQ(Current().isocmSize, c.isocmSize) << c.processor;
        EXPECT_EQ(Current().isocmDcrStartAdr, c.isocmDcr) << c.processor;
        EXPECT_EQ(Current().fpuType, c.fpuType) << c.processor;
    }
}

// Selection reads the file that generation writes: the listed name's.
TEST_F(ProcessorSelection, OptionFileOfTheListedNameWhateverTheCaseTyped) {
    // The two files ask for different connections, so CONN_HW below proves that jvd_ppc0.opt was
    // read; jvd_PPC0.opt would give CONN_SIM.
    WriteOptionFile("ppc0", "connect ppc hw -debugdevice cpunr 1 dcacheStartAdr 0x70020000\n");
    WriteOptionFile("PPC0", "connect ppc sim\n");
    // Where both names are one file, the second write has replaced the first and the expectations
    // could not hold.
    if (std::filesystem::equivalent(work.etc() / "jvd_ppc0.opt", work.etc() / "jvd_PPC0.opt"))
        GTEST_SKIP() << "the file system ignores letter case: jvd_ppc0.opt and jvd_PPC0.opt are one file";
    ProcessorInfo info;
    EXPECT_EQ(engine.SetProcessor("PPC0", info), JvdOption_Parser::PARSER_OK);
    EXPECT_EQ(Current().name, StringBase("ppc0"));
    EXPECT_EQ(Current().connectionType, Engine::CONN_HW);
    EXPECT_EQ(Current().dcacheStartAdr, 0x70020000u);
}

// A refused file leaves the record selected with default settings and an
// empty error text; the probes do not run.
TEST_F(ProcessorSelection, RefusedOptionFileResetsAndSkipsProbes) {
    // Three grounds for refusal: a first word that ParseProcessorInfo accepts but a file may not
    // use, a bad value after a good one, and the CPU number of ppc1. The second line sets
    // isocmStartAdr before the bad fpuType, yet 0xFFFFFFFF is expected, so partial results are
    // dropped.
    const char* lines[] = {
        "qconnect ppc hw",
        "connect ppc hw -debugdevice isocmStartAdr 0x10000 fpuType quad",
        "connect ppc hw -debugdevice cpunr 2",
    };
    for (const char* line : lines) {
        WriteOptionFile("ppc0", line);
        ProcessorInfo info;
        EXPECT_EQ(engine.SetProcessor("ppc0", info), JvdOption_Parser::PARSER_END) << line;
        EXPECT_EQ(info.type, ProcessorInfo::PROC_PPC405);
        ASSERT_EQ(Current().name, StringBase("ppc0"));
        EXPECT_EQ(Current().isocmStartAdr, 0xFFFFFFFFu) << line;
        EXPECT_EQ(Current().fpuType, 0) << line;
        EXPECT_EQ(Current().lastCommand, StringBase("")) << line;
        EXPECT_EQ(ErrorText(), "") << line;
    }
}

TEST_F(ProcessorSelection, UnknownNameKeepsTheSelection) {
    ProcessorInfo info;
    ASSERT_EQ(engine.SetProcessor("mb0", info), JvdOption_Parser::PARSER_FILE_ERROR);
    // 9600 and 0x55 are markers: they would vanish if a failed lookup reset the record or wrote to
    // the caller's info.
    Current().stubBaudRate = 9600;
    ProcessorInfo untouched;
    untouched.supportedConnections = 0x55;

    EXPECT_EQ(engine.SetProcessor("nope", untouched), 2);
    EXPECT_EQ(ErrorText(),
              "Processor Instance nope cannot be Debugged !!, Please check  Processor Connection in your HWF "
              "file\n");
    EXPECT_EQ(engine.ParseProcessorInfo("gone", untouched, "connect zl zdm"), 2);
    EXPECT_EQ(ErrorText(),
              "Processor Instance gone not Found !!, Please check  Processor Connection in your HWF file\n");

    EXPECT_EQ(untouched.supportedConnections, 0x55u);
    EXPECT_EQ(Current().name, StringBase("mb0"));
    EXPECT_EQ(Current().stubBaudRate, 9600);
}

TEST_F(ProcessorSelection, WithoutDatabaseNothingIsFound) {
    Engine bare;
    ProcessorInfo info;
    EXPECT_EQ(bare.SetProcessor("ppc0", info), 2);
    EXPECT_EQ(bare.ParseProcessorInfo("ppc0", info, "connect ppc hw"), 2);
    EXPECT_EQ(bare.imp->current, nullptr);
}

TEST_F(ProcessorSelection, ParseProcessorInfoReadsTheCommand) {
    struct Case {
        const char* processor;
        const char* command;
        int result;
        Engine::ConnectionType connection;
        int fpuType;
    };
    // The rows share one engine. The third leaves mb0 on CONN_SIM, so CONN_HW in the fourth shows
    // that a refused command still selects the record but resets it. In the last, CPU number 1
    // belongs to ppc0, so ppc1 refuses it.
    const Case cases[] = {
        {"ppc0", "connect ppc hw -debugdevice cpunr 1", 0, Engine::CONN_HW, 2},
        {"ppc0", "qconnect ppc sim", 0, Engine::CONN_SIM, 2},
        {"mb0", "connect zl sim -memsize 0x40", 0, Engine::CONN_SIM, 0},
        {"mb0", "connect zl zdm -fast", 3, Engine::CONN_HW, 0},
        {"ppc1", "connect ppc hw -debugdevice cpunr 1", 3, Engine::CONN_HW, 0},
    };
    for (const Case& c : cases) {
        ProcessorInfo info;
        EXPECT_EQ(engine.ParseProcessorInfo(c.processor, info, c.command), c.result) << c.command;
        ASSERT_EQ(Current().name, StringBase(c.processor));
        EXPECT_EQ(info.supportedConnections, Current().supportedConnections);
        EXPECT_EQ(Current().connectionType, c.connection) << c.command;
        EXPECT_EQ(Current().fpuType, c.fpuType) << c.command;
        if (c.result != 0) {
            EXPECT_EQ(ErrorText(), "") << c.command;
        }
    }
}

class StandAloneRecord : public ProcessorSelection {
protected:
    // The caller owns the record: engine.imp->current points to it, but it is not added to
    // engine.imp->processors. Null means the command could not be read.
    std::unique_ptr<ProcessorInfoImp> Read(const char* command) {
        return std::unique_ptr<ProcessorInfoImp>(engine.imp->GetProcessorInfo(command));
    }
    // By now the unique_ptr in the test body has freed the record, so current would dangle while
    // the engine is destroyed.
    void TearDown() override { engine.imp->current = nullptr; }
};

TEST_F(StandAloneRecord, DebugModuleTargetIsReturnedAsRead) {
    auto record = Read("connect zdm -uart");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(engine.imp->current, record.get());
    EXPECT_EQ(record->name, StringBase(""));
    EXPECT_EQ(record->supportedConnections, 0x10u);
    EXPECT_EQ(record->zdmUart, 1);
    EXPECT_EQ(record->debugAddressMap, 0xFFFFFFFFu);
    EXPECT_NE(engine.imp->hwDb, nullptr);
    EXPECT_EQ(engine.imp->processors.size(), 3u);
}

TEST_F(StandAloneRecord, MatchingPowerPcIsNamedAndProbed) {
    // CPU number 1 and type ppc405 match ppc0, whose name the new record takes; the listed ppc0
    // record stays a separate object.
    auto record = Read("connect ppc hw -debugdevice cpunr 1 proctype ppc405");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->name, StringBase("ppc0"));
    EXPECT_EQ(record->supportedConnections, 0x03u);
    EXPECT_EQ(record->type, ProcessorInfo::PROC_PPC405);
    EXPECT_EQ(record->fpuType, 2);
    EXPECT_EQ(record->isocmStartAdr, 0xFFFFC000u);
    // Memory fills 0x00000000-0x0FFFFFFF, so the default map goes above it.
    EXPECT_EQ(record->debugAddressMap, 0x10000000u);
    EXPECT_EQ(record->tlbStartAdr, 0x10050000u);
    EXPECT_EQ(engine.imp->processors.size(), 3u);
    EXPECT_NE(engine.imp->processors[0], record.get());
}

TEST_F(StandAloneRecord, UnmatchedPowerPcStaysUnnamed) {
    // No processor matches CPU number 5, so the record comes back with the command's values,
    // unnamed and unprobed, rather than being refused.
    auto record = Read("connect ppc hw -debugdevice cpunr 5 proctype ppc405");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->name, StringBase(""));
    EXPECT_EQ(record->supportedConnections, 0x03u);  // the default CONN_SIM plus the command's CONN_HW
    EXPECT_EQ(record->cpuNr, 5);
    EXPECT_EQ(record->fpuType, 0);
    EXPECT_EQ(record->isocmStartAdr, 0xFFFFFFFFu);
    EXPECT_EQ(record->debugAddressMap, 0xFFFFFFFFu);
}

TEST_F(StandAloneRecord, UnreadableCommandIsReportedAndNothingStaysSelected) {
    // Must exist before Read, since the complaint goes out as a message while the engine's error
    // text stays empty.
    MessageCapture capture;
    auto record = Read("connect zl zdm -fast");
    EXPECT_EQ(record, nullptr);
    EXPECT_EQ(engine.imp->current, nullptr);
    EXPECT_NE(engine.imp->hwDb, nullptr);
    EXPECT_EQ(ErrorText(), "");
    ASSERT_EQ(capture.errors.size(), 1u);
    EXPECT_EQ(capture.errors[0].product, "QMV");
    EXPECT_EQ(capture.errors[0].sourceFile, "../s/RykDebugDialog_Engine");
    EXPECT_EQ(capture.errors[0].line, 1181u);
    EXPECT_EQ(capture.errors[0].revision, "$Revision: 1.1.2.13 $");
    EXPECT_EQ(capture.errors[0].text, "UNKNOWN Option '-fast'\n");
}

}  // namespace
