#include "UI/Snapshots/Shop/ShopSheetPieces.h"

#include "Toolkit/Graphics/Canvas.h"
#include "Toolkit/Graphics/SymbolRegistry.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/GeometryReader.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/Components/FishCoin.h"
#include "UI/DesignSystem/ThemeCoin.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/Screens/Common/PanelBackground.h"

#include <algorithm>
#include <cmath>

namespace qelvane::shopsheet {

using namespace views;

namespace {
constexpr std::string_view kFish = "\xF0\x9F\x90\x9F";
} // namespace

View SheetFrame(const std::string& title, const std::string& subtitle, Children content)
{
    Children items;
    items.add(VStack(HAlign::leading, 2,
                     {Text(title).font(Theme::Typography::greeting()).foregroundStyle(Hierarchy::primary),
                      Text(subtitle).font(Theme::Typography::label()).foregroundStyle(Hierarchy::secondary)})
                  .padding(EdgeInsets{0, 4, 0, 4}));
    items.add(std::move(content).take());
    return VStack(HAlign::leading, 12, std::move(items))
        .padding(12)
        .padding(EdgeInsets{4, 0, 4, 0})
        .frame(kSheetWidth, std::nullopt, Alignment::topLeading())
        .background(View(PanelBackground{}));
}

View ShopDebugCardHeader(const std::string& title, const std::optional<std::string>& trailing)
{
    Children items;
    items.add(Text(title).font(Theme::Typography::title()).foregroundStyle(Hierarchy::primary));
    items.add(Spacer(8));
    if (trailing)
        items.add(
            Text(*trailing).font(Theme::Typography::label()).monospacedDigit().foregroundStyle(Hierarchy::secondary));
    return HStack(VAlign::firstTextBaseline, kDefaultSpacing, std::move(items));
}

double ProgressCapsule::fillWidth(double fraction, double width)
{
    if (fraction > 1)
        return width;
    if (fraction > 0)
        return fraction * width;
    return 0; // also for NaN, which is not above 0
}

View ProgressCapsule::body(Ctx&) const
{
    const double f = fraction, h = height;
    const Style style = fill;
    return GeometryReader([f, h, style](const GeometryProxy& proxy) {
               const double w = drawnWidth(f, proxy.size.width, h);
               return ZStack(Alignment::leading(),
                             {Shape::capsule().fill(Theme::Surface::track()),
                              Shape::capsule().fill(style).frame(w, h).opacity(fillVisible(f) ? 1 : 0)});
           })
        .frame(std::nullopt, height);
}

std::vector<std::string> fishParts(const std::string& text)
{
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t at = text.find(kFish); at != std::string::npos; at = text.find(kFish, from)) {
        parts.push_back(text.substr(from, at - from));
        from = at + kFish.size();
    }
    parts.push_back(text.substr(from));
    return parts;
}

View fishText(const std::string& text)
{
    const std::vector<std::string> parts = fishParts(text);
    if (parts.size() == 1)
        return Text(parts.front());
    Children items;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            items.add(Symbol("fish.fill").foregroundStyle(Theme::Coin::edge()));
        if (!parts[i].empty())
            items.add(Text(parts[i]));
    }
    return HStack(VAlign::center, 0, std::move(items)).fixedSize();
}

const Style& coinGradient()
{
    static const Style gradient(
        LinearGradient{{{Theme::Coin::face(), 0}, {Theme::Coin::edge(), 1}}, UnitPoint::top(), UnitPoint::bottom()});
    return gradient;
}

View CoinButtonLabel(const std::string& text, bool enabled)
{
    const Shape shape = Shape::roundedRect(10);
    return HStack(VAlign::center, 5,
                  {View(FishCoin{.size = 14}),
                   Text(text).font(Theme::Typography::bodyEmphasis()).monospacedDigit().lineLimit(1)})
        .foregroundStyle(enabled ? Style(Theme::Coin::buttonInk()) : Style(Hierarchy::secondary))
        .padding(EdgeInsets{0, 14, 0, 14})
        .frame(std::nullopt, 30)
        .background(ZStack({shape.fill(enabled ? coinGradient() : Style(Theme::Surface::controlFill())),
                            shape.strokeBorder(views::ColorPair(gfx::Color::grey(1, enabled ? 0.45 : 0)), 0.5)})
                        .shadow(Theme::Coin::edge().opacity(enabled ? 0.35 : 0), 6, 0, 2))
        .fixedSize();
}

View GoldenFishGlyph(double size, bool leftToRight)
{
    // Drawn rather than a symbol view, so the front layer takes the gradient instead of one colour.
    return CanvasView([size, leftToRight](gfx::Canvas& canvas, Size box) {
               const gfx::SymbolRegistry& symbols = gfx::SymbolRegistry::shared();
               const gfx::Point centre{box.width / 2, box.height / 2};
               const std::optional<gfx::Path> front = symbols.path("fish.fill", size, centre, gfx::FontWeight::black,
                                                                   true);
               if (!front)
                   return;
               gfx::CanvasStateSaver saved(canvas);
               if (!leftToRight) {
                   canvas.translate(box.width, 0);
                   canvas.scale(-1, 1);
               }
               {
                   gfx::CanvasStateSaver shifted(canvas);
                   canvas.translate(0, 0.04 * size);
                   canvas.fillPath(*front, views::ColorPair::toColor(Theme::Coin::edgeRGBA()));
               }
               const gfx::Rect bounds = front->boundingBox();
               const gfx::Gradient stops = gfx::Gradient::twoColors(views::ColorPair::toColor(Theme::Coin::shineRGBA()),
                                                                    views::ColorPair::toColor(Theme::Coin::faceRGBA()));
               canvas.fillPath(
                   *front, gfx::LinearGradient{stops, {bounds.x, bounds.y}, {bounds.x, bounds.y + bounds.height}, {}});
           })
        .frame(size * 1.2, size * 1.2);
}

std::string withoutFish(std::string text)
{
    const std::string needle = std::string(kFish) + " ";
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at))
        text.erase(at, needle.size());
    return text;
}

views::ColorPair primaryInk() { return {gfx::Color::grey(0, 0.85), gfx::Color::grey(1, 0.85)}; }

views::ColorPair secondaryInk() { return {gfx::Color::grey(0, 0.50), gfx::Color::grey(1, 0.55)}; }

} // namespace qelvane::shopsheet
