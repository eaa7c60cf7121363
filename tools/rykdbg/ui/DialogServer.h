#pragma once

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <memory>
#include <string>

#include "ui/DialogApi.h"
#include "ui/RequestGuard.h"

namespace rykdbg::ui {

struct RequestHead;

// Serves the dialog page and its JSON API on the loopback address, every
// request passing the guard first. One thread answers every connection in
// turn, without blocking on any: a request must arrive whole within a
// deadline, so slow clients cannot hold the server.
class DialogServer {
public:
    explicit DialogServer(DialogApi& api);
    ~DialogServer();

    // Binds 127.0.0.1:port, a free port for 0. False with the reason.
    bool Bind(int port, std::string& error);
    // The page's address, token included.
    std::string Url() const;
    // Answers requests until Stop; false when it could not.
    bool Serve();
    bool IsRunning() const { return running_; }
    // From any thread.
    void Stop();

    // The answer to one request whose head passed the guard.
    struct Answer {
        int status = 200;
        std::string body;
        std::string contentType;
    };
    Answer Respond(const RequestHead& head, const std::string& body);
    // The answer to a request refused before it is answered.
    static Answer Refusal(int status, const std::string& reason);

    const RequestGuard& Guard() const { return *guard_; }

private:
    void Accept();

    DialogApi& api_;
    boost::asio::io_context io_{1};
    boost::asio::ip::tcp::acceptor acceptor_{io_};
    std::string token_;
    int port_ = 0;
    std::unique_ptr<RequestGuard> guard_;  // once bound
    std::atomic<bool> running_{false};
    std::shared_ptr<int> connections_ = std::make_shared<int>(0);  // open now
};

}  // namespace rykdbg::ui
