#pragma once

#include <cstdlib>
#include <string>
#include <vector>

namespace chainsim {

// Debian's openocd, run for a test with the remote_bitbang adapter against a
// simulator's port and its Tcl server on a free loopback port; nothing else
// is served. Every wait is bounded, and the process is killed at the end.
class OpenOcdPeer {
public:
    // The program, or empty when it is not installed.
    static std::string Program();

    // `commands` run before init, e.g. "jtag newtap one tap -irlen 6".
    explicit OpenOcdPeer(int remoteBitbangPort, std::vector<std::string> commands = {});
    ~OpenOcdPeer();
    OpenOcdPeer(const OpenOcdPeer&) = delete;
    OpenOcdPeer& operator=(const OpenOcdPeer&) = delete;

    // False, with Log() saying why, when it did not come up.
    bool Started() const { return started_; }
    int TclPort() const { return tclPort_; }
    std::string Log() const;

private:
    // Starts it once on a free Tcl port; started_ tells whether it came up.
    void Start(const std::string& program, int remoteBitbangPort, const std::vector<std::string>& commands);

    int pid_ = -1;
    int tclPort_ = 0;
    bool started_ = false;
    std::string log_;
};

}  // namespace chainsim

// In a GoogleTest test: skips it when openocd is missing, except in continuous
// integration, which installs it (scripts/deps.sh) and fails instead.
#define REQUIRE_OPENOCD()                                                                         \
    do {                                                                                          \
        if (chainsim::OpenOcdPeer::Program().empty()) {                                           \
            const char* ci = std::getenv("CI");                                                   \
            if (ci != nullptr && std::string(ci) == "true") FAIL() << "openocd is not installed"; \
            GTEST_SKIP() << "openocd is not installed (scripts/deps.sh installs it)";             \
        }                                                                                         \
    } while (false)
