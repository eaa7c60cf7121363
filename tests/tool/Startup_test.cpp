// What the tool loads as it starts: the dialog's server and its HTTP library
// (with what that pulls in) only for `rykdbg ui`.

#include <gtest/gtest.h>

#include "ToolRun.h"

namespace {

// The dynamic loader's report of a run: the lines after `marker`, one each.
std::string LoaderReport(const Args& args, const std::string& marker) {
    Args command = {"LD_DEBUG=libs", ToolPath()};
    command.insert(command.end(), args.begin(), args.end());
    const ProgramRun run = RunProgram("/usr/bin/env", command);
    EXPECT_EQ(run.status, 0) << Joined(args) << "\n" << run.err;
    std::string report;
    std::istringstream lines(run.err);
    for (std::string line; std::getline(lines, line);) {
        if (Contains(line, marker)) report += line.substr(line.find(marker) + marker.size()) + "\n";
    }
    return report;
}

// The shared objects the dynamic loader loaded for a run.
std::string LoadedObjects(const Args& args) { return LoaderReport(args, "calling init:"); }

TEST(Startup, SubcommandsOtherThanUiLoadNoHttpOrTlsLibrary) {
    const Args runs[] = {{"--version"}, {"list"}, {"generate", "zorlin_0"}, {"cables"}};
    for (const Args& args : runs) {
        const std::string loaded = LoadedObjects(args);
        // The loader's report is there: the tool's own library is in it.
        EXPECT_TRUE(Contains(loaded, "libRykDebugDialog.so")) << Joined(args) << "\n" << loaded;
        for (const char* unwanted : {"rykdbg-dialog", "httplib", "libssl", "libcrypto", "libbrotli", "libz."})
            EXPECT_FALSE(Contains(loaded, unwanted)) << Joined(args) << " loads " << unwanted << ":\n"
                                                     << loaded;
    }
}

// A library is looked for where the tool and its libraries lie and where the
// system keeps them, never in the working directory.
TEST(Startup, LibrariesAreNeverLookedForInTheWorkingDirectory) {
    const std::string tried = LoaderReport({"--version"}, "trying file=");
    EXPECT_TRUE(Contains(tried, "libRykDebugDialog.so")) << tried;
    std::istringstream files(tried);
    for (std::string file; std::getline(files, file);) EXPECT_EQ(file.rfind('/', 0), 0u) << file;
}

}  // namespace
