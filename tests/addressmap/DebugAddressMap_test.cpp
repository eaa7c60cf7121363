/*
 * Checks how the engine places and reads the debug address map of a PowerPC: a base address and
 * six windows of 64 KiB that follow it. Each fixture test starts from an in-memory hardware
 * database with one processor and chosen address ranges, calls the Engine setters, getters and
 * default search, and compares both the results and the record's fields. The table kWindows drives
 * the checks common to the six windows. Some tests write the record directly or call the store's
 * own operations, to reach states the setters do not give. The last tests run without a selected
 * processor and without a database.
 */
#include <RykDebugDialog/RykDebugDialog.h>
#include <RykHwDb/MemoryHwDb.h>
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

using Port::StringBase;
using RykDebugDialog::Engine;
using RykDebugDialog::EngineImp;
using RykDebugDialog::ProcessorInfo;
using RykDebugDialog::ProcessorInfoImp;
using RykHwDb::AddrPair;
using RykHwDb::MemoryHwDb;

namespace {

using Range = std::pair<unsigned, unsigned>;
using Setter = int (Engine::*)(unsigned);
using Getter = Engine::ReturnType (Engine::*)(unsigned&);

// One window with its setter, its getter and the record field behind them, so that one loop can
// cover all six.
struct WindowAccess {
    const char* name;
    Setter set;
    Getter get;
    // Lets a test read or write the field directly, past the alignment test of the setter and the
    // conditions of the getter.
    unsigned ProcessorInfoImp::*field;
    // Distance from the map base. The offsets step by 0x10000 up to 0x50000, so the whole map
    // covers 0x60000 bytes.
    unsigned offset;
    const char* message;
};

// The row order matters: Windows() returns its values in this order, and the literal lists in the
// tests below are written as icache, itag, dcache, dtag, dcr, tlb.
const WindowAccess kWindows[] = {
    {"icache", &Engine::SetIcacheBaseAddr, &Engine::GetIcacheBaseAddr, &ProcessorInfoImp::icacheStartAdr,
     0x00000, "Icache Start Address should be aligned at 64k boundry"},
    {"itag", &Engine::SetITagBaseAddr, &Engine::GetITagBaseAddr, &ProcessorInfoImp::itagStartAdr, 0x10000,
     "Itag Start Address should be aligned at 64k boundry"},
    {"dcache", &Engine::SetDcacheBaseAddr, &Engine::GetDcacheBaseAddr, &ProcessorInfoImp::dcacheStartAdr,
     0x20000, "Dcache Start Address should be aligned at 64k boundry"},
    {"dtag", &Engine::SetDTagBaseAddr, &Engine::GetDTagBaseAddr, &ProcessorInfoImp::dtagStartAdr, 0x30000,
     "Dtag Start Address should be aligned at 64k boundry"},
    {"dcr", &Engine::SetDcrBaseAddr, &Engine::GetDcrBaseAddr, &ProcessorInfoImp::dcrStartAdr, 0x40000,
     "DCR Start Address should be aligned at 64k boundry"},
    {"tlb", &Engine::SetTlbBaseAddr, &Engine::GetTlbBaseAddr, &ProcessorInfoImp::tlbStartAdr, 0x50000,
     "TLB Start Address should be aligned at 64k boundry"},
};

// Compared character for character with the engine's text, including the line break at its end.
const char* kConflictFormat =
    "Memory Map(%s) for accessing PowerPC features conflicts with Address Map of Peripheral or Memory in the "
    "System\n";

std::string ConflictMessage(const char* span) {
    return StringBase::doFormat(kConflictFormat, span).GetString();
}

// The span is passed as text because its end can need 33 bits, as in 0x100010000.
std::string PastEndMessage(const char* span) {
    return std::string("Memory Map(") + span +
           ") for accessing PowerPC features passes the end of the 32-bit address space\n";
}

// One PowerPC 405 "ppc" with the given address ranges, selected directly.
class DebugAddressMap : public ::testing::Test {
protected:
    // Builds a new database and selects the processor listed last. The tests count on each call to
    // give a record with unset windows, so they can call it once per case. A failed ASSERT leaves
    // only this function, not the test that called it.
    void Load(const std::vector<Range>& ranges, const char* kind = "ppc405") {
        auto db = boost::make_shared<MemoryHwDb>();
        db->SetProcessorKind("ppc", kind).AddInstance("j", "ppcjtag_link").AddConnectedProcessor("j", "ppc");
        db->AddInstance("mem", "memory");
        // The ranges go in as given, unsorted, since some tests depend on their order.
        for (const Range& r : ranges) db->AddAddressRange("ppc", r.first, r.second, "mem");
        ASSERT_NE(engine.GetProcessorList(db), nullptr);
        engine.imp->current = engine.imp->processors.back();
    }
    // Gives each test a processor without address ranges; a test that needs ranges calls Load
    // again.
    void SetUp() override { Load({}); }

    // Needs a selected processor, so it must not be called after a test has set current to null.
    ProcessorInfoImp& Record() { return *engine.imp->current; }
    std::string ErrorText() {
        StringBase text;
        engine.GetErrorStr(text);
        return text.GetString();
    }
    // Reads the fields and not the getters, so unset windows show up as 0xFFFFFFFF.
    std::vector<unsigned> Windows() {
        std::vector<unsigned> out;
        for (const WindowAccess& w : kWindows) out.push_back(Record().*w.field);
        return out;
    }

    Engine engine;
};

TEST_F(DebugAddressMap, WindowSettersDemand64KiBAlignment) {
    for (const WindowAccess& w : kWindows) {
        engine.SetErrorStr("");
        // The low 16 bits are 0x2345 and not 0, so the address is off the 64 KiB grid.
        EXPECT_EQ((engine.*w.set)(0x12345), 1) << w.name;
        EXPECT_EQ(ErrorText(), w.message) << w.name;
        EXPECT_EQ((engine.*w.set)(0x1234FFFF), 1) << w.name;
        // Two refusals have passed by now, and the field is still unset.
        EXPECT_EQ(Record().*w.field, 0xFFFFFFFFu) << w.name;

        EXPECT_EQ((engine.*w.set)(0x12340000), 0) << w.name;
        unsigned address = 0;
        EXPECT_EQ((engine.*w.get)(address), Engine::RET_OK) << w.name;
        EXPECT_EQ(address, 0x12340000u) << w.name;
        // The text is still that of the refusals above.
        EXPECT_EQ(ErrorText(), w.message) << "success keeps the last error text";
    }
}

TEST_F(DebugAddressMap, OnlyTheIcacheSetterMovesTheMapBase) {
    for (const WindowAccess& w : kWindows) {
        // The icache row comes first and sets the base. Without this reset the later rows would
        // find it set and answer RET_OK.
        engine.UnSetDebugAddressMap();
        ASSERT_EQ((engine.*w.set)(0x20000000), 0);
        unsigned base = 0;
        // By name: a member's address taken through a DLL import need not match the table's.
        const Engine::ReturnType expected =
            std::string(w.name) == "icache" ? Engine::RET_OK : Engine::RET_NOT_SET;
        EXPECT_EQ(engine.GetDebugAddressMap(base), expected) << w.name;
        if (expected == Engine::RET_OK) {
            EXPECT_EQ(base, 0x20000000u);
        }
    }
}

// The windows need a PowerPC on CONN_HW; the ISOCM address also needs the 405, so the 440 row
// differs in that column alone.
TEST_F(DebugAddressMap, GettersApplyToAPowerPcOnHardware) {
    struct Case {
        const char* kind;
        Engine::ConnectionType connection;
        Engine::ReturnType windows;
        Engine::ReturnType isocm;
    };
    const Case cases[] = {
        {"ppc405", Engine::CONN_HW, Engine::RET_OK, Engine::RET_OK},
        {"ppc440", Engine::CONN_HW, Engine::RET_OK, Engine::RET_NOT_APPLICABLE},
        {"ppc405", Engine::CONN_SIM, Engine::RET_NOT_APPLICABLE, Engine::RET_NOT_APPLICABLE},
        {"ppc405", Engine::CONN_STUB, Engine::RET_NOT_APPLICABLE, Engine::RET_NOT_APPLICABLE},
    };
    for (const Case& c : cases) {
        Load({}, c.kind);
        // Written straight into the record, so the case does not depend on which connections the
        // processor supports.
        Record().connectionType = c.connection;
        // All fields hold values before the getters run, so RET_NOT_APPLICABLE cannot come from an
        // unset field.
        Record().debugAddressMap = 0x30000000;
        Record().isocmStartAdr = 0xFFFFC000;
        for (const WindowAccess& w : kWindows) Record().*w.field = 0x30000000 + w.offset;

        for (const WindowAccess& w : kWindows) {
            // An odd start value that no window holds: finding it afterwards shows that a refusing
            // getter did not write.
            unsigned address = 0x1;
            EXPECT_EQ((engine.*w.get)(address), c.windows) << c.kind << " " << w.name;
            EXPECT_EQ(address, c.windows == Engine::RET_OK ? 0x30000000 + w.offset : 0x1u) << w.name;
        }
        unsigned base = 0x1;
        EXPECT_EQ(engine.GetDebugAddressMap(base), c.windows) << c.kind;
        unsigned isocm = 0x1;
        EXPECT_EQ(engine.GetISOCMBaseAddr(isocm), c.isocm) << c.kind;
        EXPECT_EQ(isocm, c.isocm == Engine::RET_OK ? 0xFFFFC000u : 0x1u);
    }

    // A soft processor never has the windows, whatever its fields hold.
    ProcessorInfoImp soft("mb", ProcessorInfo::PROC_ZORLIN, Engine::CONN_HW, 1);
    soft.icacheStartAdr = soft.debugAddressMap = 0;
    // The record lives on the stack and is not in processors, so the store does not delete it.
    engine.imp->current = &soft;
    unsigned address = 0;
    EXPECT_EQ(engine.GetIcacheBaseAddr(address), Engine::RET_NOT_APPLICABLE);
    EXPECT_EQ(engine.GetDebugAddressMap(address), Engine::RET_NOT_APPLICABLE);
    // The fixture's engine outlives the local record, so the pointer is dropped before the record
    // goes.
    engine.imp->current = nullptr;
}

TEST_F(DebugAddressMap, UnsetFieldsReadAsNotSet) {
    // Must still be 7 at the end, after all the getters have answered RET_NOT_SET.
    unsigned address = 7;
    for (const WindowAccess& w : kWindows) EXPECT_EQ((engine.*w.get)(address), Engine::RET_NOT_SET) << w.name;
    EXPECT_EQ(engine.GetDebugAddressMap(address), Engine::RET_NOT_SET);
    EXPECT_EQ(engine.GetISOCMBaseAddr(address), Engine::RET_NOT_SET);
    EXPECT_EQ(address, 7u);
}

TEST_F(DebugAddressMap, DefaultSearchTakesTheFirstFreeCandidate) {
    struct Case {
        std::vector<Range> ranges;
        unsigned base;
    };
    // The candidates are the multiples of 0x10000000, each needing 0x60000 free bytes. In the
    // second case the first range takes 0, and 0x10000000 to 0x1005FFFF is free. In the fourth,
    // 0x20000000 needs addresses up to 0x2005FFFF, one below the next range. The last case leaves
    // only the sixteenth candidate, 0xF0000000.
    const Case cases[] = {
        {{}, 0x00000000},
        {{{0x00000000, 0x0FFFFFFF}, {0x40000000, 0x4000FFFF}}, 0x10000000},
        // A range that begins inside a candidate's area and ends beyond it.
        {{{0x00050000, 0x00FFFFFF}}, 0x10000000},
        // A range ending just below a candidate leaves it free.
        {{{0x00000000, 0x1FFFFFFF}, {0x20060000, 0x2FFFFFFF}}, 0x20000000},
        // Touching ranges merge into one stretch, in database order.
        {{{0x00000000, 0x0FFFFFFF}, {0x10000000, 0x1FFFFFFF}, {0x20000000, 0x2000FFFF}}, 0x30000000},
        // Neighbours out of order are tested one by one; the outcome is the same.
        {{{0x10000000, 0x1FFFFFFF}, {0x40000000, 0x4FFFFFFF}, {0x00000000, 0x0FFFFFFF}}, 0x20000000},
        {{{0x00000000, 0xEFFFFFFF}}, 0xF0000000},
    };
    for (const Case& c : cases) {
        Load(c.ranges);
        // A marker text: the search must not touch the error text, even when it succeeds.
        engine.SetErrorStr("kept");
        EXPECT_EQ(engine.SetDefaultDebugAddressMap(), 0) << std::hex << c.base;
        EXPECT_EQ(Record().debugAddressMap, c.base);
        std::vector<unsigned> expected;
        for (const WindowAccess& w : kWindows) expected.push_back(c.base + w.offset);
        EXPECT_EQ(Windows(), expected) << std::hex << c.base;
        EXPECT_EQ(ErrorText(), "kept");
    }
}

TEST_F(DebugAddressMap, DefaultSearchWithEveryCandidateTakenChangesNothing) {
    // The first design covers the whole address space. The second leaves 0xF0000000 as the only
    // hope and blocks just its last window, 0xF0050000 to 0xF005FFFF.
    const std::vector<std::vector<Range>> designs = {
        {{0x00000000, 0xFFFFFFFF}},
        {{0x00000000, 0xEFFFFFFF}, {0xF0050000, 0xF005FFFF}},
    };
    for (const auto& ranges : designs) {
        Load(ranges);
        engine.SetErrorStr("kept");
        // One window is set beforehand to show that a failed search neither clears it nor fills in
        // the others.
        Record().itagStartAdr = 0x70000000;
        EXPECT_EQ(engine.SetDefaultDebugAddressMap(), 1);
        EXPECT_EQ(Record().debugAddressMap, 0xFFFFFFFFu);
        EXPECT_EQ(Windows(), (std::vector<unsigned>{0xFFFFFFFF, 0x70000000, 0xFFFFFFFF, 0xFFFFFFFF,
                                                    0xFFFFFFFF, 0xFFFFFFFF}));
        EXPECT_EQ(ErrorText(), "kept");
    }
}

// The search makes one pass over the ranges for all sixteen candidates; it
// must take the base that testing each candidate in turn would take.
TEST_F(DebugAddressMap, DefaultSearchTakesWhatTestingEachCandidateTakes) {
    // A fixed seed gives the same designs on every run, so a failing design number can be found
    // again.
    std::mt19937 random(11);
    const auto near = [&random](unsigned candidate) {
        // Edges of a candidate's area: its first two addresses, the last one inside (0x5FFFF), the
        // first one past it (0x60000) and the last before the next candidate. Adding 0xFFFFFFFF
        // wraps to one below: candidate 1 gives 0x0FFFFFFF, candidate 0 gives 0xFFFFFFFF.
        const unsigned offsets[] = {0u, 0x1u, 0x5FFFFu, 0x60000u, 0x0FFFFFFFu, 0xFFFFFFFFu};
        return candidate * 0x10000000u + offsets[random() % std::size(offsets)];
    };
    int placed = 0;
    for (int design = 0; design < 300; ++design) {
        std::vector<Range> ranges;
        const int count = static_cast<int>(random() % 24);
        for (int i = 0; i < count; ++i) {
            const unsigned low = near(random() % 16);
            // About a quarter of the ranges hold a single address; for the others both ends are
            // drawn independently.
            const unsigned high = random() % 4 == 0 ? low : near(random() % 16);
            ranges.emplace_back(low, high);  // some with high below low
        }
        Load(ranges);
        // Stands for "no candidate fits" and is also the unset value of the field, so the
        // comparison of debugAddressMap below holds for both outcomes.
        unsigned expected = 0xFFFFFFFFu;
        for (unsigned candidate = 0; candidate < 16 && expected == 0xFFFFFFFFu; ++candidate) {
            // The plain method: each candidate goes through SetDebugAddressMap, and the first one
            // accepted is the answer the search must give.
            if (engine.SetDebugAddressMap(candidate * 0x10000000u) == 0) expected = candidate * 0x10000000u;
            // Also undoes a success, so that the search below starts from a record without base or
            // windows.
            engine.UnSetDebugAddressMap();
        }
        EXPECT_EQ(engine.SetDefaultDebugAddressMap(), expected == 0xFFFFFFFFu ? 1 : 0) << design;
        EXPECT_EQ(Record().debugAddressMap, expected) << design;
        placed += expected != 0xFFFFFFFFu;
    }
    // Guards the test itself: if nearly all designs had a place, or nearly none, the comparison
    // would show little.
    EXPECT_GT(placed, 50);
    EXPECT_LT(placed, 280);  // both outcomes occur
}

TEST_F(DebugAddressMap, SetDebugAddressMapTestsTheBase) {
    struct Case {
        std::vector<Range> ranges;
        unsigned base;
        int result;
        std::string error;
    };
    // With 0x60000 bytes, a map at 0x3FFA0000 ends just before 0x40000000 and fits. At 0x3FFB0000
    // it reaches 0x4000FFFF and runs into the second range; the message names the address after
    // that, 0x40010000.
    const std::vector<Range> memory = {{0x00000000, 0x0FFFFFFF}, {0x40000000, 0x4000FFFF}};
    // An empty error means that the text stays as it was cleared. In the last case the map both
    // meets a range and passes the end of the address space, and the text about the end wins.
    const Case cases[] = {
        {memory, 0x20000000, 0, ""},
        {memory, 0x3FFA0000, 0, ""},
        {memory, 0x3FFB0000, 1, ConflictMessage("0x3ffb0000-0x40010000")},
        {memory, 0x40000000, 1, ConflictMessage("0x40000000-0x40060000")},
        {memory, 0x08000000, 1, ConflictMessage("0x8000000-0x8060000")},
        {memory, 0x10000000, 0, ""},
        {memory, 0x12345, 1, "Debug Address Map Start Address should be aligned at 64k boundry"},
        // The area must fit below the end of the address space; the message
        // names the address just past it, past 32 bits too, and says why.
        {{}, 0xFFFA0000, 0, ""},
        {{{0xFFFF0000, 0xFFFFFFFF}}, 0xFFFA0000, 1, ConflictMessage("0xfffa0000-0x100000000")},
        {{}, 0xFFFB0000, 1, PastEndMessage("0xfffb0000-0x100010000")},
        {{{0xFFFF0000, 0xFFFFFFFF}}, 0xFFFF0000, 1, PastEndMessage("0xffff0000-0x100050000")},
    };
    for (const Case& c : cases) {
        Load(c.ranges);
        engine.SetErrorStr("");
        EXPECT_EQ(engine.SetDebugAddressMap(c.base), c.result) << std::hex << c.base;
        EXPECT_EQ(ErrorText(), c.error) << std::hex << c.base;
        // A refusal leaves the base and the windows unset; the tlb window, the last in the map,
        // stands for the others here.
        EXPECT_EQ(Record().debugAddressMap, c.result == 0 ? c.base : 0xFFFFFFFFu) << std::hex << c.base;
        EXPECT_EQ(Record().tlbStartAdr, c.result == 0 ? c.base + 0x50000 : 0xFFFFFFFFu) << std::hex << c.base;
    }
}

TEST_F(DebugAddressMap, PlacingTheMapKeepsWindowsAlreadySet) {
    Load({{0x00000000, 0x0FFFFFFF}});
    // Set by hand first, to a place outside the map that follows.
    ASSERT_EQ(engine.SetITagBaseAddr(0x70000000), 0);
    ASSERT_EQ(engine.SetDebugAddressMap(0x20000000), 0);
    // Only the itag window keeps its own address; the other five follow the base 0x20000000 at
    // their offsets.
    EXPECT_EQ(Windows(), (std::vector<unsigned>{0x20000000, 0x70000000, 0x20020000, 0x20030000, 0x20040000,
                                                0x20050000}));

    // A second placement moves only the base; the unset map moves everything.
    ASSERT_EQ(engine.SetDefaultDebugAddressMap(), 0);
    // The only range ends at 0x0FFFFFFF, so the search takes 0x10000000. The windows are all set
    // by now and stay where the first placement put them.
    EXPECT_EQ(Record().debugAddressMap, 0x10000000u);
    EXPECT_EQ(Record().icacheStartAdr, 0x20000000u);
    ASSERT_EQ(engine.UnSetDebugAddressMap(), 0);
    EXPECT_EQ(Record().debugAddressMap, 0xFFFFFFFFu);
    EXPECT_EQ(Windows(), std::vector<unsigned>(6, 0xFFFFFFFFu));
    ASSERT_EQ(engine.SetDefaultDebugAddressMap(), 0);
    // The address set by hand went with UnSetDebugAddressMap, so this window now follows the base
    // too: 0x10000000 + 0x10000.
    EXPECT_EQ(Record().itagStartAdr, 0x10010000u);
}

TEST_F(DebugAddressMap, StoreOperations) {
    Load({{0x1000, 0x1FFF}, {0x2000, 0x2FFF}, {0x10000, 0x1FFFF}});
    EngineImp& store = *engine.imp;

    // Starts with one pair to show that the ranges are appended and the caller's pairs kept.
    std::vector<AddrPair> pairs{AddrPair(1, 2)};
    EXPECT_EQ(store.GetAddrPairSeqForProc("ppc", pairs), 0);
    // The touching ranges 0x1000-0x1FFF and 0x2000-0x2FFF come back as two pairs; nothing is
    // merged at this step.
    EXPECT_EQ(pairs, (std::vector<AddrPair>{AddrPair(1, 2), AddrPair(0x1000, 0x1FFF),
                                            AddrPair(0x2000, 0x2FFF), AddrPair(0x10000, 0x1FFFF)}));

    // Empty pairs share no address.
    std::vector<AddrPair> empty{AddrPair(), AddrPair(5, 3)};
    EXPECT_EQ(store.Check_SetDebugAddressMap(0x00000000, empty), 0);
    EXPECT_EQ(Record().debugAddressMap, 0u);
    struct Case {
        AddrPair pair;
        unsigned base;
        int result;
    };
    // Single addresses at the edges: for base 0 the last address of the area is 0x5FFFF, which
    // blocks it but leaves base 0x60000 free. A pair ending at 0x4FFFF stays clear of base
    // 0x50000, while one ending at 0x50000 blocks it.
    const Case cases[] = {
        {AddrPair(0x5FFFF, 0x5FFFF), 0x00000000, 1}, {AddrPair(0x5FFFF, 0x5FFFF), 0x00060000, 0},
        {AddrPair(0x50000, 0x50000), 0x00050000, 1}, {AddrPair(0x0, 0x4FFFF), 0x00050000, 0},
        {AddrPair(0x0, 0x50000), 0x00050000, 1},     {AddrPair(0x10000, 0xFFFFFFFF), 0x00000000, 1},
    };
    for (const Case& c : cases) {
        std::vector<AddrPair> one{c.pair};
        // Differs from all bases in the table, so a refusal that still wrote the base would show.
        Record().debugAddressMap = 0x70000;
        EXPECT_EQ(store.Check_SetDebugAddressMap(c.base, one), c.result) << std::hex << c.base;
        EXPECT_EQ(Record().debugAddressMap, c.result == 0 ? c.base : 0x70000u) << std::hex << c.base;
    }
    Record().debugAddressMap = 0x70000;

    EXPECT_EQ(store.InitPPCDebugAddressMap(), 0);
    EXPECT_EQ(Windows(), std::vector<unsigned>(6, 0xFFFFFFFFu));
    // This operation resets the windows only and leaves the base, unlike UnSetDebugAddressMap,
    // which clears both.
    EXPECT_EQ(Record().debugAddressMap, 0x70000u);

    // An address off the 64 KiB grid that the setter would refuse. AssignAddressMap must leave it,
    // as it counts as set.
    Record().dcrStartAdr = 0x5;
    // No range test is made here, and the sums wrap at 32 bits: 0xFFFF0000 + 0x10000 gives 0 for
    // itag, and 0xFFFF0000 + 0x50000 gives 0x40000 for tlb.
    EXPECT_EQ(store.AssignAddressMap(0xFFFF0000), 0);
    EXPECT_EQ(Windows(),
              (std::vector<unsigned>{0xFFFF0000, 0x00000000, 0x00010000, 0x00020000, 0x5, 0x00040000}));
}

// Getters answer RET_NOT_APPLICABLE and leave both the value and the error text alone, while
// setters answer 1 and set the refusal text.
TEST(DebugAddressMapWithoutSelection, RefusesWithoutCrashing) {
    Engine engine;
    const std::string refusal = "No processor selected";
    for (const WindowAccess& w : kWindows) {
        unsigned address = 3;
        EXPECT_EQ((engine.*w.get)(address), Engine::RET_NOT_APPLICABLE) << w.name;
        EXPECT_EQ(address, 3u);
        // Cleared in each round, so that the text below comes from this setter and not from the
        // one before.
        engine.SetErrorStr("");
        EXPECT_EQ((engine.*w.set)(0x10000), 1) << w.name;
        StringBase text;
        engine.GetErrorStr(text);
        EXPECT_EQ(text.GetString(), refusal) << w.name;
    }
    unsigned address = 0;
    EXPECT_EQ(engine.GetDebugAddressMap(address), Engine::RET_NOT_APPLICABLE);
    EXPECT_EQ(engine.GetISOCMBaseAddr(address), Engine::RET_NOT_APPLICABLE);
    EXPECT_EQ(engine.SetDebugAddressMap(0x10000), 1);
    EXPECT_EQ(engine.UnSetDebugAddressMap(), 1);
    EXPECT_EQ(engine.SetDefaultDebugAddressMap(), 1);

    EngineImp& store = *engine.imp;
    std::vector<AddrPair> pairs;
    // Reading the ranges needs no selected processor: it succeeds and adds nothing. The operations
    // that would write to a record answer 1.
    EXPECT_EQ(store.GetAddrPairSeqForProc("ppc", pairs), 0);
    EXPECT_TRUE(pairs.empty());
    EXPECT_EQ(store.Check_SetDebugAddressMap(0, pairs), 1);
    EXPECT_EQ(store.AssignAddressMap(0), 1);
    EXPECT_EQ(store.InitPPCDebugAddressMap(), 1);
    StringBase text;
    engine.GetErrorStr(text);
    EXPECT_EQ(text.GetString(), refusal);
}

// A record selected without a database has no ranges: the default search takes 0.
TEST(DebugAddressMapWithoutDatabase, DefaultSearchTakesZero) {
    Engine engine;
    // Built by hand with family and core both given, on the stack and outside the store's list.
    ProcessorInfoImp record("ppc", ProcessorInfo::ARCH_PPC, ProcessorInfo::PROC_PPC440, Engine::CONN_HW, 1);
    engine.imp->current = &record;
    EXPECT_EQ(engine.SetDefaultDebugAddressMap(), 0);
    // With no ranges the first candidate, 0, is free. Being a real address it also counts as set,
    // and dcr lands at its plain offset 0x40000.
    EXPECT_EQ(record.debugAddressMap, 0u);
    EXPECT_EQ(record.dcrStartAdr, 0x40000u);
    // The record is destroyed before the engine, which was declared first, so the store must not
    // keep pointing at it.
    engine.imp->current = nullptr;
}

}  // namespace
