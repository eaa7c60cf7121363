#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ToolRun.h"
#include "UiProcess.h"

namespace {

// Two servers run at the same time, so that their tokens and ports can be compared and stopping
// one can be shown to leave the other serving.
TEST(UiCommand, PrintsTheAddressWithAFreshTokenAndStopsCleanlyOnSigterm) {
    UiProcess first;
    UiProcess second;
    const std::regex address(R"(http://127\.0\.0\.1:[0-9]+/[0-9a-f]{32}/)");
    EXPECT_TRUE(std::regex_match(first.Url(), address)) << first.Url() << first.Errors();
    EXPECT_TRUE(std::regex_match(second.Url(), address)) << second.Url();
    EXPECT_NE(first.Prefix(), second.Prefix());
    EXPECT_NE(first.Port(), second.Port());
    // Proves that the first server answered before the stop; without it the failed request further
    // down would show nothing.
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
    // The first server is still running and holds this port.
    UiProcess clash({}, {"--port", std::to_string(first.Port())});
    // The child ends without printing an address. Its closed output ends the constructor's wait,
    // so this does not take the full time-out.
    EXPECT_EQ(clash.Url(), "");
    EXPECT_EQ(clash.Stop(), 1);
    EXPECT_NE(clash.Errors().find("cannot listen on 127.0.0.1:" + std::to_string(first.Port())),
              std::string::npos)
        << clash.Errors();

    // The port of a server that has just stopped must be free for the next one at once, with no
    // waiting in between.
    const int port = first.Port();
    ASSERT_EQ(first.Stop(), 0);
    UiProcess given({}, {"--port", std::to_string(port)});
    EXPECT_EQ(given.Port(), port) << given.Errors();
    EXPECT_TRUE(given.Get("api/design"));
}

TEST(UiCommand, ABadDesignIsRefusedBeforeAnythingIsServed) {
    // `--design` is a global option and therefore goes into the first list, ahead of `ui`.
    UiProcess ui({"--design", ExampleDesign("no_such_design.json")});
    EXPECT_EQ(ui.Url(), "");
    EXPECT_EQ(ui.Stop(), 1);
    EXPECT_NE(ui.Errors().find("no_such_design.json"), std::string::npos) << ui.Errors();
}

// Stands in for xdg-open on PATH: notes the argument it was given and the
// file it names.
class FakeOpener : public ::testing::Test {
protected:
    void SetUp() override { Install(0); }
    // The stand-in ends with `status`, as xdg-open does when it finds no browser.
    void Install(int status) {
        // mkdtemp replaces the X's in place, so `pattern` holds the real directory name
        // afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "rykdbg-opener-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        bin_ = pattern;
        std::ofstream script(bin_ / "xdg-open");
        script << "#!/bin/sh\n"
               << "printf '%s\\n' \"$1\" > '" << (bin_ / "argument").string() << ".tmp'\n"
               << "stat -c %a \"${1#file://}\" >> '" << (bin_ / "argument").string() << ".tmp'\n"
               << "cat \"${1#file://}\" >> '" << (bin_ / "argument").string() << ".tmp'\n"
               << "mv '" << (bin_ / "argument").string() << ".tmp' '" << (bin_ / "argument").string() << "'\n"
               << "exit " << status << "\n";
        // Closed before anything runs it: the text must be flushed, and Linux refuses to execute a
        // file that is still open for writing.
        script.close();
        // A new file is not executable, and without that permission the PATH search would pass
        // over it.
        std::filesystem::permissions(bin_ / "xdg-open", std::filesystem::perms::owner_all);
        path_ = std::getenv("PATH");
        // Placed in front so that this xdg-open is found first, while the old entries stay for the
        // `stat`, `cat` and `mv` it calls.
        setenv("PATH", (bin_.string() + ":" + path_).c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", path_.c_str(), 1);
        std::filesystem::remove_all(bin_);
    }

    // What the stand-in noted, once it has run.
    std::string Noted() {
        // Waits at most 200 * 25 ms = 5 s. If the opener never ran, the result is an empty string.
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
    // The third argument leaves out `--no-open`, so the server calls the opener.
    UiProcess ui({}, {}, true);
    ASSERT_FALSE(ui.Url().empty()) << ui.Errors();
    const std::string noted = Noted();
    std::istringstream lines(noted);
    std::string argument;
    std::string mode;
    std::getline(lines, argument);
    std::getline(lines, mode);
    EXPECT_EQ(argument.rfind("file:///", 0), 0u) << noted;
    // The prefix is "/TOKEN/" with 32 hex digits, so characters 1 to 32 are the bare token.
    EXPECT_EQ(argument.find(ui.Prefix().substr(1, 32)), std::string::npos)
        << "the token is on xdg-open's command line";
    // Only the owner may read the file, which matters because its content leads to the address
    // with the token.
    EXPECT_EQ(mode, "600");
    EXPECT_NE(noted.find(ui.Url()), std::string::npos) << "the file does not lead to the page: " << noted;
    EXPECT_EQ(ui.Stop(), 0);
    EXPECT_FALSE(std::filesystem::exists(argument.substr(7))) << "the file outlived the server";
}

TEST_F(FakeOpener, WithoutABrowserSaysToOpenTheAddressYourself) {
    Install(3);
    UiProcess ui({}, {}, true);
    ASSERT_FALSE(ui.Url().empty()) << ui.Errors();
    // Called only to wait until the opener has run; the note itself is not needed.
    Noted();
    // The message can come only after the opener has ended, so the error file is read again for up
    // to 5 s while the server runs.
    for (int i = 0; i < 200 && !Contains(ui.Errors(), "open this address yourself"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    EXPECT_TRUE(Contains(ui.Errors(), "xdg-open opened no browser; open this address yourself"))
        << ui.Errors();
    EXPECT_TRUE(ui.Get("api/design"));
}

// A private runtime directory, as XDG_RUNTIME_DIR names it, for the start files.
class RuntimeDirectory : public FakeOpener {
protected:
    // The base goes first here and last in TearDown, so the two environments are undone in reverse
    // order.
    void SetUp() override {
        FakeOpener::SetUp();
        std::string pattern = (std::filesystem::temp_directory_path() / "rykdbg-runtime-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        runtime_ = pattern;
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        // getenv gives null for an unset variable, and a string cannot be built from null.
        oldRuntime_ = old != nullptr ? old : "";
        setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
    }
    void TearDown() override {
        setenv("XDG_RUNTIME_DIR", oldRuntime_.c_str(), 1);
        std::filesystem::remove_all(runtime_);
        FakeOpener::TearDown();
    }
    // The start directories there.
    std::vector<std::string> StartDirectories() const {
        // Directory order is unspecified, so callers should rely on the number of names and not on
        // their sequence.
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(runtime_))
            names.push_back(entry.path().filename().string());
        return names;
    }

    std::filesystem::path runtime_;
    std::string oldRuntime_;
};

TEST_F(RuntimeDirectory, EveryStopSignalRemovesTheStartFile) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        UiProcess ui({}, {}, true);
        ASSERT_FALSE(ui.Url().empty()) << ui.Errors();
        // Waits until the opener has read the start file; stopping earlier could remove the file
        // under it.
        Noted();
        // Without this the next round would find the old note and not wait for its own opener.
        std::filesystem::remove(bin_ / "argument");
        EXPECT_EQ(StartDirectories().size(), 1u);
        EXPECT_EQ(ui.Stop(signal), 0) << "signal " << signal << ": " << ui.Errors();
        EXPECT_TRUE(StartDirectories().empty()) << "signal " << signal;
    }
}

TEST_F(RuntimeDirectory, AStartFileOfAKilledServerGoesAtTheNextStart) {
    // Yields a process number that no longer belongs to a running process. The child leaves by
    // _exit so that it does not run the test program's exit handlers or flush its copied buffers.
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    // Until it is reaped, an ended child still occupies its number and would look alive.
    waitpid(gone, nullptr, 0);
    // Three cases: a dead process's number, the number of this test, which is certainly running,
    // and a dead number with a seven-character ending instead of six. Only the first may be
    // removed.
    const std::filesystem::path stale = runtime_ / ("rykdbg-ui-" + std::to_string(gone) + "-Ab3dEf");
    const std::filesystem::path living = runtime_ / ("rykdbg-ui-" + std::to_string(getpid()) + "-Ab3dEf");
    const std::filesystem::path other = runtime_ / ("rykdbg-ui-" + std::to_string(gone) + "-notmine");
    for (const auto& directory : {stale, living, other}) {
        std::filesystem::create_directory(directory);
        std::ofstream(directory / "dialog.html") << "token";
    }
    // Started without opening a browser, so the clearing must happen at that kind of start too.
    UiProcess ui;
    ASSERT_FALSE(ui.Url().empty()) << ui.Errors();
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(living / "dialog.html")) << "a running server's start file went";
    EXPECT_TRUE(std::filesystem::exists(other / "dialog.html")) << "a name not of the server's form went";
}

TEST(UiCommand, WritesNoJsonDocumentButSaysSoInOne) {
    // `--json` is a global option and stands before `ui`. The refusal itself still comes as a JSON
    // document, with exit status 2.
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
