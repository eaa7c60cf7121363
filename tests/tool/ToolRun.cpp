/*
 * Runs the built tool for the tests and puts the output of each run that has `--json` among its
 * arguments through SchemaViolations, so those tests check the schema without asking for it.
 */
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <algorithm>

ToolRun RunTool(const std::vector<std::string>& args, const std::string& directory) {
    ToolRun run;
    // Fills the base part; ToolRun has no data of its own.
    static_cast<ProgramRun&>(run) = RunProgram(RYKDBG_TOOL_PATH, args, directory);
    if (std::find(args.begin(), args.end(), "--json") != args.end()) {
        const std::string violations = SchemaViolations(run.out);
        if (!violations.empty())
            ADD_FAILURE() << "the schema refuses the document:\n" << violations << run.out;
    }
    return run;
}

std::string ExampleDesign(const std::string& name) {
    return std::string(RYKDBG_SOURCE_DIR) + "/examples/designs/" + name;
}
