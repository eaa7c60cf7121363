#include "ui/StopRequests.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

namespace rykdbg::ui {

namespace {

// SIGINT, SIGTERM and SIGHUP, blocked in every thread and taken by Wait.
sigset_t StopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    return signals;
}

}  // namespace

StopRequests::StopRequests() {
    const sigset_t signals = StopSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

StopRequests::~StopRequests() = default;

void StopRequests::Wait() {
    const sigset_t signals = StopSignals();
    int signal = 0;
    sigwait(&signals, &signal);
}

void StopRequests::Ask() { ::kill(::getpid(), SIGTERM); }

}  // namespace rykdbg::ui
