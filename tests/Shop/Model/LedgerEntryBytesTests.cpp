#include "Core/Util/ISO8601.h"
#include "Shop/Model/LedgerJSON.h"

#include <gtest/gtest.h>

#include <limits>

// The exact bytes of a ledger line inside shop.json, and what hand-written lines read back as.
namespace qelvane {
namespace {

using nlohmann::json;
using Reason = LedgerReason;

constexpr const char* kLineId = "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d";

LedgerEntry ledgerLine(std::int64_t amount, Reason reason, std::int64_t balanceAfter, std::int64_t merged,
                       double unixSeconds = 1790845200)
{
    return LedgerEntry{*Uuid::fromText(kLineId), Date::fromUnixSeconds(unixSeconds), amount, std::move(reason),
                       balanceAfter, merged};
}

TEST(LedgerEntryBytes, WritesEveryFieldInKeyOrder)
{
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
    struct Case {
        LedgerEntry entry;
        const char* bytes;
    };
    const Case cases[] = {
        {ledgerLine(15, Reason::goldenFish(), 115, 1),
         R"({"amount":15,"balanceAfter":115,"date":"2026-10-01T09:00:00Z","id":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","merged":1,"reason":{"goldenFish":{}}})"},
        // A fraction of a second is dropped, not rounded.
        {ledgerLine(kMin, Reason::correction(""), kMax, 0, 1790845200.999),
         R"({"amount":-9223372036854775808,"balanceAfter":9223372036854775807,"date":"2026-10-01T09:00:00Z","id":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","merged":0,"reason":{"correction":{"_0":""}}})"},
        {ledgerLine(-60, Reason::purchase(MascotID{"shiba"}), -1, -5),
         R"({"amount":-60,"balanceAfter":-1,"date":"2026-10-01T09:00:00Z","id":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","merged":-5,"reason":{"purchase":{"_0":"shiba"}}})"},
        {ledgerLine(3, Reason::debug("qa \"soak\" \xC3\xA9\xF0\x9F\x90\x9F\n"), 3, 2),
         R"({"amount":3,"balanceAfter":3,"date":"2026-10-01T09:00:00Z","id":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","merged":2,"reason":{"debug":{"_0":"qa \"soak\" é🐟\n"}}})"},
        {ledgerLine(5, Reason::checkIn(kMax), 5, 1),
         R"({"amount":5,"balanceAfter":5,"date":"2026-10-01T09:00:00Z","id":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","merged":1,"reason":{"checkIn":{"streakDay":9223372036854775807}}})"},
        {ledgerLine(5, Reason::achievement(AchievementID::catNap), 5, 1, -62135596800),
         R"({"amount":5,"balanceAfter":5,"date":"0001-01-01T00:00:00Z","id":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","merged":1,"reason":{"achievement":{"_0":"catNap"}}})"},
        {ledgerLine(0, Reason::welcomeGift(), 0, 1),
         R"({"amount":0,"balanceAfter":0,"date":"2026-10-01T09:00:00Z","id":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","merged":1,"reason":{"welcomeGift":{}}})"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LedgerJSON::write(c.entry).dump(), c.bytes);
}

TEST(LedgerEntryBytes, ReadsHandWrittenLinesAsBefore)
{
    struct Case {
        const char* text;
        // The line read and written again (without "id" when the line gets a new one), or the error.
        const char* rewritten;
        bool newId = false;
        bool unknownContent = false;
    };
    const Case cases[] = {
        {R"({"date":"2026-10-01T09:00:00Z","amount":15,"reason":{"goldenFish":{}},"id":"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d","balanceAfter":40,"merged":3,"note":"extra","ledger":[1]})",
         R"({"amount":15,"balanceAfter":40,"date":"2026-10-01T09:00:00Z","id":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","merged":3,"reason":{"goldenFish":{}}})"},
        {R"({"date":"2026-10-01T09:00:00Z","amount":15.0,"reason":{"passive":{}},"balanceAfter":-4.0,"merged":null,"id":null})",
         R"({"amount":15,"balanceAfter":-4,"date":"2026-10-01T09:00:00Z","merged":1,"reason":{"passive":{}}})", true},
        {R"({"date":"2026-10-01T09:00:00Z","amount":-9223372036854775808,"reason":{"carryover":{}},"balanceAfter":"7","merged":1.5,"id":"nope"})",
         R"({"amount":-9223372036854775808,"balanceAfter":0,"date":"2026-10-01T09:00:00Z","merged":1,"reason":{"carryover":{}}})", true},
        {R"({"date":"2026-10-01T09:00:00Z","amount":1,"reason":{"debug":{"_0":""}},"balanceAfter":18446744073709551615,"merged":true,"id":7})",
         R"({"amount":1,"balanceAfter":0,"date":"2026-10-01T09:00:00Z","merged":1,"reason":{"debug":{"_0":""}}})", true},
        {R"({"date":"2026-10-01T09:00:00Z","amount":1,"reason":{"debug":{"_0":"\u00e9\ud83d\udc1f"}}})",
         R"({"amount":1,"balanceAfter":0,"date":"2026-10-01T09:00:00Z","merged":1,"reason":{"debug":{"_0":"é🐟"}}})", true},
        // Refused, with the first problem in the order date, amount, reason.
        {R"([])", "A ledger entry is not an object."},
        {R"("line")", "A ledger entry is not an object."},
        {R"({})", R"(A ledger entry has no readable "date".)"},
        {R"({"amount":"x"})", R"(A ledger entry has no readable "date".)"},
        {R"({"date":null,"amount":1,"reason":{"passive":{}}})", R"(A ledger entry has no readable "date".)"},
        {R"({"date":"2026-10-01T09:00:00.5Z","amount":1,"reason":{"passive":{}}})",
         R"(A ledger entry has no readable "date".)"},
        {R"({"date":"2026-10-01T09:00:60Z","amount":1,"reason":{"passive":{}}})",
         R"(A ledger entry has no readable "date".)"},
        {R"({"date":1790845200,"amount":1,"reason":{"passive":{}}})", R"(A ledger entry has no readable "date".)"},
        {R"({"date":"2026-10-01T09:00:00Z","reason":{"passive":{}}})", R"(A ledger entry has no readable "amount".)"},
        {R"({"date":"2026-10-01T09:00:00Z","amount":1.5})", R"(A ledger entry has no readable "amount".)"},
        {R"({"date":"2026-10-01T09:00:00Z","amount":9223372036854775808})",
         R"(A ledger entry has no readable "amount".)"},
        {R"({"date":"2026-10-01T09:00:00Z","amount":"15","reason":7})", R"(A ledger entry has no readable "amount".)"},
        {R"({"date":"2026-10-01T09:00:00Z","amount":1})", R"(A ledger entry has no "reason".)"},
        {R"({"date":"2026-10-01T09:00:00Z","amount":1,"reason":null})", R"(A ledger entry has no "reason".)"},
        {R"({"date":"2026-10-01T09:00:00Z","amount":1,"reason":"passive"})",
         "Expected an object holding one case."},
        {R"({"date":"2026-10-01T09:00:00Z","amount":1,"reason":{"checkIn":{"streakDay":1.5}}})",
         R"(The "checkIn" reason has no whole number under "streakDay".)"},
        {R"({"date":"2026-10-01T09:00:00Z","amount":1,"reason":{"purchase":{}}})",
         R"(The "purchase" reason has no text under "_0".)"},
        {R"({"date":"2026-10-01T09:00:00Z","amount":1,"reason":{"achievement":{"_0":"moonWalker"}}})",
         R"(Unknown achievement "moonWalker".)", false, true},
        {R"({"date":"2026-10-01T09:00:00Z","amount":1,"reason":{"raffle":{}}})",
         "Invalid number of keys found, expected one.", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto read = LedgerJSON::readEntry(json::parse(c.text));
        if (!read) {
            EXPECT_EQ(read.error().message, c.rewritten);
            EXPECT_EQ(read.error().unknownContent, c.unknownContent);
            continue;
        }
        json written = LedgerJSON::write(read.value());
        if (c.newId) {
            EXPECT_NE(read.value().id, Uuid());
            EXPECT_NE(read.value().id, LedgerJSON::readEntry(json::parse(c.text)).value().id);
            written.erase("id");
        }
        EXPECT_EQ(written.dump(), c.rewritten);
    }
}

} // namespace
} // namespace qelvane
