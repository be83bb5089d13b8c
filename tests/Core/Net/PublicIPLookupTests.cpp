#include "Core/Net/PublicIPLookup.h"
#include "Core/Net/ScriptedHttpTransport.h"
#include "Core/Runtime/VirtualMainLoop.h"

#include <gtest/gtest.h>

using namespace qelvane;

TEST(PublicIPLookup, AcceptsOnlyATrimmedAddressLiteral)
{
    struct Case {
        std::string body;
        std::optional<std::string> expected;
    };
    const std::vector<Case> cases{
        {"203.0.113.7\n", "203.0.113.7"},
        {"  \t2001:db8::1\r\n", "2001:db8::1"},
        {"::ffff:192.0.2.1", "::ffff:192.0.2.1"},
        {"", std::nullopt},
        {"\n", std::nullopt},
        {"203.0.113", std::nullopt},
        {"203.0.113.7 extra", std::nullopt},
        {"256.1.1.1", std::nullopt},
        {"<html>203.0.113.7</html>", std::nullopt},
        {std::string("203.0.113.7\0", 12), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PublicIPLookup::addressText(c.body), c.expected) << c.body;
}

TEST(PublicIPLookup, NeedsASuccessStatusAndASmallBody)
{
    EXPECT_EQ(PublicIPLookup::address(HttpResponse{200, "203.0.113.7"}), "203.0.113.7");
    EXPECT_EQ(PublicIPLookup::address(HttpResponse{204, "203.0.113.7"}), "203.0.113.7");
    for (const long status : {199L, 301L, 302L, 404L, 500L})
        EXPECT_EQ(PublicIPLookup::address(HttpResponse{status, "203.0.113.7"}), std::nullopt) << status;
    EXPECT_EQ(PublicIPLookup::address(HttpResponse{200, std::string(257, ' ') + "1.1.1.1"}), std::nullopt);
    EXPECT_EQ(PublicIPLookup::address(HttpError{HttpErrorCode::operationTimedOut, 0, {}}), std::nullopt);
}

TEST(PublicIPLookup, AsksTheEndpointOnceThroughTheTransport)
{
    VirtualMainLoop loop;
    ScriptedHttpTransport transport(loop);
    transport.enqueue(ScriptedHttpTransport::ok("198.51.100.4\n"));
    std::vector<std::optional<std::string>> answers;
    PublicIPLookup::lookUp(transport, [&](std::optional<std::string> a) { answers.push_back(std::move(a)); });
    loop.runUntilIdle();
    ASSERT_EQ(transport.requests().size(), 1u);
    EXPECT_EQ(transport.requests()[0].url, std::string(PublicIPLookup::kEndpoint));
    EXPECT_EQ(answers, (std::vector<std::optional<std::string>>{"198.51.100.4"}));
}

TEST(PublicIPLookup, AFailureSaysWhy)
{
    struct Case {
        HttpResult result;
        std::string why;
    };
    const auto response = [](long status, std::string body) { return HttpResult(HttpResponse{status, std::move(body)}); };
    const auto error = [](HttpErrorCode code) { return HttpResult(HttpError{code, 0, {}}); };
    const std::vector<Case> cases{
        {response(403, "Forbidden"), "Refused (HTTP 403)"},
        {response(429, "203.0.113.7"), "Refused (HTTP 429)"},
        {response(503, ""), "Service error (HTTP 503)"},
        {response(302, ""), "Redirected (HTTP 302)"},
        {response(200, "<html>portal</html>"), "No address in the answer"},
        {response(200, std::string(300, '1')), "No address in the answer"},
        {error(HttpErrorCode::operationTimedOut), "Timed out"},
        {error(HttpErrorCode::couldNotResolveHost), "Service not found"},
        {error(HttpErrorCode::couldNotConnect), "Couldn't connect"},
        {error(HttpErrorCode::peerFailedVerification), "Certificate not trusted"},
        {error(HttpErrorCode::receiveError), "Connection failed"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PublicIPLookup::failureText(c.result), c.why) << c.why;
        EXPECT_EQ(PublicIPLookup::outcome(c.result), (PublicIPLookup::Outcome{std::nullopt, c.why})) << c.why;
    }
    EXPECT_EQ(PublicIPLookup::outcome(response(200, "203.0.113.7\n")),
              (PublicIPLookup::Outcome{"203.0.113.7", ""}));
    EXPECT_EQ(PublicIPLookup::failureText(response(200, "203.0.113.7")), "");
}
