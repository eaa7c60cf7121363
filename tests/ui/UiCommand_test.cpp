#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "ToolRun.h"
#include "UiProcess.h"

namespace {

TEST(UiCommand, PrintsTheAddressWithAFreshTokenAndStopsCleanlyOnSigterm) {
    UiProcess first;
    UiProcess second;
    const std::regex address(R"(http://127\.0\.0\.1:[0-9]+/[0-9a-f]{32}/)");
    EXPECT_TRUE(std::regex_match(first.Url(), address)) << first.Url() << first.Errors();
    EXPECT_TRUE(std::regex_match(second.Url(), address)) << second.Url();
    EXPECT_NE(first.Prefix(), second.Prefix());
    EXPECT_NE(first.Port(), second.Port());
    ASSERT_TRUE(first.Get("api/design"));
    EXPECT_EQ(first.Stop(), 0);
    EXPECT_NE(first.Errors().find("the dialog for built-in zorlin_uart.json is at the address above"),
              std::string::npos)
        << first.Errors();
    EXPECT_FALSE(first.Client().Get(first.Prefix()));  // nothing answers on the stopped one's port
    EXPECT_TRUE(second.Get("api/design"));
}

TEST(UiCommand, ServesOnTheGivenPortAndRefusesOneInUse) {
    UiProcess first;
    ASSERT_GT(first.Port(), 0) << first.Errors();
    UiProcess clash({}, {"--port", std::to_string(first.Port())});
    EXPECT_EQ(clash.Url(), "");
    EXPECT_EQ(clash.Stop(), 1);
    EXPECT_NE(clash.Errors().find("cannot listen on 127.0.0.1:" + std::to_string(first.Port())),
              std::string::npos)
        << clash.Errors();

    const int port = first.Port();
    ASSERT_EQ(first.Stop(), 0);
    UiProcess given({}, {"--port", std::to_string(port)});
    EXPECT_EQ(given.Port(), port) << given.Errors();
    EXPECT_TRUE(given.Get("api/design"));
}

TEST(UiCommand, ABadDesignIsRefusedBeforeAnythingIsServed) {
    UiProcess ui({"--design", ExampleDesign("no_such_design.json")});
    EXPECT_EQ(ui.Url(), "");
    EXPECT_EQ(ui.Stop(), 1);
    EXPECT_NE(ui.Errors().find("no_such_design.json"), std::string::npos) << ui.Errors();
}

TEST(UiCommand, HelpNamesItsOptions) {
    const ToolRun run = RunTool({"ui", "--help"});
    EXPECT_EQ(run.status, 0);
    for (const char* option : {"--port", "--no-open", "127.0.0.1"})
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
}

}  // namespace
