#include <RykHwDb/RykHwDb.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using Port::StringBase;
using RykHwDb::AddrPair;
using RykHwDb::AddrRange;
using RykHwDb::MemoryHwDb;

namespace {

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
        EXPECT_TRUE(out == c.out);
    }
    EXPECT_TRUE(none.IsEmpty());
}

class MemoryHwDbTest : public testing::Test {
protected:
    MemoryHwDbTest() {
        db.AddInstance("dm", "opb_zdm")
            .SetProcessorKind("ppc0", "ppc405_virtex4")
            .AddInstance("zorlin_0", "zorlin")
            .SetProcessorKind("zorlin_0", "zorlin")
            .AddInstance("uart", "OPB_UARTLITE")
            .AddInstance("uart2", "opb_uartlite")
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
    EXPECT_EQ(Names(db.GetInstancesOfType("Opb_UartLite")), (std::vector<std::string>{"uart", "uart2"}));
    EXPECT_EQ(Names(db.GetProcessorPeripherals("zorlin_0")), (std::vector<std::string>{"uart", "uart2"}));
    EXPECT_EQ(Names(db.GetConnectedProcessors("dm")), (std::vector<std::string>{"zorlin_0"}));

    unsigned rangeType = AddrRange::RANGE_TYPE_ALL;
    unsigned accessType = AddrRange::ACCESS_TYPE_ALL;
    unsigned accessPerm = AddrRange::ACCESS_PERM_RW;
    const auto ranges = db.GetProcessorAddressRanges("ppc0", rangeType, accessType, accessPerm);
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[0]->GetBaseAddr(), 0x1000u);
    EXPECT_EQ(ranges[0]->GetHighAddr(), 0x1FFFu);
    EXPECT_STREQ(ranges[0]->GetPeriph().GetString(), "bram");
    EXPECT_EQ(ranges[1]->GetBaseAddr(), 0x0u);
}

TEST_F(MemoryHwDbTest, LookupsByName) {
    EXPECT_STREQ(db.GetInstanceType("dm").GetString(), "opb_zdm_v2");
    EXPECT_STREQ(db.GetInstanceType("ppc0").GetString(), "ppc405_virtex4");  // added through its kind
    EXPECT_STREQ(db.GetProcessorKind("ppc0").GetString(), "ppc405_virtex4");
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
