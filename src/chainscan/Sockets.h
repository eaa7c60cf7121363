#pragma once

// The system's sockets under TcpConnection, one file a system. A socket is
// kept as an int and is non-blocking; a failure is the system's error number.

#if defined(_WIN32)
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <netdb.h>
#endif

#include <cstddef>
#include <string>

namespace RykDebugDialog {
namespace sockets {

// The error number of a connect that had no answer in time.
extern const int kTimedOut;

// Makes the system's sockets ready for the process, once; false with the
// reason when they are not.
bool Start(std::string& reason);
// The error number of the last call that failed.
int LastError();
std::string Reason(int error);
// A failed getaddrinfo's status in words.
std::string LookupReason(int status);

// A socket for `address`; -1 on failure.
int Open(const addrinfo& address);
// Starts connecting `socket` to `address`: 0 when connected, else the error
// number, one that IsPending names while the connect is under way.
int Connect(int socket, const addrinfo& address);
bool IsPending(int error);
// What became of a connect that was under way: 0 or its error number.
int ConnectResult(int socket);
// Waits until `socket` takes more (`writing`) or has more to read: 1 ready,
// 0 timed out, -1 failed.
int Wait(int socket, bool writing, int timeoutMs);
// One send or receive: the count of bytes, or -1; one that IsWouldBlock names
// had to wait. A call that a signal interrupts is made again.
long Send(int socket, const char* data, std::size_t size);
long Receive(int socket, char* buffer, std::size_t size);
bool IsWouldBlock(int error);
void Close(int socket);

}  // namespace sockets
}  // namespace RykDebugDialog
