/*
 * Checks the house button at three depths: the function that turns its state into a look, the icon
 * button under a simulated pointer, and the plain button's rendered pixels. The pointer tests
 * mount the view, send points in its coordinates, then read a tap counter or the button's local
 * state. The pixel tests set hover and press through the same pointer calls before they render,
 * because the drawing follows that state.
 */
#include "FormHarness.h"

#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/ImageRenderer.h"
#include "Toolkit/Views/Shape.h"
#include "UI/DesignSystem/Components/QelButton.h"
#include "UI/DesignSystem/ThemePalette.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace {

using uitest::FormHarness;
using views::Env;
using views::Rect;
using views::View;

TEST(HouseButtonLook, PressHoverEnabledAndReduceMotion)
{
    struct Case {
        bool pressed, hovered, enabled, reduceMotion;
        QelButton::Look look;
    };
    // The three numbers of a look are scale, brightness and opacity, in that order. Reduce motion
    // keeps a pressed button at scale 1 instead of 0.96 but leaves the dimming of -0.04.
    const Case cases[] = {
        {false, false, true, false, {false, false, 1, 0, 1}},
        {true, false, true, false, {true, false, 0.96, -0.04, 1}},
        {true, false, true, true, {true, false, 1, -0.04, 1}},
        {true, true, true, false, {true, true, 0.96, -0.04, 1}},
        {false, true, true, true, {false, true, 1, 0, 1}},
        // Disabled: never pressed, hovered, dimmed or scaled; drawn at 45 %.
        {true, true, false, false, {false, false, 1, 0, 0.45}},
        {false, true, false, true, {false, false, 1, 0, 0.45}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pressed << c.hovered << c.enabled << c.reduceMotion);
        EXPECT_EQ(QelButton::look(c.pressed, c.hovered, c.enabled, c.reduceMotion), c.look);
    }
}

struct IconButtonTest : testing::Test {
    FormHarness h;
    int taps = 0;
    void mount(bool enabled = true)
    {
        h.mountIdeal(View(QelButton::icon(views::Symbol("xmark").id("glyph"), [this] { ++taps; })),
                     Env().with<views::IsEnabledKey>(enabled));
    }
    QelButton::Local& local() const { return h.local<QelButton>(); }
};

TEST_F(IconButtonTest, TakesTwentyFourPointsAndClicksInsideItsCircleOnly)
{
    mount();
    EXPECT_EQ(h.host->root()->frame().size(), (views::Size{24, 24}));
    // The circle has its middle at (12, 12) and a radius of 12. The point (3.6, 3.6) is 8.4 *
    // 1.414 = 11.88 away and counts; (1, 1) is 15.56 away, in the square's corner, and does not.
    h.click({12, 12});
    h.click({12, 1}); // inside the circle, above the glyph
    h.click({3.6, 3.6}); // just inside the circle's rim on the diagonal
    EXPECT_EQ(taps, 3);
    h.click({1, 1});
    h.click({23, 23});
    EXPECT_EQ(taps, 3);
}

TEST_F(IconButtonTest, DisabledTakesNoClicksYetFollowsThePointer)
{
    mount(false);
    h.move({12, 12});
    EXPECT_TRUE(local().hovered.peek()) << "so the hover shows as soon as it is enabled";
    h.down({12, 12});
    // The press has to be checked before the release, while a wrongly accepted one would still
    // show.
    EXPECT_FALSE(local().pressed.peek());
    h.up({12, 12});
    EXPECT_EQ(taps, 0);
}

// The alpha and red of a plain button's label (a filled square) in the middle, as drawn.
gfx::Color plainPixel(bool enabled, bool hovered, bool pressed)
{
    FormHarness h;
    h.mountIdeal(View(QelButton::plain(Theme::Palette::cpu(),
                                       views::Shape::rect().fill(gfx::Color{0.5, 0.5, 0.5, 1}).frame(20, 20), {}))
                     .environment<views::IsEnabledKey>(enabled)
                     .environment<views::ReduceMotionKey>(true));
    if (hovered)
        h.move({10, 10});
    if (pressed)
        h.down({10, 10});
    const auto image = views::ImageRenderer::render(*h.host, views::Proposal{}, 1);
    if (!image)
        return {};
    return image->pixel(10, 10);
}

TEST(HouseButtonDrawing, PlainHoverAndPressAddUpAndDisabledDrawsAt45Percent)
{
    EXPECT_NEAR(plainPixel(true, false, false).r, 0.5, 0.01);
    EXPECT_NEAR(plainPixel(true, true, false).r, 0.5 + 0.08, 0.01);
    // Hovered and pressed: +0.08 on the label, then -0.04 on the whole.
    EXPECT_NEAR(plainPixel(true, true, true).r, 0.5 + 0.08 - 0.04, 0.01);
    // Red stays at 0.5 rather than 0.5 * 0.45, so the pixel's colour is read without the alpha
    // multiplied in.
    const gfx::Color disabled = plainPixel(false, true, true);
    EXPECT_NEAR(disabled.a, 0.45, 0.01);
    EXPECT_NEAR(disabled.r, 0.5, 0.01) << "neither brightened nor dimmed";
}

TEST(HouseButtonDrawing, PressedUnderReduceMotionDimsWithoutScaling)
{
    FormHarness h;
    h.mountIdeal(View(QelButton::plain(Theme::Palette::cpu(),
                                       views::Shape::rect().fill(gfx::Color{0.5, 0.5, 0.5, 1}).frame(20, 20), {}))
                     .environment<views::ReduceMotionKey>(true));
    h.down({10, 10});
    const auto image = views::ImageRenderer::render(*h.host, views::Proposal{}, 1);
    ASSERT_TRUE(image);
    // At 0.96 the 20 pt square would be 19.2 pt wide and leave 0.4 pt bare on each side, so the
    // corner pixel would be only about 0.36 covered.
    EXPECT_NEAR(image->pixel(0, 0).a, 1, 0.01) << "the corner stays covered: no shrink";
    EXPECT_NEAR(image->pixel(10, 10).r, 0.5 + 0.08 - 0.04, 0.01) << "the pointer that presses also hovers";
}

} // namespace
} // namespace qelvane
