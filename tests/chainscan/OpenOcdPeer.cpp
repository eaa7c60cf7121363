/*
 * Runs openocd as a child process for the length of a test. The constructor looks the program up
 * on PATH and forks it, then polls its Tcl port until a connection succeeds, the child ends or the
 * time is up. pid_ carries the state between the steps: positive while there is a child to reap,
 * -1 when there is none, which is also what permits another attempt. The destructor ends and reaps
 * the child before it removes the log.
 */
#include "OpenOcdPeer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "ChainFixtures.h"

namespace chainsim {

namespace {

// Connecting is the readiness test: it succeeds once the peer listens, and the connection is
// closed at once without sending anything.
bool Accepts(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<unsigned short>(port));
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

// Steps of the bounded waits.
constexpr auto kStep = std::chrono::milliseconds(20);
constexpr int kStartSteps = 500;  // 10 s to come up
constexpr int kStopSteps = 150;   // 3 s to end on SIGTERM, then SIGKILL
constexpr int kStartAttempts = 3;

}  // namespace

std::string OpenOcdPeer::Program() {
    const char* path = std::getenv("PATH");
    std::istringstream directories(path != nullptr ? path : "/usr/bin");
    std::string directory;
    while (std::getline(directories, directory, ':')) {
        const std::filesystem::path candidate = std::filesystem::path(directory) / "openocd";
        // An empty PATH entry is skipped rather than read as the current directory.
        if (!directory.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return "";
}

OpenOcdPeer::OpenOcdPeer(int remoteBitbangPort, std::vector<std::string> commands) {
    const std::string program = Program();
    // The process id and the port keep the logs of test processes running side by side apart.
    log_ = (std::filesystem::temp_directory_path() / ("rykdbg-openocd-" + std::to_string(::getpid()) + "-" +
                                                      std::to_string(remoteBitbangPort) + ".log"))
               .string();
    // Another program may take the free port before OpenOCD binds it; OpenOCD
    // then ends, and a few more ports are tried.
    for (int attempt = 0; attempt < kStartAttempts && !started_ && pid_ < 0; ++attempt)
        Start(program, remoteBitbangPort, commands);
}

void OpenOcdPeer::Start(const std::string& program, int remoteBitbangPort,
                        const std::vector<std::string>& commands) {
    // Each attempt picks a port anew, so TclPort() is settled only once the constructor returns.
    tclPort_ = UnusedLoopbackPort();
    std::vector<std::string> arguments = {
        program,
        "-c",
        "adapter driver remote_bitbang",
        "-c",
        "remote_bitbang host 127.0.0.1",
        "-c",
        "remote_bitbang port " + std::to_string(remoteBitbangPort),
        "-c",
        "transport select jtag",
        "-c",
        "bindto 127.0.0.1",
        "-c",
        "gdb_port disabled",
        "-c",
        "telnet_port disabled",
        "-c",
        "tcl_port " + std::to_string(tclPort_),
    };
    for (const std::string& command : commands) arguments.insert(arguments.end(), {"-c", command});
    arguments.insert(arguments.end(), {"-c", "init"});
    const pid_t pid = ::fork();
    if (pid == 0) {
        // O_TRUNC makes Log() show the last attempt only; both output streams go to the one file.
        const int log = ::open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(log, 1);
        ::dup2(log, 2);
        std::vector<char*> argv;
        // execv takes mutable pointers but does not change the strings, and arguments outlives the
        // call.
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    pid_ = pid;
    // A child still running but not listening after 500 steps keeps its pid_, so the constructor
    // does not retry and the destructor kills it.
    for (int step = 0; step < kStartSteps && pid_ > 0; ++step) {
        if (Accepts(tclPort_)) {
            started_ = true;
            return;
        }
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) pid_ = -1;  // it ended
        std::this_thread::sleep_for(kStep);
    }
}

OpenOcdPeer::~OpenOcdPeer() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        int step = 0;
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            // Equality sends SIGKILL once, at step 150; the loop then goes on until waitpid has
            // reaped the child.
            if (++step == kStopSteps) ::kill(pid_, SIGKILL);
            std::this_thread::sleep_for(kStep);
        }
    }
    std::error_code ignored;
    std::filesystem::remove(log_, ignored);
}

std::string OpenOcdPeer::Log() const {
    std::ifstream file(log_);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace chainsim
