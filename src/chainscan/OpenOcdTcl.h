#pragma once

#include <RykDebugDialog/ChainTransports.h>

#include <string>

#include "chainscan/TcpConnection.h"

namespace RykDebugDialog {

// A client of OpenOCD's Tcl RPC server: one command, ended by 0x1a, one reply
// ended by 0x1a. Each command runs inside `catch`, so a failed one is told
// from a result.
class OpenOcdTcl {
public:
    OpenOcdTcl(std::string host, int port, TransportTimeouts timeouts)
        : host_(std::move(host)), port_(port), timeouts_(timeouts) {}

    // Runs `command`; false with `reply` the reason when it cannot be sent,
    // no reply comes or OpenOCD reports an error.
    bool Run(const std::string& command, std::string& reply);

    // OpenOCD's TAPs, from scan_chain; false with `error` set.
    bool ScanChain(std::vector<OpenOcdTap>& taps, std::string& error);

private:
    std::string host_;
    int port_;
    TransportTimeouts timeouts_;
    TcpConnection connection_;
    bool used_ = false;
    std::string lost_;
};

}  // namespace RykDebugDialog
