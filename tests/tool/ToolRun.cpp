#include "ToolRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

std::string SchemaViolations(const std::string& document) {
    char path[] = "/tmp/rykdbg-document-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return "no temporary file for the document";
    close(fd);
    std::ofstream(path, std::ios::binary) << document;
    const ProgramRun check = RunProgram(
        "/usr/bin/python3", {std::string(RYKDBG_SOURCE_DIR) + "/tests/tool/validate_document.py",
                             std::string(RYKDBG_SOURCE_DIR) + "/share/rykdbg/rykdbg.schema.json", path});
    std::remove(path);
    if (check.status == 0) return "";
    return check.out + check.err +
           (check.out.empty() && check.err.empty() ? "the schema check did not run" : "");
}

ToolRun RunTool(const std::vector<std::string>& args, const std::string& directory) {
    ToolRun run;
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
