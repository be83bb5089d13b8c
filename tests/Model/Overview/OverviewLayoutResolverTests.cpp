/*
 * Tests the step that turns what is stored, or not stored, into a complete and valid layout, and
 * then into the items to pack. Resolving yields one entry per registered kind whatever the input
 * looks like, so later code need not deal with repeated, unknown or absent ids. Items then drops
 * the cards that are not to be drawn and gives the rest their spans. The default arrangement can
 * also be fitted to the cards that are really shown, so that its row of small cards leaves no
 * hole.
 */
#include "Model/Overview/OverviewLayoutResolver.h"

#include "Model/Overview/OverviewCardRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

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
    // This is a copy, since auto drops the reference, so narrowing the first kind, cpu, does not
    // alter the shared registry for other tests.
    auto registry = OverviewCardRegistry::all();
    registry[0].sizes = {CardSize::small, CardSize::medium};
    return registry;
}

struct ResolveCase {
    const char* name;
    std::optional<OverviewLayout> stored;
    // Read only when nothing is stored; a stored layout has its own hidden flags.
    std::vector<std::string> legacy;
    std::vector<Card> expected;
};

// Stored cards come first, in their stored order, and the first of any repeated id wins: cpu stays
// visible and medium although a hidden small entry follows. Unknown ids are dropped, and ids match
// by case, so "Weather" is not weather. Kinds that the stored layout lacks are appended in
// registry order with their default size and visibility. In the third case the legacy list names
// gpu, yet gpu stays visible because a layout is stored.
TEST(OverviewLayoutResolver, Resolves)
{
    const ResolveCase cases[] = {
        {"nothing stored, legacy gpu and heat",
         std::nullopt,
         {"gpu", "heat"},
         {{"cpu", M, false},
          {"memory", M, false},
          {"network", W, false},
          {"gpu", S, true},
          {"heat", S, true},
          {"battery", S, false},
          {"disk", W, false},
          {"qelreport", W, false},
          {"weather", W, true}}},
        {"nothing stored, legacy names an unknown id",
         std::nullopt,
         {"toaster", "battery"},
         {{"cpu", M, false},
          {"memory", M, false},
          {"network", W, false},
          {"gpu", S, false},
          {"heat", S, false},
          {"battery", S, true},
          {"disk", W, false},
          {"qelreport", W, false},
          {"weather", W, true}}},
        {"stored: repeated, unknown and missing ids",
         OverviewLayout{1, {{"weather", L, false}, {"cpu", M, false}, {"cpu", S, true}, {"toaster", W, false}}},
         {"gpu"},
         {{"weather", L, false},
          {"cpu", M, false},
          {"memory", M, false},
          {"network", W, false},
          {"gpu", S, false},
          {"heat", S, false},
          {"battery", S, false},
          {"disk", W, false},
          {"qelreport", W, false}}},
        {"stored: the version is not looked at, hidden flags stay",
         OverviewLayout{7, {{"disk", S, true}, {"weather", W, true}, {"Weather", W, false}}},
         {},
         {{"disk", S, true},
          {"weather", W, true},
          {"cpu", M, false},
          {"memory", M, false},
          {"network", W, false},
          {"gpu", S, false},
          {"heat", S, false},
          {"battery", S, false},
          {"qelreport", W, false}}},
    };
    for (const ResolveCase& c : cases) {
        const OverviewLayout layout = OverviewLayoutResolver::resolve(c.stored, c.legacy, OverviewCardRegistry::all());
        // The result has version 1 even for the stored layout marked 7.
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
    // Large is missing from cpu's two sizes, so cpu falls back to its default, medium, and keeps
    // its hidden flag. Memory still supports large and is left alone.
    const OverviewLayout stored{1, {{"cpu", L, true}, {"memory", L, false}}};
    const OverviewLayout layout = OverviewLayoutResolver::resolve(stored, {}, registry);
    EXPECT_EQ(layout.cards[0], (Card{"cpu", M, true}));
    EXPECT_EQ(layout.cards[1], (Card{"memory", L, false}));
}

TEST(OverviewLayoutResolver, Items)
{
    const auto& registry = OverviewCardRegistry::all();
    const auto items = OverviewLayoutResolver::items(
        OverviewCardRegistry::defaultLayout().cards, [](const std::string&) { return true; }, registry);
    // Eight items for nine cards, as weather is hidden by default. They keep the layout's order,
    // which the packer receives as its input order.
    const std::vector<BentoPacker::Item> expected{{"cpu", {3, 6}},  {"memory", {3, 6}},   {"network", {6, 3}},
                                                  {"gpu", {2, 4}},  {"heat", {2, 4}},     {"battery", {2, 4}},
                                                  {"disk", {6, 3}}, {"qelreport", {6, 4}}};
    EXPECT_EQ(items, expected);

    // Hidden, unavailable and unknown cards are skipped; the predicate decides availability.
    const std::vector<Card> cards{{"gpu", L, false}, {"memory", S, false}, {"toaster", S, false}, {"weather", W, true}};
    // This predicate accepts toaster, so toaster is left out only because no kind has that id.
    // Large gpu alone remains, with a span of 6 by 8.
    const auto filtered = OverviewLayoutResolver::items(
        cards, [](const std::string& id) { return id != "memory"; }, registry);
    EXPECT_EQ(filtered, (std::vector<BentoPacker::Item>{{"gpu", {6, 8}}}));
}

// The answer follows the resolved layout and not the raw one. Weather is not shown when the stored
// layout omits it, because it is added with its default, hidden. Toaster is not shown although its
// stored entry is visible, because it has no kind.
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

namespace qelvane {
namespace overview_layout_resolver_test {

// The row of gpu, heat and battery is six columns wide. Three shown cards take 2 columns each
// (small), two take 3 each (medium) and a single one takes all 6 (wide). A card counts as gone
// whether the machine lacks it or the user hid it. Left small, heat and battery alone would cover
// just 4 of the 6 columns.
TEST(OverviewLayoutResolver, TheDefaultRowOfSmallCardsIsSharedOutAmongThoseShownSoNoHoleIsLeft)
{
    const auto& registry = OverviewCardRegistry::all();
    struct Case {
        const char* what;
        std::vector<std::string> missing; // unavailable on this machine
        std::vector<std::string> hidden; // by the legacy list
        std::map<std::string, CardSize> sizes;
    };
    const Case cases[] = {
        {"every card", {}, {}, {{"gpu", S}, {"heat", S}, {"battery", S}}},
        {"a desktop without a GPU", {"gpu"}, {}, {{"heat", M}, {"battery", M}}},
        {"without a GPU or a battery", {"gpu", "battery"}, {}, {{"heat", W}}},
        {"a GPU hidden by the user", {}, {"gpu"}, {{"heat", M}, {"battery", M}}},
        {"none of the row", {"gpu", "battery"}, {"heat"}, {}},
    };
    for (const Case& c : cases) {
        OverviewLayout layout = OverviewLayoutResolver::resolve(std::nullopt, c.hidden, registry);
        const OverviewLayoutResolver::Availability available = [&](const std::string& id) {
            return std::find(c.missing.begin(), c.missing.end(), id) == c.missing.end();
        };
        const OverviewLayout fitted = OverviewLayoutResolver::fittedDefault(layout, available, registry);
        for (const auto& [id, size] : c.sizes) {
            const auto card = std::ranges::find(fitted.cards, id, &Card::id);
            // Stops the test before the iterator is dereferenced if the card is not there.
            ASSERT_NE(card, fitted.cards.end());
            EXPECT_EQ(card->size, size) << c.what << ": " << id;
        }
        // Fitting changes sizes only; unavailable and hidden cards stay in the layout so that they
        // can return.
        EXPECT_EQ(fitted.cards.size(), layout.cards.size()) << c.what;
        // Only the shown cards are packed, using the same availability as the fitting, so a wrong
        // share of the row would turn up as a hole.
        const BentoPacker::Result packed = BentoPacker::pack(
            OverviewLayoutResolver::items(fitted.cards, available, registry), GridMetrics::columns);
        EXPECT_EQ(packed.holes, 0) << c.what;
    }
    // A layout of the user's own keeps its sizes: its small row is not the default's.
    OverviewLayout custom = OverviewLayoutResolver::resolve(std::nullopt, {}, registry);
    // One changed size is enough for the layout to count as the user's own, and fitting then
    // returns it unchanged even though gpu is missing.
    for (Card& card : custom.cards)
        if (card.id == "heat")
            card.size = M;
    const OverviewLayoutResolver::Availability noGPU = [](const std::string& id) { return id != "gpu"; };
    EXPECT_EQ(OverviewLayoutResolver::fittedDefault(custom, noGPU, registry), custom);
}

} // namespace overview_layout_resolver_test
} // namespace qelvane
