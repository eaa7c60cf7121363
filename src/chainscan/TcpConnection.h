#pragma once

#include <cstddef>
#include <string>

namespace RykDebugDialog {

// A TCP connection whose every wait is bounded. Each call that fails returns
// false and leaves its reason in `error`.
class TcpConnection {
public:
    TcpConnection() = default;
    ~TcpConnection();
    TcpConnection(const TcpConnection&) = delete;
    TcpConnection& operator=(const TcpConnection&) = delete;

    bool Connect(const std::string& host, int port, int timeoutMs, std::string& error);
    bool IsOpen() const { return fd_ >= 0; }
    void Close();

    bool Send(const char* data, std::size_t size, int timeoutMs, std::string& error);
    // Receives what has arrived, at least one byte, into `buffer`; `received`
    // is its count. A closed connection or silence beyond `timeoutMs` fails.
    bool Receive(char* buffer, std::size_t size, std::size_t& received, int timeoutMs, std::string& error);

    const std::string& Peer() const { return peer_; }

private:
    int fd_ = -1;
    std::string peer_;  // "host:port", for the reasons
};

}  // namespace RykDebugDialog
