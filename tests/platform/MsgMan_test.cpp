/*
 * Follows error and trace messages from the call that issues them to a handler. A MessageCapture
 * object collects them while it lives, and once it is gone the default handling applies, which the
 * later tests read from standard error. Errors carry the origin given to createObject; traces are
 * bare text.
 */
#include <MessageCapture.h>
#include <Port/MsgMan.h>
#include <gtest/gtest.h>

#include <string>

using Port::Port_MsgManData;

TEST(MsgMan, ErrorReachesHandlerOnceWithOrigin) {
    MessageCapture capture;
    Port_MsgManData msg =
        Port_MsgManData::createObject("QMV", "../s/RykDebugDialog_Parser", 77, "$Revision: 1.1.2.6 $");
    msg.issueError("Bad value \"%s\" at %d\n", "x y", 3);
    msg.issueError("no newline");
    // The handler gets the formatted text unchanged, without a newline added to the second
    // message.
    ASSERT_EQ(capture.errors.size(), 2u);
    EXPECT_EQ(capture.errors[0].product, "QMV");
    EXPECT_EQ(capture.errors[0].sourceFile, "../s/RykDebugDialog_Parser");
    EXPECT_EQ(capture.errors[0].line, 77u);
    EXPECT_EQ(capture.errors[0].revision, "$Revision: 1.1.2.6 $");
    EXPECT_EQ(capture.errors[0].text, "Bad value \"x y\" at 3\n");
    EXPECT_EQ(capture.errors[1].text, "no newline");
    EXPECT_TRUE(capture.traces.empty());
}

TEST(MsgMan, TraceReachesHandlerOnce) {
    MessageCapture capture;
    Port_MsgManData::debugStub("ENTER Parse Cable\n");
    Port_MsgManData::debugStub("%s %d\n", "n", 2);
    EXPECT_EQ(capture.traces, (std::vector<std::string>{"ENTER Parse Cable\n", "n 2\n"}));
    EXPECT_TRUE(capture.errors.empty());
}

TEST(MsgMan, EmptyHandlersRestoreDefaults) {
    {
        MessageCapture capture;  // its destructor sets empty handlers
    }
    Port_MsgManData msg = Port_MsgManData::createObject("QMV", "../s/RykDebugDialog_Engine", 123, "r");
    testing::internal::CaptureStderr();
    msg.issueError("text\n");
    msg.issueError("other");
    Port_MsgManData::debugStub("dropped\n");
    // The default handler puts the origin before the text, adds a newline only where one is
    // lacking and prints no traces.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "QMV ../s/RykDebugDialog_Engine:123: text\nQMV ../s/RykDebugDialog_Engine:123: other\n");
}

// The default handler shows names and paths from files as text that cannot
// steer the terminal, and keeps each message on one line.
TEST(MsgMan, TheDefaultHandlerEscapesWhatCouldSteerTheTerminal) {
    Port_MsgManData msg = Port_MsgManData::createObject("QMV", "src\x1b[2J", 5, "r");
    testing::internal::CaptureStderr();
    // Only the final newline ends the message. The one before next.opt is inside the text and
    // comes out as \x0a, so a file name cannot start a line that looks like a message of its own.
    msg.issueError("Error Reading File /p/etc/jvd_zl\xe2\x80\xae\x1b]0;x\x07\xc2\x9b\nnext.opt\n");
    EXPECT_EQ(
        testing::internal::GetCapturedStderr(),
        "QMV src\\x1b[2J:5: Error Reading File /p/etc/jvd_zl\\u{202e}\\x1b]0;x\\x07\\u{9b}\\x0anext.opt\n");
}
