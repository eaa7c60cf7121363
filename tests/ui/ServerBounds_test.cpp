/*
 * Drives a live server with oversized, wrongly typed, slow and malformed requests and checks the
 * answer or cut-off each one gets. The fixture starts one server process per test and selects a
 * processor before the test body runs. Well-formed HTTP goes through the httplib client, while
 * requests that such a client would not produce are written to a plain loopback socket. The tests
 * with many refusals end with an ordinary request and a stop, so a server that crashed or stalled
 * on the way fails them too.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ToolRun.h"
#include "UiProcess.h"

namespace {

using nlohmann::json;

// GoogleTest builds a new fixture object for every test, so each test has its own server, and the
// destructor of `ui` ends it even after a failed assertion.
class Bounds : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running. The address is checked first because
    // without one there is no port or prefix to post to.
    void SetUp() override {
        ASSERT_FALSE(ui.Url().empty()) << ui.Errors();
        ASSERT_EQ(ui.Post("api/select", {{"processor", "zorlin_0"}})->status, 200);
    }

    // Sends the body exactly as given, where `ui.Post` would serialize a json value. The tests
    // need this for text they build by hand.
    httplib::Result PostText(const std::string& name, const std::string& body) const {
        return ui.Client().Post(ui.Prefix() + "api/" + name, body, "application/json");
    }

    UiProcess ui;
};

// Nested(2) gives "[[]]", so the text is twice as long as it is deep.
std::string Nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

struct Bad {
    const char* what;
    std::string name;
    std::string body;
    // The expected HTTP status; 200 marks a body that must be accepted, and its reason is then not
    // looked at.
    int status;
    const char* reason;  // in the refusal's text
};

TEST_F(Bounds, RefusesBodiesTooDeepTooLargeOrOfTheWrongTypesAndKeepsServing) {
    // 100000 opening and 100000 closing brackets make the 200 kB named in the first row.
    const std::string deep = Nested(100000);
    // The body's own object counts as a level, so Nested(32) inside it makes 33, one more than the
    // limit of 32. The hundred brackets within a string are text and add no depth. The save pads
    // its body with 300 << 10 = 307200 bytes, beyond 262144, and gets 413. The 5 MiB setting value
    // gets 400 for its own length instead, so that request must be read and judged by its content.
    const Bad attempts[] = {
        {"200 kB of nested arrays", "settings",
         R"({"processor": "zorlin_0", "changes": [{"key": "cableEsn", "value": )" + deep + "}]}", 400,
         "more than 32 levels deep"},
        {"nesting inside a string is text", "parse",
         R"({"processor": "zorlin_0", "command": ")" + std::string(100, '[') + R"("})", 200, ""},
        {"33 levels", "select", R"({"processor": )" + Nested(32) + "}", 400, "levels deep"},
        {"a save of 300 KiB", "save",
         R"({"processor": "zorlin_0", "pad": ")" + std::string(300 << 10, 'x') + R"("})", 413,
         "262144 bytes"},
        {"a setting value of 5 MiB", "settings",
         R"({"processor": "zorlin_0", "changes": [{"key": "cableEsn", "value": ")" +
             std::string(5 << 20, 'e') + R"("}]})",
         400, "at most 4096 bytes"},
        {"force as a word", "save", R"({"processor": "zorlin_0", "force": "yes"})", 400, "true or false"},
        {"changes as a word", "settings", R"({"processor": "zorlin_0", "changes": "all"})", 400, "expected"},
        {"a command as a number", "parse", R"({"processor": "zorlin_0", "command": 7})", 400, "expected"},
        {"an array body", "select", "[]", 400, "not a JSON object"},
    };
    for (const Bad& bad : attempts) {
        const httplib::Result result = PostText(bad.name, bad.body);
        // Fatal, because the lines below dereference the result, which is empty when no response
        // came.
        ASSERT_TRUE(result) << bad.what;
        EXPECT_EQ(result->status, bad.status) << bad.what << ": " << result->body.substr(0, 300);
        const json body = Body(result);
        if (bad.status != 200) {
            EXPECT_TRUE(Contains(body["error"]["text"], bad.reason)) << bad.what << ": " << body;
        }
        // Holds for the accepted row as well. With requests of up to 5 MiB, an answer below 4 KiB
        // cannot contain the whole offending value.
        EXPECT_LT(result->body.size(), 4096u) << bad.what << ": the refusal echoes the request";
    }
    // The same server must still answer after all the rows. A state below 64 KiB also shows that
    // the 5 MiB value was not kept in it.
    const httplib::Result state = ui.Get("api/state");
    ASSERT_TRUE(state) << ui.Errors();
    EXPECT_EQ(state->status, 200);
    EXPECT_LT(state->body.size(), 64u << 10);
    // Stop gives -1 for a process that a signal ended or that had to be killed, so 0 rules out a
    // crash.
    EXPECT_EQ(ui.Stop(), 0) << ui.Errors();
}

// The counterpart of the 4096-byte limit on a setting value: a BSDL text inside `jtagChain` may be
// far longer and is still taken.
TEST_F(Bounds, ABoundaryScanDescriptionMayBeLarge) {
    std::string text = "entity big is\n attribute INSTRUCTION_LENGTH of big : entity is 6;\n";
    // "--" starts a comment in BSDL, so the 2 << 20 = 2097152 filler characters add size without
    // changing what the description says.
    text += "-- " + std::string(2 << 20, 'c') + "\nend big;\n";
    // nlohmann reads a braced list of string-keyed pairs as an object and other lists as arrays.
    // The extra brace level around the change, and around the one inside "value", therefore makes
    // each a one-element array; dropping it would send an object instead.
    const json change = {
        {"processor", "zorlin_0"},
        {"changes",
         {{{"key", "jtagChain"}, {"value", {{{"bsdl", {{"name", "big.bsd"}, {"text", text}}}}}}}}}};
    const httplib::Result result = PostText("settings", change.dump());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200) << result->body.substr(0, 300);
    EXPECT_EQ(Body(result)["results"][0]["taken"], true) << result->body.substr(0, 300);
}

// A raw connection to the server, for requests sent a byte at a time or
// malformed as no HTTP client sends them.
class RawClient {
public:
    // A failed connect is only recorded, and the test asks Connected() before it sends anything.
    explicit RawClient(int port) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        // Guards the test against a server that never closes.
        timeval wait{30, 0};
        // After 30 s without data recv fails instead of blocking, which ReceivedUntilClosed
        // reports as no value.
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    }
    ~RawClient() { close(fd_); }
    bool Connected() const { return connected_; }
    // False once the server has closed the connection.
    bool Drip(char c) { return send(fd_, &c, 1, MSG_NOSIGNAL) == 1; }
    // MSG_NOSIGNAL makes a write to a closed connection return an error; otherwise SIGPIPE would
    // end the whole test program. A partial send counts as failure too.
    bool Send(const std::string& bytes) {
        return send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    // What the server sent until it ended the connection; none when the wait
    // ran out first.
    std::optional<std::string> ReceivedUntilClosed() {
        std::string received;
        char buffer[512];
        for (;;) {
            const ssize_t got = recv(fd_, buffer, sizeof buffer, 0);
            if (got > 0) received.append(buffer, static_cast<std::size_t>(got));
            // Zero is an orderly end and ECONNRESET an abrupt one; both mean that the server
            // closed. Whatever arrived earlier is returned, so a reset after the answer does not
            // lose it.
            if (got == 0 || (got < 0 && errno == ECONNRESET)) return received;
            // Other errors, the receive time-out among them, drop the partial text and give no
            // value.
            if (got < 0) return std::nullopt;
        }
    }
    // Whether the server ended the connection (rather than the wait running out).
    bool ClosedByServer() { return ReceivedUntilClosed().has_value(); }

private:
    int fd_;
    bool connected_ = false;
};

// Forty connections send one byte per round while ordinary requests must still be answered.
// Afterwards the server has to end all forty itself.
TEST_F(Bounds, SlowClientsHoldNoLegitimateRequestAndAreCutOffAtTheirDeadline) {
    std::vector<std::unique_ptr<RawClient>> slow;
    for (int i = 0; i < 40; ++i) {
        // The destructor closes the descriptor, so the clients are held by pointer: growing the
        // vector moves pointers and never copies a client.
        slow.push_back(std::make_unique<RawClient>(ui.Port()));
        ASSERT_TRUE(slow.back()->Connected());
    }
    std::atomic<bool> dripping{true};
    std::thread drip([&] {
        // The header block never ends: after these 40 bytes, sent over some 12 s at one byte per
        // 300 ms, each further byte is another 'x' of the X-Pad value. No blank line follows, so
        // the request stays incomplete however long it drips.
        const std::string request = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Pad: ";
        for (std::size_t i = 0; dripping; ++i) {
            // The result of Drip is ignored, since it turns false for clients that have already
            // been cut off while the others still need their bytes.
            for (auto& client : slow) client->Drip(i < request.size() ? request[i] : 'x');
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
    });
    // Gives the dripping time to begin, so that the requests below compete with connections
    // already in use.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    for (int i = 0; i < 5; ++i) {
        const httplib::Result design = ui.Get("api/design");
        ASSERT_TRUE(design) << "a legitimate request got no answer while slow clients hold connections";
        EXPECT_EQ(design->status, 200);
    }
    // The dripping goes on during this wait, so the connections are not idle when they are cut
    // off; a limit that each new byte restarts would not be enough.
    for (auto& client : slow) EXPECT_TRUE(client->ClosedByServer());
    // Cleared only after the closes were seen, and joined before `slow` and `dripping`, which the
    // thread uses by reference, go out of scope.
    dripping = false;
    drip.join();
    EXPECT_EQ(ui.Get("api/design")->status, 200);
}

struct Malformed {
    const char* what;
    // Starts with the request line itself. The blank line that ends the headers is not included,
    // as the test adds it before the body.
    std::string head;  // after the request line's target and its version
    std::string body;
    const char* reason;  // in the refusal's text
};

// Every row has to get a 400 with a JSON error text and a closed connection.
TEST_F(Bounds, RefusesMalformedRequestsWithBadRequestAndCloses) {
    const std::string host = "Host: 127.0.0.1:" + std::to_string(ui.Port()) + "\r\n";
    const std::string post =
        "POST " + ui.Prefix() + "api/select HTTP/1.1\r\n" + host + "Content-Type: application/json\r\n";
    const std::string get = "GET " + ui.Prefix() + " HTTP/1.1\r\n" + host;
    // This text is 25 bytes long, which is 19 in hexadecimal. The rows with Content-Length 25 or
    // chunk size 19 are thus right in that respect, and only the named defect can cause the
    // refusal.
    const std::string select = R"({"processor": "zorlin_0"})";
    const std::string chunked = "Transfer-Encoding: chunked\r\n";
    // The literals with \x01 are split before the "b", because a hex escape takes all hex digits
    // that follow and would read \x01b as one character.
    const Malformed attempts[] = {
        {"two Content-Length values", post + "Content-Length: 25\r\nContent-Length: 26\r\n", select,
         "Content-Length"},
        {"a Content-Length in words", post + "Content-Length: twenty\r\n", select, "Content-Length"},
        {"a negative Content-Length", post + "Content-Length: -25\r\n", select, "Content-Length"},
        {"Content-Length after chunked", post + chunked + "Content-Length: 25\r\n", select, "Content-Length"},
        {"chunked after Content-Length", post + "Content-Length: 25\r\n" + chunked, select,
         "Transfer-Encoding"},
        {"chunked twice", post + chunked + chunked, "19\r\n" + select + "\r\n0\r\n\r\n", "Transfer-Encoding"},
        {"a coding other than chunked last", post + "Transfer-Encoding: chunked, gzip\r\n", select,
         "Transfer-Encoding"},
        {"a chunk size in words", post + chunked, "nineteen\r\n" + select + "\r\n0\r\n\r\n", "chunk"},
        {"a method with a bracket", "G(T / HTTP/1.1\r\n" + host, "", "method"},
        {"a target with a control byte",
         "GET /a\x01"
         "b HTTP/1.1\r\n" +
             host,
         "", "target"},
        {"no target", "GET  HTTP/1.1\r\n" + host, "", "target"},
        {"a version in words", "GET / HTTP/one\r\n" + host, "", "version"},
        {"a header name with a blank", get + "Bad Name: x\r\n", "", "header name"},
        {"a header value with a control byte",
         get + "X-Note: a\x01"
               "b\r\n",
         "", "header value"},
        {"a header line ending in CR alone", get + "X-Note: a\rX-Other: b\r\n", "", "CR LF"},
        // After an answered HEAD on the same connection, the refusal keeps its body.
        {"a malformed request after a HEAD",
         "HEAD " + ui.Prefix() + " HTTP/1.1\r\n" + host + "\r\n" + get + "Content-Length: x\r\n", "",
         "Content-Length"},
    };
    for (const Malformed& bad : attempts) {
        // A new connection for each row, since the server is expected to close the one it refused
        // on.
        RawClient client(ui.Port());
        ASSERT_TRUE(client.Connected()) << bad.what;
        ASSERT_TRUE(client.Send(bad.head + "\r\n" + bad.body)) << bad.what;
        const std::optional<std::string> received = client.ReceivedUntilClosed();
        ASSERT_TRUE(received) << bad.what << ": the server kept the connection open";
        // The row with the HEAD gets two answers on one connection, so the last status line is the
        // one that belongs to the refusal.
        const std::size_t last = received->rfind("HTTP/1.1 ");
        ASSERT_NE(last, std::string::npos) << bad.what << ": no answer before the close";
        const std::string answer = received->substr(last);
        // Searching backwards from position 0 matches only at the start of the text, which makes
        // this a prefix test.
        EXPECT_EQ(answer.rfind("HTTP/1.1 400 Bad Request\r\n", 0), 0u) << bad.what << ": " << answer;
        EXPECT_NE(answer.find("\r\nConnection: close\r\n"), std::string::npos) << bad.what << ": " << answer;
        const std::size_t bodyStart = answer.find("\r\n\r\n");
        ASSERT_NE(bodyStart, std::string::npos) << bad.what;
        const json body = json::parse(answer.substr(bodyStart + 4), nullptr, false);
        EXPECT_TRUE(Contains(body["error"]["text"], "malformed request")) << bad.what << ": " << answer;
        EXPECT_TRUE(Contains(body["error"]["text"], bad.reason)) << bad.what << ": " << answer;
    }
    const httplib::Result design = ui.Get("api/design");
    ASSERT_TRUE(design) << ui.Errors();
    EXPECT_EQ(design->status, 200);
    EXPECT_EQ(ui.Stop(), 0) << ui.Errors();
}

// Content-Length must state the size a GET would have returned, though no body comes. The expected
// number is taken from a GET of the same path.
TEST_F(Bounds, AnswersHeadAsGetWithoutABody) {
    const httplib::Result head = ui.Client().Head(ui.Prefix() + "api/design");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_TRUE(head->body.empty());
    EXPECT_EQ(head->get_header_value("Content-Length"), std::to_string(ui.Get("api/design")->body.size()));
}

}  // namespace
