/*
 * Decides from a request's head alone whether the dialog's server may answer it, and makes the
 * random token its addresses carry. The constructor derives the path prefix, host and origin once;
 * Check compares a request with them and returns at the first rule that fails, with an HTTP status
 * and a reason.
 */
#include "ui/RequestGuard.h"

#include <strings.h>

#include <cstdio>
#include <stdexcept>

#include "ui/RandomBytes.h"

namespace rykdbg::ui {

namespace {

const char* const kLoopback = "127.0.0.1";

RequestGuard::Verdict Refused(int status, std::string reason) { return {false, status, std::move(reason)}; }

// The media type of a Content-Type value, without its parameters and blanks.
std::string MediaType(const std::string& value) {
    // Without a ';', find gives npos and substr keeps the whole value; " application/json ;
    // charset=utf-8" comes out as "application/json".
    std::string type = value.substr(0, value.find(';'));
    const std::size_t first = type.find_first_not_of(" \t");
    const std::size_t last = type.find_last_not_of(" \t");
    return first == std::string::npos ? std::string() : type.substr(first, last - first + 1);
}

bool Changes(const std::string& method) { return method != "GET" && method != "HEAD"; }

}  // namespace

std::string RequestHead::Value(const std::string& lowerName) const {
    const auto found = headers.find(lowerName);
    return found == headers.end() ? std::string() : found->second;
}

// origin_ is built from host_, so host_ must stay declared before it in the class.
RequestGuard::RequestGuard(std::string token, int port)
    : prefix_("/" + token + "/"),
      host_(std::string(kLoopback) + ":" + std::to_string(port)),
      origin_("http://" + host_) {}

bool RequestGuard::HasToken(const std::string& path) const {
    // Every byte is compared, so the time taken tells nothing of the token.
    unsigned char difference = path.size() < prefix_.size() ? 1 : 0;
    // A path shorter than the prefix already counts as different; the zero padding keeps the index
    // within it.
    for (std::size_t i = 0; i < prefix_.size(); ++i)
        difference |= static_cast<unsigned char>(prefix_[i] ^ (i < path.size() ? path[i] : 0));
    return difference == 0;
}

RequestGuard::Verdict RequestGuard::Check(const RequestHead& request) const {
    // The count is checked too, since Value shows just one value of a repeated field.
    if (request.Count("host") != 1 || request.Value("host") != host_)
        return Refused(403, "the request must be addressed to " + host_);
    if (!HasToken(request.path)) return Refused(403, "the address lacks the dialog's token");
    if (!Changes(request.method)) return {};
    if (request.Count("content-type") != 1 ||
        strcasecmp(MediaType(request.Value("content-type")).c_str(), "application/json") != 0)
        return Refused(415, "a " + request.method + " request must send Content-Type: application/json");
    const std::size_t origins = request.Count("origin");
    if (origins > 1 || (origins == 1 && request.Value("origin") != origin_))
        return Refused(403,
                       "a " + request.method + " request may come only from the dialog's page " + origin_);
    return {};
}

std::string RandomToken() {
    unsigned char bytes[16];
    if (!RandomBytes(bytes, sizeof bytes)) throw std::runtime_error("no random bytes for the dialog's token");
    std::string token;
    for (const unsigned char byte : bytes) {
        // Two digits and the terminating null; %02x keeps leading zeros (10 gives "0a"), so 16
        // bytes make 32 characters.
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02x", byte);
        token += digits;
    }
    return token;
}

}  // namespace rykdbg::ui
