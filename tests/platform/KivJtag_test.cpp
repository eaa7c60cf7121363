/*
 * Checks how plugins, sessions and target counts hang together: a session reports as many targets
 * as there were plugins when it was created, so later registrations do not change it. Plugins are
 * registered outside any session, which is why the first test clears them at both ends.
 */
#include <KivJtag/KivJtag.h>
#include <gtest/gtest.h>

TEST(KivJtag, SessionCountsPluginsRegisteredAtCreation) {
    KivJtag_clearPlugins();
    KivJtag_session* empty = nullptr;
    ASSERT_EQ(KivJtag_session_create(0, 0, 0, &empty), 0);
    EXPECT_EQ(KivJtag_registerPlugin("usb"), 0);
    EXPECT_EQ(KivJtag_registerPlugin("parallel"), 0);
    // Neither refused name may be counted, so the second session reports 2 and not 4.
    EXPECT_EQ(KivJtag_registerPlugin(""), -1);
    EXPECT_EQ(KivJtag_registerPlugin(nullptr), -1);
    KivJtag_session* two = nullptr;
    ASSERT_EQ(KivJtag_session_create(0, 0, 0, &two), 0);

    int count = -1;
    EXPECT_EQ(KivJtag_session_getTargetCount(empty, &count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(KivJtag_session_getTargetCount(two, &count), 0);
    EXPECT_EQ(count, 2);

    KivJtag_session_release(empty);
    KivJtag_session_release(nullptr);
    KivJtag_clearPlugins();
    // `two` is left for the layer to free at unload.
}

TEST(KivJtag, BadArguments) {
    KivJtag_session* session = nullptr;
    EXPECT_EQ(KivJtag_session_create(0, 0, 0, nullptr), -1);
    EXPECT_EQ(KivJtag_session_create(1, 0, 0, &session), -2);
    EXPECT_EQ(KivJtag_session_create(0, 1, 0, &session), -2);
    EXPECT_EQ(KivJtag_session_create(0, 0, -1, &session), -2);
    EXPECT_EQ(session, nullptr);
    // A refused query must not write its result, so this 7 has to survive to the end.
    int count = 7;
    EXPECT_EQ(KivJtag_session_getTargetCount(nullptr, &count), -1);
    ASSERT_EQ(KivJtag_session_create(0, 0, 0, &session), 0);
    EXPECT_EQ(KivJtag_session_getTargetCount(session, nullptr), -1);
    KivJtag_session_release(session);
    EXPECT_EQ(KivJtag_session_getTargetCount(session, &count), -1);  // released: not answered
    EXPECT_EQ(count, 7);
}
