#include "chainscan/TcpConnection.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace RykDebugDialog {

namespace {

// Waits for `events` on `fd`: 1 ready, 0 timed out, -1 failed.
int Wait(int fd, short events, int timeoutMs) {
    pollfd entry{fd, events, 0};
    for (;;) {
        const int ready = ::poll(&entry, 1, timeoutMs);
        if (ready >= 0) return ready;
        if (errno != EINTR) return -1;
    }
}

std::string Reason(int number) { return std::strerror(number); }

}  // namespace

TcpConnection::~TcpConnection() { Close(); }

void TcpConnection::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool TcpConnection::Connect(const std::string& host, int port, int timeoutMs, std::string& error) {
    Close();
    peer_ = host + ":" + std::to_string(port);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (const int status = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found)) {
        error = "cannot find " + peer_ + ": " + ::gai_strerror(status);
        return false;
    }
    const std::unique_ptr<addrinfo, void (*)(addrinfo*)> addresses(found, ::freeaddrinfo);
    error = "cannot connect to " + peer_;
    for (const addrinfo* address = found; address != nullptr; address = address->ai_next) {
        const int fd = ::socket(address->ai_family, address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                                address->ai_protocol);
        if (fd < 0) {
            error = "cannot connect to " + peer_ + ": " + Reason(errno);
            continue;
        }
        int status = ::connect(fd, address->ai_addr, address->ai_addrlen);
        if (status != 0 && errno == EINPROGRESS) {
            const int ready = Wait(fd, POLLOUT, timeoutMs);
            int failure = 0;
            socklen_t length = sizeof failure;
            if (ready == 0) {
                failure = ETIMEDOUT;
            } else if (ready < 0 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &failure, &length) != 0) {
                failure = errno;
            }
            status = failure == 0 ? 0 : -1;
            errno = failure;
        }
        if (status == 0) {
            fd_ = fd;
            return true;
        }
        error =
            "cannot connect to " + peer_ + ": " +
            (errno == ETIMEDOUT ? "no answer within " + std::to_string(timeoutMs) + " ms" : Reason(errno));
        ::close(fd);
    }
    return false;
}

bool TcpConnection::Send(const char* data, std::size_t size, int timeoutMs, std::string& error) {
    while (size > 0) {
        const ssize_t sent = ::send(fd_, data, size, MSG_NOSIGNAL);
        if (sent > 0) {
            data += sent;
            size -= static_cast<std::size_t>(sent);
            continue;
        }
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const int ready = Wait(fd_, POLLOUT, timeoutMs);
            if (ready > 0) continue;
            error = peer_ + " takes nothing more: " +
                    (ready == 0 ? "no room within " + std::to_string(timeoutMs) + " ms" : Reason(errno));
        } else {
            error = "cannot send to " + peer_ + ": " + Reason(errno);
        }
        Close();
        return false;
    }
    return true;
}

bool TcpConnection::Receive(char* buffer, std::size_t size, std::size_t& received, int timeoutMs,
                            std::string& error) {
    for (;;) {
        const ssize_t count = ::recv(fd_, buffer, size, 0);
        if (count > 0) {
            received = static_cast<std::size_t>(count);
            return true;
        }
        if (count == 0) {
            error = peer_ + " closed the connection";
        } else if (errno == EINTR) {
            continue;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            const int ready = Wait(fd_, POLLIN, timeoutMs);
            if (ready > 0) continue;
            error = ready == 0 ? "no answer from " + peer_ + " within " + std::to_string(timeoutMs) + " ms"
                               : "cannot receive from " + peer_ + ": " + Reason(errno);
        } else {
            error = "cannot receive from " + peer_ + ": " + Reason(errno);
        }
        Close();
        return false;
    }
}

}  // namespace RykDebugDialog
