/*
 * Exercises the functions that reorder, resize and hide overview cards and that turn an arrow key
 * or a dragged grip into a new arrangement. They hand back a new order or layout and leave the one
 * passed in as it was, so the tests compare whole results. An order lists only the ids of cards
 * that are visible and available; applying merges it back into a full layout, hidden cards
 * included, while trialPacking tells where its cards would land. A keyboard or reading step gives
 * an optional order, empty when the card cannot go that way.
 */
#include "Model/Overview/LayoutOps.h"

#include "Model/Overview/OverviewCardRegistry.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace layout_ops_test {

using Card = OverviewLayout::Card;
using Order = LayoutOps::Order;
using Dir = LayoutOps::MoveDirection;
constexpr auto S = CardSize::small;
constexpr auto M = CardSize::medium;
constexpr auto W = CardSize::wide;

// Kinds with the standard spans and all four sizes.
std::vector<OverviewCardKind> plainKinds(std::initializer_list<const char*> ids)
{
    std::vector<OverviewCardKind> kinds;
    for (const char* id : ids) {
        OverviewCardKind kind;
        kind.id = id;
        kind.sizes = {CardSize::small, CardSize::medium, CardSize::wide, CardSize::large};
        kinds.push_back(std::move(kind));
    }
    return kinds;
}

const LayoutOps::Availability everything = [](const std::string&) { return true; };

OverviewLayout smallCards(std::initializer_list<const char*> ids)
{
    OverviewLayout layout;
    for (const char* id : ids)
        layout.cards.push_back({id, S, false});
    return layout;
}

TEST(LayoutOps, VisibleOrder)
{
    const OverviewLayout layout{1, {{"a", S, true}, {"b", S, false}, {"c", M, false}, {"d", S, true}}};
    // Records each id the predicate is asked about, which proves that the hidden flag is tested
    // first and availability second.
    std::vector<std::string> asked;
    const auto order = LayoutOps::visibleOrder(layout, [&](const std::string& id) {
        asked.push_back(id);
        return id != "c";
    });
    EXPECT_EQ(order, (Order{"b"}));
    EXPECT_EQ(asked, (std::vector<std::string>{"b", "c"})); // never about hidden cards
    EXPECT_TRUE(LayoutOps::visibleOrder({1, {{"a", S, true}, {"b", S, true}}}, everything).empty());
    EXPECT_TRUE(LayoutOps::visibleOrder(smallCards({"a", "b"}), [](const std::string&) { return false; }).empty());
}

// An order is laid into the slots that its own cards hold in the layout, and the other cards stay
// where they are. With {"c", "a"} the slots are 0 and 3, so c goes to 0 and a to 3, while hidden h
// stays at 1 and b at 2. Size and hidden flag travel with the card.
TEST(LayoutOps, Applying)
{
    const OverviewLayout layout{3,
                                {{"a", S, false}, {"h", W, true}, {"b", M, false}, {"c", S, false}, {"d", W, false}}};
    struct Case {
        const char* name;
        Order order;
        std::vector<Card> expected;
    };
    const Case cases[] = {
        {"reverse some",
         {"c", "a"},
         {{"c", S, false}, {"h", W, true}, {"b", M, false}, {"a", S, false}, {"d", W, false}}},
        {"all visible",
         {"d", "c", "b", "a"},
         {{"d", W, false}, {"h", W, true}, {"c", S, false}, {"b", M, false}, {"a", S, false}}},
        {"empty order", {}, layout.cards},
        {"an id the layout lacks uses up the slot",
         {"x", "a"},
         {{"a", S, false}, {"h", W, true}, {"b", M, false}, {"c", S, false}, {"d", W, false}}},
    };
    for (const Case& c : cases) {
        const OverviewLayout result = LayoutOps::applying(c.order, layout);
        // The version is carried over from the input, here 3, and not set back to 1.
        EXPECT_EQ(result.version, 3) << c.name;
        EXPECT_EQ(result.cards, c.expected) << c.name;
    }
}

// The target index counts positions once the card has been taken out, and is clamped to the ends.
// Moving a to 1 first leaves {b, c} and then inserts between them, giving b a c; -4 becomes the
// front and 99 the end. An id that is not in the order is not inserted.
TEST(LayoutOps, Moving)
{
    const Order order{"a", "b", "c"};
    EXPECT_EQ(LayoutOps::moving("c", -4, order), (Order{"c", "a", "b"}));
    EXPECT_EQ(LayoutOps::moving("a", 3, order), (Order{"b", "c", "a"}));
    EXPECT_EQ(LayoutOps::moving("a", 99, order), (Order{"b", "c", "a"}));
    EXPECT_EQ(LayoutOps::moving("a", 1, order), (Order{"b", "a", "c"}));
    EXPECT_EQ(LayoutOps::moving("x", 0, order), order);
}

TEST(LayoutOps, SettingSizeAndHidden)
{
    const OverviewLayout layout{1, {{"a", S, false}, {"b", M, true}, {"c", S, false}}};
    // Resizing keeps a card's place and its hidden flag, so a hidden card can change size without
    // appearing.
    EXPECT_EQ(LayoutOps::setting(W, "b", layout).cards[1], (Card{"b", W, true}));
    EXPECT_EQ(LayoutOps::setting(W, "x", layout), layout);

    // Hiding only sets the flag and keeps the place; showing takes the card out and appends it.
    EXPECT_EQ(LayoutOps::settingHidden(true, "a", layout).cards,
              (std::vector<Card>{{"a", S, true}, {"b", M, true}, {"c", S, false}}));
    EXPECT_EQ(LayoutOps::settingHidden(false, "b", layout).cards,
              (std::vector<Card>{{"a", S, false}, {"c", S, false}, {"b", M, false}}));
    // Showing a visible card moves it to the end too.
    EXPECT_EQ(LayoutOps::settingHidden(false, "a", layout).cards,
              (std::vector<Card>{{"b", M, true}, {"c", S, false}, {"a", S, false}}));
    EXPECT_EQ(LayoutOps::settingHidden(false, "x", layout), layout);
}

// A neighbour must have its centre strictly beyond the edge of the card on the side asked for, and
// the nearest such card wins. From a, the right edge is at 112 and the centres of b and c are at
// 176 and 296, so b is chosen. Y grows downwards, which puts d below a. An unknown id or an empty
// map gives no neighbour.
TEST(LayoutOps, Neighbour)
{
    const std::map<std::string, GridFrame> row{
        {"a", {0, 0, 112, 104}}, {"b", {120, 0, 112, 104}}, {"c", {240, 0, 112, 104}}, {"d", {0, 112, 112, 104}}};
    struct Case {
        const char* id;
        Dir direction;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"a", Dir::right, "b"},         {"c", Dir::left, "b"},        {"a", Dir::down, "d"},        {"d", Dir::up, "a"},
        {"a", Dir::left, std::nullopt}, {"a", Dir::up, std::nullopt}, {"x", Dir::up, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LayoutOps::neighbour(c.id, c.direction, row), c.expected) << c.id;
    EXPECT_EQ(LayoutOps::neighbour("a", Dir::right, {}), std::nullopt);

    // A centre exactly on the edge line is not beyond it.
    const std::map<std::string, GridFrame> onEdge{{"a", {0, 0, 100, 100}}, {"b", {50, 0, 100, 100}}};
    EXPECT_EQ(LayoutOps::neighbour("a", Dir::right, onEdge), std::nullopt);
}

TEST(LayoutOps, NeighbourTiesGoByReadingOrder)
{
    // Two candidates of equal cost on either side: the one met first in reading order wins, whatever the
    // ids' own order.
    const std::map<std::string, GridFrame> vertical{
        {"m", {0, 28, 10, 10}}, {"a", {20, 56, 10, 10}}, {"z", {20, 0, 10, 10}}};
    EXPECT_EQ(LayoutOps::neighbour("m", Dir::right, vertical), "z");
    // Here a and z are both 30 to the side of m and 100 above it. They share a row, so the one
    // further left comes first.
    const std::map<std::string, GridFrame> horizontal{
        {"m", {30, 100, 10, 10}}, {"a", {60, 0, 10, 10}}, {"z", {0, 0, 10, 10}}};
    EXPECT_EQ(LayoutOps::neighbour("m", Dir::up, horizontal), "z");
}

// A keyboard move is judged by where the card lands once packed, not just by its index in the
// order. Small cards are 112 wide with a gap of 8, so three fill a row at x 0, 120 and 240, and a
// fourth starts the next row at y 112.
TEST(LayoutOps, KeyboardMove)
{
    const auto registry = plainKinds({"a", "b", "c", "d"});
    const OverviewLayout three = smallCards({"a", "b", "c"});
    const auto right = LayoutOps::keyboardMove("a", Dir::right, three, everything, registry);
    ASSERT_TRUE(right);
    EXPECT_EQ(*right, (Order{"b", "a", "c"}));
    EXPECT_EQ(LayoutOps::trialPacking(*right, three, everything, registry).frame("a")->x, 120);
    EXPECT_FALSE(LayoutOps::keyboardMove("c", Dir::right, three, everything, registry));

    const OverviewLayout four = smallCards({"a", "b", "c", "d"});
    const auto up = LayoutOps::keyboardMove("d", Dir::up, four, everything, registry);
    ASSERT_TRUE(up);
    // The cards d and a trade places while b and c keep theirs. Inserting d at the front would
    // give d a b c instead and shift the whole row.
    EXPECT_EQ(*up, (Order{"d", "b", "c", "a"}));
    EXPECT_EQ(*LayoutOps::trialPacking(*up, four, everything, registry).frame("d"), (GridFrame{0, 0, 112, 104}));

    // The top row cannot go up, the left edge cannot go left; an unknown or hidden card goes nowhere.
    for (const char* id : {"a", "b", "c"})
        EXPECT_FALSE(LayoutOps::keyboardMove(id, Dir::up, four, everything, registry)) << id;
    for (const char* id : {"a", "d"})
        EXPECT_FALSE(LayoutOps::keyboardMove(id, Dir::left, four, everything, registry)) << id;
    EXPECT_FALSE(LayoutOps::keyboardMove("x", Dir::down, four, everything, registry));
    // Hiding d takes it out of the visible order, so it has no frame to move from even though the
    // layout still lists it.
    const OverviewLayout hidden = LayoutOps::settingHidden(true, "d", four);
    EXPECT_FALSE(LayoutOps::keyboardMove("d", Dir::up, hidden, everything, registry));
}

TEST(LayoutOps, KeyboardMoveOnTheDefaultLayout)
{
    // Every answer moves the card the right way by more than a point.
    const auto& registry = OverviewCardRegistry::all();
    const OverviewLayout layout = OverviewCardRegistry::defaultLayout();
    // The packing before any move; each card's new frame is compared with its frame here.
    const auto base = LayoutOps::trialPacking(LayoutOps::visibleOrder(layout, everything), layout, everything,
                                              registry);
    for (const std::string& id : base.reading) {
        for (const Dir direction : {Dir::left, Dir::right, Dir::up, Dir::down}) {
            const auto order = LayoutOps::keyboardMove(id, direction, layout, everything, registry);
            if (!order)
                continue;
            const GridFrame from = *base.frame(id);
            const GridFrame to = *LayoutOps::trialPacking(*order, layout, everything, registry).frame(id);
            // Signed so that a move in the direction asked for is positive, whichever axis it is
            // on.
            const double moved = direction == Dir::left ? from.x - to.x
                : direction == Dir::right               ? to.x - from.x
                : direction == Dir::up                  ? from.y - to.y
                                                        : to.y - from.y;
            EXPECT_GT(moved, 1) << id << ' ' << static_cast<int>(direction);
        }
    }
    // The loop skips refused moves and would pass if all of them were refused. These two pin one
    // refusal, for a card in the top row, and one move that has to be offered.
    EXPECT_FALSE(LayoutOps::keyboardMove("cpu", Dir::up, layout, everything, registry));
    EXPECT_TRUE(LayoutOps::keyboardMove("qelreport", Dir::up, layout, everything, registry));
}

// Steps by position in the visible order, whatever the geometry, and refuses at both ends instead
// of wrapping round.
TEST(LayoutOps, ReadingStep)
{
    const auto registry = plainKinds({"a", "b", "c", "d"});
    const OverviewLayout three = smallCards({"a", "b", "c"});
    EXPECT_EQ(LayoutOps::readingStep("a", 1, three, everything, registry), (Order{"b", "a", "c"}));
    EXPECT_EQ(LayoutOps::readingStep("c", -1, three, everything, registry), (Order{"a", "c", "b"}));
    EXPECT_FALSE(LayoutOps::readingStep("a", -1, three, everything, registry));
    EXPECT_FALSE(LayoutOps::readingStep("c", 1, three, everything, registry));
    EXPECT_FALSE(LayoutOps::readingStep("x", 1, three, everything, registry));
}

TEST(LayoutOps, SnappedSize)
{
    const auto registry = plainKinds({"a"});
    // The dragged 180 by 160 is 8 wider than medium's 172 by 160 but 68 by 56 larger than small,
    // so medium is nearer by far more than the hysteresis of 8.
    EXPECT_EQ(LayoutOps::snappedSize("a", 112 + 68, 104 + 56, S, 8, registry), M);
    // Picking up the grip changes nothing: each size's own natural size keeps it.
    const std::pair<CardSize, std::pair<double, double>> natural[] = {
        {S, {112, 104}}, {M, {172, 160}}, {W, {352, 76}}, {CardSize::large, {352, 216}}};
    for (const auto& [size, dims] : natural)
        for (const double hysteresis : {0.0, 8.0})
            EXPECT_EQ(LayoutOps::snappedSize("a", dims.first, dims.second, size, hysteresis, registry), size);
    // Without a kind, or without sizes to choose from, the current size is returned, even though
    // 352 by 216 is exactly the large size.
    EXPECT_EQ(LayoutOps::snappedSize("x", 352, 216, M, 8, registry), M);
    auto noSizes = registry;
    noSizes[0].sizes.clear();
    EXPECT_EQ(LayoutOps::snappedSize("a", 352, 216, W, 8, noSizes), W);
    // The hysteresis holds the current size until another is nearer by more than it.
    EXPECT_EQ(LayoutOps::snappedSize("a", 142, 132, S, 8, registry), S);
    EXPECT_EQ(LayoutOps::snappedSize("a", 142, 132, M, 8, registry), M);
}

} // namespace layout_ops_test
} // namespace qelvane
