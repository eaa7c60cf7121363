/*
 * Lists the processors of a hardware design and checks the records, numbers and connection bits
 * that result. GetProcessorList walks the instances of a database, makes records for processors on
 * debug modules and JTAG controllers, and then adds the stand-alone soft processors and the ARM
 * cores. The records gather in engine.imp->processors and the database is kept in
 * engine.imp->hwDb; GetProcessorNr, SetProcessor, the stub probes and
 * GetProcessorsOnSameDebugModule work from that state, so a test lists a design before it uses
 * them.
 */
#include <RykDebugDialog/RykDebugDialog.h>
#include <RykHwDb/MemoryHwDb.h>
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <string>
#include <vector>

#include "RecordSummary.h"
#include "RecordingHwDb.h"
#include "TempWorkDir.h"

using Port::StringBase;
using RykDebugDialog::Engine;
using RykDebugDialog::JvdOption_Parser;
using RykDebugDialog::ProcessorInfo;
using RykHwDb::MemoryHwDb;

namespace {

// Short forms that keep the tables of expected records readable. A row holds the name,
// architecture, processor type, connection bits and number.
constexpr auto ZL = ProcessorInfo::ARCH_ZORLIN;
constexpr auto PPC = ProcessorInfo::ARCH_PPC;
constexpr auto ARM = ProcessorInfo::ARCH_ARM;
constexpr auto P_ZL = ProcessorInfo::PROC_ZORLIN;
constexpr auto P_405 = ProcessorInfo::PROC_PPC405;
constexpr auto P_440 = ProcessorInfo::PROC_PPC440;
constexpr auto P_A9 = ProcessorInfo::PROC_CORTEXA9;

// std::string values let whole lists be compared with literals and be printed when a test fails.
std::vector<std::string> Texts(const std::vector<StringBase>& names) {
    std::vector<std::string> out;
    for (const StringBase& n : names) out.emplace_back(n.GetString());
    return out;
}

// Soft processor S on an "opb_zdm" debug module with an "opb_uartmini" UART;
// PowerPC 405 P on a "ppcjtag_link" controller.
template <typename Db>
void BuildExampleDesign(Db& db) {
    // The order of these lines matters to AsksTheDatabaseInOrder. The database returns instances
    // in the order they were added, and SetProcessorKind adds one too, so the walk meets S, P,
    // uart0, zdm0 and jtag0.
    db.SetProcessorKind("S", "zorlin");
    db.SetProcessorKind("P", "ppc405");
    db.AddInstance("uart0", "opb_uartmini").AddPeripheral("S", "uart0");
    db.AddInstance("zdm0", "opb_zdm").AddConnectedProcessor("zdm0", "S");
    db.AddInstance("jtag0", "ppcjtag_link").AddConnectedProcessor("jtag0", "P");
}

// Copies the text into a std::string, so the result does not depend on the local StringBase.
std::string ErrorText(Engine& engine) {
    StringBase text;
    engine.GetErrorStr(text);
    return text.GetString();
}

TEST(ProcessorEnumeration, ExampleDesignListsBothProcessors) {
    auto db = boost::make_shared<MemoryHwDb>();
    BuildExampleDesign(*db);
    Engine engine;
    std::vector<StringBase> names;

    ASSERT_EQ(engine.GetProcessorList(db, names), 0);

    // The names come from the database's processor instances and the records from the walk over
    // all instances. They agree here, but AppliesEachRule shows that their orders can differ.
    EXPECT_EQ(Texts(names), (std::vector<std::string>{"S", "P"}));
    EXPECT_EQ(Summaries(*engine.imp),
              (std::vector<RecordSummary>{{"S", ZL, P_ZL, 0x87, 1}, {"P", PPC, P_405, 0x03, 1}}));
    EXPECT_EQ(engine.imp->hwDb, db);
}

TEST(ProcessorEnumeration, AsksTheDatabaseInOrder) {
    auto db = boost::make_shared<RecordingHwDb>();
    BuildExampleDesign(*db);
    // Added as an instance only, without SetProcessorKind. Being last, it also shows that the walk
    // covers every instance before the two searches by type begin.
    db->AddInstance("a9", "cpx_cortexa9");
    Engine engine;
    std::vector<StringBase> names;

    ASSERT_EQ(engine.GetProcessorList(db, names), 0);

    // Each instance is asked for its type and its connected processors, whatever the type. A debug
    // module then leads to a look at the peripherals of its processor, a JTAG controller to a
    // question for the processor kind. Stand-alone soft processors and ARM cores are searched
    // last, by type.
    const std::vector<std::string> expected = {
        "GetProcessorInstances()",
        "GetInstances()",
        "GetInstanceType(S)",
        "GetConnectedProcessors(S)",
        "GetInstanceType(P)",
        "GetConnectedProcessors(P)",
        "GetInstanceType(uart0)",
        "GetConnectedProcessors(uart0)",
        "GetInstanceType(zdm0)",
        "GetConnectedProcessors(zdm0)",
        "GetProcessorPeripherals(S)",
        "GetInstanceType(uart0)",
        "GetInstanceType(jtag0)",
        "GetConnectedProcessors(jtag0)",
        "GetProcessorKind(P)",
        "GetInstanceType(a9)",
        "GetConnectedProcessors(a9)",
        "GetInstancesOfType(zorlin)",
        "GetInstancesOfType(cpx_cortexa9)",
    };
    EXPECT_EQ(db->calls, expected);

    // The list without names asks the same.
    db->calls.clear();
    // A new engine starts with an empty list, so records of the first run cannot change which
    // questions are asked.
    Engine another;
    ASSERT_NE(another.GetProcessorList(db), nullptr);
    EXPECT_EQ(db->calls, expected);
}

// Every rule in one design: type names in any letter case, three independent
// numberings, stand-alone soft processors numbered after those on debug
// modules, a 440 kind, and the UART types that give stub bits.
TEST(ProcessorEnumeration, AppliesEachRule) {
    auto db = boost::make_shared<MemoryHwDb>();
    db->SetProcessorKind("zl_a", "zorlin")
        .SetProcessorKind("zl_b", "zorlin")
        .SetProcessorKind("zl_c", "zorlin");
    db->SetProcessorKind("zl_free", "zorlin").SetProcessorKind("ZL_UART", "ZORLIN");
    db->SetProcessorKind("ppc_a", "ppc405_kv4").SetProcessorKind("ppc_b", "ppc440");
    db->SetProcessorKind("arm0", "cpx_cortexa9").SetProcessorKind("arm1", "cpx_cortexa9");
    db->AddInstance("u_opb", "opb_uartmini")
        .AddInstance("u_qps", "QPS_UARTMINI")
        .AddInstance("u_other", "uart16550");
    // Two of the three UARTs give stub bits. They are the same bits, so zl_a ends with 0x03 | 0x84
    // = 0x87, just as with one such UART.
    db->AddPeripheral("zl_a", "u_other").AddPeripheral("zl_a", "u_qps").AddPeripheral("zl_a", "u_opb");
    db->AddPeripheral("zl_b", "u_other");
    db->AddPeripheral("ZL_UART", "u_opb");
    db->AddInstance("dbg0", "ZDM")
        .AddConnectedProcessor("dbg0", "zl_a")
        .AddConnectedProcessor("dbg0", "zl_b");
    db->AddInstance("j0", "PPCJTAG_LINK").AddConnectedProcessor("j0", "ppc_a");
    db->AddInstance("dbg1", "opb_zdm").AddConnectedProcessor("dbg1", "zl_c");
    db->AddInstance("j1", "ppcjtag_link").AddConnectedProcessor("j1", "ppc_b");
    // A controller of another type connects nothing.
    db->AddInstance("other", "plb_bridge").AddConnectedProcessor("other", "zl_free");

    Engine engine;
    // The list is not empty beforehand, to show that names are appended and not replaced.
    std::vector<StringBase> names{"kept"};
    ASSERT_EQ(engine.GetProcessorList(db, names), 0);

    // The names follow the order in which the processors were added, with the soft ones together.
    // The records below follow the controllers, so ppc_a comes before zl_c there.
    EXPECT_EQ(Texts(names), (std::vector<std::string>{"kept", "zl_a", "zl_b", "zl_c", "zl_free", "ZL_UART",
                                                      "ppc_a", "ppc_b", "arm0", "arm1"}));
    // Soft processors count 1 to 5 across both debug modules and the stand-alone ones, while
    // PowerPC and ARM each start again at 1. A connection by debug module or JTAG gives 0x03 and a
    // stand-alone soft processor gets 0x01, so ZL_UART has 0x01 | 0x84 = 0x85. zl_free gets 0x01
    // as well, since the plb_bridge does not count as a connection.
    EXPECT_EQ(Summaries(*engine.imp), (std::vector<RecordSummary>{
                                          {"zl_a", ZL, P_ZL, 0x87, 1},
                                          {"zl_b", ZL, P_ZL, 0x03, 2},
                                          {"ppc_a", PPC, P_405, 0x03, 1},
                                          {"zl_c", ZL, P_ZL, 0x03, 3},
                                          {"ppc_b", PPC, P_440, 0x03, 2},
                                          {"zl_free", ZL, P_ZL, 0x01, 4},
                                          {"ZL_UART", ZL, P_ZL, 0x85, 5},
                                          {"arm0", ARM, P_A9, 0x02, 1},
                                          {"arm1", ARM, P_A9, 0x02, 2},
                                      }));
}

// A processor on two debug modules, or on two JTAG controllers, is listed
// once, by the first; the numbering goes on as if the second were not there.
TEST(ProcessorEnumeration, AProcessorOnTwoDebugModulesIsListedOnce) {
    auto db = boost::make_shared<MemoryHwDb>();
    db->SetProcessorKind("zl_a", "zorlin").SetProcessorKind("zl_b", "zorlin");
    db->SetProcessorKind("ppc_a", "ppc405").SetProcessorKind("ppc_b", "ppc440");
    db->AddInstance("dbg0", "opb_zdm").AddConnectedProcessor("dbg0", "zl_a");
    // zl_a comes before zl_b on the second module, so a number spent on the repeated zl_a would
    // show as 3 for zl_b instead of 2.
    db->AddInstance("dbg1", "opb_zdm")
        .AddConnectedProcessor("dbg1", "zl_a")
        .AddConnectedProcessor("dbg1", "zl_b");
    db->AddInstance("j0", "ppcjtag_link").AddConnectedProcessor("j0", "ppc_a");
    db->AddInstance("j1", "ppcjtag_link")
        .AddConnectedProcessor("j1", "ppc_a")
        .AddConnectedProcessor("j1", "ppc_b");

    Engine engine;
    std::vector<StringBase> names;
    ASSERT_EQ(engine.GetProcessorList(db, names), 0);
    EXPECT_EQ(Summaries(*engine.imp), (std::vector<RecordSummary>{
                                          {"zl_a", ZL, P_ZL, 0x03, 1},
                                          {"zl_b", ZL, P_ZL, 0x03, 2},
                                          {"ppc_a", PPC, P_405, 0x03, 1},
                                          {"ppc_b", PPC, P_440, 0x03, 2},
                                      }));
}

TEST(ProcessorEnumeration, EmptyDesignGivesNoRecords) {
    Engine engine;
    std::vector<StringBase> names;
    // An empty design is a success with nothing listed; only a missing database gives 1.
    EXPECT_EQ(engine.GetProcessorList(boost::make_shared<MemoryHwDb>(), names), 0);
    EXPECT_TRUE(names.empty());
    EXPECT_TRUE(engine.imp->processors.empty());
}

TEST(ProcessorEnumeration, WithoutDatabaseChangesNothing) {
    auto db = boost::make_shared<MemoryHwDb>();
    BuildExampleDesign(*db);
    Engine engine;
    std::vector<StringBase> names;
    // A first listing fills names, records and hwDb, so there is something that the calls without
    // a database could wrongly change.
    ASSERT_EQ(engine.GetProcessorList(db, names), 0);

    // Without a database the form with names reports 1 and the form without names returns null.
    EXPECT_EQ(engine.GetProcessorList(boost::shared_ptr<RykHwDb::HwDb>(), names), 1);
    EXPECT_EQ(engine.GetProcessorList(boost::shared_ptr<RykHwDb::HwDb>()), nullptr);

    EXPECT_EQ(Texts(names), (std::vector<std::string>{"S", "P"}));
    EXPECT_EQ(engine.imp->processors.size(), 2u);
    EXPECT_EQ(engine.imp->hwDb, db);
}

TEST(ProcessorEnumeration, SecondCallAppendsAndLookupsFindTheFirstRecord) {
    auto first = boost::make_shared<MemoryHwDb>();
    BuildExampleDesign(*first);
    auto second = boost::make_shared<MemoryHwDb>();
    second->SetProcessorKind("P", "ppc440").SetProcessorKind("P2", "ppc440");
    // P2 stands before P, so P is number 2 in this design but number 1 in the first. That makes
    // the two records of P distinguishable by number.
    second->AddInstance("j", "ppcjtag_link").AddConnectedProcessor("j", "P2").AddConnectedProcessor("j", "P");
    second->SetProcessorKind("S", "zorlin");  // already listed: skipped again

    Engine engine;
    std::vector<StringBase> names;
    ASSERT_EQ(engine.GetProcessorList(first, names), 0);
    EXPECT_EQ(engine.GetProcessorList(second), engine.imp);

    EXPECT_EQ(Texts(names), (std::vector<std::string>{"S", "P"}));
    // Numbering starts again with the second call, and P gets another record although the first
    // call listed it: the check for repeats on a JTAG controller does not reach back to earlier
    // calls. The one for stand-alone soft processors does, so S is not added again.
    EXPECT_EQ(Summaries(*engine.imp), (std::vector<RecordSummary>{{"S", ZL, P_ZL, 0x87, 1},
                                                                  {"P", PPC, P_405, 0x03, 1},
                                                                  {"P2", PPC, P_440, 0x03, 1},
                                                                  {"P", PPC, P_440, 0x03, 2}}));
    EXPECT_EQ(engine.imp->hwDb, second);
    // Both records of P are in the list, with numbers 1 and 2; the lookup returns the first. The
    // name alone therefore cannot reach the later one.
    EXPECT_EQ(engine.GetProcessorNr("P"), 1);
    EXPECT_EQ(engine.GetProcessorNr("P2"), 1);
}

TEST(ProcessorEnumeration, ProcessorNumberOfUnlistedNameIsRefused) {
    auto db = boost::make_shared<MemoryHwDb>();
    BuildExampleDesign(*db);
    db->SetProcessorKind("lonely", "ppc405");  // a processor instance without any way in
    Engine engine;
    std::vector<StringBase> names;
    ASSERT_EQ(engine.GetProcessorList(db, names), 0);
    // A PowerPC without a JTAG controller is still among the names, but it has no record. A name
    // from this list is thus no guarantee that GetProcessorNr accepts it.
    ASSERT_EQ(Texts(names).back(), "lonely");

    EXPECT_EQ(engine.GetProcessorNr("S"), 1);
    EXPECT_EQ(engine.GetProcessorNr("s"), 1);  // names compare without regard to case
    EXPECT_EQ(ErrorText(engine), "");
    // -1 together with an error text marks a refusal. The text was checked to be empty before this
    // call, so it stems from here.
    EXPECT_EQ(engine.GetProcessorNr("lonely"), -1);
    EXPECT_EQ(ErrorText(engine), "Processor Instance lonely cannot be debugged!!\n");
}

// cpuNr is 8-bit signed: the 200th soft processor reads back as -56.
TEST(ProcessorEnumeration, ProcessorNumberIsSignExtended) {
    auto db = boost::make_shared<MemoryHwDb>();
    db->AddInstance("dbg", "opb_zdm");
    // No processor kind is set: being connected to a debug module is enough to get a soft
    // processor record.
    for (int i = 1; i <= 200; ++i) db->AddConnectedProcessor("dbg", ("zl" + std::to_string(i)).c_str());
    Engine engine;
    ASSERT_NE(engine.GetProcessorList(db), nullptr);
    // 127 is the largest number that fits. Above it the value wraps by 256, so 200 becomes 200 -
    // 256 = -56, and a negative result need not mean an unlisted name.
    EXPECT_EQ(engine.GetProcessorNr("zl127"), 127);
    EXPECT_EQ(engine.GetProcessorNr("zl200"), -56);
}

TEST(StubProbes, SerialUartGivesStubBitsOnce) {
    // The expected value is the full result of the probe: 0x84 if at least one peripheral has a
    // matching type in any letter case, else 0.
    struct Case {
        std::vector<std::string> peripheralTypes;
        int expected;
    };
    const Case cases[] = {
        {{}, 0},
        {{"gpio"}, 0},
        {{"uart16550"}, 0},
        {{"opb_uartmini"}, 0x84},
        {{"Qps_UartMini"}, 0x84},
        {{"gpio", "qps_uartmini", "opb_uartmini"}, 0x84},
    };
    for (const Case& c : cases) {
        auto db = boost::make_shared<MemoryHwDb>();
        db->SetProcessorKind("cpu", "zorlin");
        for (std::size_t i = 0; i < c.peripheralTypes.size(); ++i) {
            const std::string name = "p" + std::to_string(i);
            db->AddInstance(name.c_str(), c.peripheralTypes[i].c_str()).AddPeripheral("cpu", name.c_str());
        }
        Engine engine;
        ASSERT_NE(engine.GetProcessorList(db), nullptr);
        // The probe reads the database that GetProcessorList stored in the engine, so the listing
        // above has to come first.
        EXPECT_EQ(engine.imp->IsStubSerialConnect("cpu"), c.expected) << c.peripheralTypes.size();
        EXPECT_EQ(engine.imp->IsStubJtagConnect("cpu"), 0);
    }
}

TEST(StubProbes, JtagProbeAsksNothing) {
    auto db = boost::make_shared<RecordingHwDb>();
    BuildExampleDesign(*db);
    Engine engine;
    ASSERT_NE(engine.GetProcessorList(db), nullptr);
    // Drops the calls made by the listing, which would otherwise hide whether the probe asks
    // anything.
    db->calls.clear();
    EXPECT_EQ(engine.imp->IsStubJtagConnect("S"), 0);
    EXPECT_TRUE(db->calls.empty());
}

// 10,000 instances with 1,000 processors, half of them reached only as
// stand-alone soft processors, so the "already listed" test runs 1,000 times.
TEST(ProcessorEnumeration, LargeDesignListsEveryProcessorOnce) {
    auto db = boost::make_shared<MemoryHwDb>();
    for (int i = 0; i < 1000; ++i) {
        const std::string n = std::to_string(i);
        const std::string cpu = "cpu" + n;
        db->SetProcessorKind(cpu.c_str(), "zorlin");
        // Every second processor gets a gpio in place of its debug module and is left unconnected,
        // so it can be found only by the later search for stand-alone soft processors.
        db->AddInstance(("dbg" + n).c_str(), i % 2 == 0 ? "opb_zdm" : "gpio");
        if (i % 2 == 0) db->AddConnectedProcessor(("dbg" + n).c_str(), cpu.c_str());
        db->AddInstance(("uart" + n).c_str(), "opb_uartmini")
            .AddPeripheral(cpu.c_str(), ("uart" + n).c_str());
        for (int k = 0; k < 7; ++k) db->AddInstance(("io" + n + "_" + std::to_string(k)).c_str(), "gpio");
    }
    // Each round adds ten instances: the processor itself, the dbg one, the UART and seven io
    // ones.
    ASSERT_EQ(db->GetInstances().size(), 10000u);

    Engine engine;
    ASSERT_NE(engine.GetProcessorList(db), nullptr);

    ASSERT_EQ(engine.imp->processors.size(), 1000u);
    // The even processors fill the first 500 places, so place 499 holds cpu998 with number 500.
    // Stored in 8 bits with a sign, this reads as 500 - 512 = -12.
    EXPECT_EQ(engine.imp->processors[499]->cpuNr, static_cast<signed char>(500));
    // The first stand-alone processor follows directly after those on debug modules. Its bits are
    // 0x01 | 0x84 = 0x85.
    EXPECT_EQ(engine.imp->processors[500]->name.GetString(), std::string("cpu1"));
    EXPECT_EQ(engine.imp->processors[500]->supportedConnections, 0x85u);
    // cpu999 is the last record, number 1000, which reads back as 1000 - 1024 = -24. The capitals
    // check that letter case is ignored in a long list too.
    EXPECT_EQ(engine.GetProcessorNr("CPU999"), static_cast<signed char>(1000));
}

// The lookup by name follows records that a caller appends to the list,
// replaces in it or removes from it.
TEST(ProcessorEnumeration, LookupsFollowTheList) {
    auto db = boost::make_shared<MemoryHwDb>();
    BuildExampleDesign(*db);
    Engine engine;
    ASSERT_NE(engine.GetProcessorList(db), nullptr);
    // A reference, so the changes below act on the engine's own list and not on a copy.
    std::vector<RykDebugDialog::ProcessorInfoImp*>& list = engine.imp->processors;
    ASSERT_EQ(engine.GetProcessorNr("P"), 1);

    list.push_back(new RykDebugDialog::ProcessorInfoImp("extra", P_ZL, Engine::CONN_SIM, 7));
    EXPECT_EQ(engine.GetProcessorNr("EXTRA"), 7);

    // The list holds plain pointers, so the old record has to be deleted by hand. No lookup may
    // run before the new pointer is in place, as it would read the deleted record.
    delete list[1];
    list[1] = new RykDebugDialog::ProcessorInfoImp("Q", PPC, P_440, Engine::CONN_HW, 5);
    // The list still has as many entries as before, so a lookup that noticed only changes of
    // length would go on finding P here.
    EXPECT_EQ(engine.GetProcessorNr("P"), -1);
    EXPECT_EQ(engine.GetProcessorNr("q"), 5);

    // Deleted and removed together, for the same reason: the next lookup goes through the list.
    delete list.back();
    list.pop_back();
    EXPECT_EQ(engine.GetProcessorNr("extra"), -1);
    // Brings the list back to its former length with another record at the end, and gives S a
    // second one whose number 9 must not win.
    list.push_back(new RykDebugDialog::ProcessorInfoImp("S", P_ZL, Engine::CONN_SIM, 9));
    EXPECT_EQ(engine.GetProcessorNr("S"), 1);  // the first record of the name

    TempWorkDir work;  // no option file
    RykDebugDialog::ProcessorInfo info;
    // The missing option file is reported, but the processor is selected all the same. Other tests
    // rely on this and ignore the result.
    EXPECT_EQ(engine.SetProcessor("Q", info), JvdOption_Parser::PARSER_FILE_ERROR);
    EXPECT_EQ(engine.imp->current, list[1]);
}

// Checks which names GetProcessorsOnSameDebugModule adds for each selected processor. It takes the
// database as a parameter so that the same design can be run through two kinds of it.
void NamesTheOthersOnTheDebugModules(const boost::shared_ptr<MemoryHwDb>& db) {
    for (const char* name : {"a", "b", "c", "d", "e", "alone", "ppc_a", "ppc_b"})
        db->SetProcessorKind(name, name[0] == 'p' ? "ppc405" : "zorlin");
    db->AddInstance("dbg0", "opb_zdm").AddConnectedProcessor("dbg0", "a").AddConnectedProcessor("dbg0", "b");
    // c is listed before b's second debug module names it; e shares none with a.
    db->AddInstance("dbg1", "zdm")
        .AddConnectedProcessor("dbg1", "c")
        .AddConnectedProcessor("dbg1", "B")
        .AddConnectedProcessor("dbg1", "a");
    // A module apart from the other two: d and e must name each other and nobody else.
    db->AddInstance("dbg2", "opb_zdm").AddConnectedProcessor("dbg2", "d").AddConnectedProcessor("dbg2", "e");
    db->AddInstance("j0", "ppcjtag_link")
        .AddConnectedProcessor("j0", "ppc_a")
        .AddConnectedProcessor("j0", "ppc_b");
    db->AddInstance("alone", "zorlin");

    Engine engine;
    std::vector<StringBase> none{"kept"};
    // Two things have to be there before the call can succeed, a listed database and a selected
    // processor. Each is missing in turn; the result is 1 and the names passed in stay as they
    // are.
    EXPECT_EQ(engine.GetProcessorsOnSameDebugModule(none), 1) << "no database";
    std::vector<StringBase> listed;
    ASSERT_EQ(engine.GetProcessorList(db, listed), 0);
    EXPECT_EQ(engine.GetProcessorsOnSameDebugModule(none), 1) << "no processor selected";
    EXPECT_EQ(Texts(none), (std::vector<std::string>{"kept"}));

    // An empty work directory, so SetProcessor finds no option file there.
    TempWorkDir dir;
    struct Case {
        const char* selected;
        std::vector<std::string> others;
    };
    // a and b share two modules but are named once. For c the answer is "b", the name in the
    // record, although its module spells it "B".
    const Case cases[] = {
        {"a", {"b", "c"}},                               // both modules, each once, in the list's order
        {"B", {"a", "c"}},                               // any letter case selects
        {"c", {"a", "b"}}, {"d", {"e"}}, {"alone", {}},  // on no debug module
        {"ppc_a", {}},                                   // a JTAG controller is no debug module
    };
    for (const Case& c : cases) {
        ProcessorInfo info;
        // The result is ignored because without an option file it is an error; the processor
        // becomes current nevertheless.
        engine.SetProcessor(c.selected, info);
        std::vector<StringBase> names{"first"};
        EXPECT_EQ(engine.GetProcessorsOnSameDebugModule(names), 0) << c.selected;
        // The entry "first" checks that the names are appended behind what the caller already has.
        std::vector<std::string> expected{"first"};
        expected.insert(expected.end(), c.others.begin(), c.others.end());
        EXPECT_EQ(Texts(names), expected) << c.selected;
    }
}

}  // namespace

// Both with a database that lends its names and with one that is asked for
// copies, which last only for the visit.
TEST(ProcessorEnumeration, NamesTheOtherProcessorsOnTheCurrentOnesDebugModules) {
    NamesTheOthersOnTheDebugModules(boost::make_shared<MemoryHwDb>());
    // Marks failures of the second run only, since it is declared after the first one.
    SCOPED_TRACE("asked");
    NamesTheOthersOnTheDebugModules(boost::make_shared<RecordingHwDb>());
}

// A soft processor named, in other letter case, by a debug module or by an
// instance listed before it gets no record of its own.
TEST(ProcessorEnumeration, StandAloneProcessorsListedInOtherLetterCaseAreSkipped) {
    auto db = boost::make_shared<MemoryHwDb>();
    db->SetProcessorKind("cpu", "zorlin")
        .SetProcessorKind("Solo", "zorlin")
        .SetProcessorKind("SOLO", "zorlin");
    db->SetProcessorKind("other", "zorlin");
    // The module writes the name in capitals, and the record takes over that spelling, so "CPU" is
    // listed and "cpu" is recognised as the same processor.
    db->AddInstance("dbg", "opb_zdm").AddConnectedProcessor("dbg", "CPU");
    Engine engine;
    ASSERT_NE(engine.GetProcessorList(db), nullptr);
    // Skipped names use up no number: "other" is 3 although two spellings were passed over before
    // it. CPU keeps the 0x03 of a debug module and is not reduced to the 0x01 of a stand-alone
    // processor.
    EXPECT_EQ(Summaries(*engine.imp),
              (std::vector<RecordSummary>{
                  {"CPU", ZL, P_ZL, 0x03, 1}, {"Solo", ZL, P_ZL, 0x01, 2}, {"other", ZL, P_ZL, 0x01, 3}}));
}
