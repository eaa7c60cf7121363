/*
 * Checks the address pair arithmetic and an in-memory hardware database that is filled through
 * chained calls and then queried by name, by type or through visitors. The fixture builds one
 * small system afresh for each of its tests, and some tests add to it before asking. Instances
 * have positions in the order they were first named, and several lists follow those positions. The
 * visitor test runs the database's own visits against the base class versions on the same data,
 * and the last test has ResolveReferences report links to names that do not fit.
 */
#include <RykHwDb/RykHwDb.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

using Port::StringBase;
using RykHwDb::AddrPair;
using RykHwDb::AddrRange;
using RykHwDb::MemoryHwDb;

namespace {

// Copies the texts into standard strings, so a list can be compared with literals and printed when
// it differs.
std::vector<std::string> Names(const std::vector<StringBase>& list) {
    std::vector<std::string> names;
    for (const StringBase& s : list) names.emplace_back(s.GetString());
    return names;
}

}  // namespace

TEST(AddrPair, UnionIfContiguous) {
    struct Case {
        AddrPair a;
        AddrPair b;
        bool contiguous;
        AddrPair out;
    };
    const AddrPair none;
    // Both ends of a pair are inclusive, so 0x1F and 0x20 touch and the union is 0x10 to 0x2F,
    // while a start at 0x21 leaves 0x20 uncovered. Adding one to 0xFFFFFFFF must not wrap round
    // and make it a neighbour of 0. A default pair is empty and joins with nothing, not even
    // another empty one.
    const std::vector<Case> cases = {
        {{0x10, 0x1F}, {0x20, 0x2F}, true, {0x10, 0x2F}},
        {{0x20, 0x2F}, {0x10, 0x1F}, true, {0x10, 0x2F}},
        {{0x10, 0x30}, {0x18, 0x20}, true, {0x10, 0x30}},
        {{0x10, 0x1F}, {0x21, 0x2F}, false, none},
        {{0x0, 0xFFFFFFFF}, {0x5, 0x6}, true, {0x0, 0xFFFFFFFF}},
        {{0xFFFFFFF0, 0xFFFFFFFF}, {0x0, 0x0}, false, none},
        {{0x0, 0x0}, {0xFFFFFFFF, 0xFFFFFFFF}, false, none},
        {{0x5, 0x5}, {0x6, 0x6}, true, {0x5, 0x6}},
        {none, {0x0, 0x10}, false, none},
        {{0x0, 0x10}, none, false, none},
        {none, none, false, none},
    };
    for (const Case& c : cases) {
        AddrPair out;
        EXPECT_EQ(AddrPair::MakeUnionIfContiguous(c.a, c.b, out), c.contiguous)
            << std::hex << c.a.GetData(AddrPair::NODE_LOW) << "-" << c.a.GetData(AddrPair::NODE_HIGH) << " "
            << c.b.GetData(AddrPair::NODE_LOW) << "-" << c.b.GetData(AddrPair::NODE_HIGH);
        // Also checked after a refusal, where the result must still equal a default pair.
        EXPECT_TRUE(out == c.out);
    }
    EXPECT_TRUE(none.IsEmpty());
}

class MemoryHwDbTest : public testing::Test {
protected:
    MemoryHwDbTest() {
        // ppc0 is not added by AddInstance: naming its processor kind creates it, here as the
        // second instance. C_USE_FPU is set twice to show that the last value stands. The closing
        // call names dm again, which changes its type but leaves it in first place.
        db.AddInstance("dm", "opb_zdm")
            .SetProcessorKind("ppc0", "ppc405_kv4")
            .AddInstance("zorlin_0", "zorlin")
            .SetProcessorKind("zorlin_0", "zorlin")
            .AddInstance("uart", "OPB_SERLITE")
            .AddInstance("uart2", "opb_serlite")
            .SetParameter("zorlin_0", "C_USE_FPU", "1")
            .SetParameter("zorlin_0", "C_USE_FPU", "0x2")
            .AddPeripheral("zorlin_0", "uart")
            .AddPeripheral("zorlin_0", "uart2")
            .AddConnectedProcessor("dm", "zorlin_0")
            .AddAddressRange("ppc0", 0x1000, 0x1FFF, "bram")
            .AddAddressRange("ppc0", 0x0, 0xFF, "ocm")
            .AddInstance("dm", "opb_zdm_v2");
    }
    MemoryHwDb db;
};

TEST_F(MemoryHwDbTest, ListsKeepInsertionOrder) {
    EXPECT_EQ(Names(db.GetInstances()),
              (std::vector<std::string>{"dm", "ppc0", "zorlin_0", "uart", "uart2"}));
    EXPECT_EQ(Names(db.GetProcessorInstances()), (std::vector<std::string>{"ppc0", "zorlin_0"}));
    // The types of the two instances are stored in different letter case, and the query uses a
    // third spelling.
    EXPECT_EQ(Names(db.GetInstancesOfType("Opb_SerLite")), (std::vector<std::string>{"uart", "uart2"}));
    EXPECT_EQ(Names(db.GetProcessorPeripherals("zorlin_0")), (std::vector<std::string>{"uart", "uart2"}));
    EXPECT_EQ(Names(db.GetConnectedProcessors("dm")), (std::vector<std::string>{"zorlin_0"}));

    unsigned rangeType = AddrRange::RANGE_TYPE_ALL;
    unsigned accessType = AddrRange::ACCESS_TYPE_ALL;
    unsigned accessPerm = AddrRange::ACCESS_PERM_RW;
    const auto ranges = db.GetProcessorAddressRanges("ppc0", rangeType, accessType, accessPerm);
    // Ranges come back as they were added and are not sorted by address, so 0x1000 precedes 0x0.
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[0]->GetBaseAddr(), 0x1000u);
    EXPECT_EQ(ranges[0]->GetHighAddr(), 0x1FFFu);
    EXPECT_STREQ(ranges[0]->GetPeriph().GetString(), "bram");
    EXPECT_EQ(ranges[1]->GetBaseAddr(), 0x0u);
}

TEST_F(MemoryHwDbTest, LookupsByName) {
    EXPECT_STREQ(db.GetInstanceType("dm").GetString(), "opb_zdm_v2");
    EXPECT_STREQ(db.GetInstanceType("ppc0").GetString(), "ppc405_kv4");  // added through its kind
    EXPECT_STREQ(db.GetProcessorKind("ppc0").GetString(), "ppc405_kv4");
    // An instance that is not a processor has a type but no kind, and the answer is an empty text.
    EXPECT_STREQ(db.GetProcessorKind("uart").GetString(), "");
    EXPECT_STREQ(db.GetParameterValue("zorlin_0", "C_USE_FPU").GetString(), "0x2");
    EXPECT_STREQ(db.GetParameterValue("zorlin_0", "c_use_fpu").GetString(), "0x2");
    EXPECT_TRUE(db.HasInstance("uart"));
    EXPECT_FALSE(db.HasInstance("UART"));
}

TEST_F(MemoryHwDbTest, UnknownNamesGiveEmptyResults) {
    unsigned rangeType = AddrRange::RANGE_TYPE_ALL;
    unsigned accessType = AddrRange::ACCESS_TYPE_ALL;
    unsigned accessPerm = AddrRange::ACCESS_PERM_RW;
    EXPECT_TRUE(db.GetProcessorAddressRanges("nope", rangeType, accessType, accessPerm).empty());
    EXPECT_TRUE(db.GetProcessorPeripherals("nope").empty());
    EXPECT_TRUE(db.GetConnectedProcessors("nope").empty());
    EXPECT_TRUE(db.GetInstancesOfType("nope").empty());
    EXPECT_STREQ(db.GetInstanceType("nope").GetString(), "");
    EXPECT_STREQ(db.GetParameterValue("nope", "C_USE_FPU").GetString(), "");
    EXPECT_FALSE(db.HasInstance("nope"));
}

TEST_F(MemoryHwDbTest, ParameterNamesIgnoreLetterCase) {
    // The second call must overwrite the first although the spelling differs; a lookup in a third
    // spelling then sees the later value.
    db.SetParameter("uart", "C_BaseAddr", "0x40600000").SetParameter("uart", "c_baseaddr", "0x40700000");
    EXPECT_STREQ(db.GetParameterValue("uart", "C_BASEADDR").GetString(), "0x40700000");
    EXPECT_TRUE(db.HasParameter("uart", "C_BASEADDR"));
    EXPECT_FALSE(db.HasParameter("uart2", "C_BASEADDR"));
    EXPECT_FALSE(db.HasParameter("UART", "C_BASEADDR"));  // instance names stay exact
    EXPECT_STREQ(db.GetParameterValue("UART", "C_BASEADDR").GetString(), "");
}

TEST_F(MemoryHwDbTest, FindsAnInstanceIgnoringLetterCase) {
    std::size_t position = 99;
    StringBase stored;
    ASSERT_TRUE(db.FindInstanceIgnoringCase("ZORLIN_0", position, stored));
    // dm, ppc0 and zorlin_0 take positions 0, 1 and 2. The stored spelling is handed back, not the
    // one asked for.
    EXPECT_EQ(position, 2u);
    EXPECT_STREQ(stored.GetString(), "zorlin_0");
    // The whole name has to match, so a mere prefix fails, and a failed search leaves the position
    // from the earlier call alone.
    EXPECT_FALSE(db.FindInstanceIgnoringCase("zorlin", position, stored));
    EXPECT_EQ(position, 2u);
}

// A type given again moves the instance to the new type's list at its own
// place; a processor keeps its place among the processors.
TEST_F(MemoryHwDbTest, RetypedInstancesKeepTheirOrder) {
    // uart joins the list that dm is already in, because the two spellings of the type differ only
    // in letter case. dm becomes a processor last yet is listed first, as processors follow
    // instance order and not the order in which they got a kind.
    db.AddInstance("uart", "opb_zdm_V2").SetProcessorKind("dm", "zorlin");
    EXPECT_EQ(Names(db.GetInstancesOfType("opb_zdm_v2")), (std::vector<std::string>{"dm", "uart"}));
    EXPECT_EQ(Names(db.GetInstancesOfType("opb_serlite")), (std::vector<std::string>{"uart2"}));
    EXPECT_TRUE(db.GetInstancesOfType("opb_zdm").empty());
    EXPECT_EQ(Names(db.GetProcessorInstances()), (std::vector<std::string>{"dm", "ppc0", "zorlin_0"}));
    // Setting a kind leaves an existing type alone; ppc0 took its type from its kind only because
    // it had none.
    EXPECT_STREQ(db.GetInstanceType("dm").GetString(), "opb_zdm_v2");
}

// What the database lends is what its queries answer.
TEST_F(MemoryHwDbTest, VisitorsLendWhatTheQueriesAnswer) {
    using Seen = std::vector<std::string>;
    const auto instances = [](Seen& seen) {
        return [&seen](std::string_view name, std::string_view type,
                       const std::vector<std::string_view>& connected) {
            // The views are copied into an owned string because the collected lines are read after
            // the visit has ended.
            std::string line = std::string(name) + ":" + std::string(type);
            for (const std::string_view processor : connected) line += " " + std::string(processor);
            seen.push_back(line);
        };
    };
    Seen lent, asked;
    db.VisitInstances(instances(lent));
    // The qualified name calls the base class version on the same object, bypassing any override.
    // Comparing the two lists catches an override that drifts from the base behaviour.
    db.HwDb::VisitInstances(instances(asked));
    EXPECT_EQ(lent, asked);
    EXPECT_EQ(lent.front(), "dm:opb_zdm_v2 zorlin_0");

    // A peripheral named before it was added, and the visit stopped at "uart".
    db.AddPeripheral("ppc0", "late").AddPeripheral("ppc0", "uart").AddPeripheral("ppc0", "uart2");
    // The type is known only now, after the link was made, so a visit has to look it up by name
    // rather than rely on what was known when the link was added.
    db.AddInstance("late", "late_type");
    const auto peripherals = [](Seen& seen) {
        return [&seen](std::string_view name, std::string_view type) {
            seen.push_back(std::string(name) + ":" + std::string(type));
            // Returning false ends the visit after uart has been recorded, so uart2 must not
            // appear in these lists.
            return name != "uart";
        };
    };
    for (const char* processor : {"ppc0", "zorlin_0", "nope"}) {
        Seen lentPeripherals, askedPeripherals;
        db.VisitProcessorPeripherals(processor, peripherals(lentPeripherals));
        db.HwDb::VisitProcessorPeripherals(processor, peripherals(askedPeripherals));
        EXPECT_EQ(lentPeripherals, askedPeripherals) << processor;
    }
    Seen ppc0;
    db.VisitProcessorPeripherals("ppc0", peripherals(ppc0));
    EXPECT_EQ(ppc0, (Seen{"late:late_type", "uart:OPB_SERLITE"}));

    // Links of types named in any letter case, once each, in instance order; a
    // processor named before it was added, and one that names no instance.
    db.AddConnectedProcessor("uart2", "zorlin_0")
        .AddInstance("link", "ppc_link")
        .AddConnectedProcessor("link", "late_cpu")
        .AddConnectedProcessor("link", "ppc0")
        .AddConnectedProcessor("link", "nobody")
        .SetProcessorKind("late_cpu", "zorlin")
        .AddPeripheral("late_cpu", "uart");
    // Writes a processor as " name[peripheral:type,...]", which makes its nested peripherals part
    // of the compared text. This visitor returns true throughout, so the list runs to its end.
    const auto describe = [](std::string& line, const RykHwDb::HwDb::LentProcessor& processor) {
        line += " " + std::string(processor.Name()) + "[";
        processor.VisitPeripherals([&line](std::string_view name, std::string_view type) {
            line += std::string(name) + ":" + std::string(type) + ",";
            return true;
        });
        line += "]";
    };
    const auto links = [&describe](Seen& seen) {
        return [&](std::string_view name, std::string_view type,
                   const std::vector<const RykHwDb::HwDb::LentProcessor*>& connected) {
            std::string line = std::string(name) + ":" + std::string(type);
            for (const RykHwDb::HwDb::LentProcessor* processor : connected) describe(line, *processor);
            seen.push_back(line);
        };
    };
    // The second list names one type twice in different letter case and must not yield dm twice.
    // The last two cover a type that nothing has and no types at all.
    const std::vector<std::vector<std::string_view>> typeLists = {
        {"PPC_LINK", "opb_serlite", "opb_zdm_v2"}, {"opb_zdm_V2", "Opb_Zdm_v2"}, {"nothing"}, {}};
    for (const std::vector<std::string_view>& types : typeLists) {
        Seen lentLinks, askedLinks;
        db.VisitLinks(types, links(lentLinks));
        db.HwDb::VisitLinks(types, links(askedLinks));
        EXPECT_EQ(lentLinks, askedLinks) << types.size();
    }
    Seen all;
    db.VisitLinks(typeLists.front(), links(all));
    // The link instance comes last although its type is named first, since instance order decides.
    // Its processors keep the order in which they were connected, so late_cpu precedes ppc0. The
    // unknown name nobody is still lent, with no peripherals, and uart is listed although nothing
    // is connected to it.
    EXPECT_EQ(all, (Seen{"dm:opb_zdm_v2 zorlin_0[uart:OPB_SERLITE,uart2:opb_serlite,]", "uart:OPB_SERLITE",
                         "uart2:opb_serlite zorlin_0[uart:OPB_SERLITE,uart2:opb_serlite,]",
                         "link:ppc_link late_cpu[uart:OPB_SERLITE,] ppc0[late:late_type,uart:OPB_SERLITE,"
                         "uart2:opb_serlite,] nobody[]"}));

    const auto processors = [&describe](Seen& seen) {
        return [&](const RykHwDb::HwDb::LentProcessor& processor) {
            std::string line;
            describe(line, processor);
            seen.push_back(line);
        };
    };
    // The middle type belongs to instances that are not processors, and the last belongs to
    // nothing.
    for (const char* type : {"ZORLIN", "opb_serlite", "nope"}) {
        Seen lentOfType, askedOfType;
        db.VisitProcessorsOfType(type, processors(lentOfType));
        db.HwDb::VisitProcessorsOfType(type, processors(askedOfType));
        EXPECT_EQ(lentOfType, askedOfType) << type;
    }
    Seen lentNames, askedNames;
    const auto names = [](Seen& seen) { return [&seen](std::string_view name) { seen.emplace_back(name); }; };
    db.VisitProcessorInstances(names(lentNames));
    db.HwDb::VisitProcessorInstances(names(askedNames));
    EXPECT_EQ(lentNames, askedNames);
    // A third source, the plain list query, must agree with both visits.
    EXPECT_EQ(lentNames, Names(db.GetProcessorInstances()));

    Seen soft;
    db.VisitProcessorsOfType("zorlin", processors(soft));
    // late_cpu was given only a kind, and is found here through the type it took from that kind.
    EXPECT_EQ(soft, (Seen{" zorlin_0[uart:OPB_SERLITE,uart2:opb_serlite,]", " late_cpu[uart:OPB_SERLITE,]"}));

    const auto ranges = [](Seen& seen) {
        return [&seen](const AddrRange& range) {
            // Addresses are written in decimal, so the bram range 0x1000 to 0x1FFF reads
            // "4096-8191 bram".
            seen.push_back(std::to_string(range.GetBaseAddr()) + "-" + std::to_string(range.GetHighAddr()) +
                           " " + range.GetPeriph().GetString());
        };
    };
    for (const char* processor : {"ppc0", "zorlin_0", "nope"}) {
        Seen lentRanges, askedRanges;
        db.VisitProcessorAddressRanges(processor, ranges(lentRanges));
        db.HwDb::VisitProcessorAddressRanges(processor, ranges(askedRanges));
        EXPECT_EQ(lentRanges, askedRanges) << processor;
    }
}

TEST(MemoryHwDb, ResolvingReferencesFindsTheFirstBrokenOne) {
    using Broken = MemoryHwDb::BrokenReference;
    // One database to build and the report expected from it. The instance field is the position of
    // the instance holding the bad reference, and slot is the place of that reference in its list
    // of the given kind. namesAnInstance tells a name that exists but does not fit from one that
    // is unknown.
    struct Case {
        const char* what;
        void (*build)(MemoryHwDb&);
        bool broken;
        std::size_t instance;
        Broken::Kind kind;
        std::size_t slot;
        const char* name;
        bool namesAnInstance;
    };
    const Case cases[] = {
        {"all resolved",
         [](MemoryHwDb& db) {
             // uart is named as a peripheral before it exists, which is fine because references
             // are checked only after the build.
             db.SetProcessorKind("cpu", "zorlin").AddPeripheral("cpu", "uart").AddInstance("uart", "u");
             db.AddInstance("zdm", "opb_zdm").AddConnectedProcessor("zdm", "cpu");
             db.AddAddressRange("cpu", 0, 1, "uart");
         },
         false, 0, Broken::PERIPHERAL, 0, "", false},
        {"peripheral",
         [](MemoryHwDb& db) { db.SetProcessorKind("cpu", "zorlin").AddPeripheral("cpu", "uart"); }, true, 0,
         Broken::PERIPHERAL, 0, "uart", false},
        {"connected non-processor",
         [](MemoryHwDb& db) {
             // uart is instance 0 and zdm is instance 1. The link to cpu in slot 0 is good
             // although cpu becomes a processor last, so the report points at slot 1, where uart
             // exists but is no processor.
             db.AddInstance("uart", "u").AddInstance("zdm", "opb_zdm");
             db.AddConnectedProcessor("zdm", "cpu").AddConnectedProcessor("zdm", "uart");
             db.SetProcessorKind("cpu", "zorlin");
         },
         true, 1, Broken::CONNECTED_PROCESSOR, 1, "uart", true},
        {"range owner after good peripherals",
         [](MemoryHwDb& db) {
             // The peripheral reference resolves because cpu names itself, so the check has to go
             // on to the range, whose owner ram is unknown.
             db.SetProcessorKind("cpu", "zorlin")
                 .AddPeripheral("cpu", "cpu")
                 .AddAddressRange("cpu", 0, 1, "ram");
         },
         true, 0, Broken::RANGE_OWNER, 0, "ram", false},
        {"exact names only",
         [](MemoryHwDb& db) { db.SetProcessorKind("cpu", "zorlin").AddPeripheral("cpu", "CPU"); }, true, 0,
         Broken::PERIPHERAL, 0, "CPU", false},
    };
    for (const Case& c : cases) {
        MemoryHwDb db;
        c.build(db);
        Broken found;
        ASSERT_EQ(db.ResolveReferences(found), c.broken) << c.what;
        // With nothing broken there is no report to compare; the other fields of such a case are
        // only fillers.
        if (!c.broken) continue;
        EXPECT_EQ(found.instance, c.instance) << c.what;
        EXPECT_EQ(found.kind, c.kind) << c.what;
        EXPECT_EQ(found.slot, c.slot) << c.what;
        EXPECT_STREQ(found.name.GetString(), c.name) << c.what;
        EXPECT_EQ(found.namesAnInstance, c.namesAnInstance) << c.what;
    }
}
