#include "Core/Util/ISO8601.h"
#include "Shop/State/ShopOutcomeJSON.h"

#include <gtest/gtest.h>

#include <limits>

// The exact bytes of notices and check-in receipts, and what hand-written ones read back as.
namespace qelvane {
namespace {

using nlohmann::json;
using K = ShopNoticeKind;

constexpr auto kLargest = std::numeric_limits<std::int64_t>::max();
constexpr auto kSmallest = std::numeric_limits<std::int64_t>::min();

TEST(ShopOutcomeBytes, WritesEveryNoticeKind)
{
    struct Case {
        ShopNotice notice;
        const char* bytes;
    };
    const Date date = Date::fromUnixSeconds(1790845200.75);
    const Case cases[] = {
        {{1, date, {K::RestoredFromBackup{"shop.corrupt-20261001-090000.json"}}},
         R"({"date":"2026-10-01T09:00:00Z","id":1,"kind":{"restoredFromBackup":{"keptFile":"shop.corrupt-20261001-090000.json"}}})"},
        {{0, date, {K::ResetAfterCorruption{""}}},
         R"({"date":"2026-10-01T09:00:00Z","id":0,"kind":{"resetAfterCorruption":{"keptFile":""}}})"},
        {{kLargest, date, {K::NewerVersion{kSmallest, "shop.v7-x.json"}}},
         R"({"date":"2026-10-01T09:00:00Z","id":9223372036854775807,"kind":{"newerVersion":{"keptFile":"shop.v7-x.json","schemaVersion":-9223372036854775808}}})"},
        {{-1, date, {K::LedgerRepaired{-40}}},
         R"({"date":"2026-10-01T09:00:00Z","id":-1,"kind":{"ledgerRepaired":{"difference":-40}}})"},
        {{2, date, {K::StreakSaved{"2026-10-01"}}},
         R"({"date":"2026-10-01T09:00:00Z","id":2,"kind":{"streakSaved":{"day":"2026-10-01"}}})"},
        {{3, date, {K::StreakReset{kLargest}}},
         R"({"date":"2026-10-01T09:00:00Z","id":3,"kind":{"streakReset":{"previous":9223372036854775807}}})"},
        {{4, date, {K::SecretUnlocked{MascotID{"g\xC3\xB6ldenCat \xF0\x9F\x90\x88"}}}},
         R"({"date":"2026-10-01T09:00:00Z","id":4,"kind":{"secretUnlocked":{"_0":"göldenCat 🐈"}}})"},
        {{5, date, {K::ClockBehind{}}}, R"({"date":"2026-10-01T09:00:00Z","id":5,"kind":{"clockBehind":{}}})"},
        {{6, date, {K::ClockJumpedForward{}}},
         R"({"date":"2026-10-01T09:00:00Z","id":6,"kind":{"clockJumpedForward":{}}})"},
        {{7, date, {K::Unreadable{"shop \"x\".json"}}},
         R"({"date":"2026-10-01T09:00:00Z","id":7,"kind":{"unreadable":{"file":"shop \"x\".json"}}})"},
        {{8, Date::fromUnixSeconds(-62135596800), {K::SavesFailing{"shop.json"}}},
         R"({"date":"0001-01-01T00:00:00Z","id":8,"kind":{"savesFailing":{"file":"shop.json"}}})"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShopOutcomeJSON::writeNotice(c.notice).dump(), c.bytes);
}

TEST(ShopOutcomeBytes, ReadsHandWrittenNoticesAsBefore)
{
    struct Case {
        const char* text;
        const char* rewrittenOrError;
    };
    const Case cases[] = {
        {R"({"id":3.0,"date":"2026-10-01T09:00:00Z","kind":{"newerVersion":{"schemaVersion":7,"keptFile":"k","x":1}},"extra":true})",
         R"({"date":"2026-10-01T09:00:00Z","id":3,"kind":{"newerVersion":{"keptFile":"k","schemaVersion":7}}})"},
        {R"({"id":-9223372036854775808,"date":"2026-10-01T09:00:00Z","kind":{"secretUnlocked":{"_0":""}}})",
         R"({"date":"2026-10-01T09:00:00Z","id":-9223372036854775808,"kind":{"secretUnlocked":{"_0":""}}})"},
        {R"({"id":1,"date":"2026-10-01T09:00:00Z","kind":{"clockBehind":{"anything":1},"note":[]}})",
         R"({"date":"2026-10-01T09:00:00Z","id":1,"kind":{"clockBehind":{}}})"},
        // Refused: the first problem in the order id, date, kind.
        {"[]", R"(No value associated with key "id".)"},
        {"{}", R"(No value associated with key "id".)"},
        {R"({"id":null,"date":5})", R"(No value associated with key "id".)"},
        {R"({"id":"1","date":5})", R"(Expected to decode an integer for key "id".)"},
        {R"({"id":1.5})", R"(Expected to decode an integer for key "id".)"},
        {R"({"id":9223372036854775808})", R"(Expected to decode an integer for key "id".)"},
        {R"({"id":1,"kind":{"clockBehind":{}}})", R"(No value associated with key "date".)"},
        {R"({"id":1,"date":"2026-10-01T09:00:00.5Z"})", R"(Expected to decode a date for key "date".)"},
        {R"({"id":1,"date":"2026-10-01"})", R"(Expected to decode a date for key "date".)"},
        {R"({"id":1,"date":"2026-10-01T09:00:00Z"})", R"(No value associated with key "kind".)"},
        {R"({"id":1,"date":"2026-10-01T09:00:00Z","kind":null})", R"(No value associated with key "kind".)"},
        {R"({"id":1,"date":"2026-10-01T09:00:00Z","kind":"clockBehind"})",
         "Expected an object holding one case."},
        {R"({"id":1,"date":"2026-10-01T09:00:00Z","kind":{"lottery":{}}})",
         "Invalid number of keys found, expected one."},
        {R"({"id":1,"date":"2026-10-01T09:00:00Z","kind":{"newerVersion":{"keptFile":7}}})",
         R"(No value associated with key "schemaVersion".)"},
        {R"({"id":1,"date":"2026-10-01T09:00:00Z","kind":{"newerVersion":{"schemaVersion":7,"keptFile":7}}})",
         R"(Expected to decode a string for key "keptFile".)"},
        {R"({"id":1,"date":"2026-10-01T09:00:00Z","kind":{"restoredFromBackup":{}}})",
         R"(No value associated with key "keptFile".)"},
        {R"({"id":1,"date":"2026-10-01T09:00:00Z","kind":{"ledgerRepaired":{"difference":"4"}}})",
         R"(Expected to decode an integer for key "difference".)"},
        {R"({"id":1,"date":"2026-10-01T09:00:00Z","kind":{"streakSaved":{"day":null}}})",
         R"(No value associated with key "day".)"},
        {R"({"id":1,"date":"2026-10-01T09:00:00Z","kind":{"streakReset":{"previous":0.5}}})",
         R"(Expected to decode an integer for key "previous".)"},
        {R"({"id":1,"date":"2026-10-01T09:00:00Z","kind":{"secretUnlocked":{"_0":7}}})",
         R"(Expected to decode a string for key "_0".)"},
        {R"({"id":1,"date":"2026-10-01T09:00:00Z","kind":{"unreadable":{"file":[]}}})",
         R"(Expected to decode a string for key "file".)"},
        {R"({"id":1,"date":"2026-10-01T09:00:00Z","kind":{"savesFailing":{}}})",
         R"(No value associated with key "file".)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto read = ShopOutcomeJSON::readNotice(json::parse(c.text));
        EXPECT_EQ(read ? ShopOutcomeJSON::writeNotice(read.value()).dump() : read.error().message,
                  c.rewrittenOrError);
    }
}

TEST(ShopOutcomeBytes, WritesReceiptsWithAndWithoutTheEndedStreak)
{
    struct Case {
        CheckInReceipt receipt;
        const char* bytes;
    };
    const Case cases[] = {
        {{"2026-10-01", 4, 25, true, 12, true, {MascotID{"fox"}, MascotID{"goldenCat"}}},
         R"({"clockJumped":true,"day":"2026-10-01","resetFrom":12,"reward":25,"saverUsed":true,"streakDay":4,"unlockedMascots":["fox","goldenCat"]})"},
        {{"", 0, 0, false, std::nullopt, false, {}},
         R"({"clockJumped":false,"day":"","reward":0,"saverUsed":false,"streakDay":0,"unlockedMascots":[]})"},
        {{"d\xC3\xAD" "a", kSmallest, kLargest, false, kSmallest, false, {MascotID{""}}},
         R"({"clockJumped":false,"day":"día","resetFrom":-9223372036854775808,"reward":9223372036854775807,"saverUsed":false,"streakDay":-9223372036854775808,"unlockedMascots":[""]})"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShopOutcomeJSON::writeReceipt(c.receipt).dump(), c.bytes);
}

TEST(ShopOutcomeBytes, ReadsHandWrittenReceiptsAsBefore)
{
    const std::string money = R"("streakDay":4,"reward":25,"saverUsed":false,"clockJumped":false)";
    const auto receipt = [&money](const std::string& rest) { return R"({"day":"2026-10-01",)" + money + rest + "}"; };
    struct Case {
        std::string text;
        const char* rewrittenOrError;
    };
    const Case cases[] = {
        {receipt(R"(,"resetFrom":12.0,"unlockedMascots":["fox"],"bonus":1)"),
         R"({"clockJumped":false,"day":"2026-10-01","resetFrom":12,"reward":25,"saverUsed":false,"streakDay":4,"unlockedMascots":["fox"]})"},
        {receipt(R"(,"resetFrom":null,"unlockedMascots":[])"),
         R"({"clockJumped":false,"day":"2026-10-01","reward":25,"saverUsed":false,"streakDay":4,"unlockedMascots":[]})"},
        // Refused: the first problem in the order day, streakDay, reward, saverUsed, clockJumped, resetFrom,
        // unlockedMascots.
        {"[]", R"(No value associated with key "day".)"},
        {"{}", R"(No value associated with key "day".)"},
        {R"({"day":1,"streakDay":"4"})", R"(Expected to decode a string for key "day".)"},
        {R"({"day":"d","streakDay":"4","reward":true})", R"(Expected to decode an integer for key "streakDay".)"},
        {R"({"day":"d","streakDay":4,"reward":1.5})", R"(Expected to decode an integer for key "reward".)"},
        {R"({"day":"d","streakDay":4,"reward":1,"saverUsed":0})", R"(Expected to decode a Boolean for key "saverUsed".)"},
        {R"({"day":"d","streakDay":4,"reward":1,"saverUsed":false})", R"(No value associated with key "clockJumped".)"},
        {receipt(R"(,"resetFrom":"12","unlockedMascots":7)"), R"(Expected to decode an integer for key "resetFrom".)"},
        {receipt(""), R"(No value associated with key "unlockedMascots".)"},
        {receipt(R"(,"unlockedMascots":null)"), R"(No value associated with key "unlockedMascots".)"},
        {receipt(R"(,"unlockedMascots":"fox")"), R"(Expected to decode an array for key "unlockedMascots".)"},
        {receipt(R"(,"unlockedMascots":["fox",null])"),
         R"(Expected to decode an array of strings for key "unlockedMascots".)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto read = ShopOutcomeJSON::readReceipt(json::parse(c.text));
        EXPECT_EQ(read ? ShopOutcomeJSON::writeReceipt(read.value()).dump() : read.error().message,
                  c.rewrittenOrError);
    }
}

} // namespace
} // namespace qelvane
