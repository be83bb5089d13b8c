#include "Mascot/Characters/Robot/BoltFace.h"

#include "Mascot/Characters/Robot/BoltInk.h"
#include "Mascot/Kit/Paint/CyclePulse.h"
#include "Mascot/Kit/Paint/PaintColor.h"
#include "Mascot/Kit/Paint/PaintIdioms.h"
#include "Mascot/Kit/Paint/Shapes.h"
#include "Mascot/Kit/Paint/StyleKit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace qelvane::BoltFace {

using gfx::Path;
using gfx::Point;
using gfx::StrokeStyle;

namespace {

using std::numbers::pi;

// One lobe of the pulse between q0 and q1, the sine's argument capped at π.
double lobe(double q, double q0, double q1) { return std::sin(pi * std::min((q - q0) / (q1 - q0), 1.0)); }

} // namespace

double heartbeat(double q, double amplitude)
{
    if (q <= 0.42 || q >= 0.68)
        return 0;
    if (q < 0.5)
        return -0.35 * amplitude * lobe(q, 0.42, 0.5);
    if (q < 0.6)
        return amplitude * lobe(q, 0.5, 0.6);
    return -0.45 * amplitude * lobe(q, 0.6, 0.68);
}

void glyph(BoltScreen screen, MascotExpression::Mouth mouth, Point center, double angle, double dim,
           const MascotPainter& painter)
{
    if (!painter.paintsDetails())
        return;
    gfx::Canvas& ctx = painter.ctx();
    const auto G = [&](double x, double y) { return center + PaintIdioms::turned({x, y}, angle); };
    const RGBAColor ink = mixColor(BoltInk::glyph, BoltInk::glyphDim, clamp01(dim));
    const double phase = painter.phase();
    const auto stroke = [&](const Path& path, const RGBAColor& color, double width) {
        ctx.strokePath(path, paintColor(color), StrokeStyle::rounded(width));
    };
    switch (screen) {
    case BoltScreen::run:
    case BoltScreen::lowBattery: {
        const double amplitude = screen == BoltScreen::lowBattery ? 0.25 : 0.62;
        std::vector<Point> trace;
        for (int i = 0; i <= 22; ++i) {
            const double s = i / 22.0;
            trace.push_back(G(2.1 * s - 1.05, heartbeat(frac(phase + 0.999 * s), amplitude)));
        }
        stroke(Path::polyline(trace), ink, 0.24);
        if (screen == BoltScreen::lowBattery)
            ctx.fillPath(Path::circle(G(1.35, 0), 0.14), paintColor(BoltInk::meterHigh));
        break;
    }
    case BoltScreen::sit: {
        Path smile;
        smile.moveTo(G(-0.55, 0.15));
        smile.quadTo(G(0, -0.55), G(0.55, 0.15));
        stroke(smile, ink, 0.26);
        break;
    }
    case BoltScreen::sleep: {
        const std::array<Point, 2> line{G(-0.35, 0), G(0.35, 0)};
        stroke(Path::polyline(line), scaleAlpha(ink, 0.6), 0.22);
        break;
    }
    case BoltScreen::panic: {
        std::vector<Point> zigzag;
        for (int i = 0; i <= 8; ++i) {
            const double s = i / 8.0;
            const double base = i % 2 == 0 ? -0.42 : 0.42;
            zigzag.push_back(G(2.1 * s - 1.05, base + 0.15 * std::sin(2 * pi * (3 * phase + 1.7 * s))));
        }
        stroke(Path::polyline(zigzag), BoltInk::glyphPanic, 0.24);
        break;
    }
    case BoltScreen::hot: {
        std::vector<Point> wave;
        for (int i = 0; i <= 16; ++i) {
            const double s = i / 16.0;
            wave.push_back(G(1.7 * s - 0.85, 0.16 * std::sin(2 * pi * (2 * s - phase))));
        }
        stroke(Path::polyline(Shapes::smoothPolyline(wave, 5)), BoltInk::glyphHot, 0.24);
        if (mouth == MascotExpression::Mouth::tongue)
            ctx.fillPath(PaintIdioms::turnedEllipse(G(0.35, -0.38), 0.3, 0.36, 0), paintColor(StyleKit::tongue));
        break;
    }
    case BoltScreen::offline:
        for (int i = 0; i < 5; ++i)
            ctx.fillPath(PaintIdioms::turnedRoundedBox(G(0.45 * i - 0.9, 0), 0.26, 0.2, 0.08, angle), paintColor(ink));
        break;
    case BoltScreen::jump: {
        Path grin;
        grin.moveTo(G(-0.6, 0.25));
        grin.quadTo(G(0, -1.05), G(0.6, 0.25));
        grin.close();
        ctx.fillPath(grin, paintColor(BoltInk::glyph));
        const gfx::CanvasStateSaver saved(ctx);
        ctx.clip(grin);
        ctx.fillPath(PaintIdioms::turnedEllipse(G(0.05, -0.38), 0.38, 0.22, 0), paintColor(StyleKit::tongue));
        break;
    }
    }
}

void templateEye(Point at, gfx::Size size, double angle, MascotExpression::Eyes state, const MascotPainter& painter)
{
    if (!painter.paintsTemplate())
        return;
    gfx::Canvas& ctx = painter.ctx();
    const double w = size.width, h = size.height;
    const auto E = [&](double x, double y) { return at + PaintIdioms::turned({x, y}, angle); };
    const gfx::Color ink = MascotPainter::black();
    const StrokeStyle line = StrokeStyle::rounded(std::max(0.6 * painter.unit(), 0.8 * w));
    const auto arc = [&](double y0, double control) {
        Path path;
        path.moveTo(E(-1.3 * w, y0));
        path.quadTo(E(0, control), E(1.3 * w, y0));
        ctx.strokePath(path, ink, line);
    };
    switch (state) {
    case MascotExpression::Eyes::open: ctx.fillPath(PaintIdioms::turnedEllipse(at, w, h, angle), ink); break;
    case MascotExpression::Eyes::wide:
        ctx.fillPath(PaintIdioms::turnedEllipse(at, 1.15 * w, 1.12 * h, angle), ink);
        break;
    case MascotExpression::Eyes::half:
        ctx.fillPath(PaintIdioms::turnedRoundedBox(E(0, -0.3 * h), 2.3 * w, h, std::min(w, h) / 2, angle), ink);
        break;
    case MascotExpression::Eyes::closed: arc(0.1 * h, -h); break;
    case MascotExpression::Eyes::happy: arc(-0.35 * h, 1.15 * h); break;
    }
}

} // namespace qelvane::BoltFace
