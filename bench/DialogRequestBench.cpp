// Requests to the dialog's server (rykdbg ui) on a kept-alive connection:
// the state reply on a design of 1,000 and of 100,000 instances, whose cost
// must not grow with the design, and a small request kept alive against one
// on a new connection each time.

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace {

// Groups of ten instances: a soft processor on a debug module, a UART and
// seven memories.
std::string DesignText(int instances) {
    std::string text = "{\"instances\": [\n";
    // The division drops a remainder: 1000 instances give cpu_0 to cpu_99, and 1005 would give the
    // same.
    for (int group = 0; group < instances / 10; ++group) {
        const std::string n = std::to_string(group);
        // The separator goes before each group but the first, because JSON allows no trailing
        // comma.
        if (group > 0) text += ",\n";
        text += "{\"name\": \"cpu_" + n +
                "\", \"type\": \"zorlin\", \"processor\": \"zorlin\", \"peripherals\": " + "[\"uart_" + n +
                "\"]},\n{\"name\": \"dbg_" + n +
                "\", \"type\": \"zdm\", \"connectedProcessors\": " + "[\"cpu_" + n +
                "\"]},\n{\"name\": \"uart_" + n + "\", \"type\": \"opb_uartmini\"}";
        for (int memory = 0; memory < 7; ++memory)
            text += ",\n{\"name\": \"mem_" + n + "_" + std::to_string(memory) + "\", \"type\": \"memctl\"}";
    }
    return text + "\n]}\n";
}

// One rykdbg ui on a generated design, in a directory of its own, stopped at exit.
class Server {
public:
    // Starts the tool in a child process and blocks until its first output line, which carries the
    // address. If a step fails, the port stays 0 and the prefix empty.
    explicit Server(int instances) {
        char pattern[] = "/tmp/rykdbg-bench-ui-XXXXXX";
        directory_ = mkdtemp(pattern) != nullptr ? pattern : "";
        const std::string design = directory_ + "/design.json";
        std::ofstream(design) << DesignText(instances);
        int out[2];
        if (directory_.empty() || pipe(out) != 0) return;
        child_ = fork();
        if (child_ == 0) {
            dup2(out[1], 1);
            const int null = ::open("/dev/null", O_WRONLY);
            dup2(null, 2);
            execl(RYKDBG_TOOL_PATH, RYKDBG_TOOL_PATH, "-C", directory_.c_str(), "--design", design.c_str(),
                  "ui", "--no-open", static_cast<char*>(nullptr));
            // Reached only when execl fails. _exit skips the exit handlers and static destructors
            // inherited from the benchmark process, which belong to the parent.
            _exit(127);
        }
        // With the parent's write end closed, the loop below sees end of file if the child exits
        // without printing a line.
        close(out[1]);
        std::string line;
        char c = 0;
        while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
        close(out[0]);
        // http://127.0.0.1:PORT/TOKEN/
        const std::size_t colon = line.rfind(':');
        const std::size_t slash = line.find('/', colon);
        if (colon == std::string::npos || slash == std::string::npos) return;
        port_ = std::stoi(line.substr(colon + 1, slash - colon - 1));
        prefix_ = line.substr(slash);
    }
    ~Server() {
        // Without a child `child_` is -1, and kill with -1 would signal every process the user may
        // signal.
        if (child_ > 0) {
            kill(child_, SIGTERM);
            // Waits for the server to end before its directory is removed.
            waitpid(child_, nullptr, 0);
        }
        if (!directory_.empty()) std::system(("rm -rf '" + directory_ + "'").c_str());
    }
    int Port() const { return port_; }
    const std::string& Prefix() const { return prefix_; }

private:
    std::string directory_;
    pid_t child_ = -1;
    int port_ = 0;
    std::string prefix_;
};

// Starts a server on first use and keeps it for later calls, since the library may call a
// benchmark function several times while it settles the iteration count. The static map stops the
// servers at exit.
Server& ServerFor(int instances) {
    static std::map<int, std::unique_ptr<Server>> servers;
    auto& server = servers[instances];
    if (!server) server = std::make_unique<Server>(instances);
    return *server;
}

// A kept-alive connection that sends requests and reads whole answers.
class Connection {
public:
    // Keeps a reference, so the server must outlive the connection. A failed connect is only
    // recorded here; Send then returns 0.
    explicit Connection(const Server& server) : server_(server), fd_(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(server.Port()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int yes = 1;
        // Sends small requests at once instead of letting TCP hold them back to merge them.
        setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~Connection() { close(fd_); }

    // The answer's status, 0 when none came.
    int Send(const std::string& method, const std::string& name, const std::string& body = std::string()) {
        // With prefix "/abc/" and name "state" the path is "/abc/api/state". HTTP/1.1 keeps the
        // connection open by default, so no header asks for it.
        std::string request = method + " " + server_.Prefix() + "api/" + name +
                              " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server_.Port()) + "\r\n";
        if (method == "POST")
            request +=
                "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
        request += "\r\n" + body;
        if (!connected_ || write(fd_, request.data(), request.size()) != static_cast<ssize_t>(request.size()))
            return 0;
        std::string answer;
        char buffer[65536];
        std::size_t end = std::string::npos;
        std::size_t length = 0;
        // A kept-alive connection gives no end of file after an answer, so the length decides.
        // With the blank line found at 100 and a body of 20 bytes, reading stops once 100 + 4 + 20
        // = 124 bytes are there. Until the header end is found, the first test alone keeps the
        // loop going.
        while (end == std::string::npos || answer.size() < end + 4 + length) {
            const ssize_t got = read(fd_, buffer, sizeof buffer);
            if (got <= 0) return 0;
            answer.append(buffer, static_cast<std::size_t>(got));
            if (end == std::string::npos && (end = answer.find("\r\n\r\n")) != std::string::npos) {
                const std::size_t at = answer.find("Content-Length: ");
                // The comparison rejects both a missing header, where find gives npos, and a match
                // inside the body; the length is then 0. The header name with its colon and blank
                // takes 16 characters.
                length = at < end ? std::stoul(answer.substr(at + 16)) : 0;
            }
        }
        // In "HTTP/1.1 200 OK" the status is the three characters from index 9.
        return std::stoi(answer.substr(9, 3));
    }

private:
    const Server& server_;
    int fd_;
    bool connected_ = false;
};

void BM_DialogStateReply(benchmark::State& state) {
    const int instances = static_cast<int>(state.range(0));
    Connection connection(ServerFor(instances));
    // The selection is made once, before timing; cpu_0 exists in both design sizes. The same
    // connection then carries the timed requests.
    if (connection.Send("POST", "select", "{\"processor\": \"cpu_0\"}") != 200) {
        state.SkipWithError("rykdbg ui did not answer the selection");
        return;
    }
    for (auto _ : state) {
        if (connection.Send("GET", "state") != 200) {
            state.SkipWithError("no state reply");
            // SkipWithError does not leave a range-based loop by itself, hence the return.
            return;
        }
    }
    state.counters["instances"] = instances;
}

// Wall time, because the work is done in the server's process and this process's CPU time would
// leave it out.
BENCHMARK(BM_DialogStateReply)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond)->UseRealTime();

// 1: one kept-alive connection; 0: a new connection for each request.
void BM_DialogRequest(benchmark::State& state) {
    const Server& server = ServerFor(1000);
    std::unique_ptr<Connection> kept = state.range(0) == 1 ? std::make_unique<Connection>(server) : nullptr;
    for (auto _ : state) {
        // The temporary connection is closed at the end of the statement, so in that case each
        // iteration pays for socket, connect and close as well.
        const int status = kept ? kept->Send("GET", "cables") : Connection(server).Send("GET", "cables");
        if (status != 200) {
            state.SkipWithError("no answer");
            return;
        }
    }
}

BENCHMARK(BM_DialogRequest)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
