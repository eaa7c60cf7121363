/*
 * Turns console events and the server's own request into one Win32 event that Wait blocks on.
 */
#include "ui/StopRequests.h"
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace rykdbg::ui {

namespace {

// Set by the console's Ctrl-C, Ctrl-Break, close, log-off and shut-down.
HANDLE stopEvent = nullptr;

BOOL WINAPI OnConsoleEvent(DWORD) {
    ::SetEvent(stopEvent);
    // TRUE keeps the default handler from ending the process on Ctrl-C.
    return TRUE;
}

}  // namespace

StopRequests::StopRequests() {
    // Manual reset: once set it stays set, so a later Wait returns at once.
    stopEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

StopRequests::~StopRequests() {
    ::SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
    ::CloseHandle(stopEvent);
    stopEvent = nullptr;
}

void StopRequests::Wait() { ::WaitForSingleObject(stopEvent, INFINITE); }

void StopRequests::Ask() { ::SetEvent(stopEvent); }

}  // namespace rykdbg::ui
