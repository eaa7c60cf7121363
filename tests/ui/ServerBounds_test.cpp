#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "ToolRun.h"
#include "UiProcess.h"

namespace {

using nlohmann::json;

class Bounds : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(ui.Url().empty()) << ui.Errors();
        ASSERT_EQ(ui.Post("api/select", {{"processor", "zorlin_0"}})->status, 200);
    }

    httplib::Result PostText(const std::string& name, const std::string& body) const {
        return ui.Client().Post(ui.Prefix() + "api/" + name, body, "application/json");
    }

    UiProcess ui;
};

std::string Nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

struct Bad {
    const char* what;
    std::string name;
    std::string body;
    int status;
    const char* reason;  // in the refusal's text
};

TEST_F(Bounds, RefusesBodiesTooDeepTooLargeOrOfTheWrongTypesAndKeepsServing) {
    const std::string deep = Nested(100000);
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
        ASSERT_TRUE(result) << bad.what;
        EXPECT_EQ(result->status, bad.status) << bad.what << ": " << result->body.substr(0, 300);
        const json body = Body(result);
        if (bad.status != 200) {
            EXPECT_TRUE(Contains(body["error"]["text"], bad.reason)) << bad.what << ": " << body;
        }
        EXPECT_LT(result->body.size(), 4096u) << bad.what << ": the refusal echoes the request";
    }
    const httplib::Result state = ui.Get("api/state");
    ASSERT_TRUE(state) << ui.Errors();
    EXPECT_EQ(state->status, 200);
    EXPECT_LT(state->body.size(), 64u << 10);
    EXPECT_EQ(ui.Stop(), 0) << ui.Errors();
}

TEST_F(Bounds, ABoundaryScanDescriptionMayBeLarge) {
    std::string text = "entity big is\n attribute INSTRUCTION_LENGTH of big : entity is 6;\n";
    text += "-- " + std::string(2 << 20, 'c') + "\nend big;\n";
    const json change = {
        {"processor", "zorlin_0"},
        {"changes",
         {{{"key", "jtagChain"}, {"value", {{{"bsdl", {{"name", "big.bsd"}, {"text", text}}}}}}}}}};
    const httplib::Result result = PostText("settings", change.dump());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200) << result->body.substr(0, 300);
    EXPECT_EQ(Body(result)["results"][0]["taken"], true) << result->body.substr(0, 300);
}

// A connection to the server that sends its request a byte at a time.
class SlowClient {
public:
    explicit SlowClient(int port) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        // Guards the test against a server that never closes.
        timeval wait{30, 0};
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    }
    ~SlowClient() { close(fd_); }
    bool Connected() const { return connected_; }
    // False once the server has closed the connection.
    bool Drip(char c) { return send(fd_, &c, 1, MSG_NOSIGNAL) == 1; }
    // Whether the server ended the connection (rather than the wait running out).
    bool ClosedByServer() {
        char buffer[512];
        for (;;) {
            const ssize_t got = recv(fd_, buffer, sizeof buffer, 0);
            if (got == 0) return true;
            if (got < 0) return errno == ECONNRESET;
        }
    }

private:
    int fd_;
    bool connected_ = false;
};

TEST_F(Bounds, SlowClientsHoldNoLegitimateRequestAndAreCutOffAtTheirDeadline) {
    std::vector<std::unique_ptr<SlowClient>> slow;
    for (int i = 0; i < 40; ++i) {
        slow.push_back(std::make_unique<SlowClient>(ui.Port()));
        ASSERT_TRUE(slow.back()->Connected());
    }
    std::atomic<bool> dripping{true};
    std::thread drip([&] {
        const std::string request = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Pad: ";
        for (std::size_t i = 0; dripping; ++i) {
            for (auto& client : slow) client->Drip(i < request.size() ? request[i] : 'x');
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    for (int i = 0; i < 5; ++i) {
        const httplib::Result design = ui.Get("api/design");
        ASSERT_TRUE(design) << "a legitimate request got no answer while slow clients hold connections";
        EXPECT_EQ(design->status, 200);
    }
    for (auto& client : slow) EXPECT_TRUE(client->ClosedByServer());
    dripping = false;
    drip.join();
    EXPECT_EQ(ui.Get("api/design")->status, 200);
}

TEST_F(Bounds, AnswersHeadAsGetWithoutABody) {
    const httplib::Result head = ui.Client().Head(ui.Prefix() + "api/design");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_TRUE(head->body.empty());
    EXPECT_EQ(head->get_header_value("Content-Length"), std::to_string(ui.Get("api/design")->body.size()));
}

}  // namespace
