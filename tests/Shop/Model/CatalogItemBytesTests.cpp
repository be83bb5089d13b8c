#include "Shop/Model/CatalogItemJSON.h"

#include <gtest/gtest.h>

#include <limits>

// The exact bytes of a catalog row as the read models embed it, and what hand-written rows read back as.
namespace qelvane {
namespace {

using nlohmann::json;

CatalogItem catalogRow(std::string name, Price price, std::optional<Perk> perk, bool isP0 = false)
{
    return CatalogItem{MascotID{"fox"}, std::move(name), "Fox", "Quick.", Rarity::rare, std::move(price), perk, isP0};
}

TEST(CatalogItemBytes, WritesEveryFieldInKeyOrder)
{
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Case {
        CatalogItem item;
        const char* bytes;
    };
    const Case cases[] = {
        {catalogRow("Fox", Price{Price::Fish{250}}, Perk{0.1}, true),
         R"({"id":"fox","isP0":true,"name":"Fox","perk":{"passiveFishBonus":{"_0":0.1}},"price":{"fish":{"_0":250}},"rarity":"rare","species":"Fox","tagline":"Quick."})"},
        {catalogRow("", Price{Price::Free{}}, std::nullopt),
         R"({"id":"fox","isP0":false,"name":"","price":{"free":{}},"rarity":"rare","species":"Fox","tagline":"Quick."})"},
        {catalogRow("R\xC3\xA9nard \xF0\x9F\xA6\x8A \"the\"", Price{Price::Fish{std::numeric_limits<std::int64_t>::min()}},
                    Perk{-2.5}),
         R"({"id":"fox","isP0":false,"name":"Rénard 🦊 \"the\"","perk":{"passiveFishBonus":{"_0":-2.5}},"price":{"fish":{"_0":-9223372036854775808}},"rarity":"rare","species":"Fox","tagline":"Quick."})"},
        // Non-finite bonuses are written as the nearest finite number.
        {catalogRow("Fox", Price{Price::Unlock{UnlockCondition{UnlockCondition::Streak{-3}}}},
                    Perk{std::numeric_limits<double>::quiet_NaN()}),
         R"({"id":"fox","isP0":false,"name":"Fox","perk":{"passiveFishBonus":{"_0":0.0}},"price":{"unlock":{"_0":{"streak":{"days":-3}}}},"rarity":"rare","species":"Fox","tagline":"Quick."})"},
        {catalogRow("Fox", Price{Price::Unlock{UnlockCondition{UnlockCondition::Achievement{AchievementID::collector}}}},
                    Perk{kInf}),
         R"({"id":"fox","isP0":false,"name":"Fox","perk":{"passiveFishBonus":{"_0":1.7976931348623157e+308}},"price":{"unlock":{"_0":{"achievement":{"_0":"collector"}}}},"rarity":"rare","species":"Fox","tagline":"Quick."})"},
        {catalogRow("Fox", Price{Price::Free{}}, Perk{-kInf}),
         R"({"id":"fox","isP0":false,"name":"Fox","perk":{"passiveFishBonus":{"_0":-1.7976931348623157e+308}},"price":{"free":{}},"rarity":"rare","species":"Fox","tagline":"Quick."})"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CatalogItemJSON::write(c.item).dump(), c.bytes);
}

TEST(CatalogItemBytes, ReadsHandWrittenRowsAsBefore)
{
    const std::string rest = R"("species":"Fox","tagline":"Quick.","rarity":"rare","price":{"free":{}},"isP0":false)";
    const auto row = [&rest](const std::string& head) { return "{" + head + rest + "}"; };
    struct Case {
        std::string text;
        const char* rewrittenOrError;
    };
    const Case cases[] = {
        {row(R"("id":"fox","name":"Fox","perk":{"passiveFishBonus":{"_0":1}},"extra":[1],)"),
         R"({"id":"fox","isP0":false,"name":"Fox","perk":{"passiveFishBonus":{"_0":1.0}},"price":{"free":{}},"rarity":"rare","species":"Fox","tagline":"Quick."})"},
        {row(R"("id":"","name":"\u00e9","perk":null,)"),
         R"({"id":"","isP0":false,"name":"é","price":{"free":{}},"rarity":"rare","species":"Fox","tagline":"Quick."})"},
        {R"({"id":"fox","name":"Fox","species":"Fox","tagline":"Quick.","rarity":"secret","price":{"fish":{"_0":9.0}},"isP0":true})",
         R"({"id":"fox","isP0":true,"name":"Fox","price":{"fish":{"_0":9}},"rarity":"secret","species":"Fox","tagline":"Quick."})"},
        // Refused: the first problem in the order id, name, species, tagline, isP0, rarity, price, perk.
        {"[]", "A catalog item is not an object."},
        {"null", "A catalog item is not an object."},
        {"{}", R"(A catalog item has no readable "id".)"},
        {R"({"id":7,"name":7,"isP0":1})", R"(A catalog item has no readable "id".)"},
        {R"({"id":"fox","name":null})", R"(A catalog item has no readable "name".)"},
        {R"({"id":"fox","name":"Fox","species":1,"tagline":2})", R"(A catalog item has no readable "species".)"},
        {R"({"id":"fox","name":"Fox","species":"Fox","tagline":false,"isP0":1})",
         R"(A catalog item has no readable "tagline".)"},
        {R"({"id":"fox","name":"Fox","species":"Fox","tagline":"Quick.","isP0":1,"rarity":"mythic"})",
         R"(A catalog item has no readable "isP0".)"},
        {R"({"id":"fox","name":"Fox","species":"Fox","tagline":"Quick.","isP0":true,"rarity":"Rare"})",
         R"(A catalog item has no readable "rarity".)"},
        {R"({"id":"fox","name":"Fox","species":"Fox","tagline":"Quick.","isP0":true,"rarity":3,"price":5})",
         R"(A catalog item has no readable "rarity".)"},
        {R"({"id":"fox","name":"Fox","species":"Fox","tagline":"Quick.","isP0":true,"rarity":"rare","perk":5})",
         R"(A catalog item has no "price".)"},
        {R"({"id":"fox","name":"Fox","species":"Fox","tagline":"Quick.","isP0":true,"rarity":"rare","price":null})",
         R"(A catalog item has no "price".)"},
        {R"({"id":"fox","name":"Fox","species":"Fox","tagline":"Quick.","isP0":true,"rarity":"rare","price":{"fish":{}}})",
         R"(The "fish" case has no readable "_0".)"},
        {row(R"("id":"fox","name":"Fox","perk":{"passiveFishBonus":{"_0":"1"}},)"),
         R"(The "passiveFishBonus" case has no readable "_0".)"},
        {row(R"("id":"fox","name":"Fox","perk":{},)"), "Invalid number of keys found, expected one."},
        {row(R"("id":"fox","name":"Fox","perk":0.1,)"), "Expected an object holding one case."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto read = CatalogItemJSON::readItem(json::parse(c.text));
        EXPECT_EQ(read ? CatalogItemJSON::write(read.value()).dump() : read.error().message, c.rewrittenOrError);
    }
}

} // namespace
} // namespace qelvane
