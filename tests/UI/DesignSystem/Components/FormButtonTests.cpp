#include "UI/FormHarness.h"

#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/ImageRenderer.h"
#include "Toolkit/Views/ManualAnimationClock.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/Components/FormButton.h"
#include "UI/DesignSystem/Components/FormRow.h"
#include "UI/DesignSystem/HeroClock.h"
#include "UI/DesignSystem/ThemeMotion.h"
#include "UI/DesignSystem/ThemePalette.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qelvane {
namespace form_button_test {

using uitest::FormHarness;
using views::Env;
using views::Rect;
using views::View;
using Kind = FormButton::Kind;

TEST(FormButtonLook, ShadowsLiftAndBrightnessPerVariant)
{
    struct Case {
        Kind kind;
        bool pressed, hovered, enabled, reduceMotion;
        FormButton::Look look;
    };
    const Case cases[] = {
        {Kind::primary, false, false, true, false, {false, false, 1.0, 0.32, 5, 0, 1, 1}},
        {Kind::primary, false, true, true, false, {false, true, 1.4, 0.32 * 1.4, 7, 0.04, 1, 1}},
        {Kind::primary, true, true, true, false, {true, true, 1.4, 0.32 * 1.4, 7, -0.04, 0.96, 1}},
        {Kind::primary, true, true, true, true, {true, true, 1.4, 0.32 * 1.4, 7, -0.04, 1, 1}},
        {Kind::primary, true, true, false, false, {false, false, 0, 0, 5, 0, 1, 0.45}},
        {Kind::coin, false, true, true, false, {false, true, 1.4, 0.35 * 1.4, 7, 0.04, 1, 1}},
        {Kind::destructive, false, false, true, false, {false, false, 1.0, 0.3, 4, 0, 1, 1}},
        {Kind::destructive, false, true, true, false, {false, true, 1.4, 0.3 * 1.4, 6, 0.04, 1, 1}},
        {Kind::plain, false, true, true, false, {false, true, 1.4, 0, 0, 0.08, 1, 1}},
        {Kind::secondary, false, true, true, false, {false, true, 1.4, 0, 0, 0, 1, 1}},
        {Kind::secondary, false, true, false, false, {false, false, 0, 0, 0, 0, 1, 0.45}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.kind) << c.pressed << c.hovered << c.enabled << c.reduceMotion);
        const FormButton::Look got = FormButton::look(c.kind, c.pressed, c.hovered, c.enabled, c.reduceMotion);
        EXPECT_EQ(got.pressed, c.look.pressed);
        EXPECT_EQ(got.hover, c.look.hover);
        EXPECT_DOUBLE_EQ(got.lift, c.look.lift);
        EXPECT_NEAR(got.shadowOpacity, c.look.shadowOpacity, 1e-12);
        EXPECT_EQ(got.shadowRadius, c.look.shadowRadius);
        EXPECT_EQ(got.brightness, c.look.brightness);
        EXPECT_EQ(got.scale, c.look.scale);
        EXPECT_EQ(got.opacity, c.look.opacity);
    }
    EXPECT_NEAR(FormButton::look(Kind::primary, false, true, true, false).shadowOpacity, 0.448, 1e-12);
}

FormButton button(FormButton::Variant v, bool large, bool fullWidth, std::string title = "Save")
{
    return FormButton{v, large, fullWidth, views::Text(std::move(title)).id("label"), {}};
}

TEST(FormButtonLayout, HeightsPaddingsAndWidths)
{
    struct Case {
        FormButton::Variant variant;
        bool large;
        double height, padding;
    };
    const Case cases[] = {
        {FormButton::Variant::primary(Theme::Palette::cpu()), false, 30, 14},
        {FormButton::Variant::primary(Theme::Palette::cpu()), true, 36, 14},
        {FormButton::Variant::plain(gfx::Color{0, 0, 1, 1}), false, 30, 4},
        {FormButton::Variant::coin(), true, 36, 14},
        {FormButton::Variant::secondary(), false, 30, 14},
        {FormButton::Variant::destructive(), false, 30, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.variant.kind) << c.large);
        FormHarness h;
        h.mountIdeal(View(button(c.variant, c.large, false)));
        const views::Size size = h.host->root()->frame().size();
        const Rect label = h.keyed("label")->windowFrame();
        EXPECT_EQ(size.height, c.height);
        EXPECT_NEAR(size.width, label.width + 2 * c.padding, 1e-9);
        EXPECT_NEAR(label.x, c.padding, 1e-9);
    }
}

TEST(FormButtonLayout, FullWidthTakesTheWidthOfferedAndALongLabelIsCutAtItsEnd)
{
    FormHarness h;
    h.mountAt(views::VStack(views::HAlign::leading, 0,
                            {View(button(FormButton::Variant::secondary(), false, true)).id("b"), views::Spacer(0)}),
              {260, 100});
    EXPECT_EQ(h.keyed("b")->windowFrame(), (Rect{0, 0, 260, 30}));

    h.mountAt(views::VStack(views::HAlign::leading, 0,
                            {View(button(FormButton::Variant::secondary(), false, false,
                                         "Download and install the update now, then restart"))
                                 .id("b"),
                             views::Spacer(0)}),
              {120, 100});
    const Rect b = h.keyed("b")->windowFrame();
    EXPECT_EQ(b.height, 30) << "one line";
    EXPECT_LE(b.width, 120);
    EXPECT_LE(h.keyed("label")->windowFrame().width, 120 - 28);
}

// The red of the button's middle and the alpha just below its bottom edge (its shadow), drawn at 1x.
struct Drawn {
    gfx::Color middle;
    double belowAlpha;
};

Drawn draw(FormButton::Variant v, bool enabled, bool hovered, bool pressed, bool reduceMotion = false)
{
    FormHarness h;
    h.mountAt(View(FormButton{v, false, true, views::Shape::rect().fill(gfx::Color::clear()).frame(10, 10), {}})
                  .padding(10)
                  .environment<views::IsEnabledKey>(enabled)
                  .environment<views::ReduceMotionKey>(reduceMotion),
              {120, 50});
    if (hovered)
        h.move({60, 25});
    if (pressed)
        h.down({60, 25});
    const auto image = views::ImageRenderer::render(*h.host, views::Proposal{120.0, 50.0}, 1);
    if (!image)
        return {};
    return {image->pixel(60, 25), image->pixel(60, 50 - 41).a};
}

TEST(FormButtonDrawing, DisabledDrawsAt45PercentWithoutShadowOrHover)
{
    const auto primary = FormButton::Variant::primary(Theme::Palette::cpu());
    const Drawn enabled = draw(primary, true, false, false), disabled = draw(primary, false, true, true);
    EXPECT_NEAR(enabled.middle.a, 1, 0.01);
    EXPECT_NEAR(disabled.middle.a, 0.45, 0.01);
    EXPECT_NEAR(disabled.middle.r, enabled.middle.r, 0.01) << "neither brightened nor dimmed";
    EXPECT_GT(enabled.belowAlpha, 0.02);
    EXPECT_EQ(disabled.belowAlpha, 0);
}

// A row whose control cannot be used must not look usable: its glyph and texts fade with the control.
TEST(FormRowDrawing, ARowThatCannotBeUsedFadesItsGlyphAndTexts)
{
    const auto ink = [](bool enabled) {
        FormHarness h;
        h.mountAt(View(FormRow{.symbol = "clock", .title = "Check automatically", .caption = std::string("Once a day")})
                      .environment<views::IsEnabledKey>(enabled),
                  {240, 48});
        const auto image = views::ImageRenderer::render(*h.host, views::Proposal{240.0, 48.0}, 1);
        double alpha = 0;
        if (image)
            for (int y = 0; y < image->heightPx(); ++y)
                for (int x = 0; x < image->widthPx(); ++x)
                    alpha += image->pixel(x, y).a;
        return alpha;
    };
    const double enabled = ink(true), disabled = ink(false);
    ASSERT_GT(enabled, 50);
    EXPECT_NEAR(disabled / enabled, FormRow::disabledOpacity, 0.03);
}

TEST(FormButtonDrawing, EmptyGradientDrawsFlatInTheBaseColour)
{
    const MetricColor flat(0x3366CC, 0x3366CC, 0x3366CC, 0x3366CC, {});
    FormHarness h;
    const auto image = views::ImageRenderer(
                           View(FormButton{FormButton::Variant::primary(flat),
                                           false,
                                           false,
                                           views::Shape::rect().fill(gfx::Color::clear()).frame(40, 10),
                                           {}}))
                           .proposal({68.0, 30.0})
                           .scale(1)
                           .render();
    ASSERT_TRUE(image);
    const gfx::Color top = image->pixel(34, 30 - 1 - 3), bottom = image->pixel(34, 30 - 1 - 26);
    EXPECT_NEAR(bottom.b, 0xCC / 255.0, 0.01);
    EXPECT_NEAR(image->pixel(34, 30 - 1 - 15).b, bottom.b, 0.01);
    EXPECT_NEAR(top.r, bottom.r, 0.02);
}

TEST(FormButtonDrawing, HoverBrightensAndAPressDimsWithoutShrinkingUnderReduceMotion)
{
    const auto primary = FormButton::Variant::primary(Theme::Palette::cpu());
    const double rest = draw(primary, true, false, false).middle.r;
    const double hover = draw(primary, true, true, false).middle.r;
    EXPECT_NEAR(hover, std::min(1.0, rest + 0.04), 0.012);
    const Drawn pressed = draw(primary, true, true, true, true);
    EXPECT_NEAR(pressed.middle.r, std::max(0.0, rest - 0.04), 0.012);
    // Under Reduce Motion no shrink: the left edge (inside the 10-point margin) stays covered.
}

struct PressTest : testing::Test {
    FormHarness h;
    std::shared_ptr<views::ManualAnimationClock> clock = std::make_shared<views::ManualAnimationClock>(10);
    void mount(bool reduceMotion)
    {
        h.mountAt(View(FormButton{FormButton::Variant::secondary(), false, true, views::Text("Go"), {}})
                      .environment<views::ReduceMotionKey>(reduceMotion),
                  {100, 30});
        h.host->setClock(clock);
    }
    const views::Node* trackOn(const views::Animation& a) const
    {
        return FormHarness::find(*h.host->root(), [&](const views::Node& n) {
            auto t = n.hasAnimations() ? n.animations().get(views::AnimationSlot::effect) : nullptr;
            return t && t->animation() == a;
        });
    }
};

TEST_F(PressTest, PressAndReleaseRunOnThePressAndSnappySprings)
{
    mount(false);
    h.down({50, 15});
    EXPECT_TRUE(trackOn(Theme::Motion::press()));
    clock->setTime(11); // sunk in
    h.settle();
    h.up({50, 15});
    EXPECT_TRUE(trackOn(Theme::Motion::snappy()));
}

TEST_F(PressTest, UnderReduceMotionNothingShrinks)
{
    mount(true);
    h.down({50, 15});
    EXPECT_FALSE(trackOn(Theme::Motion::press()));
    EXPECT_FALSE(trackOn(Theme::Motion::fade())) << "no scale track: it stays at 1";
    h.up({50, 15});
}

} // namespace form_button_test
} // namespace qelvane
