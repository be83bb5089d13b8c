#include "UI/Screens/Shop/ShopStreakDots.h"

#include "Core/Util/Format.h"
#include "Toolkit/Graphics/Font.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/Components/ShopOutlineLayers.h"
#include "UI/Screens/Shop/ShopEarnParts.h"
#include "UI/DesignSystem/ThemeCoin.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/DesignSystem/ThemeTypography.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qelvane {

using namespace views;

namespace {

using std::numbers::pi;
const views::ColorPair kGoldTop{gfx::Color{1.0, 0xD6 / 255.0, 0x66 / 255.0, 1}};

View symbol(const std::string& name, double size, gfx::FontWeight weight, Style style)
{
    return Symbol(name).font(Theme::Typography::symbol(size, weight)).foregroundStyle(std::move(style));
}

// The upper-left highlight of a gold dot: 58 % to 72 % of the outline, clockwise from the rightmost point.
Shape highlightArc(double inset)
{
    return Shape::path(
        [inset](const Rect& r) {
            const double radius = std::min(r.width, r.height) / 2 - inset;
            gfx::Path arc;
            arc.addArc({r.x + r.width / 2, r.y + r.height / 2}, std::max(radius, 0.0), 0.58 * 2 * pi, 0.72 * 2 * pi,
                       gfx::ArcDirection::counterClockwise);
            return arc;
        },
        "streak.highlight." + std::to_string(inset));
}

View badge(const ShopStreakDots::Dot& dot, bool livePulse, double d)
{
    using State = ShopStreakDots::Dot::State;
    const MetricColor& cpu = Theme::Palette::cpu();
    std::vector<View> layers;
    switch (dot.state) {
    case State::collected: {
        gfx::StrokeStyle shine = gfx::StrokeStyle::rounded(1.5);
        layers = {Shape::circle().fill(LinearGradient{{{kGoldTop, 0}, {Theme::Coin::face(), 1}}}),
                  Shape::circle().strokeBorder(Theme::Coin::edge(), 1),
                  symbol("pawprint.fill", 0.42 * d, gfx::FontWeight::bold, Style(Theme::Coin::edge()).opacity(0.8)),
                  highlightArc(0.16 * d).stroke(Theme::Coin::shine(), shine)};
        break;
    }
    case State::saved:
        layers = {Shape::circle().fill(cpu.soft), Shape::circle().strokeBorder(Style(cpu.base).opacity(0.7), 1),
                  symbol("shield.lefthalf.filled", 0.42 * d, gfx::FontWeight::bold, cpu.ink)};
        break;
    case State::today: {
        View ring;
        if (livePulse) {
            ring = ShopPulseRingView{.color = Theme::Coin::face(), .lineWidth = 2, .dash = {3, 2.2}};
        } else {
            gfx::StrokeStyle dashed;
            dashed.width = 2;
            dashed.dashes = {3, 2.2};
            ring = Shape::circle().strokeBorder(Theme::Coin::face(), dashed);
        }
        layers = {Shape::circle().fill(Style(Theme::Coin::face()).opacity(0.14)), ring,
                  symbol("pawprint", 0.4 * d, gfx::FontWeight::semibold, Style(Theme::Coin::edge()).opacity(0.85))};
        break;
    }
    case State::future:
        layers = {Shape::circle().fill(Theme::Surface::track()),
                  symbol("pawprint.fill", 0.38 * d, gfx::FontWeight::semibold, Hierarchy::quaternary)};
        break;
    }
    return ZStack(Alignment::center(), Children(std::move(layers))).frame(d, d);
}

} // namespace

double ShopStreakDots::popScale(const std::optional<Popping>& popping, std::int64_t id)
{
    if (!popping || popping->id != id || !(popping->progress > 0))
        return 1;
    return 1 + 0.4 * std::sin(std::min(popping->progress, 1.0) * pi);
}

std::string ShopStreakDots::accessibilityText(const std::vector<Dot>& dots)
{
    const auto collected = std::ranges::count_if(dots, [](const Dot& d) { return d.state == Dot::State::collected; });
    const auto saved = std::ranges::count_if(dots, [](const Dot& d) { return d.state == Dot::State::saved; });
    std::string text = "Streak, " + std::to_string(collected) + " of 7 days collected";
    if (saved > 0)
        text += ", " + std::to_string(saved) + " saved by the streak saver";
    return text;
}

std::string ShopStreakDots::label(const Dot& dot)
{
    if (dot.state == Dot::State::saved)
        return "Saved";
    return "+" + Format::grouped(dot.reward);
}

View ShopStreakDots::body(Ctx&) const
{
    std::vector<View> columns;
    for (const Dot& dot : dots) {
        View text = Text(label(dot));
        switch (dot.state) {
        case Dot::State::saved:
            text = text.font(Theme::Typography::micro().withWeight(gfx::FontWeight::semibold))
                       .foregroundStyle(Theme::Palette::cpu().ink);
            break;
        case Dot::State::future:
            text = text.font(Theme::Typography::micro()).monospacedDigit().foregroundStyle(Hierarchy::tertiary);
            break;
        default:
            text = text.font(Theme::Typography::micro().withWeight(gfx::FontWeight::semibold))
                       .monospacedDigit()
                       .foregroundStyle(Theme::Coin::ink());
            break;
        }
        // A still badge and the labels are stamped from bitmaps while a burst flies over the row; the
        // popping badge and today's pulsing ring are drawn as they are.
        View face = badge(dot, livePulse, diameter);
        if ((!popping || popping->id != dot.id) && (dot.state != Dot::State::today || !livePulse))
            face = face.drawingCache();
        columns.push_back(VStack(HAlign::center, 4, {face.scaleEffect(popScale(popping, dot.id)), text.drawingCache()})
                              .frame(View::Flex{.maxWidth = kInfinity})
                              .id(Key("dot." + std::to_string(dot.id))));
    }
    return HStack(VAlign::center, 0, Children(std::move(columns)))
        .accessibilityElement()
        .accessibilityLabel(accessibilityText(dots));
}

} // namespace qelvane
