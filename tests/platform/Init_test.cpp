/*
 * Checks that several Init classes count their live objects, up on construction and down on
 * destruction, and that one class leaves another's count alone.
 */
#include <Port/Init.h>
#include <gtest/gtest.h>

namespace {

template <typename Init>
void ExpectCountsLiveObjects() {
    // Measured as a difference, since objects elsewhere in the process may already be counted.
    const int before = Init::LiveCount();
    {
        Init first;
        Init second;
        EXPECT_EQ(Init::LiveCount(), before + 2);
    }
    EXPECT_EQ(Init::LiveCount(), before);
}

}  // namespace

TEST(Init, EachClassCountsItsLiveObjects) {
    ExpectCountsLiveObjects<Port::FileInit>();
    ExpectCountsLiveObjects<Port::PathListInit>();
    ExpectCountsLiveObjects<Port::InstanceTableInit>();
    ExpectCountsLiveObjects<Port::FactoryInit>();
    ExpectCountsLiveObjects<Port::Port_MsgManInit>();

    // The counters are separate.
    const int files = Port::FileInit::LiveCount();
    Port::FactoryInit factory;
    EXPECT_EQ(Port::FileInit::LiveCount(), files);
}
