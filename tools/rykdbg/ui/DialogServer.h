#pragma once

#include <httplib.h>

#include <memory>
#include <string>

#include "ui/DialogApi.h"
#include "ui/RequestGuard.h"

namespace rykdbg::ui {

// Serves the dialog page and its JSON API on the loopback address, every
// request passing the guard first.
class DialogServer {
public:
    explicit DialogServer(DialogApi& api);

    // Binds 127.0.0.1:port, a free port for 0. False with the reason.
    bool Bind(int port, std::string& error);
    // The page's address, token included.
    std::string Url() const;
    // Answers requests until Stop; false when it could not.
    bool Serve();
    bool IsRunning() const { return http_.is_running(); }
    void Stop();

private:
    void AddRoutes();
    void Answer(httplib::Response& response, const Reply& reply);

    DialogApi& api_;
    httplib::Server http_;
    std::string token_;
    int port_ = 0;
    std::unique_ptr<RequestGuard> guard_;  // once bound
};

}  // namespace rykdbg::ui
