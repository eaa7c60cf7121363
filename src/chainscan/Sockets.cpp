// POSIX sockets, made non-blocking and kept from programs the process starts.

#include "chainscan/Sockets.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace RykDebugDialog {
namespace sockets {

const int kTimedOut = ETIMEDOUT;

// POSIX sockets need no start-up for the process, so this cannot fail and leaves the reason
// untouched.
bool Start(std::string&) { return true; }

int LastError() { return errno; }

std::string Reason(int error) { return std::strerror(error); }

std::string LookupReason(int status) { return ::gai_strerror(status); }

// Both flags go into the creating call itself, so no other thread can start a program between
// creation and a later fcntl and hand it the descriptor. They also make Connect, Send and Receive
// return at once, leaving the waiting to Wait.
int Open(const addrinfo& address) {
    return ::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                    address.ai_protocol);
}

int Connect(int socket, const addrinfo& address) {
    return ::connect(socket, address.ai_addr, address.ai_addrlen) == 0 ? 0 : errno;
}

bool IsPending(int error) { return error == EINPROGRESS; }

// Reading SO_ERROR also clears it, so the outcome of a connect can be fetched only once.
int ConnectResult(int socket) {
    int failure = 0;
    socklen_t length = sizeof failure;
    return ::getsockopt(socket, SOL_SOCKET, SO_ERROR, &failure, &length) == 0 ? failure : errno;
}

int Wait(int socket, bool writing, int timeoutMs) {
    pollfd entry{socket, static_cast<short>(writing ? POLLOUT : POLLIN), 0};
    for (;;) {
        const int ready = ::poll(&entry, 1, timeoutMs);
        // With one entry poll returns 1 or 0. A hang-up or error counts as ready too, so the
        // caller learns of it from its next call on the socket.
        if (ready >= 0) return ready;
        if (errno != EINTR) return -1;
    }
}

long Send(int socket, const char* data, std::size_t size) {
    ssize_t sent;
    do {
        // Without MSG_NOSIGNAL a send to a peer that has gone raises SIGPIPE, which ends the
        // process by default; with it the send fails with EPIPE.
        sent = ::send(socket, data, size, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent;
}

long Receive(int socket, char* buffer, std::size_t size) {
    ssize_t count;
    do {
        count = ::recv(socket, buffer, size, 0);
    } while (count < 0 && errno == EINTR);
    return count;
}

// POSIX allows the two names to be different numbers, so both are tested.
bool IsWouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

void Close(int socket) { ::close(socket); }

}  // namespace sockets
}  // namespace RykDebugDialog
