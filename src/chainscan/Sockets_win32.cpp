// Winsock: the socket is kept in the descriptor's place (a socket's value fits
// in 32 bits) and is non-blocking, every wait bounded by WSAPoll.

#include "chainscan/Sockets.h"

namespace RykDebugDialog {
namespace sockets {
namespace {

// An int of -1, the mark of no socket, widens to INVALID_SOCKET, so a call on a closed connection
// fails instead of reaching some other socket.
SOCKET SocketOf(int socket) { return static_cast<SOCKET>(socket); }

// A send or receive takes at most this many bytes, so that the count fits an int.
int Piece(std::size_t size) { return static_cast<int>(size < (1u << 30) ? size : (1u << 30)); }

}  // namespace

const int kTimedOut = WSAETIMEDOUT;

// Winsock is started once for the process and left running.
bool Start(std::string& reason) {
    // The static is initialised once even when threads race here. A failed start is remembered as
    // well: later calls return false without trying again.
    static const bool started = [] {
        WSADATA data;
        return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    if (!started) reason = "Winsock does not start";
    return started;
}

int LastError() { return ::WSAGetLastError(); }

std::string Reason(int error) {
    // FormatMessageW allocates the text and stores its address here. When it knows no text for the
    // number the pointer stays null, the loop copies nothing, LocalFree accepts the null and the
    // result is "error" with the number.
    wchar_t* text = nullptr;
    ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string reason;
    // The reason is plain ASCII: a UTF-16 unit of 0x80 or more becomes one '?'.
    for (const wchar_t* c = text; c != nullptr && *c != L'\0'; ++c)
        reason.push_back(*c < 0x80 ? static_cast<char>(*c) : '?');
    ::LocalFree(text);
    // System texts usually end in a full stop and a line break. These go, so that the reason can
    // close a longer sentence: "Access is denied.\r\n" becomes "Access is denied".
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.'))
        reason.pop_back();
    return reason.empty() ? "error " + std::to_string(error) : reason;
}

// Winsock's getaddrinfo returns Winsock error numbers, so the system's message table serves for
// them too.
std::string LookupReason(int status) { return Reason(status); }

int Open(const addrinfo& address) {
    // The flag keeps child processes from inheriting the handle, the counterpart of SOCK_CLOEXEC.
    const SOCKET socket = ::WSASocketW(address.ai_family, address.ai_socktype, address.ai_protocol, nullptr,
                                       0, WSA_FLAG_NO_HANDLE_INHERIT);
    if (socket == INVALID_SOCKET) return -1;
    // WSASocketW has no flag for non-blocking mode, so it is set in a second step, before the
    // socket is handed out.
    u_long nonBlocking = 1;
    ::ioctlsocket(socket, FIONBIO, &nonBlocking);
    return static_cast<int>(socket);
}

int Connect(int socket, const addrinfo& address) {
    return ::connect(SocketOf(socket), address.ai_addr, static_cast<int>(address.ai_addrlen)) == 0
               ? 0
               : ::WSAGetLastError();
}

// Winsock reports a non-blocking connect under way as WSAEWOULDBLOCK, not WSAEINPROGRESS, so this
// test equals IsWouldBlock.
bool IsPending(int error) { return error == WSAEWOULDBLOCK; }

int ConnectResult(int socket) {
    int failure = 0;
    int length = sizeof failure;
    return ::getsockopt(SocketOf(socket), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&failure), &length) ==
                   0
               ? failure
               : ::WSAGetLastError();
}

int Wait(int socket, bool writing, int timeoutMs) {
    WSAPOLLFD entry{SocketOf(socket), static_cast<short>(writing ? POLLWRNORM : POLLRDNORM), 0};
    const int ready = ::WSAPoll(&entry, 1, timeoutMs);
    return ready == SOCKET_ERROR ? -1 : ready;
}

// The count may be below `size`, through Piece or a full send buffer; the caller has to send the
// rest.
long Send(int socket, const char* data, std::size_t size) {
    return ::send(SocketOf(socket), data, Piece(size), 0);
}

long Receive(int socket, char* buffer, std::size_t size) {
    return ::recv(SocketOf(socket), buffer, Piece(size), 0);
}

bool IsWouldBlock(int error) { return error == WSAEWOULDBLOCK; }

void Close(int socket) { ::closesocket(SocketOf(socket)); }

}  // namespace sockets
}  // namespace RykDebugDialog
