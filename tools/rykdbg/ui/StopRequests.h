#pragma once

namespace rykdbg::ui {

// How the dialog's server is asked to stop: Ctrl-C, a termination request of
// the system, or the server itself when it fails. Made before any thread
// starts, so that the thread that waits alone takes the requests.
class StopRequests {
public:
    StopRequests();
    ~StopRequests();
    StopRequests(const StopRequests&) = delete;
    StopRequests& operator=(const StopRequests&) = delete;

    // Returns once a stop has been asked for.
    void Wait();
    // Asks for a stop from any thread.
    void Ask();
};

}  // namespace rykdbg::ui
