#include "Core/Net/PublicIPLookup.h"

#include <arpa/inet.h>

#include <array>

namespace qelvane::PublicIPLookup {

HttpRequest request(std::string url)
{
    HttpRequest r;
    r.url = std::move(url);
    r.totalTimeout = kTimeLimit;
    r.stallTimeout = kTimeLimit;
    r.bodyLimit = kBodyLimit;
    r.followRedirects = false;
    return r;
}

HttpRequest configuredRequest(const EndpointOverride::Lookup& lookup)
{
    const auto base = EndpointOverride::fromEnvironment(EndpointOverride::kPublicAddressVariable, lookup);
    if (!base)
        return request();
    HttpRequest r = request(base->url);
    r.allowLoopbackHttp = base->plainLoopback;
    return r;
}

std::optional<std::string> addressText(std::string_view body)
{
    constexpr std::string_view space = " \t\r\n\v\f";
    const auto first = body.find_first_not_of(space);
    if (first == std::string_view::npos)
        return std::nullopt;
    const auto last = body.find_last_not_of(space);
    const std::string text(body.substr(first, last - first + 1));
    // inet_pton stops at a zero byte; what follows it must not ride along.
    if (text.find('\0') != std::string::npos)
        return std::nullopt;
    std::array<unsigned char, 16> bytes{};
    if (::inet_pton(AF_INET, text.c_str(), bytes.data()) == 1 || ::inet_pton(AF_INET6, text.c_str(), bytes.data()) == 1)
        return text;
    return std::nullopt;
}

std::optional<std::string> address(const HttpResult& result)
{
    const auto* response = std::get_if<HttpResponse>(&result);
    if (!response || response->status < 200 || response->status > 299 || response->body.size() > kBodyLimit)
        return std::nullopt;
    return addressText(response->body);
}

HttpCall lookUp(HttpTransport& transport, Completion completion, HttpRequest request)
{
    return transport.get(std::move(request),
                         [completion = std::move(completion)](HttpResult result) { completion(address(result)); });
}

std::string failureText(const HttpResult& result)
{
    if (const auto* response = std::get_if<HttpResponse>(&result)) {
        if (address(result))
            return {};
        const std::string status = " (HTTP " + std::to_string(response->status) + ")";
        if (response->status >= 500)
            return "Service error" + status;
        if (response->status >= 400)
            return "Refused" + status;
        if (response->status >= 300)
            return "Redirected" + status;
        if (response->status < 200)
            return "Unexpected answer" + status;
        return "No address in the answer";
    }
    using C = HttpErrorCode;
    switch (std::get<HttpError>(result).code) {
    case C::operationTimedOut: return "Timed out";
    case C::couldNotResolveHost:
    case C::couldNotResolveProxy: return "Service not found";
    case C::couldNotConnect: return "Couldn't connect";
    case C::sslCertProblem:
    case C::peerFailedVerification:
    case C::sslIssuerError: return "Certificate not trusted";
    case C::fileSizeExceeded: return "No address in the answer";
    default: return "Connection failed";
    }
}

Outcome outcome(const HttpResult& result)
{
    std::optional<std::string> found = address(result);
    return found ? Outcome{std::move(found), {}} : Outcome{std::nullopt, failureText(result)};
}

HttpCall ask(HttpTransport& transport, std::function<void(Outcome)> completion, HttpRequest request)
{
    return transport.get(std::move(request),
                         [completion = std::move(completion)](HttpResult result) { completion(outcome(result)); });
}

} // namespace qelvane::PublicIPLookup
