/*
 * Starts the tool in a child process, learns its address from the first line on its standard
 * output and offers HTTP requests against it. Standard error goes to a file in the fresh working
 * directory, so it can be read at any time without draining a pipe. The constructor waits for the
 * address, so requests can follow at once; Stop ends and reaps the child, and the destructor calls
 * it before removing the directory.
 */
#include "UiProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace {

// The first line the child writes, waiting at most 20 s for it.
std::string FirstLine(int fd) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd ready{fd, POLLIN, 0};
        // Waits in slices of 100 ms so that the deadline is looked at again even when nothing
        // arrives.
        if (poll(&ready, 1, 100) <= 0) continue;
        char c = 0;
        // End of file also ends the line, so a child that fails early does not cost the full 20 s.
        if (read(fd, &c, 1) != 1 || c == '\n') break;
        line += c;
    }
    return line;
}

}  // namespace

UiProcess::UiProcess(const std::vector<std::string>& global, const std::vector<std::string>& options,
                     bool openBrowser) {
    std::string pattern = (std::filesystem::temp_directory_path() / "rykdbg-ui-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    workDir_ = pattern;
    errorsPath_ = (workDir_ / "stderr.txt").string();

    std::vector<std::string> args = {RYKDBG_TOOL_PATH, "-C", workDir_.string()};
    args.insert(args.end(), global.begin(), global.end());
    args.push_back("ui");
    if (!openBrowser) args.push_back("--no-open");
    args.insert(args.end(), options.begin(), options.end());

    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe failed");
    child_ = fork();
    if (child_ == 0) {
        const int err = open(errorsPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out[1], STDOUT_FILENO);
        if (err >= 0) dup2(err, STDERR_FILENO);
        close(out[0]);
        std::vector<char*> argv;
        // The pointers lead into `args`, which must stay unchanged until execv.
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        execv(RYKDBG_TOOL_PATH, argv.data());
        // Reached only when execv fails; _exit keeps the copied parent state from being cleaned up
        // twice.
        _exit(127);
    }
    // While the parent holds this end open, FirstLine would never see the end of file.
    close(out[1]);
    url_ = FirstLine(out[0]);
    close(out[0]);
    const std::string scheme = "http://127.0.0.1:";
    // With any other first line the port stays 0 and the prefix empty.
    if (url_.rfind(scheme, 0) != 0) return;
    const std::size_t slash = url_.find('/', scheme.size());
    port_ = std::stoi(url_.substr(scheme.size(), slash - scheme.size()));
    prefix_ = url_.substr(slash);
}

UiProcess::~UiProcess() {
    Stop();
    std::error_code ignored;
    std::filesystem::remove_all(workDir_, ignored);
}

int UiProcess::Stop(int signal) {
    // Already reaped: a repeated call, such as the destructor's, returns the stored status and
    // signals nobody.
    if (child_ <= 0) return status_;
    kill(child_, signal);
    int status = 0;
    // Polls for up to 400 * 50 ms = 20 s before it resorts to SIGKILL.
    for (int i = 0; i < 400; ++i) {
        if (waitpid(child_, &status, WNOHANG) == child_) {
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            child_ = -1;
            return status_;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(child_, SIGKILL);
    waitpid(child_, &status, 0);
    child_ = -1;
    return status_ = -1;
}

std::string UiProcess::Errors() const {
    std::ifstream in(errorsPath_);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

httplib::Client UiProcess::Client() const {
    httplib::Client client("127.0.0.1", port_);
    client.set_connection_timeout(5);
    client.set_read_timeout(20);
    return client;
}

httplib::Result UiProcess::Get(const std::string& path) const { return Client().Get(prefix_ + path); }

httplib::Result UiProcess::Post(const std::string& path, const nlohmann::json& body) const {
    return Client().Post(prefix_ + path, body.dump(), "application/json");
}

nlohmann::json Body(const httplib::Result& result) {
    if (!result) return nullptr;
    // Text that is not JSON gives a discarded value instead of an exception.
    return nlohmann::json::parse(result->body, nullptr, false);
}
