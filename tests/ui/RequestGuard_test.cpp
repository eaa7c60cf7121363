/*
 * Checks which HTTP requests the dialog's server accepts, judged by the token in the path, the
 * Host, the Origin and the content type. The fixture starts a server and selects a processor, so a
 * save could succeed if it were let through. One test sends a table of requests to be refused and
 * then checks that neither the disk nor the settings changed; another sends the same change and a
 * save as the page would and sees the file appear. That pairing gives the missing file its
 * meaning. The last test checks the protective headers on ordinary and refused answers.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>

#include "UiProcess.h"

namespace {

using nlohmann::json;

// A server whose processor is selected, so that a save that got through
// would write its option file.
class Guarded : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(ui.Url().empty()) << ui.Errors();
        // Selected without a page id, the same way the requests in the tests below are sent.
        ASSERT_EQ(ui.Post("api/select", {{"processor", "zorlin_0"}})->status, 200);
    }

    std::string Host() const { return "127.0.0.1:" + std::to_string(ui.Port()); }
    // An Origin value is scheme, host and port with no slash at the end, so it cannot be taken
    // from the page's URL as it stands.
    std::string PageOrigin() const { return "http://" + Host(); }
    // The prefix starts with a slash, so index 1 is the token's first character. An 'a' becomes
    // 'b' and anything else becomes 'a', which always gives a different token of the same length.
    std::string OtherToken() const {
        std::string token = ui.Prefix();
        token[1] = token[1] == 'a' ? 'b' : 'a';
        return token;
    }

    UiProcess ui;
};

std::string Capitals(std::string text) {
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF, and char may be signed.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

struct Attempt {
    // Printed with each failed check, as the loop gives no other sign of which row went wrong.
    const char* what;
    std::string method;
    std::string path;
    // A multimap, so a row can hold the same header twice, as the rows with two Host or two Origin
    // headers do.
    httplib::Headers headers;
    std::string contentType;  // for POST; empty: none sent
    int status;
};

TEST_F(Guarded, RefusesEveryRequestThatBreaksARuleAndWritesNothing) {
    const std::string save = ui.Prefix() + "api/save";
    const std::string change = ui.Prefix() + "api/settings";
    // The neighbouring port, for example 40001 for 40000; 65535 has none above it, so 1 is used
    // there.
    const std::string otherPort = "127.0.0.1:" + std::to_string(ui.Port() == 65535 ? 1 : ui.Port() + 1);
    // The status tells which rule caught the request: 403 for token, Host or Origin, 415 for the
    // content type. The text/plain form from another site expects 415 and not 403, so the content
    // type is judged before the Origin. The preflight has no content type and ends at 415 for the
    // same reason.
    const Attempt attempts[] = {
        {"page without token", "GET", "/", {}, "", 403},
        {"page with another token", "GET", OtherToken(), {}, "", 403},
        {"page with the token in capitals", "GET", Capitals(ui.Prefix()), {}, "", 403},
        {"API without token", "GET", "/api/design", {}, "", 403},
        {"token as a query", "GET", "/api/design?token=" + ui.Prefix().substr(1, 32), {}, "", 403},
        {"foreign Host (DNS rebinding)",
         "GET",
         ui.Prefix(),
         {{"Host", "attacker.example:" + std::to_string(ui.Port())}},
         "",
         403},
        {"Host by name",
         "GET",
         ui.Prefix() + "api/design",
         {{"Host", "localhost:" + std::to_string(ui.Port())}},
         "",
         403},
        {"Host with another port", "GET", ui.Prefix(), {{"Host", otherPort}}, "", 403},
        {"two Host headers, the page's first",
         "GET",
         ui.Prefix(),
         {{"Host", Host()}, {"Host", "attacker.example"}},
         "",
         403},
        {"token with a byte after it",
         "GET",
         ui.Prefix().substr(0, ui.Prefix().size() - 1) + "x",
         {},
         "",
         403},
        {"save without token", "POST", "/api/save", {}, "application/json", 403},
        {"save with another token", "POST", OtherToken() + "api/save", {}, "application/json", 403},
        {"save with foreign Host", "POST", save, {{"Host", "attacker.example"}}, "application/json", 403},
        {"cross-site form (text/plain)",
         "POST",
         save,
         {{"Origin", "http://attacker.example"}},
         "text/plain",
         415},
        {"form, urlencoded", "POST", save, {}, "application/x-www-form-urlencoded", 415},
        {"form, multipart", "POST", save, {}, "multipart/form-data; boundary=x", 415},
        {"no content type", "POST", save, {}, "", 415},
        {"two content types, JSON first",
         "POST",
         save,
         {{"Content-Type", "application/json"}},
         "text/plain",
         415},
        {"JSON from another site",
         "POST",
         save,
         {{"Origin", "http://attacker.example"}},
         "application/json",
         403},
        {"JSON from an opaque origin", "POST", change, {{"Origin", "null"}}, "application/json", 403},
        {"JSON from the same host, other port",
         "POST",
         save,
         {{"Origin", "http://" + otherPort}},
         "application/json",
         403},
        {"JSON from the page's name twin",
         "POST",
         save,
         {{"Origin", "http://localhost:" + std::to_string(ui.Port())}},
         "application/json",
         403},
        {"two Origins, the page's first",
         "POST",
         save,
         {{"Origin", PageOrigin()}, {"Origin", "http://attacker.example"}},
         "application/json",
         403},
        {"preflight from another site",
         "OPTIONS",
         save,
         {{"Origin", "http://attacker.example"}, {"Access-Control-Request-Method", "POST"}},
         "",
         415},
    };
    // Valid for both api/save and api/settings, so a refusal cannot be put down to a bad body.
    const json body = {{"processor", "zorlin_0"},
                       {"changes", {{{"key", "cableType"}, {"value", "parallel3"}}}}};
    for (const Attempt& attempt : attempts) {
        // A client of its own for each row, so no connection or header carries over from the one
        // before.
        httplib::Client client = ui.Client();
        httplib::Request request;
        request.method = attempt.method;
        request.path = attempt.path;
        request.headers = attempt.headers;
        // Adds a header and replaces none, so the row that already lists a JSON content type goes
        // out with two.
        if (!attempt.contentType.empty()) request.set_header("Content-Type", attempt.contentType);
        if (attempt.method == "POST") request.body = body.dump();
        // The general send takes any method and header list, which the OPTIONS row and the doubled
        // headers need.
        const httplib::Result result = client.send(request);
        ASSERT_TRUE(result) << attempt.what;
        EXPECT_EQ(result->status, attempt.status) << attempt.what;
        // Without this header a browser does not let a script from another origin read the answer.
        EXPECT_FALSE(result->has_header("Access-Control-Allow-Origin")) << attempt.what;
        const json answer = Body(result);
        EXPECT_EQ(answer["error"]["source"], "tool") << attempt.what;
        // Searching backwards from position 0 can only match at the start, so this tests for the
        // prefix.
        EXPECT_EQ(answer["error"]["text"].get<std::string>().rfind("request refused: ", 0), 0u)
            << attempt.what;
    }

    // A save creates this directory, so even its absence is checked and not just that of the
    // option file.
    EXPECT_FALSE(std::filesystem::exists(ui.WorkDir() / "etc"));
    const json state = Body(ui.Get("api/state"));
    // The body sent to api/settings asked for parallel3; the value still being none shows the
    // change was not applied either.
    EXPECT_EQ(state["settings"]["cableType"]["value"], "none");
    // Comes last because no request can follow it. Exit code 0 shows the server was still running
    // normally after all the refusals.
    EXPECT_EQ(ui.Stop(), 0) << ui.Errors();
}

TEST_F(Guarded, TakesThePagesOwnRequests) {
    httplib::Client client = ui.Client();
    const json body = {{"processor", "zorlin_0"},
                       {"changes", {{{"key", "cableType"}, {"value", "parallel3"}}}}};
    const httplib::Headers fromPage = {{"Origin", PageOrigin()}};
    // The space before the semicolon and the charset parameter must not stop the type from
    // counting as JSON.
    const httplib::Result changed =
        client.Post(ui.Prefix() + "api/settings", fromPage, body.dump(), "application/json ; charset=utf-8");
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->status, 200);
    EXPECT_FALSE(changed->has_header("Access-Control-Allow-Origin"));
    // The answer gives a fuller name than the parallel3 that was sent, so the two cannot be
    // compared directly.
    EXPECT_EQ(Body(changed)["settings"]["cableType"]["value"], "tolvan_parallel3");

    // Media types ignore case, so this spelling has to pass as well.
    const httplib::Result saved = client.Post(ui.Prefix() + "api/save", fromPage,
                                              json{{"processor", "zorlin_0"}}.dump(), "Application/JSON");
    ASSERT_TRUE(saved);
    EXPECT_EQ(Body(saved)["save"]["saved"], true);
    EXPECT_TRUE(std::filesystem::exists(ui.WorkDir() / "etc" / "jvd_zorlin_0.opt"));

    // HEAD reads as GET does: no body, so no content type.
    const httplib::Result head = client.Head(ui.Prefix());
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_EQ(head->get_header_value("Content-Type"), "text/html; charset=utf-8");
}

TEST_F(Guarded, EveryAnswerForbidsFramingSniffingAndCaching) {
    // Covers the page itself, its script, an API answer and an unknown path, since each could be
    // answered by different code.
    for (const std::string path : {"", "dialog.js", "api/design", "no-such-page"}) {
        const httplib::Result result = ui.Get(path);
        ASSERT_TRUE(result) << path;
        // Looks for the one directive by substring, so other parts of the policy may change
        // without breaking the test.
        EXPECT_NE(result->get_header_value("Content-Security-Policy").find("frame-ancestors 'none'"),
                  std::string::npos)
            << path;
        EXPECT_EQ(result->get_header_value("X-Content-Type-Options"), "nosniff") << path;
        EXPECT_EQ(result->get_header_value("Cache-Control"), "no-store") << path;
    }
    // Goes through the plain client to leave out the token, which makes this a refused request;
    // refusals must carry the header too.
    const httplib::Result refused = ui.Client().Get("/");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->get_header_value("X-Content-Type-Options"), "nosniff");
}

}  // namespace
