#include "ui/DialogServer.h"

#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include "ui/Assets.h"

namespace rykdbg::ui {

namespace {

// Requests larger than this are refused before they are read: room for a
// boundary-scan description as large as the library reads.
constexpr std::size_t kMaxRequestBody = 64 << 20;

const httplib::Headers kSecurityHeaders = {
    {"Cache-Control", "no-store"},
    {"X-Content-Type-Options", "nosniff"},
    {"Referrer-Policy", "no-referrer"},
    {"X-Frame-Options", "DENY"},
    {"Content-Security-Policy",
     "default-src 'self'; img-src 'self' data:; frame-ancestors 'none'; base-uri 'none'; form-action 'none'"},
};

}  // namespace

DialogServer::DialogServer(DialogApi& api) : api_(api), token_(RandomToken()) {
    http_.set_payload_max_length(kMaxRequestBody);
    http_.set_keep_alive_timeout(2);
    http_.set_default_headers(kSecurityHeaders);
    // Not httplib's default, which adds SO_REUSEPORT: a second server would
    // share the port and take half of the page's requests.
    http_.set_socket_options([](socket_t sock) {
        const int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
}

bool DialogServer::Bind(int port, std::string& error) {
    const char* const host = "127.0.0.1";
    errno = 0;
    if (port == 0) {
        port_ = http_.bind_to_any_port(host);
    } else if (http_.bind_to_port(host, port)) {
        port_ = port;
    } else {
        port_ = -1;
    }
    if (port_ <= 0) {
        error = "cannot listen on " + std::string(host) + ":" + std::to_string(port) +
                (errno != 0 ? std::string(": ") + std::strerror(errno) : std::string());
        return false;
    }
    guard_ = std::make_unique<RequestGuard>(token_, port_);
    AddRoutes();
    return true;
}

std::string DialogServer::Url() const { return guard_->PageOrigin() + guard_->Prefix(); }

bool DialogServer::Serve() { return http_.listen_after_bind(); }

void DialogServer::Stop() { http_.stop(); }

void DialogServer::Answer(httplib::Response& response, const Reply& reply) {
    response.status = reply.status;
    response.set_content(reply.body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                         "application/json");
}

void DialogServer::AddRoutes() {
    http_.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
        const RequestGuard::Verdict verdict = guard_->Check(request);
        if (verdict.allowed) return httplib::Server::HandlerResponse::Unhandled;
        Answer(response, ToolRefusal(verdict.status, "request refused: " + verdict.reason));
        response.set_header("Connection", "close");
        return httplib::Server::HandlerResponse::Handled;
    });

    const std::string prefix = guard_->Prefix();
    http_.Get(prefix + "(.*)", [this](const httplib::Request& request, httplib::Response& response) {
        const std::string name = request.matches[1];
        if (name.rfind("api/", 0) == 0) return Answer(response, api_.Get(name.substr(4)));
        Asset asset;
        if (!FindAsset(name.empty() ? "index.html" : name, asset))
            return Answer(response, ToolRefusal(404, "the dialog has no page " + name));
        response.set_content(asset.body, asset.contentType);
    });
    http_.Post(prefix + "api/(.*)", [this](const httplib::Request& request, httplib::Response& response) {
        nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
        if (body.is_discarded() || !body.is_object())
            return Answer(response, ToolRefusal(400, "the request body is not a JSON object"));
        Answer(response, api_.Post(request.matches[1], body));
    });
    http_.set_error_handler([this](const httplib::Request&, httplib::Response& response) {
        if (response.body.empty())
            Answer(response, ToolRefusal(response.status, "request refused with HTTP status " +
                                                              std::to_string(response.status)));
    });
}

}  // namespace rykdbg::ui
