#include "UI/Screens/Overview/Layout/OverviewLayoutResolver.h"

#include "UI/Screens/Overview/Layout/OverviewCardRegistry.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace overview_layout_resolver_test {

using Card = OverviewLayout::Card;
constexpr auto S = CardSize::small;
constexpr auto M = CardSize::medium;
constexpr auto W = CardSize::wide;
constexpr auto L = CardSize::large;

// A kind that lists only two sizes, for the repair of an unsupported size.
std::vector<OverviewCardKind> registryWithNarrowKind()
{
    auto registry = OverviewCardRegistry::all();
    registry[0].sizes = {CardSize::small, CardSize::medium};
    return registry;
}

struct ResolveCase {
    const char* name;
    std::optional<OverviewLayout> stored;
    std::vector<std::string> legacy;
    std::vector<Card> expected;
};

TEST(OverviewLayoutResolver, Resolves)
{
    const ResolveCase cases[] = {
        {"nothing stored, legacy gpu and heat",
         std::nullopt,
         {"gpu", "heat"},
         {{"cpu", M, false}, {"memory", M, false}, {"network", W, false}, {"gpu", S, true}, {"heat", S, true},
          {"battery", S, false}, {"disk", W, false}, {"qelreport", W, false}, {"weather", W, true}}},
        {"nothing stored, legacy names an unknown id",
         std::nullopt,
         {"toaster", "battery"},
         {{"cpu", M, false}, {"memory", M, false}, {"network", W, false}, {"gpu", S, false}, {"heat", S, false},
          {"battery", S, true}, {"disk", W, false}, {"qelreport", W, false}, {"weather", W, true}}},
        {"stored: repeated, unknown and missing ids",
         OverviewLayout{1, {{"weather", L, false}, {"cpu", M, false}, {"cpu", S, true}, {"toaster", W, false}}},
         {"gpu"},
         {{"weather", L, false}, {"cpu", M, false}, {"memory", M, false}, {"network", W, false}, {"gpu", S, false},
          {"heat", S, false}, {"battery", S, false}, {"disk", W, false}, {"qelreport", W, false}}},
        {"stored: the version is not looked at, hidden flags stay",
         OverviewLayout{7, {{"disk", S, true}, {"weather", W, true}, {"Weather", W, false}}},
         {},
         {{"disk", S, true}, {"weather", W, true}, {"cpu", M, false}, {"memory", M, false}, {"network", W, false},
          {"gpu", S, false}, {"heat", S, false}, {"battery", S, false}, {"qelreport", W, false}}},
    };
    for (const ResolveCase& c : cases) {
        const OverviewLayout layout = OverviewLayoutResolver::resolve(c.stored, c.legacy, OverviewCardRegistry::all());
        EXPECT_EQ(layout.version, 1) << c.name;
        EXPECT_EQ(layout.cards, c.expected) << c.name;
    }
}

TEST(OverviewLayoutResolver, NothingStoredIsTheDefaultLayout)
{
    EXPECT_EQ(OverviewLayoutResolver::resolve(std::nullopt, {}, OverviewCardRegistry::all()),
              OverviewCardRegistry::defaultLayout());
}

TEST(OverviewLayoutResolver, UnsupportedSizeBecomesTheDefault)
{
    const auto registry = registryWithNarrowKind();
    const OverviewLayout stored{1, {{"cpu", L, true}, {"memory", L, false}}};
    const OverviewLayout layout = OverviewLayoutResolver::resolve(stored, {}, registry);
    EXPECT_EQ(layout.cards[0], (Card{"cpu", M, true}));
    EXPECT_EQ(layout.cards[1], (Card{"memory", L, false}));
}

TEST(OverviewLayoutResolver, Items)
{
    const auto& registry = OverviewCardRegistry::all();
    const auto items = OverviewLayoutResolver::items(OverviewCardRegistry::defaultLayout().cards,
                                                     [](const std::string&) { return true; }, registry);
    const std::vector<BentoPacker::Item> expected{{"cpu", {3, 6}},  {"memory", {3, 6}}, {"network", {6, 3}},
                                                  {"gpu", {2, 4}},  {"heat", {2, 4}},   {"battery", {2, 4}},
                                                  {"disk", {6, 3}}, {"qelreport", {6, 4}}};
    EXPECT_EQ(items, expected);

    // Hidden, unavailable and unknown cards are skipped; the predicate decides availability.
    const std::vector<Card> cards{{"gpu", L, false}, {"memory", S, false}, {"toaster", S, false}, {"weather", W, true}};
    const auto filtered =
        OverviewLayoutResolver::items(cards, [](const std::string& id) { return id != "memory"; }, registry);
    EXPECT_EQ(filtered, (std::vector<BentoPacker::Item>{{"gpu", {6, 8}}}));
}

TEST(OverviewLayoutResolver, IsShown)
{
    const auto& registry = OverviewCardRegistry::all();
    EXPECT_FALSE(OverviewLayoutResolver::isShown("weather", std::nullopt, {}, registry));
    EXPECT_TRUE(OverviewLayoutResolver::isShown("cpu", std::nullopt, {}, registry));
    EXPECT_FALSE(OverviewLayoutResolver::isShown("cpu", std::nullopt, {"cpu"}, registry));
    EXPECT_TRUE(OverviewLayoutResolver::isShown("weather", OverviewLayout{1, {{"weather", W, false}}}, {}, registry));
    EXPECT_FALSE(OverviewLayoutResolver::isShown("weather", OverviewLayout{1, {{"cpu", W, false}}}, {}, registry));
    EXPECT_FALSE(OverviewLayoutResolver::isShown("toaster", OverviewLayout{1, {{"toaster", W, false}}}, {}, registry));
}

} // namespace overview_layout_resolver_test
} // namespace qelvane
