#include "Core/Runtime/RealTimeMainLoop.h"
#include "Platform/Update/CurlUpdateDownloader.h"
#include "Platform/Update/Ed25519Verifier.h"

#include <gtest/gtest.h>

#include <numeric>

namespace qelvane {
namespace update_services_test {

using namespace std::chrono_literals;

TEST(Ed25519Verifier, KeyFromBase64TakesOnlyStandardBase64OfThirtyTwoBytes)
{
    Ed25519Verifier::PublicKey counting;
    std::iota(counting.begin(), counting.end(), 0);
    const Ed25519Verifier::PublicKey zeros{};
    const struct {
        std::string text;
        std::optional<Ed25519Verifier::PublicKey> key;
    } cases[] = {
        {"AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=", counting},
        {std::string(43, 'A') + "=", zeros},
        {std::string(43, 'A'), std::nullopt}, // padding left off
        {std::string(42, 'A') + "*=", std::nullopt}, // not a base64 letter
        {std::string(20, 'A') + "=" + std::string(22, 'A') + "=", std::nullopt}, // padding inside
        {std::string(42, 'A') + "B=", std::nullopt}, // bits the padding drops are set
        {std::string(40, 'A') + "AA==", std::nullopt}, // 31 bytes
        {std::string(48, 'A'), std::nullopt}, // 36 bytes
        {"AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=\n", std::nullopt}, // a line break
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Ed25519Verifier::keyFromBase64(c.text), c.key) << c.text;
}

TEST(CurlUpdateDownloader, WithoutLibcurlATransferFailsAsUnreachable)
{
    RealTimeMainLoop loop;
    CurlUpdateDownloader downloader(
        loop, {.userAgent = "test", .caFile = std::nullopt, .library = "libcurl-not-installed.so.4"});
    std::optional<UpdateDownloader::FeedResult> result;
    downloader.fetchFeed("https://127.0.0.1:9/feed", [&](UpdateDownloader::FeedResult r) { result = std::move(r); });
    loop.runUntil([&] { return result.has_value(); }, 5s);
    ASSERT_TRUE(result);
    const auto* failure = std::get_if<TransferFailure>(&*result);
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->kind, TransferFailure::Kind::unreachable);
    EXPECT_NE(failure->description.find("libcurl-not-installed.so.4"), std::string::npos) << failure->description;
}

} // namespace update_services_test
} // namespace qelvane
