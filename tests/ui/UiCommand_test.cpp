#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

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

// Stands in for xdg-open on PATH: notes the argument it was given and the
// file it names.
class FakeOpener : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "rykdbg-opener-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        bin_ = pattern;
        std::ofstream script(bin_ / "xdg-open");
        script << "#!/bin/sh\n"
               << "printf '%s\\n' \"$1\" > '" << (bin_ / "argument").string() << ".tmp'\n"
               << "stat -c %a \"${1#file://}\" >> '" << (bin_ / "argument").string() << ".tmp'\n"
               << "cat \"${1#file://}\" >> '" << (bin_ / "argument").string() << ".tmp'\n"
               << "mv '" << (bin_ / "argument").string() << ".tmp' '" << (bin_ / "argument").string()
               << "'\n";
        script.close();
        std::filesystem::permissions(bin_ / "xdg-open", std::filesystem::perms::owner_all);
        path_ = std::getenv("PATH");
        setenv("PATH", (bin_.string() + ":" + path_).c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", path_.c_str(), 1);
        std::filesystem::remove_all(bin_);
    }

    // What the stand-in noted, once it has run.
    std::string Noted() {
        for (int i = 0; i < 200 && !std::filesystem::exists(bin_ / "argument"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        std::ifstream in(bin_ / "argument");
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path bin_;
    std::string path_;
};

TEST_F(FakeOpener, OpensThePageThroughAPrivateFileSoTheTokenStaysOffCommandLines) {
    UiProcess ui({}, {}, true);
    ASSERT_FALSE(ui.Url().empty()) << ui.Errors();
    const std::string noted = Noted();
    std::istringstream lines(noted);
    std::string argument;
    std::string mode;
    std::getline(lines, argument);
    std::getline(lines, mode);
    EXPECT_EQ(argument.rfind("file:///", 0), 0u) << noted;
    EXPECT_EQ(argument.find(ui.Prefix().substr(1, 32)), std::string::npos)
        << "the token is on xdg-open's command line";
    EXPECT_EQ(mode, "600");
    EXPECT_NE(noted.find(ui.Url()), std::string::npos) << "the file does not lead to the page: " << noted;
    EXPECT_EQ(ui.Stop(), 0);
    EXPECT_FALSE(std::filesystem::exists(argument.substr(7))) << "the file outlived the server";
}

TEST(UiCommand, WritesNoJsonDocumentButSaysSoInOne) {
    const ToolRun run = RunTool({"--json", "ui", "--no-open"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.Json()["subcommand"], "ui");
    EXPECT_TRUE(Contains(run.Json()["error"]["text"], "writes no JSON document"));
}

TEST(UiCommand, HelpNamesItsOptions) {
    const ToolRun run = RunTool({"ui", "--help"});
    EXPECT_EQ(run.status, 0);
    for (const char* option : {"--port", "--no-open", "127.0.0.1"})
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
}

}  // namespace
