#include "ToolRun.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::string TempFile() {
    char pattern[] = "/tmp/rykdbg-run-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd >= 0) close(fd);
    return pattern;
}

}  // namespace

ToolRun RunProgram(const std::string& path, const std::vector<std::string>& args,
                   const std::string& directory) {
    const std::string outPath = TempFile();
    const std::string errPath = TempFile();
    ToolRun run;
    const pid_t child = fork();
    if (child == 0) {
        const int out = open(outPath.c_str(), O_WRONLY | O_TRUNC);
        const int err = open(errPath.c_str(), O_WRONLY | O_TRUNC);
        if (out < 0 || err < 0 || (!directory.empty() && chdir(directory.c_str()) != 0)) _exit(127);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(path.c_str()));
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(path.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    run.out = ReadAll(outPath);
    run.err = ReadAll(errPath);
    std::remove(outPath.c_str());
    std::remove(errPath.c_str());
    return run;
}

std::string SchemaViolations(const std::string& document) {
    const std::string path = TempFile();
    std::ofstream(path, std::ios::binary) << document;
    const ToolRun check = RunProgram(
        "/usr/bin/python3", {std::string(RYKDBG_SOURCE_DIR) + "/tests/tool/validate_document.py",
                             std::string(RYKDBG_SOURCE_DIR) + "/share/rykdbg/rykdbg.schema.json", path});
    std::remove(path.c_str());
    if (check.status == 0) return "";
    return check.out + check.err +
           (check.out.empty() && check.err.empty() ? "the schema check did not run" : "");
}

ToolRun RunTool(const std::vector<std::string>& args) {
    ToolRun run = RunProgram(RYKDBG_TOOL_PATH, args);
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
