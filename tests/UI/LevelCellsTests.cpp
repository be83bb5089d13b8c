/*
 * Tests a row of level cells drawn with layers, each a track with a fill that grows from the
 * bottom. A configuration goes in through update(), the host hands its size on through the layout
 * callback, and the tests read the resulting frames, colours and animations. Animation time moves
 * only when a test advances the manual clock, so a half-finished animation can be measured
 * exactly. The last test clicks through the view that wraps the drawing.
 */
#include "Core/Runtime/VirtualMainLoop.h"
#include "Toolkit/Layers/BasicAnimation.h"
#include "Toolkit/Layers/LayerHost.h"
#include "Toolkit/Views/ManualAnimationClock.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "UI/DesignSystem/Components/LevelCellsLayerView.h"
#include "UI/DesignSystem/Components/LevelCellsLayerDrawing.h"
#include "FormHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace qelvane {
namespace level_cells_test {

using Config = LevelCellsLayerDrawing::Config;
using layers::BasicAnimation;

// The light and dark colours differ in each of red, green and blue, so a test can tell which one
// was applied.
const views::ColorPair kTrack{gfx::Color{0.1, 0.2, 0.3, 1}, gfx::Color{0.7, 0.8, 0.9, 1}};

// Without a width the cells divide the room that the gaps leave; with one, each cell takes exactly
// that width.
Config cells(const std::vector<double>& levels, double spacing = 2, double radius = 3, std::optional<double> width = {})
{
    Config c;
    for (double l : levels)
        c.cells.push_back({l, RGBAColor{1, 0.5, 0, 1}, kTrack});
    c.spacing = spacing;
    c.radius = radius;
    c.minLength = 1.5;
    c.bottomAlpha = 0.82;
    c.cellWidth = width;
    return c;
}

// The view in a layer host on a manual media clock.
struct CellsFixture {
    // Members are built in this order: the host needs the loop and the clock, and the view needs
    // the host.
    VirtualMainLoop loop{durationFromSeconds(100)};
    std::shared_ptr<views::ManualAnimationClock> clock = std::make_shared<views::ManualAnimationClock>(10);
    layers::LayerHost host{loop, clock};
    LevelCellsLayerDrawing view{host};

    explicit CellsFixture(gfx::Size size = {100, 20})
    {
        // The callback has to be in place before the size is set, or the view would miss its first
        // layout and draw nothing.
        host.setOnLayout([this](gfx::Size s) { view.layout(s); });
        host.setSize(size);
    }
    const layers::Layer& fill(std::size_t i) const { return *view.fills().at(i); }
    const layers::Layer& track(std::size_t i) const { return *view.tracks().at(i); }
    const BasicAnimation* animation(std::size_t i, const char* key) const
    {
        // Null when the fill has no animation under that key or one of another type, so check the
        // result before using it.
        return dynamic_cast<const BasicAnimation*>(fill(i).animation(key));
    }
    bool anyAnimation() const
    {
        for (const auto& f : view.fills())
            if (f->hasAnimations())
                return true;
        return false;
    }
};

void expectRect(const gfx::Rect& r, double x, double y, double w, double h)
{
    EXPECT_NEAR(r.x, x, 1e-9);
    EXPECT_NEAR(r.y, y, 1e-9);
    EXPECT_NEAR(r.width, w, 1e-9);
    EXPECT_NEAR(r.height, h, 1e-9);
}

TEST(LevelCellsLayerDrawingTest, CellsShareTheWidth)
{
    CellsFixture f;
    // Eight cells have seven gaps of 2, so each is (100 - 14) / 8 = 10.75 wide and the second
    // starts at 12.75. Each cell adds two layers, hence 16.
    f.view.update(cells(std::vector<double>(8, 0.5)));
    ASSERT_EQ(f.view.tracks().size(), 8u);
    ASSERT_EQ(f.view.plot()->sublayers().size(), 16u);
    expectRect(f.track(0).frame(), 0, 0, 10.75, 20);
    expectRect(f.track(1).frame(), 12.75, 0, 10.75, 20);
    expectRect(f.fill(1).frame(), 12.75, 10, 10.75, 10);
    EXPECT_EQ(f.track(1).model().cornerRadius, 3);
    EXPECT_EQ(f.track(1).model().backgroundColor, kTrack.light);
    // Top in the fill colour, bottom faded.
    EXPECT_EQ(f.fill(0).model().colors, (std::vector<gfx::Color>{{1, 0.5, 0, 1}, {1, 0.5, 0, 0.82}}));
    EXPECT_EQ(f.fill(0).model().contentsScale, 2) << "without a window";

    // One cell takes the width; a fixed width wins; none removes every layer.
    f.view.update(cells({0.5}));
    ASSERT_EQ(f.view.tracks().size(), 1u);
    expectRect(f.track(0).frame(), 0, 0, 100, 20);
    // At a fixed width of 6 the second cell starts at 6 + 2 = 8, and the rest of the 100 pt stays
    // empty.
    f.view.update(cells({0.5, 0.5}, 2, 3, 6.0));
    expectRect(f.track(1).frame(), 8, 0, 6, 20);
    f.view.update(cells({}));
    EXPECT_TRUE(f.view.plot()->sublayers().empty());
    EXPECT_TRUE(f.view.fills().empty());
}

TEST(LevelCellsLayerDrawingTest, FillHeightsAndCorners)
{
    struct Case {
        double level;
        double height, radius;
    };
    const std::vector<Case> table{
        {0, 1.5, 0.75}, // the minimum, its radius half of it
        {1, 20, 3},
        {0.5, 10, 3},
        {std::numeric_limits<double>::quiet_NaN(), 1.5, 0.75}, // not a number counts as 0
        {std::numeric_limits<double>::infinity(), 1.5, 0.75},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.level);
        CellsFixture f;
        f.view.update(cells({c.level, 0.3}));
        // The y axis points down, so a fill of height 10 in the 20 pt row starts at y = 10. Two
        // cells share the width as (100 - 2) / 2 = 49. The radius is the smaller of 3 and half the
        // fill's height.
        expectRect(f.fill(0).frame(), 0, 20 - c.height, 49, c.height);
        EXPECT_NEAR(f.fill(0).model().cornerRadius, c.radius, 1e-12);
    }
}

TEST(LevelCellsLayerDrawingTest, OneChangedCellAnimatesAlone)
{
    CellsFixture f;
    f.view.update(cells({0.2, 0.5, 0.7}));
    EXPECT_FALSE(f.anyAnimation());
    f.clock->advanceBy(1);
    f.view.update(cells({0.6, 0.5, 0.7}));
    const BasicAnimation* bounds = f.animation(0, "bounds");
    const BasicAnimation* position = f.animation(0, "position");
    const BasicAnimation* corner = f.animation(0, "cornerRadius");
    ASSERT_TRUE(bounds && position && corner);
    const double cw = (100 - 4) / 3.0;
    // Levels 0.2 and 0.6 of 20 pt are heights of 4 and 12. The centre moves from 18 to 14 along
    // with them, which keeps the bottom edge at 20: 18 + 2 and 14 + 6. The corner starts at 2,
    // half of 4, and ends at the full 3.
    EXPECT_EQ(std::get<gfx::Rect>(*bounds->fromValue), (gfx::Rect{0, 0, cw, 4}));
    EXPECT_EQ(std::get<gfx::Rect>(*bounds->toValue), (gfx::Rect{0, 0, cw, 12}));
    EXPECT_EQ(std::get<gfx::Point>(*position->fromValue), (gfx::Point{cw / 2, 18}));
    EXPECT_EQ(std::get<gfx::Point>(*position->toValue), (gfx::Point{cw / 2, 14}));
    EXPECT_EQ(std::get<double>(*corner->fromValue), 2);
    EXPECT_EQ(std::get<double>(*corner->toValue), 3);
    EXPECT_EQ(bounds->timing.duration, 0.25);
    EXPECT_EQ(bounds->timingFunction, LevelCellsLayerDrawing::ease);
    // The model holds the end already; the others do not move.
    expectRect(f.fill(0).frame(), 0, 8, cw, 12);
    EXPECT_FALSE(f.fill(1).hasAnimations());
    EXPECT_FALSE(f.fill(2).hasAnimations());
}

TEST(LevelCellsLayerDrawingTest, StructureChangesJump)
{
    struct Case {
        const char* what;
        Config next;
    };
    // Each case also moves the first level from 0.2 to 0.9, which would animate if the structure
    // stayed the same. The fill must land at 0.9 * 20 = 18 at once.
    const std::vector<Case> table{
        {"spacing", cells({0.9, 0.1}, 4)},
        {"radius", cells({0.9, 0.1}, 2, 2)},
        {"cell width", cells({0.9, 0.1}, 2, 3, 10.0)},
        {"count", cells({0.9, 0.1, 0.5})},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        CellsFixture f;
        f.view.update(cells({0.2, 0.5}));
        f.clock->advanceBy(1);
        f.view.update(c.next);
        EXPECT_FALSE(f.anyAnimation());
        EXPECT_NEAR(f.fill(0).frame().height, 18, 1e-9);
    }
}

TEST(LevelCellsLayerDrawingTest, AChangeMidAnimationStartsFromTheShownHeight)
{
    CellsFixture f;
    f.view.update(cells({0.2}));
    f.view.update(cells({0.6}));
    f.clock->advanceBy(0.1);
    // 0.1 s of the 0.25 s duration is 0.4 of the way. The ease-out gives 1 - 0.6^3 = 0.784, so the
    // shown level is 0.2 + 0.4 * 0.784 = 0.5136, a height of 10.272.
    const double e = 1 - std::pow(1 - 0.4, 3);
    const double shown = 0.2 + 0.4 * e;
    EXPECT_NEAR(f.view.shownLevels(f.clock->now())[0], shown, 1e-12);
    // The layer shows the same height (the timing curve only nearly matches the cubic ease-out).
    const auto presented = std::get<gfx::Rect>(*f.fill(0).presentationValue("bounds", f.clock->now()));
    EXPECT_NEAR(presented.height, shown * 20, 0.6);
    f.view.update(cells({0.1}));
    const BasicAnimation* bounds = f.animation(0, "bounds");
    ASSERT_TRUE(bounds);
    // Starting from the model's height, already 12, would make the fill jump before it shrinks.
    EXPECT_NEAR(std::get<gfx::Rect>(*bounds->fromValue).height, shown * 20, 1e-9);
    EXPECT_NEAR(std::get<gfx::Rect>(*bounds->toValue).height, 2, 1e-9);
}

TEST(LevelCellsLayerDrawingTest, UnchangedConfigurationDoesNothingAndSmallMovesDoNotAnimate)
{
    CellsFixture f;
    f.view.update(cells({0.2, 0.5}));
    const auto rebuilds = f.view.rebuildCount();
    f.view.update(cells({0.2, 0.5}));
    EXPECT_EQ(f.view.rebuildCount(), rebuilds);
    f.clock->advanceBy(1);
    // A difference of 0.0004 still counts as a change and rebuilds, but it is too small to
    // animate.
    f.view.update(cells({0.2004, 0.5}));
    EXPECT_EQ(f.view.rebuildCount(), rebuilds + 1);
    EXPECT_FALSE(f.anyAnimation()) << "within 0.0005 the fill just takes its height";
}

TEST(LevelCellsLayerDrawingTest, ResizeAndAppearanceRebuildUnanimated)
{
    CellsFixture f;
    f.view.update(cells({0.2, 0.5}));
    f.view.update(cells({0.8, 0.5}));
    ASSERT_TRUE(f.anyAnimation());
    // Each cell now gets (60 - 2) / 2 = 29, and 0.8 of 30 is 24, so the fill starts at y = 6. An
    // animation left running would still head for the old size.
    f.host.setSize({60, 30});
    EXPECT_FALSE(f.anyAnimation());
    expectRect(f.fill(0).frame(), 0, 6, 29, 24);
    expectRect(f.view.plot()->frame(), 0, 0, 60, 30);

    f.view.update(cells({0.1, 0.5}));
    ASSERT_TRUE(f.anyAnimation());
    f.view.setDark(true);
    EXPECT_FALSE(f.anyAnimation());
    EXPECT_EQ(f.track(0).model().backgroundColor, kTrack.dark);
    f.view.setDark(false);
    EXPECT_EQ(f.track(1).model().backgroundColor, kTrack.light);
}

TEST(LevelCellsLayerDrawingTest, NothingIsDrawnBeforeTheFirstRealLayout)
{
    CellsFixture f({0, 0});
    f.view.update(cells({0.2, 0.5}));
    f.view.update(cells({0.4, 0.5}));
    EXPECT_TRUE(f.view.plot()->sublayers().empty());
    EXPECT_EQ(f.view.rebuildCount(), 0u);
    // The first real layout shows the latest configuration, 0.4 * 20 = 8. The earlier 0.2 was
    // never on screen, so there is no height to animate from.
    f.host.setSize({100, 20});
    ASSERT_EQ(f.view.fills().size(), 2u);
    EXPECT_NEAR(f.fill(0).frame().height, 8, 1e-9);
    EXPECT_FALSE(f.anyAnimation());
}

TEST(LevelCellsLayerViewTest, ClicksPassThroughToTheViewBeneath)
{
    uitest::FormHarness h;
    int taps = 0;
    LevelCellsLayerView cellsView;
    // Both cells are full, so the click lands on a drawn fill and not in the empty part above a
    // short one.
    cellsView.cells = cells({1, 1}).cells;
    cellsView.spacing = 2;
    h.mountAt(views::ZStack({views::Shape::rect().fill(gfx::Color::white()).onTapGesture([&taps] { ++taps; }),
                             views::View(cellsView)}),
              {60, 20});
    h.click({10, 10});
    EXPECT_EQ(taps, 1);
}

} // namespace level_cells_test
} // namespace qelvane
