/*
 * Opens a TCP connection and moves bytes over it, trying an operation first and waiting only when
 * the socket would block. Connect goes through the addresses found for the host until one answers
 * and keeps that socket in fd_, which Send and Receive then use. A failure in either of these
 * closes the connection, so a caller must Connect again before going on. The system's differences
 * stay behind the functions of the sockets namespace, which leave the error number to be fetched
 * right after the failing call.
 */
#include "chainscan/TcpConnection.h"

#include <memory>

#include "chainscan/Sockets.h"

namespace RykDebugDialog {

TcpConnection::~TcpConnection() { Close(); }

void TcpConnection::Close() {
    if (fd_ >= 0) sockets::Close(fd_);
    // Resetting the number makes a second Close harmless; otherwise it could close a descriptor
    // the system has since given to something else.
    fd_ = -1;
}

bool TcpConnection::Connect(const std::string& host, int port, int timeoutMs, std::string& error) {
    // The earlier connection goes first, so a failed Connect leaves the object closed, not on its
    // old peer.
    Close();
    peer_ = host + ":" + std::to_string(port);
    std::string reason;
    if (!sockets::Start(reason)) {
        error = "cannot connect to " + peer_ + ": " + reason;
        return false;
    }
    addrinfo hints{};
    // Both IPv4 and IPv6 addresses are wanted. The port is given in digits, so AI_NUMERICSERV
    // spares a lookup of service names.
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (const int status = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found)) {
        error = "cannot find " + peer_ + ": " + sockets::LookupReason(status);
        return false;
    }
    // Takes over the list only after the lookup succeeded, and frees it on each return below.
    const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> addresses(found, ::freeaddrinfo);
    // Stands if no address is tried; otherwise the last address that failed gives the reason. The
    // text stays after a success too, so callers must go by the return value.
    error = "cannot connect to " + peer_;
    for (const addrinfo* address = found; address != nullptr; address = address->ai_next) {
        const int fd = sockets::Open(*address);
        if (fd < 0) {
            error = "cannot connect to " + peer_ + ": " + sockets::Reason(sockets::LastError());
            continue;
        }
        int failure = sockets::Connect(fd, *address);
        if (sockets::IsPending(failure)) {
            // The time-out is per address: three silent addresses at 1000 ms each can take 3
            // seconds.
            const int ready = sockets::Wait(fd, true, timeoutMs);
            // A writable socket means only that the connect has ended, well or badly, so
            // ConnectResult has to tell which.
            failure = ready == 0  ? sockets::kTimedOut
                      : ready < 0 ? sockets::LastError()
                                  : sockets::ConnectResult(fd);
        }
        if (failure == 0) {
            fd_ = fd;
            return true;
        }
        error = "cannot connect to " + peer_ + ": " +
                (failure == sockets::kTimedOut ? "no answer within " + std::to_string(timeoutMs) + " ms"
                                               : sockets::Reason(failure));
        sockets::Close(fd);
    }
    return false;
}

bool TcpConnection::Send(const char* data, std::size_t size, int timeoutMs, std::string& error) {
    // A size of 0 succeeds without touching the socket, even on a closed connection.
    while (size > 0) {
        const long sent = sockets::Send(fd_, data, size);
        if (sent > 0) {
            data += sent;
            size -= static_cast<std::size_t>(sent);
            continue;
        }
        const int failure = sockets::LastError();
        if (sent < 0 && sockets::IsWouldBlock(failure)) {
            const int ready = sockets::Wait(fd_, true, timeoutMs);
            // The wait starts afresh for each stall, so `timeoutMs` bounds a silence and not the
            // whole transfer.
            if (ready > 0) continue;
            error = peer_ + " takes nothing more: " +
                    (ready == 0 ? "no room within " + std::to_string(timeoutMs) + " ms"
                                : sockets::Reason(sockets::LastError()));
        } else {
            error = "cannot send to " + peer_ + ": " + sockets::Reason(failure);
        }
        // Part of the data may have gone out already; closing keeps a later Send from continuing
        // in the middle of a message.
        Close();
        return false;
    }
    return true;
}

bool TcpConnection::Receive(char* buffer, std::size_t size, std::size_t& received, int timeoutMs,
                            std::string& error) {
    for (;;) {
        const long count = sockets::Receive(fd_, buffer, size);
        if (count > 0) {
            received = static_cast<std::size_t>(count);
            return true;
        }
        // A count of 0 is the peer's orderly close and sets no error number. `size` must be above
        // 0, since an empty receive also gives 0 and would be taken for a close.
        const int failure = count < 0 ? sockets::LastError() : 0;
        if (count == 0) {
            error = peer_ + " closed the connection";
        } else if (sockets::IsWouldBlock(failure)) {
            const int ready = sockets::Wait(fd_, false, timeoutMs);
            if (ready > 0) continue;
            error = ready == 0
                        ? "no answer from " + peer_ + " within " + std::to_string(timeoutMs) + " ms"
                        : "cannot receive from " + peer_ + ": " + sockets::Reason(sockets::LastError());
        } else {
            error = "cannot receive from " + peer_ + ": " + sockets::Reason(failure);
        }
        Close();
        return false;
    }
}

}  // namespace RykDebugDialog
