#include "Core/Runtime/RealTimeMainLoop.h"
#include "Core/Util/SharedLibrary.h"
#include "Platform/Net/CurlHttpTransport.h"

#include "Support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <ifaddrs.h>

using namespace qelvane;
using namespace std::chrono_literals;
using test::LoopbackHttpServer;
using test::LoopbackReply;

namespace {

struct Fixture {
    RealTimeMainLoop loop;
    CurlHttpTransport transport{loop, HttpTransport::userAgent("")};

    static HttpRequest loopback(std::string url)
    {
        HttpRequest request;
        request.url = std::move(url);
        request.allowLoopbackHttp = true;
        return request;
    }

    std::vector<HttpResult> run(std::vector<HttpRequest> requests, Duration limit = 20s)
    {
        std::vector<std::optional<HttpResult>> results(requests.size());
        for (std::size_t i = 0; i < requests.size(); ++i)
            transport.get(requests[i], [&results, i](HttpResult r) { results[i] = std::move(r); });
        loop.runUntil([&] { return std::ranges::all_of(results, [](const auto& r) { return r.has_value(); }); }, limit);
        std::vector<HttpResult> done;
        for (auto& r : results) {
            EXPECT_TRUE(r);
            done.push_back(r.value_or(HttpError{}));
        }
        return done;
    }
    HttpResult run(HttpRequest request, Duration limit = 20s) { return run(std::vector{std::move(request)}, limit)[0]; }
};

LoopbackReply reply(std::string body, int status = 200, std::vector<std::string> headers = {})
{
    LoopbackReply r;
    r.status = status;
    r.body = std::move(body);
    r.headers = std::move(headers);
    return r;
}

std::optional<HttpErrorCode> codeOf(const HttpResult& result)
{
    const auto* error = std::get_if<HttpError>(&result);
    return error ? std::optional(error->code) : std::nullopt;
}

} // namespace

TEST(CurlHttpTransport, SendsTheUserAgentAndNoCookies)
{
    LoopbackHttpServer server([](const std::string& request) {
        if (request.starts_with("GET /first"))
            return reply("", 302, {"Location: /second", "Set-Cookie: session=1; Path=/"});
        return reply("done");
    });
    Fixture f;
    const auto result = f.run(Fixture::loopback(server.url("/first")));
    EXPECT_EQ(std::get<HttpResponse>(result), (HttpResponse{200, "done"}));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& request : requests) {
        EXPECT_NE(request.find("\r\nUser-Agent: Qelvane/0.0.0 (Linux tray app)\r\n"), std::string::npos) << request;
        EXPECT_EQ(request.find("Cookie"), std::string::npos) << request;
    }

    HttpRequest noRedirects = Fixture::loopback(server.url("/first"));
    noRedirects.followRedirects = false;
    EXPECT_EQ(std::get<HttpResponse>(f.run(noRedirects)).status, 302);
}

TEST(CurlHttpTransport, PlainHttpOnlyWhenTheCallerAllowsLoopback)
{
    LoopbackHttpServer server([](const std::string&) { return reply("x"); });
    Fixture f;
    HttpRequest request = Fixture::loopback(server.url());
    request.allowLoopbackHttp = false;
    EXPECT_EQ(codeOf(f.run(request)), HttpErrorCode::unsupportedProtocol);
    EXPECT_EQ(codeOf(f.run(Fixture::loopback("ftp://127.0.0.1:" + std::to_string(server.port()) + "/"))),
              HttpErrorCode::unsupportedProtocol);
    EXPECT_TRUE(server.requests().empty());
}

TEST(CurlHttpTransport, PlainHttpToAnotherAddressIsRefusedEvenWhenLoopbackIsAllowed)
{
    // One of this machine's own addresses other than loopback stands in for another machine.
    std::string address;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) == 0) {
        for (const ifaddrs* entry = list; entry && address.empty(); entry = entry->ifa_next) {
            if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET)
                continue;
            char text[INET_ADDRSTRLEN] = {};
            const auto* ip = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
            ::inet_ntop(AF_INET, &ip->sin_addr, text, sizeof text);
            if (std::string_view(text).substr(0, 4) != "127.")
                address = text;
        }
        ::freeifaddrs(list);
    }
    if (address.empty())
        GTEST_SKIP() << "no address other than loopback";
    LoopbackHttpServer server([](const std::string&) { return reply("x"); }, false, true);
    Fixture f;
    const std::string url = "http://" + address + ":" + std::to_string(server.port()) + "/";
    EXPECT_EQ(codeOf(f.run(Fixture::loopback(url))), HttpErrorCode::unsupportedProtocol);
    EXPECT_TRUE(server.requests().empty());
    // The same server through loopback answers.
    EXPECT_EQ(std::get<HttpResponse>(f.run(Fixture::loopback(server.url()))).body, "x");
}

TEST(CurlHttpTransport, TLSPeerIsAlwaysVerified)
{
    if (!LoopbackHttpServer::supportsTLS())
        GTEST_SKIP() << "built without OpenSSL for the test server";
    LoopbackHttpServer server([](const std::string&) { return reply("secret"); }, true);
    Fixture f;
    const auto code = codeOf(f.run(Fixture::loopback(server.url("/", "https"))));
    EXPECT_EQ(code, HttpErrorCode::peerFailedVerification);
    EXPECT_TRUE(server.requests().empty());
}

TEST(CurlHttpTransport, BodyLimit)
{
    for (const bool declared : {true, false}) {
        LoopbackHttpServer server([&](const std::string&) {
            // Without a declared length the limit is found while reading.
            return declared ? reply(std::string(64, 'a'))
                            : reply(std::string(64, 'a'), 200, {"Transfer-Encoding: identity"});
        });
        Fixture f;
        HttpRequest exact = Fixture::loopback(server.url());
        exact.bodyLimit = 64;
        EXPECT_EQ(std::get<HttpResponse>(f.run(exact)).body.size(), 64u);
        HttpRequest small = exact;
        small.bodyLimit = 63;
        EXPECT_EQ(codeOf(f.run(small)), HttpErrorCode::fileSizeExceeded);
    }
}

TEST(CurlHttpTransport, StalledAnswerEndsAfterTheStallTime)
{
    LoopbackHttpServer server([](const std::string&) {
        LoopbackReply r = reply(std::string(1000, 'a'));
        r.stallAfterBytes = 100;
        return r;
    });
    Fixture f;
    HttpRequest request = Fixture::loopback(server.url());
    request.stallTimeout = 1s;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(codeOf(f.run(request)), HttpErrorCode::operationTimedOut);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
}

TEST(CurlHttpTransport, RequestsRunInParallel)
{
    LoopbackHttpServer server([](const std::string& request) {
        LoopbackReply r = reply(request.substr(4, 3));
        r.delay = 400ms;
        return r;
    });
    Fixture f;
    const auto results = f.run({Fixture::loopback(server.url("/r1")), Fixture::loopback(server.url("/r2")),
                                Fixture::loopback(server.url("/r3"))});
    EXPECT_EQ(server.peakConnections(), 3); // all three were open at once
    for (std::size_t i = 0; i < results.size(); ++i)
        EXPECT_EQ(std::get<HttpResponse>(results[i]).body, "/r" + std::to_string(i + 1));
}

TEST(CurlHttpTransport, CancellationAndFailuresCarryTheirCodes)
{
    Fixture f;
    LoopbackHttpServer slow([](const std::string&) {
        LoopbackReply r = reply("late");
        r.delay = 5s;
        return r;
    });
    std::optional<HttpResult> cancelled;
    const auto started = std::chrono::steady_clock::now();
    f.transport.get(Fixture::loopback(slow.url()), [&](HttpResult r) { cancelled = std::move(r); }).cancel();
    f.loop.runUntil([&] { return cancelled.has_value(); }, 10s);
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(codeOf(*cancelled), HttpErrorCode::abortedByCallback);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);

    // Through the request's parent: a search cancelling the requests it made.
    const HttpCall search = HttpCall::group();
    HttpRequest child = Fixture::loopback(slow.url());
    child.parent = search.state();
    std::optional<HttpResult> viaParent;
    f.transport.get(child, [&](HttpResult r) { viaParent = std::move(r); });
    search.cancel();
    f.loop.runUntil([&] { return viaParent.has_value(); }, 10s);
    ASSERT_TRUE(viaParent);
    EXPECT_EQ(codeOf(*viaParent), HttpErrorCode::abortedByCallback);

    LoopbackHttpServer rude([](const std::string&) {
        LoopbackReply r;
        r.closeWithoutReply = true;
        return r;
    });
    EXPECT_EQ(codeOf(f.run(Fixture::loopback(rude.url()))), HttpErrorCode::gotNothing);

    LoopbackHttpServer garbled([](const std::string&) { return reply("not gzip", 200, {"Content-Encoding: gzip"}); });
    EXPECT_EQ(codeOf(f.run(Fixture::loopback(garbled.url()))), HttpErrorCode::badContentEncoding);
}

TEST(CurlHttpTransport, DestroyedWithRequestsInFlight)
{
    LoopbackHttpServer server([](const std::string&) {
        LoopbackReply r = reply("late");
        r.delay = 2s;
        return r;
    });
    bool completed = false;
    {
        Fixture f;
        f.transport.get(Fixture::loopback(server.url()), [&](HttpResult) { completed = true; });
        f.loop.runFor(100ms);
    }
    EXPECT_FALSE(completed);
}

TEST(CurlHttpTransport, WithoutLibcurlEveryRequestFailsWithTheReason)
{
    RealTimeMainLoop loop;
    CurlHttpTransport transport(loop, HttpTransport::userAgent(""), "libcurl-not-installed.so.4");
    std::vector<HttpResult> results;
    for (int i = 0; i < 2; ++i)
        transport.get(Fixture::loopback("http://127.0.0.1:9/"), [&](HttpResult r) { results.push_back(std::move(r)); });
    loop.runUntil([&] { return results.size() == 2; }, 5s);
    ASSERT_EQ(results.size(), 2u);
    for (const auto& result : results) {
        const auto* error = std::get_if<HttpError>(&result);
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->code, HttpErrorCode::internal);
        EXPECT_NE(error->message.find("libcurl-not-installed.so.4"), std::string::npos) << error->message;
    }
}

// In a process of its own (the test binary started again), where no earlier test has opened libcurl.
TEST(CurlHttpTransport, LibcurlIsMappedOnlyOnceARequestIsMade)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            RealTimeMainLoop loop;
            CurlHttpTransport transport(loop, HttpTransport::userAgent(""));
            if (SharedLibrary::isMapped("libcurl.so.4"))
                std::_Exit(1);
            bool done = false;
            // Nothing listens on the discard port: the request fails, after curl has started.
            transport.get(Fixture::loopback("http://127.0.0.1:9/"), [&](HttpResult) { done = true; });
            loop.runUntil([&] { return done; }, 10s);
            std::_Exit(!done ? 2 : SharedLibrary::isMapped("libcurl.so.4") ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}
