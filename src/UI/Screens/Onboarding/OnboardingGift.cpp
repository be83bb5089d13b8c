#include "UI/Screens/Onboarding/OnboardingGift.h"

#include "Toolkit/Graphics/Canvas.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/Components/FishCoin.h"
#include "UI/DesignSystem/Components/ShopConfetti.h"
#include "UI/DesignSystem/FrameTimeline.h"
#include "UI/DesignSystem/ThemeCoin.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeTypography.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qelvane {

using namespace views;

std::optional<double> OnboardingGift::timeSinceOpening(std::optional<double> frozenT, std::optional<Date> openedAt,
                                                       Date now, bool reduceMotion)
{
    if (frozenT)
        return frozenT;
    if (!openedAt)
        return std::nullopt;
    if (reduceMotion)
        return 2.0;
    return std::max(0.0, now.secondsSince(*openedAt));
}

double OnboardingGift::backOut(double x)
{
    const double y = x - 1;
    return 1 + 2.9 * y * y * y + 1.9 * y * y;
}

OnboardingGift::Values OnboardingGift::values(std::optional<double> t)
{
    Values v;
    if (!t)
        return v;
    v.lid = std::min(*t / 0.45, 1.0);
    v.rise = std::min(2 * *t, 1.0);
    v.coinScale = 0.4 + 0.6 * backOut(v.rise);
    v.coinOpacity = std::min(*t / 0.15, 1.0);
    v.lidDx = -30 * v.lid;
    v.lidDy = -70 * v.lid;
    v.lidDegrees = -50 * v.lid;
    v.lidOpacity = 1 - v.lid;
    v.glowOpacity = 0.55;
    return v;
}

OnboardingGift::Geometry OnboardingGift::geometry(double w, double h)
{
    Geometry g;
    g.cx = w / 2;
    const double bw = 0.62 * w, bh = 0.36 * h;
    g.top = 0.64 * h - 6;
    g.box = {g.cx - bw / 2, g.top, bw, bh};
    g.hintY = g.top - 0.75 * bh;
    g.coinY0 = g.top - 12;
    g.coinY1 = g.top - 42;
    return g;
}

std::string OnboardingGift::spokenLabel(bool closed, std::int64_t amount)
{
    return closed ? "Welcome gift, click to open" : std::to_string(amount) + " Fish welcome gift";
}

namespace {

gfx::Color hex(std::uint32_t c, double a = 1) { return gfx::Color::hex(c, a); }

// A view of `size` placed with its centre at `at` in a top-leading frame.
View placed(View view, gfx::Size size, gfx::Point at)
{
    return view.frame(size.width, size.height).offset(at.x - size.width / 2, at.y - size.height / 2);
}

} // namespace

View OnboardingGift::content(std::optional<double> t, double w, double h, std::int64_t amount)
{
    const Values v = values(t);
    const Geometry g = geometry(w, h);
    const double bw = g.box.width, bh = g.box.height;
    Children layers;
    // The glow.
    layers.add(placed(Shape::circle().fill(RadialGradient{
                          {{Theme::Coin::face().opacity(v.glowOpacity), 0}, {views::ColorPair(gfx::Color::clear()), 1}},
                          UnitPoint::center(),
                          0,
                          w / 2}),
                      {w, w}, {g.cx, g.top}));
    if (t) {
        layers.add(
            View(ShopConfetti{.t = *t,
                              .origin = {g.cx, g.top},
                              .colors = {Theme::Coin::face(), views::ColorPair(hex(0xFFD666)), Theme::Coin::edge(),
                                         Theme::Palette::memory().base, Theme::Palette::cpu().base},
                              .count = 26,
                              .seed = 3,
                              .speedLow = 150,
                              .speedHigh = 260,
                              .scale = 0.9})
                .frame(w, h)
                .allowsHitTesting(false));
        const View coin = VStack(HAlign::center, 0,
                                 {FishCoin{.size = 30},
                                  Text("+" + std::to_string(amount))
                                      .font(Theme::Typography::giftAmount())
                                      .foregroundStyle(Theme::Coin::ink())})
                              .fixedSize()
                              .scaleEffect(v.coinScale)
                              .opacity(v.coinOpacity);
        layers.add(placed(coin, {80, 60}, {g.cx, g.coinY0 - 30 * v.rise}));
    }
    // The box, its ribbon and rim.
    const Shape box = Shape::roundedRect(6);
    layers.add(
        placed(box.fill(LinearGradient{{{views::ColorPair(hex(0xFF8EC0)), 0}, {views::ColorPair(hex(0xF23D8E)), 1}}})
                   .overlay(Shape::rect()
                                .fill(LinearGradient{{{views::ColorPair(hex(0xFFE38A)), 0}, {Theme::Coin::face(), 1}}})
                                .frame(0.18 * bw, bh))
                   .overlay(box.strokeBorder(gfx::Color{1, 1, 1, 0.35}, 0.75))
                   .shadow(hex(0xC21868, 0.3), 6, 0, 3),
               {bw, bh}, {g.cx, g.top + bh / 2}));
    // The lid with its bow.
    const double lidW = 1.12 * bw, lidH = 0.3 * bh;
    const View bow = HStack(VAlign::center, 0.06 * bw,
                            {Shape::ellipse()
                                 .fill(Theme::Coin::face())
                                 .frame(0.3 * bw, 0.18 * bw)
                                 .rotationEffect(-24 * std::numbers::pi / 180),
                             Shape::ellipse()
                                 .fill(Theme::Coin::face())
                                 .frame(0.3 * bw, 0.18 * bw)
                                 .rotationEffect(24 * std::numbers::pi / 180)})
                         .overlay(Shape::circle().fill(Theme::Coin::edge()).frame(0.12 * bw, 0.12 * bw))
                         .offset(0, -0.3 * bh);
    const View lid = Shape::roundedRect(5)
                         .fill(LinearGradient{
                             {{views::ColorPair(hex(0xFFB0D3)), 0}, {views::ColorPair(hex(0xFF5FA2)), 1}}})
                         .overlay(Shape::rect().fill(Theme::Coin::face()).frame(0.18 * bw, lidH))
                         .frame(lidW, lidH);
    layers.add(placed(ZStack({bow, lid}).rotationEffect(v.lidDegrees * std::numbers::pi / 180).opacity(v.lidOpacity),
                      {lidW, lidH}, {g.cx + v.lidDx, g.top + v.lidDy}));
    if (!t) {
        const gfx::Font hint = Theme::Typography::micro().withWeight(gfx::FontWeight::semibold);
        layers.add(placed(Text("Click to open").font(hint).foregroundStyle(Hierarchy::secondary).fixedSize(), {w, 14},
                          {g.cx, g.hintY}));
    }
    return ZStack(Alignment::topLeading(), std::move(layers)).frame(w, h, Alignment::topLeading());
}

View OnboardingGift::body(Ctx& cx) const
{
    const bool reduceMotion = cx.env<ReduceMotionKey>();
    const std::optional<double> frozen = frozenT;
    const std::optional<Date> opened = openedAt;
    const std::int64_t fish = amount;
    const double w = width, h = height;
    View drawing;
    if (frozen || !opened) {
        drawing = content(frozen, w, h, fish);
    } else {
        drawing = FrameTimeline{.paused = reduceMotion, .content = [opened, reduceMotion, w, h, fish](Date now) {
                                    return content(timeSinceOpening(std::nullopt, opened, now, reduceMotion), w, h,
                                                   fish);
                                }};
    }
    const Action<> tap = open;
    return drawing.frame(w, h)
        .contentShape(Shape::rect())
        .onTapGesture([tap] { tap(); })
        .accessibilityElement()
        .accessibilityLabel(spokenLabel(!frozen && !opened, fish))
        .accessibilityAddTraits(AccessibilityTraits::isButton);
}

} // namespace qelvane
