#pragma once

#include <functional>
#include <string>

namespace rykdbg::ui {

// Starts the user's browser on the dialog with xdg-open. The token stays off
// every command line, where other local users could read it: xdg-open is
// given a private file that forwards to the address. Its directory carries
// this process's id, so that one left behind by a server that was killed is
// removed when the next one starts.
class BrowserLaunch {
public:
    BrowserLaunch() = default;
    ~BrowserLaunch();
    BrowserLaunch(const BrowserLaunch&) = delete;
    BrowserLaunch& operator=(const BrowserLaunch&) = delete;

    // False with the reason when xdg-open could not be started. When it
    // starts but opens no browser, `failed` is called (from another thread)
    // with the reason.
    bool Open(const std::string& url, std::string& error, std::function<void(const std::string&)> failed);

    // Removes the start files of servers that no longer run.
    static void RemoveStaleStartFiles();

private:
    std::string directory_;  // private to this user; removed with the file
    std::string file_;
};

}  // namespace rykdbg::ui
