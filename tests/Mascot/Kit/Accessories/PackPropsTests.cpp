#include "Mascot/Kit/Accessories/AccessoryKit.h"
#include "Mascot/Kit/Accessories/PropRules.h"
#include "Mascot/Paint/PaintFixtures.h"
#include "Mascot/Paint/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pack_props_test {

using namespace qelvane;
using namespace qelvane::testing;
using gfx::Path;
using gfx::Point;

namespace {

MascotAnchors withBack(double angle, double length = 4.8)
{
    MascotAnchors a = standInAnchors();
    a.backAngle = angle;
    a.backLength = length;
    return a;
}

gfx::Rect firstFillBounds(const RecordingCanvas& canvas, const RGBAColor& ink)
{
    const int i = canvas.firstPaintIn(paintColor(ink));
    return i < 0 ? gfx::Rect::null() : canvas.ops[std::size_t(i)].bounds();
}

} // namespace

TEST(BoltTest, SizeZeroIsTheBareOutlineAndAnyOtherSizeIsRoundedByFourHundredths)
{
    const Path bare = AccessoryKit::boltPath({2, 3}, 0, 0);
    EXPECT_EQ(bare.boundingBox().width, 0);
    EXPECT_EQ(bare.boundingBox().center(), (Point{2, 3}));

    // Undo the built-in lean to read the unrounded 0.6 × 1 box grown by 0.04 of the size on each side.
    const gfx::Rect r = AccessoryKit::boltPath({0, 0}, 10, 0.13962634015954636).boundingBox();
    EXPECT_NEAR(r.minX(), -3.4, 0.02);
    EXPECT_NEAR(r.maxX(), 3.4, 0.02);
    EXPECT_NEAR(r.minY(), -5.4, 0.02);
    EXPECT_NEAR(r.maxY(), 5.4, 0.02);
}

TEST(BackpackTest, ViewTurnsToTheSideWhenTheBackIsSteep)
{
    const double limit = std::acos(0.6);
    EXPECT_FALSE(PropRules::backpackSideView(limit - 1e-9));
    EXPECT_TRUE(PropRules::backpackSideView(limit + 1e-9));
    EXPECT_TRUE(PropRules::backpackSideView(-limit - 1e-9));
    EXPECT_TRUE(PropRules::backpackSideView(2.0)); // facing backwards
    EXPECT_FALSE(PropRules::backpackSideView(0));

    for (const double angle : {limit + 0.01, 2.0, -1.2}) {
        RecordingCanvas viaBackpack, side;
        const MascotAnchors a = withBack(angle);
        AccessoryKit::backpack(a, makePainter(viaBackpack, color), false);
        AccessoryKit::sideBackpack(a, makePainter(side, color), false, {-std::sin(angle), std::cos(angle)});
        EXPECT_EQ(viaBackpack.ops.size(), side.ops.size()) << angle;
        EXPECT_EQ(viaBackpack.inkBounds(), side.inkBounds()) << angle;
    }
}

TEST(BackpackTest, PackSizesAreClamped)
{
    EXPECT_EQ(PropRules::packWidth(0, 1), 4.4);
    EXPECT_EQ(PropRules::packWidth(100, 1), 6.4);
    EXPECT_NEAR(PropRules::packWidth(5, 1), 4.75, 1e-12);
    EXPECT_EQ(PropRules::sidePackLength(0, 2), 9.6);
    EXPECT_EQ(PropRules::sidePackLength(100, 1), 5.6);

    RecordingCanvas canvas;
    AccessoryKit::backpack(withBack(0, 0), makePainter(canvas, color), false);
    const gfx::Rect body = firstFillBounds(canvas, AccessoryKit::packRed);
    EXPECT_NEAR(body.width, 4.4, 1e-9);
    EXPECT_NEAR(body.height, 4.4, 1e-9);
}

TEST(BackpackTest, WithoutABoltColourShowsTheBuckleAndTheTemplateItsSeamOnly)
{
    RecordingCanvas colour, withBolt, templateCanvas, templateBolt;
    AccessoryKit::backpack(withBack(0), makePainter(colour, color), false);
    AccessoryKit::backpack(withBack(0), makePainter(withBolt, color), true);
    EXPECT_EQ(firstFillBounds(colour, AccessoryKit::boltYellow).width, 1.1);
    EXPECT_GT(firstFillBounds(withBolt, AccessoryKit::boltYellow).height, 2.3);

    AccessoryKit::backpack(withBack(0), makePainter(templateCanvas, templ), false);
    AccessoryKit::backpack(withBack(0), makePainter(templateBolt, templ), true);
    const auto clearFills = [](const RecordingCanvas& c) {
        int n = 0;
        for (const auto& op : c.fills())
            n += op.blend == gfx::BlendMode::clear;
        return n;
    };
    EXPECT_EQ(clearFills(templateCanvas), 0);
    EXPECT_EQ(clearFills(templateBolt), 1);
    // The template bolt sits higher (0.2 H) than the colour bolt (0.16 H).
    const gfx::Rect colourBolt = firstFillBounds(withBolt, AccessoryKit::boltYellow);
    for (const auto& op : templateBolt.fills()) {
        if (op.blend == gfx::BlendMode::clear) {
            EXPECT_NEAR(op.bounds().midY() - colourBolt.midY(), 0.04 * 4.4, 0.01);
        }
    }
}

TEST(BackpackTest, SideStrapEndsBelowTheChinAndArchesOverTheShoulder)
{
    MascotAnchors a = standInAnchors();
    a.chestFromBody = false;
    a.chest = {7, 20}; // far above the chin
    const Point q0{-1, 10};
    const auto keys = PropRules::sideStrapKeys(a, q0, {0, 1}, 5, 1);
    EXPECT_NEAR(keys[2].y, a.headCenter.y - 0.72 * a.headRadius.height, 1e-12);
    EXPECT_EQ(keys[2].x, 7);
    EXPECT_NEAR(keys[3].x, 7, 1e-12);
    EXPECT_NEAR(keys[3].y, keys[2].y - 0.7 - 2.5, 1e-12);

    // Strap end from the body, shoulder at the midpoint when the head centre lies below it.
    MascotAnchors low = standInAnchors();
    low.headCenter.y = 2;
    low.headRadius.height = -100; // no chin limit in the way
    const auto lowKeys = PropRules::sideStrapKeys(low, {0, 12}, {1, 0}, 5, 1);
    const Point chest{low.back.x + 0.55 * (low.bodyCenter.x - low.back.x),
                      low.back.y + 0.55 * (low.bodyCenter.y - low.back.y) + 1};
    EXPECT_NEAR(lowKeys[2].x, chest.x, 1e-12);
    EXPECT_NEAR(lowKeys[2].y, chest.y, 1e-12);
    EXPECT_NEAR(lowKeys[1].y, (12 + chest.y) / 2, 1e-12);
}

TEST(BatteryTest, ChargeBlinksInColourOnly)
{
    EXPECT_EQ(PropRules::batteryBlink(0.3425), 1.0);
    EXPECT_EQ(PropRules::batteryBlink(0.342), 0.55);
    EXPECT_EQ(PropRules::batteryBlink(0.6575), 1.0);
    EXPECT_EQ(PropRules::batteryBlink(0.658), 0.55);
    EXPECT_EQ(PropRules::batteryBlink(1.5), 1.0);

    for (const double phase : {0.0, 0.5}) {
        RecordingCanvas colour, templateCanvas;
        AccessoryKit::battery(standInAnchors(), makePainter(colour, color), phase);
        AccessoryKit::battery(standInAnchors(), makePainter(templateCanvas, templ), phase);
        EXPECT_TRUE(colour.paintsIn(paintColor(scaleAlpha(AccessoryKit::alarm, phase == 0.5 ? 1 : 0.55))));
        const auto fills = templateCanvas.fills();
        EXPECT_EQ(fills.back().color, MascotPainter::black()); // the charge, ink inside the hole
        EXPECT_EQ(fills.back().blend, gfx::BlendMode::normal);
    }
}

TEST(PackPropsTest, MeasuringRecordsOnlyPackBodyBoltAndShell)
{
    for (const auto target : {templ, color}) {
        // What the same props separate when painting, read back from the drawn fills.
        RecordingCanvas painted;
        const MascotPainter painter = makePainter(painted, target);
        AccessoryKit::backpack(withBack(0), painter, true);
        gfx::Rect expected = firstFillBounds(painted, target == color ? AccessoryKit::packRed : RGBAColor{0, 0, 0, 1});
        const int bolt = painted.firstPaintIn(target == color ? paintColor(AccessoryKit::boltYellow) : gfx::Color{});
        if (target == color)
            expected = expected.united(painted.ops[std::size_t(bolt)].bounds());

        RecordingCanvas canvas;
        BoundsRecorder recorder;
        AccessoryKit::backpack(withBack(0), makePainter(canvas, target, &recorder), true);
        EXPECT_TRUE(canvas.ops.empty());
        EXPECT_NEAR(recorder.rect.minX(), expected.minX(), 1e-9);
        EXPECT_NEAR(recorder.rect.maxY(), expected.maxY(), 1e-9);

        BoundsRecorder boltOnly, shellOnly;
        AccessoryKit::floatingBolt(standInAnchors(), makePainter(canvas, target, &boltOnly), 0.3);
        AccessoryKit::battery(standInAnchors(), makePainter(canvas, target, &shellOnly), 0.3);
        EXPECT_TRUE(canvas.ops.empty());
        EXPECT_NEAR(boltOnly.rect.height, AccessoryKit::boltPath({}, 4.2, 0).boundingBox().height, 1e-9);
        EXPECT_NEAR(shellOnly.rect.width, 2.65 + 0.35 + 2.3, 1e-6);
        EXPECT_NEAR(shellOnly.rect.height, 2.5, 1e-6);
    }
}

TEST(PackPropsTest, FloatingBoltTwinklesOnlyInColour)
{
    RecordingCanvas colour, templateCanvas;
    AccessoryKit::floatingBolt(standInAnchors(), makePainter(colour, color), 0.3);
    AccessoryKit::floatingBolt(standInAnchors(), makePainter(templateCanvas, templ), 0.3);
    EXPECT_EQ(colour.fills().size(), 3u); // bolt, upper and lower sparkle
    EXPECT_NEAR(colour.fills()[1].bounds().width, 2 * 1.1, 1e-9); // upper sparkle at its largest
    EXPECT_NEAR(colour.fills()[2].bounds().width, 2 * 0.3, 1e-9); // lower one at its smallest
    EXPECT_EQ(templateCanvas.fills().size(), 1u);
}

} // namespace pack_props_test
