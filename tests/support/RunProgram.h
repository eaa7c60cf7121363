/*
 * Runs a program in a forked child and returns its exit status with all it wrote. Output goes to
 * two temporary files instead of pipes, so a program that writes much to both streams cannot block
 * while the parent waits.
 */
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// One run of a program: its exit status and what it wrote.
struct ProgramRun {
    // Stays -1 when the child could not be started by fork or was ended by a signal.
    int status = -1;
    std::string out;
    std::string err;
};

namespace program_run_detail {

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

inline std::string TempFile() {
    char pattern[] = "/tmp/rykdbg-run-XXXXXX";
    // mkstemp creates the file and writes its name into the pattern. Only the name is needed, so
    // the descriptor is closed.
    const int fd = mkstemp(pattern);
    if (fd >= 0) close(fd);
    return pattern;
}

}  // namespace program_run_detail

// Runs the program at `path` with `args` (no shell involved), in `directory`
// when one is given.
inline ProgramRun RunProgram(const std::string& path, const std::vector<std::string>& args,
                             const std::string& directory = std::string()) {
    using namespace program_run_detail;
    const std::string outPath = TempFile();
    const std::string errPath = TempFile();
    ProgramRun run;
    const pid_t child = fork();
    if (child == 0) {
        const int out = open(outPath.c_str(), O_WRONLY | O_TRUNC);
        const int err = open(errPath.c_str(), O_WRONLY | O_TRUNC);
        // _exit leaves the stdio buffers copied from the parent unflushed, so their content is not
        // written twice. As in a shell, 127 tells that the program did not start.
        if (out < 0 || err < 0 || (!directory.empty() && chdir(directory.c_str()) != 0)) _exit(127);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(path.c_str()));
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        // Runs after chdir, so a relative program path is looked up from the given directory.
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
