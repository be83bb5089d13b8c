#include "Core/Net/ScriptedHttpTransport.h"
#include "Core/Runtime/VirtualMainLoop.h"

#include <gtest/gtest.h>

using namespace qelvane;
using namespace std::chrono_literals;

namespace {

HttpRequest request(std::string url)
{
    HttpRequest r;
    r.url = std::move(url);
    return r;
}

} // namespace

TEST(HttpTransport, UserAgent)
{
    EXPECT_EQ(HttpTransport::userAgent("1.4.2"), "Qelvane/1.4.2 (Linux tray app)");
    EXPECT_EQ(HttpTransport::userAgent(""), "Qelvane/0.0.0 (Linux tray app)");
}

TEST(ScriptedHttpTransport, AnswersInOrderOnTheLoopAfterTheirDelay)
{
    VirtualMainLoop loop;
    ScriptedHttpTransport transport(loop);
    transport.enqueue(ScriptedHttpTransport::ok("first", 200, 2s));
    transport.enqueue(ScriptedHttpTransport::failure(HttpErrorCode::operationTimedOut));
    std::vector<std::string> seen;
    const auto record = [&](std::string name) {
        return [&seen, name](HttpResult result) {
            if (const auto* response = std::get_if<HttpResponse>(&result))
                seen.push_back(name + ":" + response->body);
            else
                seen.push_back(name + ":error " + std::to_string(int(std::get<HttpError>(result).code)));
        };
    };
    transport.get(request("https://a/1"), record("a"));
    transport.get(request("https://a/2"), record("b"));
    transport.get(request("https://a/3"), record("c")); // nothing scripted
    EXPECT_TRUE(seen.empty()); // never inside get()
    loop.runUntilIdle();
    EXPECT_EQ(seen, (std::vector<std::string>{"b:error 28", "c:error 7"}));
    loop.advanceBy(2s);
    EXPECT_EQ(seen.back(), "a:first");
    ASSERT_EQ(transport.requests().size(), 3u);
    EXPECT_EQ(transport.requests()[2].url, "https://a/3");
}

TEST(ScriptedHttpTransport, ResponderAndCancellation)
{
    VirtualMainLoop loop;
    ScriptedHttpTransport transport(loop);
    transport.setResponder([](const HttpRequest& r) { return ScriptedHttpTransport::ok(r.url, 200, 1s); });
    std::optional<HttpResult> kept, cancelled;
    transport.get(request("https://kept"), [&](HttpResult r) { kept = std::move(r); });
    const HttpCall call = transport.get(request("https://dropped"), [&](HttpResult r) { cancelled = std::move(r); });
    call.cancel();
    EXPECT_TRUE(call.isCancelled());
    loop.advanceBy(1s);
    EXPECT_EQ(std::get<HttpResponse>(*kept).body, "https://kept");
    EXPECT_EQ(std::get<HttpError>(*cancelled).code, HttpErrorCode::abortedByCallback);
}

TEST(ScriptedHttpTransport, CancellingAParentCancelsItsRequests)
{
    VirtualMainLoop loop;
    ScriptedHttpTransport transport(loop);
    transport.setResponder([](const HttpRequest& r) { return ScriptedHttpTransport::ok(r.url, 200, 1s); });
    const HttpCall search = HttpCall::group();
    const HttpCall wave = HttpCall::group(search.state());
    std::vector<std::optional<HttpResult>> results(3);
    for (std::size_t i = 0; i < results.size(); ++i) {
        HttpRequest child = request("https://a/" + std::to_string(i));
        child.parent = i == 0 ? nullptr : (i == 1 ? search.state() : wave.state());
        transport.get(child, [&results, i](HttpResult r) { results[i] = std::move(r); });
    }
    search.cancel();
    EXPECT_TRUE(wave.isCancelled());
    loop.advanceBy(1s);
    EXPECT_TRUE(std::holds_alternative<HttpResponse>(*results[0]));
    EXPECT_EQ(std::get<HttpError>(*results[1]).code, HttpErrorCode::abortedByCallback);
    EXPECT_EQ(std::get<HttpError>(*results[2]).code, HttpErrorCode::abortedByCallback);
}
