// Winsock: the socket is kept in the descriptor's place (a socket's value fits
// in 32 bits) and is non-blocking, every wait bounded by WSAPoll.

#include <winsock2.h>
#include <ws2tcpip.h>

#include <memory>
#include <mutex>

#include "chainscan/TcpConnection.h"

namespace RykDebugDialog {

namespace {

SOCKET SocketOf(int fd) { return static_cast<SOCKET>(fd); }

// Winsock is started once for the process and left running.
bool StartWinsock() {
    // Threads that arrive together wait for the one start, and its outcome, good or bad, holds for
    // the life of the process.
    static const bool started = [] {
        WSADATA data;
        return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}

// Waits for `events` on `fd`: 1 ready, 0 timed out, -1 failed.
int Wait(int fd, short events, int timeoutMs) {
    // Errors and hang-ups are reported without being asked for, so 1 means that a call on the
    // socket will not block, not that it will succeed.
    WSAPOLLFD entry{SocketOf(fd), events, 0};
    const int ready = ::WSAPoll(&entry, 1, timeoutMs);
    return ready == SOCKET_ERROR ? -1 : ready;
}

// Turns a Winsock number, from a call or from getaddrinfo, into a phrase that fits after a colon.
// The system's text is cut to ASCII and loses its closing full stop and line break; with no text
// for the number, say 12345, the result is "error 12345".
std::string Reason(int number) {
    // Stays null when no message is found, which the loop condition and LocalFree both allow for.
    wchar_t* text = nullptr;
    ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(number), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string reason;
    for (const wchar_t* c = text; c != nullptr && *c != L'\0'; ++c)
        reason.push_back(*c < 0x80 ? static_cast<char>(*c) : '?');
    ::LocalFree(text);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.'))
        reason.pop_back();
    return reason.empty() ? "error " + std::to_string(number) : reason;
}

}  // namespace

TcpConnection::~TcpConnection() { Close(); }

void TcpConnection::Close() {
    // The -1 set below marks the socket as gone, so the destructor after an explicit Close does
    // not close the same handle twice.
    if (fd_ >= 0) ::closesocket(SocketOf(fd_));
    fd_ = -1;
}

bool TcpConnection::Connect(const std::string& host, int port, int timeoutMs, std::string& error) {
    // peer_ and fd_ describe one connection, so the old socket is closed before the new name is
    // stored.
    Close();
    peer_ = host + ":" + std::to_string(port);
    // Must come before getaddrinfo, which fails until Winsock is started.
    if (!StartWinsock()) {
        error = "cannot connect to " + peer_ + ": Winsock does not start";
        return false;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    // The status is itself a Winsock error number, so Reason can word it without WSAGetLastError.
    if (const int status = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found)) {
        error = "cannot find " + peer_ + ": " + Reason(status);
        return false;
    }
    // freeaddrinfo has the WSAAPI calling convention, which must be part of the deleter's type for
    // 32-bit builds. The list lives until Connect returns, as the loop walks it.
    const std::unique_ptr<addrinfo, void(WSAAPI*)(addrinfo*)> addresses(found, ::freeaddrinfo);
    error = "cannot connect to " + peer_;
    // Addresses are tried in the order of the lookup, each with the full time-out, and the first
    // that connects wins. A host with a dead IPv6 address and a live IPv4 one thus connects after
    // the first has failed.
    for (const addrinfo* address = found; address != nullptr; address = address->ai_next) {
        const SOCKET socket = ::WSASocketW(address->ai_family, address->ai_socktype, address->ai_protocol,
                                           nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
        if (socket == INVALID_SOCKET) {
            error = "cannot connect to " + peer_ + ": " + Reason(::WSAGetLastError());
            continue;
        }
        // Set before connect, which would otherwise block for the system's own time-out instead of
        // `timeoutMs`.
        u_long nonBlocking = 1;
        ::ioctlsocket(socket, FIONBIO, &nonBlocking);
        // From here the handle is known by its int form, the one fd_ keeps and SocketOf widens
        // again.
        const int fd = static_cast<int>(socket);
        int failure = 0;
        if (::connect(socket, address->ai_addr, static_cast<int>(address->ai_addrlen)) != 0) {
            failure = ::WSAGetLastError();
            // The connect is under way; another number is a final failure and goes straight to the
            // message below.
            if (failure == WSAEWOULDBLOCK) {
                const int ready = Wait(fd, POLLWRNORM, timeoutMs);
                int length = sizeof failure;
                // Cleared so that WSAEWOULDBLOCK does not survive as the result; getsockopt then
                // writes 0 or the connect's real error over it.
                failure = 0;
                if (ready == 0) {
                    // WSAPoll sets no error when time runs out, so the number is supplied here and
                    // later worded with the milliseconds waited.
                    failure = WSAETIMEDOUT;
                } else if (ready < 0 || ::getsockopt(socket, SOL_SOCKET, SO_ERROR,
                                                     reinterpret_cast<char*>(&failure), &length) != 0) {
                    failure = ::WSAGetLastError();
                }
            }
        }
        if (failure == 0) {
            // Only a connected socket reaches fd_; one that failed is closed at the end of its
            // round, so IsOpen is true just after a success.
            fd_ = fd;
            return true;
        }
        error = "cannot connect to " + peer_ + ": " +
                (failure == WSAETIMEDOUT ? "no answer within " + std::to_string(timeoutMs) + " ms"
                                         : Reason(failure));
        ::closesocket(socket);
    }
    return false;
}

bool TcpConnection::Send(const char* data, std::size_t size, int timeoutMs, std::string& error) {
    while (size > 0) {
        // send takes an int length, so a round offers at most 1 << 30 bytes (1 GiB). For 2.5 GiB
        // the offers are 1 GiB, 1 GiB and the rest, if each is taken whole.
        const int piece = static_cast<int>(size < (1u << 30) ? size : (1u << 30));
        const int sent = ::send(SocketOf(fd_), data, piece, 0);
        if (sent > 0) {
            data += sent;
            size -= static_cast<std::size_t>(sent);
            continue;
        }
        // Fetched at once, since a later Winsock call may replace the number.
        const int failure = ::WSAGetLastError();
        if (sent < 0 && failure == WSAEWOULDBLOCK) {
            const int ready = Wait(fd_, POLLWRNORM, timeoutMs);
            // Room has appeared, so the same bytes are offered again; `data` and `size` move only
            // by what was really sent.
            if (ready > 0) continue;
            error = peer_ + " takes nothing more: " +
                    (ready == 0 ? "no room within " + std::to_string(timeoutMs) + " ms"
                                : Reason(::WSAGetLastError()));
        } else {
            error = "cannot send to " + peer_ + ": " + Reason(failure);
        }
        // The peer may hold an incomplete message, so the connection is given up and not left for
        // further use.
        Close();
        return false;
    }
    return true;
}

bool TcpConnection::Receive(char* buffer, std::size_t size, std::size_t& received, int timeoutMs,
                            std::string& error) {
    for (;;) {
        // Capping the length only limits one receive: the caller gets what has arrived and calls
        // again for more.
        const int piece = static_cast<int>(size < (1u << 30) ? size : (1u << 30));
        const int count = ::recv(SocketOf(fd_), buffer, piece, 0);
        if (count > 0) {
            received = static_cast<std::size_t>(count);
            return true;
        }
        // A close by the peer gives 0 and no error number, so none is fetched.
        const int failure = count < 0 ? ::WSAGetLastError() : 0;
        if (count == 0) {
            error = peer_ + " closed the connection";
        } else if (failure == WSAEWOULDBLOCK) {
            const int ready = Wait(fd_, POLLRDNORM, timeoutMs);
            // Data, or the news of a close, is there: the next recv tells which.
            if (ready > 0) continue;
            error = ready == 0 ? "no answer from " + peer_ + " within " + std::to_string(timeoutMs) + " ms"
                               : "cannot receive from " + peer_ + ": " + Reason(::WSAGetLastError());
        } else {
            error = "cannot receive from " + peer_ + ": " + Reason(failure);
        }
        // Silence closes the connection too, so an answer that comes late cannot be taken for the
        // reply to a later request.
        Close();
        return false;
    }
}

}  // namespace RykDebugDialog
