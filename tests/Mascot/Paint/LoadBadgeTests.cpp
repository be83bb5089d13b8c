#include "Mascot/Kit/Accessories/AccessoryKit.h"
#include "Mascot/Kit/Accessories/PropRules.h"
#include "Mascot/Paint/PaintFixtures.h"
#include "Mascot/Paint/RecordingCanvas.h"

#include <gtest/gtest.h>

namespace load_badge_test {

using namespace qelvane;
using namespace qelvane::testing;
using gfx::Point;

TEST(LoadBadgeTest, NothingOnTheTemplateEvenWhileMeasuring)
{
    for (int kind = 0; kind < 3; ++kind) {
        RecordingCanvas canvas;
        BoundsRecorder recorder;
        AccessoryKit::driverBadge(standInAnchors(), makePainter(canvas, templ), 0.2, kind);
        AccessoryKit::driverBadge(standInAnchors(), makePainter(canvas, templ, &recorder), 0.2, kind);
        EXPECT_TRUE(canvas.ops.empty());
        EXPECT_TRUE(recorder.rect.isNull());
    }
}

TEST(LoadBadgeTest, MeasuringInColourRecordsTheDiscOnly)
{
    RecordingCanvas canvas;
    BoundsRecorder recorder;
    AccessoryKit::driverBadge(standInAnchors(), makePainter(canvas, color, &recorder), 0, 1);
    EXPECT_TRUE(canvas.ops.empty());
    EXPECT_NEAR(recorder.rect.width, 3.5, 1e-9);
    EXPECT_NEAR(recorder.rect.height, 3.5, 1e-9);
}

TEST(LoadBadgeTest, BadgeStaysInsideTheClipUnlessTheClipIsUnbounded)
{
    const Point natural{1, 10};
    for (const gfx::Rect unbounded : {gfx::Rect::null(), gfx::Rect::infinite(), gfx::Rect{0, 0, 5000, 18}})
        EXPECT_EQ(PropRules::badgeCenter(natural, unbounded, 1), natural);
    const gfx::Rect frame{0, 0, 30, 18};
    const Point pushed = PropRules::badgeCenter(natural, frame, 1);
    EXPECT_NEAR(pushed.x, 2.2, 1e-12);
    EXPECT_NEAR(pushed.y, 10 + 0.9 * 1.2, 1e-12);
    EXPECT_NEAR(PropRules::badgeCenter({5, 17}, frame, 1).y, 15.8, 1e-12);
    EXPECT_EQ(PropRules::badgeCenter({5, 10}, frame, 1), (Point{5, 10}));

    // Drawn: the disc follows the canvas's clip box.
    RecordingCanvas canvas;
    canvas.setDevice({4, 0, 30, 18});
    AccessoryKit::driverBadge(standInAnchors(), makePainter(canvas, color), 0, 0);
    EXPECT_NEAR(canvas.fills().at(0).bounds().midX(), 4 + 2.2, 1e-9);
}

TEST(LoadBadgeTest, NetworkWavesRippleOutwards)
{
    const struct {
        double phase;
        double inner, outer;
    } cases[] = {{0.25, 1.0, 0.736}, {0.375, 0.736, 1.0}, {0.125, 0.736, 0.55}};
    for (const auto& c : cases) {
        RecordingCanvas canvas;
        AccessoryKit::driverBadge(standInAnchors(), makePainter(canvas, color), c.phase, 2);
        const auto strokes = canvas.strokes();
        ASSERT_EQ(strokes.size(), 3u); // the disc's outline, then the two waves
        EXPECT_NEAR(strokes[1].color->a, c.inner, 1e-3) << c.phase;
        EXPECT_NEAR(strokes[2].color->a, c.outer, 1e-3) << c.phase;
    }
}

TEST(LoadBadgeTest, EachKindHasItsGlyphColour)
{
    for (int kind = 0; kind < 3; ++kind) {
        RecordingCanvas canvas;
        AccessoryKit::driverBadge(standInAnchors(), makePainter(canvas, color), 0, kind);
        EXPECT_TRUE(canvas.paintsIn(paintColor(AccessoryKit::badgeColors[std::size_t(kind)]))) << kind;
        EXPECT_EQ(canvas.fills().at(0).color, paintColor(StyleKit::white));
    }
    RecordingCanvas unknown;
    AccessoryKit::driverBadge(standInAnchors(), makePainter(unknown, color), 0, 3);
    EXPECT_TRUE(unknown.ops.empty());
}

} // namespace load_badge_test
