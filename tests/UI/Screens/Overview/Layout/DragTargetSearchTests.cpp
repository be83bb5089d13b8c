/*
 * Checks where a dragged card would land and how the other cards move aside. The search tries
 * places for the card, packs each resulting order and scores the card's slot against the pointer
 * and the lifted card's centre, lower being better, with a bonus for the order in force. The tests
 * build small layouts, pack them with the same trial packing and compare the order returned. Small
 * cards are 112 pt wide and 120 pt apart, so in a row of three their centres lie at x 56, 176 and
 * 296, all at y 52.
 */
#include "UI/Screens/Overview/Layout/DragTargetSearch.h"

#include "Model/Overview/OverviewCardRegistry.h"
#include "Model/Overview/OverviewLayoutResolver.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace drag_target_search_test {

using Order = LayoutOps::Order;

// Passed wherever no card should be ruled out by the machine, so hiding alone decides what is
// visible.
const LayoutOps::Availability everything = [](const std::string&) { return true; };

// The registry's default layout with only the listed cards shown, in the registry's order.
OverviewLayout showing(std::initializer_list<const char*> ids)
{
    OverviewLayout layout = OverviewCardRegistry::defaultLayout();
    // Writes the flag both ways: a listed card that the default hides is shown, and an unlisted
    // one stays in the layout as hidden.
    for (auto& card : layout.cards)
        card.hidden = std::find(ids.begin(), ids.end(), card.id) == ids.end();
    return layout;
}

BentoPacker::Result packed(const OverviewLayout& layout, const Order& order)
{
    // Packs the order given, which may differ from the layout's own; the layout still supplies the
    // sizes.
    return LayoutOps::trialPacking(order, layout, everything, OverviewCardRegistry::all());
}

TEST(DragTargetSearch, Score)
{
    const GridFrame frame{0, 0, 100, 50};
    EXPECT_EQ(DragTargetSearch::score(frame, {100, 50}, {50, 25}), 0); // edges count as inside
    // The pointer is 3 past the right edge and 4 past the bottom, so 5 away; the centre matches
    // the frame's own and adds nothing.
    EXPECT_EQ(DragTargetSearch::score(frame, {103, 54}, {50, 25}), 10); // 2 × 5
    // Here the pointer is inside and adds nothing, while the centre is 65 - 25 = 40 too low.
    EXPECT_EQ(DragTargetSearch::score(frame, {50, 25}, {50, 65}), 20); // 0.5 × 40
}

TEST(DragTargetSearch, KeepsTheOrderNearTheCurrentSlot)
{
    const OverviewLayout layout = OverviewCardRegistry::defaultLayout();
    const Order visible = LayoutOps::visibleOrder(layout, everything);
    const GridFrame slot = *packed(layout, visible).frame("gpu");
    // All four offsets keep the lifted centre within 20 pt of the slot's; {14, 14}, for instance,
    // is about 19.8 away. At half weight that costs the current slot at most 10.
    for (const GridPoint offset : {GridPoint{0, 0}, GridPoint{14, 14}, GridPoint{-20, 0}, GridPoint{0, 19.9}}) {
        const GridPoint centre{slot.midX() + offset.x, slot.midY() + offset.y};
        // Corners count as inside, so none of these pointers costs the current slot anything.
        for (const GridPoint pointer :
             {GridPoint{slot.minX(), slot.minY()}, centre, GridPoint{slot.maxX(), slot.maxY()}}) {
            const Order order = DragTargetSearch::search({layout, "gpu", std::nullopt, centre, pointer, everything});
            EXPECT_EQ(order, visible) << offset.x << ',' << offset.y;
        }
    }
}

TEST(DragTargetSearch, MovesToAClearlyBetterPlace)
{
    const OverviewLayout layout = showing({"gpu", "heat", "battery"});
    // Dragging gpu onto battery's slot.
    const Order order = DragTargetSearch::search({layout, "gpu", std::nullopt, {296, 52}, {296, 52}, everything});
    EXPECT_EQ(order, (Order{"heat", "battery", "gpu"}));
    // The live order is the incumbent and keeps its bonus.
    const Order live{"heat", "gpu", "battery"};
    // In the live order gpu's centre is at 176, so being 15 off costs 7.5, with the pointer still
    // inside the slot.
    EXPECT_EQ(DragTargetSearch::search({layout, "gpu", live, {176 + 15, 52}, {176 + 15, 52}, everything}), live);
}

TEST(DragTargetSearch, EqualScoresGoToTheEarlierPlace)
{
    // Pointer and lifted centre halfway between the first two slots.
    const OverviewLayout layout = showing({"gpu", "heat", "battery"});
    // At x 116 the pointer is 4 from either slot's edge and 60 from either centre, so both places
    // score 2 × 4 + 0.5 × 60 = 38.
    const Order order = DragTargetSearch::search({layout, "battery", std::nullopt, {116, 52}, {116, 52}, everything});
    EXPECT_EQ(order, (Order{"battery", "gpu", "heat"}));
}

TEST(DragTargetSearch, SingleCardAndHiddenOrUnavailableCards)
{
    const OverviewLayout single = showing({"cpu"});
    // A lone card has one possible place, however far away the pointer is.
    EXPECT_EQ(DragTargetSearch::search({single, "cpu", std::nullopt, {300, 600}, {300, 600}, everything}),
              (Order{"cpu"}));

    const OverviewLayout layout = OverviewCardRegistry::defaultLayout();
    const Order live{"memory", "cpu", "network", "gpu", "heat", "battery", "disk", "qelreport"};
    // The default layout hides weather, so there is nothing to move and the live order comes back
    // as it was, not reset to the layout's order.
    EXPECT_EQ(DragTargetSearch::search({layout, "weather", live, {0, 0}, {0, 0}, everything}), live);
    const LayoutOps::Availability noGPU = [](const std::string& id) { return id != "gpu"; };
    // Without a live order the fallback is the visible order, which leaves out the unavailable
    // gpu.
    EXPECT_EQ(DragTargetSearch::search({layout, "gpu", std::nullopt, {0, 0}, {0, 0}, noGPU}),
              LayoutOps::visibleOrder(layout, noGPU));
}

TEST(DragTargetSearch, OnADesktopWithoutAGPUADropLandsWhereItWasDropped)
{
    // Where the default row of small cards ended in a two-column hole, the cards there now fill it.
    const LayoutOps::Availability noGPU = [](const std::string& id) { return id != "gpu"; };
    const OverviewLayout layout = OverviewLayoutResolver::fittedDefault(OverviewCardRegistry::defaultLayout(), noGPU,
                                                                        OverviewCardRegistry::all());
    const auto packedNoGPU = [&](const Order& order) {
        return LayoutOps::trialPacking(order, layout, noGPU, OverviewCardRegistry::all());
    };
    const Order visible = LayoutOps::visibleOrder(layout, noGPU);
    EXPECT_EQ(packedNoGPU(visible).holes, 0);
    // The spot at the right end of that row, where the hole was (columns 4 and 5).
    const GridFrame hole = GridMetrics::frame(GridRect{4, 9, 2, 4});
    const GridPoint pointer{hole.midX(), hole.midY()};
    const GridFrame start = *packedNoGPU(visible).frame("heat");
    const Order order = DragTargetSearch::search({layout, "heat", std::nullopt, pointer, pointer, noGPU});
    const GridFrame landed = *packedNoGPU(order).frame("heat");
    // The exact order is left open; what counts is that heat leaves its old slot and that its new
    // one contains the pointer.
    EXPECT_NE(landed, start);
    EXPECT_TRUE(pointer.x >= landed.minX() && pointer.x <= landed.maxX() && pointer.y >= landed.minY() &&
                pointer.y <= landed.maxY())
        << "landed at " << landed.minX() << "," << landed.minY();
}

TEST(DragTargetSearch, LiftedFrame)
{
    const GridFrame slot{200, 100, 200, 100};
    // The grab point is a quarter across and a fifth down the 100 × 50 source. In a 200 × 100 slot
    // that is 50 and 20, so the origin is 25 - 50 and 10 - 20, which keeps the same spot of the
    // card under the pointer.
    EXPECT_EQ(DragTargetSearch::liftedFrame(slot, {0, 0, 100, 50}, {25, 10}), (GridFrame{-25, -10, 200, 100}));
    EXPECT_EQ(DragTargetSearch::liftedFrame(slot, {10, 10, 112, 104}, {10, 10}), (GridFrame{10, 10, 200, 100}));
    // A source without a positive width and height gives no grab fraction, so the slot comes back
    // unchanged.
    EXPECT_EQ(DragTargetSearch::liftedFrame(slot, {0, 0, 0, 50}, {25, 10}), slot);
    EXPECT_EQ(DragTargetSearch::liftedFrame(slot, {0, 0, 100, -1}, {25, 10}), slot);
}

TEST(DragTargetSearch, ReflowChoreography)
{
    const OverviewLayout layout = showing({"gpu", "heat", "battery"});
    const BentoPacker::Result shown = packed(layout, {"battery", "gpu", "heat"});
    // No table without a dragged card, nor for one like cpu that is missing from the packing
    // shown.
    EXPECT_TRUE(DragTargetSearch::reflowChoreography(layout, shown, std::nullopt, everything).empty());
    EXPECT_TRUE(DragTargetSearch::reflowChoreography(layout, shown, "cpu", everything).empty());

    const auto table = DragTargetSearch::reflowChoreography(layout, shown, "battery", everything);
    // Battery at the front has pushed gpu and heat one slot along from the layout's own packing,
    // which gives both layer 0.7. Gpu is nearer to battery's slot and starts first; the dragged
    // card has no entry.
    const std::map<std::string, DragTargetSearch::Reflow> expected{{"gpu", {0, 0.7}}, {"heat", {0.015, 0.7}}};
    ASSERT_EQ(table.size(), 2u);
    for (const auto& [id, reflow] : expected) {
        EXPECT_DOUBLE_EQ(table.at(id).delay, reflow.delay) << id;
        EXPECT_DOUBLE_EQ(table.at(id).layer, reflow.layer) << id;
    }

    // A card the committed packing lacks stays at layer 1.
    const BentoPacker::Result withWeather = BentoPacker::pack(
        {{"battery", {2, 4}}, {"gpu", {2, 4}}, {"heat", {2, 4}}, {"weather", {6, 3}}}, 6);
    EXPECT_EQ(DragTargetSearch::reflowChoreography(layout, withWeather, "battery", everything).at("weather").layer, 1);
}

TEST(DragTargetSearch, ReflowDelaysByDistance)
{
    const OverviewLayout layout = OverviewCardRegistry::defaultLayout();
    const BentoPacker::Result shown = packed(layout, LayoutOps::visibleOrder(layout, everything));
    const auto table = DragTargetSearch::reflowChoreography(layout, shown, "cpu", everything);
    // Eight cards are visible and the dragged one is left out.
    ASSERT_EQ(table.size(), 7u);
    // Nearest to cpu's slot: network (centres 155 pt apart), then memory (180 pt); qelreport is the
    // farthest and waits the full 0.09 s.
    EXPECT_EQ(table.at("network").delay, 0);
    EXPECT_DOUBLE_EQ(table.at("memory").delay, 0.015);
    // Six steps of 0.015 after the nearest card's zero, for the last of seven cards.
    EXPECT_DOUBLE_EQ(table.at("qelreport").delay, 0.09);
    // The packing shown is the layout's own, so no card has moved and none drops below layer 1.
    for (const auto& [id, reflow] : table)
        EXPECT_EQ(reflow.layer, 1) << id;
}

} // namespace drag_target_search_test
} // namespace qelvane
