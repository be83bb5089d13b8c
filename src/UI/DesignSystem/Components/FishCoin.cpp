#include "UI/DesignSystem/Components/FishCoin.h"

#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/Graphic.h"
#include "UI/DesignSystem/ColorMath.h"
#include "UI/DesignSystem/ThemeCoin.h"

#include <algorithm>
#include <numbers>

namespace qelvane {

using namespace views;

gfx::Path FishShape::path(const gfx::Rect& r)
{
    const double minX = r.x, minY = r.y, w = r.width, h = r.height, maxX = minX + w, maxY = minY + h;
    const double midY = minY + h / 2;
    gfx::Path p;
    p.moveTo({maxX, midY});
    p.quadTo({minX + 0.64 * w, minY - 0.18 * h}, {minX + 0.28 * w, midY});
    p.quadTo({minX + 0.64 * w, maxY + 0.18 * h}, {maxX, midY});
    p.close();
    p.moveTo({minX + 0.36 * w, midY});
    p.lineTo({minX, minY + 0.06 * h});
    p.quadTo({minX + 0.14 * w, midY}, {minX, maxY - 0.06 * h});
    p.close();
    return p;
}

double FishCoin::rimWidth(double s) { return std::max(s / 14, 1.0); }
double FishCoin::shineWidth(double s) { return std::max(s / 12, 1.0); }

namespace {

gfx::Color toColor(const RGBAColor& c) { return {c.r, c.g, c.b, c.a}; }

} // namespace

void FishCoin::draw(gfx::Canvas& canvas, double s, ColorScheme scheme, double saturation)
{
    // A coin at reduced saturation is the whole drawing filtered as one group, not each colour greyed.
    if (saturation != 1) {
        canvas.beginBoundedTransparencyLayer({0, 0, s, s});
        draw(canvas, s, scheme, 1);
        canvas.endDesaturatedTransparencyLayer(saturation);
        return;
    }
    const gfx::Color face = Theme::Coin::face().resolve(scheme);
    const gfx::Color edge = Theme::Coin::edge().resolve(scheme);
    const gfx::Color shine = Theme::Coin::shine().resolve(scheme);
    const gfx::Color light = toColor(mix(Theme::Coin::shineRGBA(), Theme::Coin::faceRGBA(), 0.55));
    const gfx::Color deep = toColor(mix(Theme::Coin::faceRGBA(), Theme::Coin::edgeRGBA(), 0.35));

    canvas.fillPath(gfx::Path::ellipse({0, 0, s, s}),
                    gfx::LinearGradient{{{{0, light}, {0.5, face}, {1, deep}}}, {0.2 * s, 0}, {0.8 * s, s}});
    const double w = rimWidth(s);
    gfx::StrokeStyle rim;
    rim.width = w;
    canvas.strokePath(gfx::Path::ellipse({w / 2, w / 2, s - w, s - w}), edge, rim);
    canvas.fillPath(FishShape::path({0.22 * s, 0.3 * s, 0.56 * s, 0.4 * s}), edge.scaledAlpha(0.62));
    gfx::Path arc;
    constexpr double deg = std::numbers::pi / 180;
    arc.addArc({0.5 * s, 0.5 * s}, 0.33 * s, 195 * deg, 255 * deg, gfx::ArcDirection::counterClockwise);
    gfx::StrokeStyle line;
    line.width = shineWidth(s);
    line.cap = gfx::LineCap::round;
    canvas.strokePath(arc, shine, line);
}

View FishCoin::body(Ctx& cx) const
{
    const ColorScheme scheme = cx.env<ColorSchemeKey>();
    const double s = size;
    View coin = CanvasView([s, scheme](gfx::Canvas& canvas, Size box) {
                    draw(canvas, std::min({box.width, box.height, s}), scheme);
                }).frame(size, size);
    if (saturation != 1)
        coin = coin.saturation(saturation);
    return coin.accessibilityHidden();
}

} // namespace qelvane
