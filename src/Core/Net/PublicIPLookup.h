#pragma once

#include "Core/Net/EndpointOverride.h"
#include "Core/Net/HttpTransport.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qelvane {

// Asks a plain-text echo service for this computer's public address, over HTTPS, once per call. An
// answer counts only with a 2xx status and a body that is, trimmed, an IPv4 or IPv6 address: a captive
// portal's page or an error page is a failure, as are redirects (never followed), bodies over 256 bytes
// and anything slower than 10 seconds.
namespace PublicIPLookup {

// The one service asked; the README names it.
inline constexpr std::string_view kEndpoint = "https://api64.ipify.org/";
inline constexpr std::size_t kBodyLimit = 256;
inline constexpr auto kTimeLimit = std::chrono::seconds(10);

// Runs on the main loop once: the address, or none for any failure.
using Completion = std::function<void(std::optional<std::string>)>;

// The request for `url` (the endpoint unless a test names a loopback server).
HttpRequest request(std::string url = std::string(kEndpoint));
// The request for the base in QELVANE_PUBLIC_IP_URL when one is set and taken, else for the endpoint.
HttpRequest configuredRequest(const EndpointOverride::Lookup& lookup);
// The address an answer carries, if it is a sound one.
std::optional<std::string> address(const HttpResult& result);
// The body trimmed of white space at both ends when it is an IPv4 or IPv6 literal.
std::optional<std::string> addressText(std::string_view body);

HttpCall lookUp(HttpTransport& transport, Completion completion, HttpRequest request = PublicIPLookup::request());

// Why an answer carries no address, in the few words shown beside "Try again": "Refused (HTTP 403)",
// "Service error (HTTP 503)", "Redirected (HTTP 302)", "No address in the answer", "Timed out",
// "Service not found", "Couldn't connect", "Certificate not trusted", "Connection failed". Empty for an
// answer that carries one.
std::string failureText(const HttpResult& result);
inline constexpr std::string_view kNoConnectionText = "No connection";

// The address, or why there is none.
struct Outcome {
    std::optional<std::string> address;
    std::string failure; // empty with an address
    bool operator==(const Outcome&) const = default;
};
Outcome outcome(const HttpResult& result);
HttpCall ask(HttpTransport& transport, std::function<void(Outcome)> completion,
             HttpRequest request = PublicIPLookup::request());

} // namespace PublicIPLookup
} // namespace qelvane
