#pragma once

#include <string>

namespace rykdbg::ui {

// Starts the user's browser on the dialog with xdg-open. The token stays off
// every command line, where other local users could read it: xdg-open is
// given a private file that forwards to the address.
class BrowserLaunch {
public:
    BrowserLaunch() = default;
    ~BrowserLaunch();
    BrowserLaunch(const BrowserLaunch&) = delete;
    BrowserLaunch& operator=(const BrowserLaunch&) = delete;

    // False with the reason when xdg-open could not be started.
    bool Open(const std::string& url, std::string& error);

private:
    std::string directory_;  // private to this user; removed with the file
    std::string file_;
};

}  // namespace rykdbg::ui
