#pragma once

#include <cstddef>
#include <map>
#include <string>

namespace rykdbg::ui {

// What the guard sees of a request: its method, its path (without the query)
// and its header fields, names in lower case, each value as received.
struct RequestHead {
    std::string method;
    std::string path;
    std::multimap<std::string, std::string> headers;

    std::size_t Count(const std::string& lowerName) const { return headers.count(lowerName); }
    // The first value of the field, or empty.
    std::string Value(const std::string& lowerName) const;
};

// The rules every request to the dialog must pass before it reaches the page
// or the library, against other local users and other web sites.
class RequestGuard {
public:
    RequestGuard(std::string token, int port);

    struct Verdict {
        bool allowed = true;
        int status = 200;
        std::string reason;
    };

    // In order: the Host is the loopback address and port served (no DNS
    // rebinding); the path starts with the token; a request other than GET or
    // HEAD sends JSON (no cross-site form) and, when it names an Origin, the
    // page's own.
    Verdict Check(const RequestHead& request) const;

    // "/<token>/": every address of the dialog starts with it.
    const std::string& Prefix() const { return prefix_; }
    // "http://127.0.0.1:<port>"
    const std::string& PageOrigin() const { return origin_; }

private:
    bool HasToken(const std::string& path) const;

    std::string prefix_;
    std::string host_;
    std::string origin_;
};

// 128 random bits in hex, from the system's random source.
std::string RandomToken();

}  // namespace rykdbg::ui
