// What the tool loads as it starts: the dialog's server and its HTTP library
// (with what that pulls in) only for `rykdbg ui`.

#include <gtest/gtest.h>

#include "ToolRun.h"

namespace {

// The shared objects the dynamic loader loaded for a run, as it reports them.
std::string LoadedObjects(const Args& args) {
    Args command = {"LD_DEBUG=libs", ToolPath()};
    command.insert(command.end(), args.begin(), args.end());
    const ProgramRun run = RunProgram("/usr/bin/env", command);
    EXPECT_EQ(run.status, 0) << Joined(args) << "\n" << run.err;
    std::string loaded;
    std::istringstream lines(run.err);
    for (std::string line; std::getline(lines, line);) {
        if (Contains(line, "calling init:")) loaded += line.substr(line.find("init:") + 5) + "\n";
    }
    return loaded;
}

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

}  // namespace
