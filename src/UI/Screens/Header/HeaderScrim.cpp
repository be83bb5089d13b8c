#include "UI/Screens/Header/HeaderScrim.h"

#include "Toolkit/Graphics/Canvas.h"
#include "Toolkit/Graphics/Gradient.h"
#include "Toolkit/Graphics/Path.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Transition.h"

#include <array>

namespace qelvane {

using namespace views;

namespace {

const gfx::Color kNavy{21 / 255.0, 24 / 255.0, 51 / 255.0, 1};

gfx::Color withAlpha(gfx::Color c, double a)
{
    c.a = a;
    return c;
}

// The scrim in its box at the header's top-leading corner; `mask` fades it out downwards from `solidTo`.
void drawScrim(gfx::Canvas& canvas, HeaderText::Scrim scrim, double W, bool light)
{
    const auto fadeDown = [&canvas](double width, double height, double solidTo) {
        canvas.setBlendMode(gfx::BlendMode::destinationIn);
        canvas.drawGradient(gfx::LinearGradient{
            {{{0, gfx::Color{0, 0, 0, 1}}, {solidTo, gfx::Color{0, 0, 0, 1}}, {1, gfx::Color{0, 0, 0, 0}}}},
            {width / 2, 0},
            {width / 2, height},
            {}});
    };
    gfx::CanvasStateSaver saved(canvas);
    switch (scrim) {
    case HeaderText::Scrim::glow: {
        const double w = W + 70, h = 84;
        canvas.clipToRect({0, 0, w, h});
        canvas.beginTransparencyLayer();
        const gfx::Color white{1, 1, 1, 1};
        canvas.drawGradient(gfx::RadialGradient{
            {{{0, withAlpha(white, 0.72)}, {0.55, withAlpha(white, 0.58)}, {1, withAlpha(white, 0)}}},
            {0.1 * w, 0.3 * h},
            0,
            {0.1 * w, 0.3 * h},
            W + 40,
            {}});
        fadeDown(w, h, 0.62);
        canvas.endTransparencyLayer();
        break;
    }
    case HeaderText::Scrim::band: {
        const double w = W + 64, h = 68;
        canvas.clipToRect({0, 0, w, h});
        canvas.beginTransparencyLayer();
        canvas.drawGradient(gfx::LinearGradient{
            {{{0, withAlpha(kNavy, 0.74)}, {0.72, withAlpha(kNavy, 0.64)}, {1, withAlpha(kNavy, 0)}}},
            {0, h / 2},
            {w, h / 2},
            {}});
        fadeDown(w, h, 0.7);
        canvas.endTransparencyLayer();
        break;
    }
    case HeaderText::Scrim::corner:
    case HeaderText::Scrim::cornerStorm: {
        const bool storm = scrim == HeaderText::Scrim::cornerStorm;
        const double o = storm ? 0.7 : 0.55, R = storm ? 300 : 200, F = storm ? 320 : 240, H = storm ? 72 : 92;
        const gfx::Color c = light ? kNavy : gfx::Color{1, 1, 1, 1};
        canvas.clipToRect({0, 0, F, H});
        canvas.drawGradient(
            gfx::RadialGradient{gfx::Gradient::twoColors(withAlpha(c, o), withAlpha(c, 0)), {0, 0}, 0, {0, 0}, R, {}});
        break;
    }
    }
}

// The rectangle with its top-leading corner rounded: the rounded rectangle with the other three corners
// filled back in.
const Shape& topLeadingRounded()
{
    static const Shape shape = Shape::path(
        [](const Rect& r) {
            const std::array<gfx::Path, 3> parts{gfx::Path::continuousRoundedRect(r, 18),
                                                 gfx::Path::rect({r.x + r.width / 2, r.y, r.width / 2, r.height}),
                                                 gfx::Path::rect({r.x, r.y + r.height / 2, r.width, r.height / 2})};
            return gfx::Path::unionOf(parts);
        },
        "scrimCorner");
    return shape;
}

} // namespace

View HeaderScrim::body(Ctx&) const
{
    return CanvasView(
        [scrim = scrim, W = width, light = light](gfx::Canvas& canvas, Size) { drawScrim(canvas, scrim, W, light); });
}

View HeaderScrim::layer(HeaderScrim scrim, double height)
{
    return View(scrim)
        .drawingCache()
        .frame(View::Flex{.minWidth = 0, .maxWidth = kInfinity, .minHeight = height, .maxHeight = height})
        .clipShape(topLeadingRounded())
        .allowsHitTesting(false)
        .transition(Transition::opacity());
}

} // namespace qelvane
