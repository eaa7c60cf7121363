/*
 * Serves the dialog over HTTP on the loopback address: requests under api/ go to DialogApi, the
 * others are answered from the assets. Bind comes first, because it opens the port and creates the
 * guard that Url and the request handling use; Serve then runs the handlers on its caller's thread
 * until Stop ends the loop. An accepted socket becomes a Connection, which goes from head to body
 * to answer and back to the next head. Its pending handlers hold the shared pointers that keep it
 * alive, so it is destroyed once none is left.
 */
#include "ui/DialogServer.h"

#include <array>
#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cctype>
#include <chrono>
#include <optional>

#include "ui/Assets.h"
#include "ui/RequestBody.h"

namespace rykdbg::ui {

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

// A request must arrive whole within this time, counted from the end of the
// answer before it on the same connection (or from its opening).
constexpr std::chrono::seconds kRequestDeadline{10};
// An answer must be taken within this time.
constexpr std::chrono::seconds kAnswerDeadline{30};
// A closed connection's client may go on sending for this long.
constexpr std::chrono::seconds kDrainDeadline{3};
// 16 << 10 is 16384 bytes; a longer head is refused with status 431.
constexpr std::size_t kMaxHeader = 16 << 10;
// The page (browser tab) a request comes from, as POST api/page named it.
const char* const kPageHeader = "x-dialog-page";
// Connections open at once; one more is closed at once.
constexpr int kMaxConnections = 256;

// Finish puts these on every answer it writes, refusals included. The content policy lets the page
// load from its own origin alone, plus data: images, and keeps it out of frames.
const std::pair<const char*, const char*> kSecurityHeaders[] = {
    {"Cache-Control", "no-store"},
    {"X-Content-Type-Options", "nosniff"},
    {"Referrer-Policy", "no-referrer"},
    {"X-Frame-Options", "DENY"},
    {"Content-Security-Policy",
     "default-src 'self'; img-src 'self' data:; frame-ancestors 'none'; base-uri 'none'; form-action 'none'"},
};

// Header names are case-insensitive, so they are stored in lower case to match names such as
// kPageHeader. The cast to unsigned char is needed because tolower is undefined for negative
// values.
std::string Lower(beast::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// Writes the document on one line. Bytes that are not valid UTF-8 are replaced; by default dump
// would throw on them, and an exception leaving a handler ends Serve.
std::string Dump(const nlohmann::json& document) {
    return document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

DialogServer::Answer JsonAnswer(const Reply& reply) {
    return {reply.status, Dump(reply.body), "application/json"};
}

// What the parser found wrong in a request that arrived, by its error.
const std::pair<http::error, const char*> kMalformed[] = {
    {http::error::bad_line_ending, "a line of its head does not end in CR LF"},
    {http::error::bad_method, "its method is not a token"},
    {http::error::bad_target, "its target is not a request target"},
    {http::error::bad_version, "its HTTP version is malformed"},
    {http::error::bad_field, "a header name is malformed"},
    {http::error::bad_value, "a header value is malformed"},
    {http::error::bad_content_length,
     "its Content-Length is not one number, or comes with Transfer-Encoding: chunked"},
    {http::error::bad_transfer_encoding,
     "its Transfer-Encoding is doubled, comes with Content-Length or does not end in chunked"},
    {http::error::bad_chunk, "a chunk of its body is malformed"},
    {http::error::bad_chunk_extension, "a chunk extension of its body is malformed"},
    {http::error::bad_obs_fold, "a folded header line is too long"},
};

// The refusal of a request the parser could not read, or none when the error
// is not about the request's bytes (nothing arrived, the peer left, time ran out).
std::optional<DialogServer::Answer> MalformedRefusal(beast::error_code error) {
    // None is also the result for success, so callers still have to test the error itself
    // afterwards.
    for (const auto& [code, reason] : kMalformed)
        if (error == code) return DialogServer::Refusal(400, std::string("malformed request: ") + reason);
    return std::nullopt;
}

// One connection: reads a request's head, checks it, reads its body within
// its bound, answers, and goes on with the next request while the client keeps
// the connection.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    // The count goes up here and down in the destructor, so it covers a connection until its last
    // handler is gone, the draining after Close included.
    Connection(tcp::socket socket, DialogServer& server, std::shared_ptr<int> count)
        : stream_(std::move(socket)), server_(server), count_(std::move(count)) {
        ++*count_;
    }
    ~Connection() { --*count_; }

    void Start() { ReadHead(); }

private:
    void ReadHead() {
        // Cleared first because Finish looks at the method: after a HEAD request, a malformed next
        // one would otherwise get a refusal without its body.
        head_ = {};
        // A Beast parser reads one message, so each request gets a new one. The buffer is kept,
        // since it may already hold the start of the next request.
        parser_.emplace();
        parser_->header_limit(kMaxHeader);
        // The request's own bound is set once its head tells which it is.
        parser_->body_limit(kMaxSettingsBody);
        // Set once per request and not renewed for the body, so head and body share the 10
        // seconds.
        stream_.expires_after(kRequestDeadline);
        http::async_read_header(
            stream_, buffer_, *parser_,
            [self = shared_from_this()](beast::error_code error, std::size_t) { self->OnHead(error); });
    }

    void OnHead(beast::error_code error) {
        // A body whose last coding is not chunked has no length to read it by.
        if (!error && parser_->get().count(http::field::transfer_encoding) && !parser_->chunked())
            error = http::error::bad_transfer_encoding;
        if (error == http::error::header_limit)
            return Finish(DialogServer::Refusal(431, "the request's header is larger than " +
                                                         std::to_string(kMaxHeader) + " bytes"),
                          false);
        // Beast compares a declared Content-Length with the parser's limit as it finishes the
        // head, so an oversized body can be refused here, before the guard is asked.
        if (error == http::error::body_limit) return TooLarge(kMaxSettingsBody);
        if (const auto refusal = MalformedRefusal(error)) return Finish(*refusal, false);
        // The peer left or time ran out, so there is no request to answer.
        if (error) return Close();
        const auto& request = parser_->get();
        head_.method = std::string(request.method_string());
        const beast::string_view target = request.target();
        // The query is dropped: "/a/b?c=1" becomes "/a/b". Without a '?', find gives npos and the
        // whole target is kept.
        head_.path = std::string(target.substr(0, target.find('?')));
        head_.headers.clear();
        for (const auto& field : request) head_.headers.emplace(Lower(field.name_string()), field.value());
        // The guard decides before the body is read. A refusal here also ends the connection,
        // because the unread body would otherwise be parsed as the next request.
        const RequestGuard::Verdict verdict = server_.Guard().Check(head_);
        if (!verdict.allowed)
            return Finish(DialogServer::Refusal(verdict.status, "request refused: " + verdict.reason), false);

        const std::string api = server_.Guard().Prefix() + "api/";
        // The bound depends on the request's name: the prefix followed by "api/save" asks
        // MaxBodyOf("save"), and a path outside api/ gets kMaxBody.
        const std::size_t limit =
            head_.path.rfind(api, 0) == 0 ? MaxBodyOf(head_.path.substr(api.size())) : kMaxBody;
        // A declared length is refused at once. A chunked body declares none, so the parser's
        // limit stops it while it is being read, and OnBody sends the same refusal.
        if (parser_->content_length() && *parser_->content_length() > limit) return TooLarge(limit);
        parser_->body_limit(limit);
        // Such a client waits for this go-ahead before it sends the body, so it is given only
        // after the checks above. The handler captures the interim response to keep it alive until
        // the write is done.
        if (request[http::field::expect] == "100-continue") {
            auto interim = std::make_shared<http::response<http::empty_body>>(http::status::continue_, 11);
            return http::async_write(
                stream_, *interim,
                [self = shared_from_this(), interim, limit](beast::error_code failed, std::size_t) {
                    if (failed) return self->Close();
                    self->ReadBody(limit);
                });
        }
        ReadBody(limit);
    }

    void ReadBody(std::size_t limit) {
        // Kept for OnBody, which names the bound in its refusal.
        limit_ = limit;
        http::async_read(
            stream_, buffer_, *parser_,
            [self = shared_from_this()](beast::error_code error, std::size_t) { self->OnBody(error); });
    }

    void OnBody(beast::error_code error) {
        if (error == http::error::body_limit) return TooLarge(limit_);
        if (const auto refusal = MalformedRefusal(error)) return Finish(*refusal, false);
        if (error) return Close();
        const auto& request = parser_->get();
        // Respond runs to its end on the serving thread, so other connections wait meanwhile. The
        // client's own wish decides whether the connection stays open.
        Finish(server_.Respond(head_, request.body()), request.keep_alive());
    }

    void TooLarge(std::size_t limit) {
        Finish(DialogServer::Refusal(413, "the request body is larger than this request takes (" +
                                              std::to_string(limit) + " bytes)"),
               false);
    }

    // Writes the answer, then reads the next request or closes. The response is a member because
    // it must outlive the asynchronous write.
    void Finish(const DialogServer::Answer& answer, bool keepAlive) {
        response_ = {};
        response_.version(11);
        response_.result(static_cast<unsigned>(answer.status));
        for (const auto& [name, value] : kSecurityHeaders) response_.set(name, value);
        response_.set(http::field::content_type, answer.contentType);
        response_.keep_alive(keepAlive);
        const bool head = head_.method == "HEAD";
        response_.body() = head ? std::string() : answer.body;
        response_.prepare_payload();
        // A HEAD answer carries the length a GET would have, without the body: 1200 for a
        // 1200-byte page. This must follow prepare_payload, which sets the length from the empty
        // body.
        if (head) response_.content_length(answer.body.size());
        stream_.expires_after(kAnswerDeadline);
        http::async_write(stream_, response_,
                          [self = shared_from_this(), keepAlive](beast::error_code error, std::size_t) {
                              if (error || !keepAlive) return self->Close();
                              self->ReadHead();
                          });
    }

    // Ends the answer, then takes what the client still sends for a short
    // while, so that a client still sending a refused body reads the refusal
    // instead of a reset connection.
    void Close() {
        beast::error_code ignored;
        // Errors are ignored because the socket may already be closed, as after a timeout; the
        // read in Drain then fails and ends the connection.
        stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        stream_.expires_after(kDrainDeadline);
        Drain();
    }

    // Reads and discards until the peer closes or the deadline passes. The deadline is not renewed
    // here, so a client that keeps sending gets 3 seconds in all.
    void Drain() {
        stream_.async_read_some(net::buffer(drain_),
                                [self = shared_from_this()](beast::error_code error, std::size_t) {
                                    if (error) return self->stream_.close();
                                    self->Drain();
                                });
    }

    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    http::response<http::string_body> response_;
    RequestHead head_;
    std::size_t limit_ = kMaxBody;
    std::array<char, 8 << 10> drain_;
    // The server must outlive its connections, which hold only a reference to it.
    DialogServer& server_;
    // Shared with the server, so the destructor can still lower it whichever of the two goes
    // first.
    std::shared_ptr<int> count_;
};

}  // namespace

DialogServer::DialogServer(DialogApi& api) : api_(api), token_(RandomToken()) {}

DialogServer::~DialogServer() = default;

// Each step runs only if those before it succeeded, so `failed` keeps the first error for the
// message.
bool DialogServer::Bind(int port, std::string& error) {
    const char* const host = "127.0.0.1";
    beast::error_code failed;
    const tcp::endpoint endpoint(net::ip::make_address_v4(host), static_cast<unsigned short>(port));
    acceptor_.open(endpoint.protocol(), failed);
    // Not SO_REUSEPORT: a second server would share the port and take half of
    // the page's requests.
    if (!failed) acceptor_.set_option(net::socket_base::reuse_address(true), failed);
    if (!failed) acceptor_.bind(endpoint, failed);
    if (!failed) acceptor_.listen(net::socket_base::max_listen_connections, failed);
    if (failed) {
        error =
            "cannot listen on " + std::string(host) + ":" + std::to_string(port) + ": " + failed.message();
        return false;
    }
    // Read back from the socket because port 0 lets the system choose one; the guard needs the
    // real number, so it is created last.
    port_ = acceptor_.local_endpoint().port();
    guard_ = std::make_unique<RequestGuard>(token_, port_);
    return true;
}

// Needs a successful Bind, since the guard does not exist before it.
std::string DialogServer::Url() const { return guard_->PageOrigin() + guard_->Prefix(); }

// Takes one connection and then asks for the next, also after a failed accept; a closed acceptor
// ends the chain.
void DialogServer::Accept() {
    acceptor_.async_accept([this](beast::error_code error, tcp::socket socket) {
        if (error == net::error::operation_aborted || !acceptor_.is_open()) return;
        // With 255 open, one more is taken; with 256, the socket is destroyed at the end of the
        // handler, which closes it.
        if (!error && *connections_ < kMaxConnections) {
            beast::error_code ignored;
            socket.set_option(tcp::no_delay(true), ignored);
            std::make_shared<Connection>(std::move(socket), *this, connections_)->Start();
        }
        Accept();
    });
}

bool DialogServer::Serve() {
    // Must come before run, which returns at once when there is nothing to wait for.
    Accept();
    running_ = true;
    try {
        io_.run();
    } catch (const std::exception&) {
        // An exception from any handler ends up here and stops the serving; false tells the caller
        // that this was not a requested stop.
        running_ = false;
        return false;
    }
    running_ = false;
    return true;
}

void DialogServer::Stop() {
    // Posted so that the acceptor is touched on the serving thread alone, which lets another
    // thread call Stop. It returns before the loop has ended, and open connections are not waited
    // for.
    net::post(io_, [this] {
        beast::error_code ignored;
        acceptor_.close(ignored);
        io_.stop();
    });
}

DialogServer::Answer DialogServer::Refusal(int status, const std::string& reason) {
    return JsonAnswer(ToolRefusal(status, reason));
}

// Expects a path that begins with the guard's prefix, which is cut off by length without being
// compared. What is left selects the answer: "api/state" calls Get("state"), and an empty name
// gives index.html.
DialogServer::Answer DialogServer::Respond(const RequestHead& head, const std::string& body) {
    const std::string name = head.path.substr(guard_->Prefix().size());
    const bool api = name.rfind("api/", 0) == 0;
    if (head.method == "GET" || head.method == "HEAD") {
        if (api) return JsonAnswer(api_.Get(name.substr(4), head.Value(kPageHeader)));
        Asset asset;
        if (!FindAsset(name.empty() ? "index.html" : name, asset))
            return Refusal(404, "the dialog has no page " + name);
        return {200, std::move(asset.body), asset.contentType};
    }
    // The method is checked before the name, so a PUT gets 405 whatever its path, while a POST
    // outside api/ gets 404.
    if (head.method != "POST") return Refusal(405, "the dialog takes GET, HEAD and POST requests only");
    if (!api) return Refusal(404, "the dialog has no request " + name);
    nlohmann::json request;
    std::string reason;
    if (!ReadRequestBody(body, request, reason)) return Refusal(400, reason);
    return JsonAnswer(api_.Post(name.substr(4), request, head.Value(kPageHeader)));
}

}  // namespace rykdbg::ui
