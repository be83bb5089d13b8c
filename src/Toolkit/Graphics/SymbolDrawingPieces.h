#pragma once

#include "Toolkit/Graphics/SymbolRegistry.h"
#include "Toolkit/Graphics/SymbolShapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

// The outlines the symbol drawings build from, shared by the drawing files. Not part of the drawing API.
namespace qelvane::gfx::symboldrawings {

using namespace symbolshapes;
using std::numbers::pi;

// A path turned about the centre of the unit square.
inline Path rotated(Path p, double angle)
{
    return p.transformed(AffineTransform::translation(-0.5, -0.5)
                             .then(AffineTransform::rotation(angle))
                             .then(AffineTransform::translation(0.5, 0.5)));
}

inline Path arrowUp(double w)
{
    return merged({line({0.5, 0.12}, {0.5, 0.86}, w), polyline({{0.22, 0.58}, {0.5, 0.88}, {0.78, 0.58}}, w)});
}

inline Path bolt()
{
    return roundedPolygon({{0.56, 0.94}, {0.2, 0.44}, {0.46, 0.44}, {0.4, 0.06}, {0.8, 0.58}, {0.53, 0.58}}, 0.04);
}

inline Path wifi(double w)
{
    return merged({disc({0.5, 0.2}, 0.075), arc({0.5, 0.2}, 0.24, pi / 4, 3 * pi / 4, w * 1.2),
                   arc({0.5, 0.2}, 0.44, pi / 4, 3 * pi / 4, w * 1.2),
                   arc({0.5, 0.2}, 0.64, 0.3 * pi, 0.7 * pi, w * 1.2)});
}

// The diagonal slash of the "slash" variants, with a clear margin cut round it.
inline Path statusSlashed(const Path& symbol, double w)
{
    const Path slash = line({0.14, 0.9}, {0.86, 0.1}, w * 1.1);
    return merged({cut(symbol, {line({0.14, 0.9}, {0.86, 0.1}, w * 3.2)}), slash});
}

inline Path statusBattery(double level, double w)
{
    const Path body = Path::roundedRect({0.08, 0.28, 0.78, 0.44}, 0.1);
    const Path outline = body.strokedCopy(StrokeStyle::rounded(w * 0.9));
    const Path nub = Path::roundedRect({0.88, 0.42, 0.07, 0.16}, 0.03);
    const double inset = 0.08 + w;
    Path parts = merged({outline, nub});
    if (level > 0)
        parts = merged({parts, Path::roundedRect({inset, 0.28 + w, (0.78 - 2 * w) * level, 0.44 - 2 * w}, 0.05)});
    return parts;
}

// An open arc with an arrowhead at its end, turning the given way (angles counter-clockwise, y up).
inline Path circularArrow(double from, double to, double w)
{
    const Point c{0.5, 0.5};
    const double r = 0.34;
    const Point tip{c.x + r * std::cos(to), c.y + r * std::sin(to)};
    const double dir = to > from ? 1.0 : -1.0;
    // The tangent at the tip, along the way the arc runs.
    const Point t{-std::sin(to) * dir, std::cos(to) * dir};
    const Point n{std::cos(to), std::sin(to)};
    const double head = 0.16;
    return merged({arc(c, r, std::min(from, to), std::max(from, to), w),
                   polyline({{tip.x - t.x * head + n.x * head, tip.y - t.y * head + n.y * head},
                             tip,
                             {tip.x - t.x * head - n.x * head, tip.y - t.y * head - n.y * head}},
                            w)});
}

inline Path sun(Point c, double core, double rayFrom, double rayTo, double w)
{
    std::vector<Path> parts{disc(c, core)};
    for (int i = 0; i < 8; ++i) {
        const double a = i * pi / 4;
        parts.push_back(line({c.x + rayFrom * std::cos(a), c.y + rayFrom * std::sin(a)},
                             {c.x + rayTo * std::cos(a), c.y + rayTo * std::sin(a)}, w));
    }
    return Path::unionOf(parts);
}

inline Path crescent(Point c, double r)
{
    return disc(c, r).subtracted(disc({c.x + 0.55 * r, c.y + 0.4 * r}, 0.85 * r));
}

inline Path weatherSparkle(Point c, double r)
{
    Path p;
    p.moveTo({c.x + r, c.y});
    for (int k = 0; k < 4; ++k) {
        const double a = k * pi / 2;
        p.quadTo({c.x + 0.28 * r * std::cos(a + pi / 4), c.y + 0.28 * r * std::sin(a + pi / 4)},
                 {c.x + r * std::cos(a + pi / 2), c.y + r * std::sin(a + pi / 2)});
    }
    p.close();
    return p;
}

// The cloud of the weather symbols that show something falling below it.
inline Path upperCloud() { return cloud({0.08, 0.42, 0.84, 0.5}); }

// Slanted streaks under the cloud, `count` of them, each `length` long.
inline Path streaks(int count, double length, double w)
{
    std::vector<Path> parts;
    for (int i = 0; i < count; ++i) {
        const double x = 0.3 + i * (0.44 / std::max(1, count - 1));
        parts.push_back(line({x, 0.32}, {x - 0.4 * length, 0.32 - length}, w));
    }
    return Path::unionOf(parts);
}

inline Path dots(std::initializer_list<Point> centres, double r)
{
    std::vector<Path> parts;
    for (Point c : centres)
        parts.push_back(disc(c, r));
    return Path::unionOf(parts);
}

// The layers of a shape in front of another: the front, then the one behind with a clear margin cut in.
inline std::vector<Path> frontAndBehind(const Path& front, const Path& behind, double margin)
{
    return {front, behind.subtracted(front.strokedCopy(StrokeStyle::rounded(2 * margin)))};
}

// Registers a symbol by its layers (primary first); its one outline is their union.
inline void addLayered(SymbolRegistry& r, const std::string& name, SymbolRegistry::LayerBuilder layers)
{
    r.add(name, [layers](double w) { return Path::unionOf(layers(w)); });
    r.addLayers(name, std::move(layers));
}

inline Path stroked(const Path& p, double w) { return p.strokedCopy(StrokeStyle::rounded(w)); }

inline Path rectOutline(const Rect& r, double radius, double w) { return stroked(Path::roundedRect(r, radius), w); }

inline Path slashed(const Path& symbol, double w)
{
    return merged({cut(symbol, {line({0.14, 0.9}, {0.86, 0.1}, w * 3.2)}), line({0.14, 0.9}, {0.86, 0.1}, w * 1.1)});
}

inline Path flameShape(double scale, Point offset)
{
    return flameOutline().transformed(
        AffineTransform::scaling(scale, scale).then(AffineTransform::translation(offset.x, offset.y)));
}

inline Path bellShape()
{
    Path b;
    b.moveTo({0.14, 0.26});
    b.lineTo({0.86, 0.26});
    b.cubicTo({0.76, 0.36}, {0.74, 0.46}, {0.74, 0.58});
    b.cubicTo({0.74, 0.76}, {0.64, 0.86}, {0.5, 0.86});
    b.cubicTo({0.36, 0.86}, {0.26, 0.76}, {0.26, 0.58});
    b.cubicTo({0.26, 0.46}, {0.24, 0.36}, {0.14, 0.26});
    b.close();
    return b;
}

inline Path bell(double w)
{
    return merged({stroked(bellShape(), w), arc({0.5, 0.2}, 0.09, pi, 2 * pi, w), line({0.5, 0.86}, {0.5, 0.92}, w)});
}

inline Path battery(double level, double w)
{
    const Path outline = stroked(Path::roundedRect({0.08, 0.28, 0.78, 0.44}, 0.1), w * 0.9);
    const Path nub = Path::roundedRect({0.88, 0.42, 0.07, 0.16}, 0.03);
    const double inset = 0.08 + w;
    return merged({outline, nub, Path::roundedRect({inset, 0.28 + w, (0.78 - 2 * w) * level, 0.44 - 2 * w}, 0.05)});
}

inline Path fishOutline(double w)
{
    Path body;
    body.moveTo({0.08, 0.5});
    body.cubicTo({0.2, 0.76}, {0.52, 0.8}, {0.72, 0.58});
    body.lineTo({0.94, 0.74});
    body.lineTo({0.88, 0.5});
    body.lineTo({0.94, 0.26});
    body.lineTo({0.72, 0.42});
    body.cubicTo({0.52, 0.2}, {0.2, 0.24}, {0.08, 0.5});
    body.close();
    return merged({stroked(body, w), disc({0.26, 0.54}, w * 0.7)});
}

// A "Z" of `size` with its top-left corner at `at`.
inline Path zed(Point at, double size, double w)
{
    return polyline({at, {at.x + size, at.y}, {at.x, at.y - size}, {at.x + size, at.y - size}}, w);
}

// A glyph other screens draw too: kept when one is registered already.

// The paw's pad and four toes, as the filled paw print draws them.
inline std::vector<Path> pawParts()
{
    Path pad;
    pad.moveTo({0.5, 0.58});
    pad.cubicTo({0.68, 0.58}, {0.8, 0.36}, {0.78, 0.22});
    pad.cubicTo({0.76, 0.1}, {0.62, 0.1}, {0.5, 0.14});
    pad.cubicTo({0.38, 0.1}, {0.24, 0.1}, {0.22, 0.22});
    pad.cubicTo({0.2, 0.36}, {0.32, 0.58}, {0.5, 0.58});
    pad.close();
    const auto toe = [](double x, double y, double angle) {
        return Path::ellipse({-0.08, -0.11, 0.16, 0.22})
            .transformed(AffineTransform::rotation(angle).then(AffineTransform::translation(x, y)));
    };
    return {pad, toe(0.13, 0.52, 0.5), toe(0.34, 0.76, 0.15), toe(0.66, 0.76, -0.15), toe(0.87, 0.52, -0.5)};
}

// A four-pointed star centred at c.
inline Path sparkle(Point c, double r)
{
    Path s;
    const double k = 0.28 * r;
    s.moveTo({c.x, c.y + r});
    s.quadTo({c.x + k, c.y + k}, {c.x + r, c.y});
    s.quadTo({c.x + k, c.y - k}, {c.x, c.y - r});
    s.quadTo({c.x - k, c.y - k}, {c.x - r, c.y});
    s.quadTo({c.x - k, c.y + k}, {c.x, c.y + r});
    s.close();
    return s;
}

// A badge with a scalloped edge, as on a seal.
inline Path seal(Point c, double r)
{
    Path s;
    const int points = 12;
    for (int i = 0; i <= points * 2; ++i) {
        const double a = pi / 2 + i * pi / points;
        const double rad = i % 2 == 0 ? r : r * 0.86;
        const Point p{c.x + rad * std::cos(a), c.y + rad * std::sin(a)};
        if (i == 0)
            s.moveTo(p);
        else
            s.lineTo(p);
    }
    s.close();
    return s;
}

// The drawing shrunk about the square's centre until it fits inside it: heavy weights widen strokes
// past the edges otherwise.
inline Path fitted(const Path& path)
{
    const Rect b = path.boundingBox();
    double k = 1;
    for (const double reach : {0.5 - b.minX(), b.maxX() - 0.5, 0.5 - b.minY(), b.maxY() - 0.5})
        if (reach > 0.5)
            k = std::min(k, 0.5 / reach);
    if (k >= 1)
        return path;
    return path.transformed(AffineTransform::translation(-0.5, -0.5)
                                .then(AffineTransform::scaling(k, k))
                                .then(AffineTransform::translation(0.5, 0.5)));
}

// A screen with the desktop's top bar: the tray lives in that bar.
inline Path screenWithBar(double w)
{
    Path frame = Path::roundedRect({0.06 + w / 2, 0.16 + w / 2, 0.88 - w, 0.68 - w}, 0.1);
    StrokeStyle stroke;
    stroke.width = w;
    Path outline = frame.strokedCopy(stroke);
    Path bar = Path::rect({0.06, 0.66, 0.88, 0.18});
    return merged({outline, bar});
}

inline Path weatherStroked(const Path& p, double w) { return p.strokedCopy(StrokeStyle::rounded(w)); }

// A globe outline: rim, equator, two parallels and a meridian ellipse.
inline Path globe(double w)
{
    Path meridian = Path::ellipse({0.32, 0.08, 0.36, 0.84});
    Path parallels;
    parallels.moveTo({0.14, 0.68});
    parallels.lineTo({0.86, 0.68});
    parallels.moveTo({0.14, 0.32});
    parallels.lineTo({0.86, 0.32});
    return merged({ring({0.5, 0.5}, 0.42, w), line({0.08, 0.5}, {0.92, 0.5}, w), weatherStroked(meridian, w),
                   weatherStroked(parallels, w * 0.9)});
}

// A filled globe with land masses cut out of the sea: Europe and Africa facing.
inline Path globeEuropeAfrica(double w)
{
    const Path sea = Path::ellipse({0.06, 0.06, 0.88, 0.88});
    Path europe;
    europe.moveTo({0.36, 0.84});
    europe.cubicTo({0.48, 0.9}, {0.66, 0.86}, {0.7, 0.74});
    europe.cubicTo({0.6, 0.7}, {0.5, 0.72}, {0.44, 0.66});
    europe.cubicTo({0.36, 0.66}, {0.3, 0.72}, {0.36, 0.84});
    europe.close();
    Path africa;
    africa.moveTo({0.34, 0.6});
    africa.cubicTo({0.5, 0.64}, {0.7, 0.62}, {0.72, 0.5});
    africa.cubicTo({0.7, 0.36}, {0.6, 0.26}, {0.56, 0.12});
    africa.cubicTo({0.48, 0.16}, {0.46, 0.32}, {0.4, 0.4});
    africa.cubicTo({0.3, 0.44}, {0.26, 0.54}, {0.34, 0.6});
    africa.close();
    return cut(sea, {europe.strokedCopy(StrokeStyle::rounded(w * 0.6)), europe, africa});
}

inline Path hourglass(double w)
{
    Path glass;
    glass.moveTo({0.26, 0.9});
    glass.lineTo({0.74, 0.9});
    glass.cubicTo({0.74, 0.68}, {0.56, 0.58}, {0.56, 0.5});
    glass.cubicTo({0.56, 0.42}, {0.74, 0.32}, {0.74, 0.1});
    glass.lineTo({0.26, 0.1});
    glass.cubicTo({0.26, 0.32}, {0.44, 0.42}, {0.44, 0.5});
    glass.cubicTo({0.44, 0.58}, {0.26, 0.68}, {0.26, 0.9});
    glass.close();
    const Path sand = polygon({{0.34, 0.14}, {0.66, 0.14}, {0.5, 0.32}});
    return merged(
        {weatherStroked(glass, w), line({0.18, 0.94}, {0.82, 0.94}, w), line({0.18, 0.06}, {0.82, 0.06}, w), sand});
}

// The return key: down from the top right, then left with an arrowhead.
inline Path returnArrow(double w)
{
    return merged(
        {polyline({{0.8, 0.82}, {0.8, 0.4}, {0.22, 0.4}}, w), polyline({{0.4, 0.6}, {0.2, 0.4}, {0.4, 0.2}}, w)});
}

inline Path cloudOutline(const Rect& box, double w) { return weatherStroked(cloud(box), w); }

// Three flat layers stacked upwards, each a rhombus outline.
inline Path stack(double w)
{
    const auto layer = [w](double y) {
        return polyline({{0.5, y + 0.16}, {0.9, y}, {0.5, y - 0.16}, {0.1, y}}, w, true);
    };
    return merged({layer(0.68), polyline({{0.1, 0.5}, {0.5, 0.34}, {0.9, 0.5}}, w),
                   polyline({{0.1, 0.32}, {0.5, 0.16}, {0.9, 0.32}}, w)});
}

namespace qel_report_symbols {

inline Path box(double x, double y, double w, double h) { return Path::rect({x, y, w, h}); }

} // namespace qel_report_symbols

namespace more_detail_symbols {

constexpr double kPi = std::numbers::pi;

// A drive's body: a wide rounded slab with a light and a slot cut out of it.
inline Path driveBody(double top)
{
    const Path slab = Path::roundedRect({0.06, 0.26, 0.88, top - 0.26}, 0.1);
    return cut(
        slab,
        {disc({0.76, 0.26 + (top - 0.26) / 2}, 0.05), Path::rect({0.16, 0.26 + (top - 0.26) / 2 - 0.025, 0.36, 0.05})});
}

// An arrow in a circle, pointing up or down.
inline Path arrowCircle(bool up, double w)
{
    const double tip = up ? 0.74 : 0.26;
    const double tail = up ? 0.3 : 0.7;
    const double wing = up ? 0.56 : 0.44;
    return merged({ring({0.5, 0.5}, 0.42, w), line({0.5, tail}, {0.5, tip}, w),
                   polyline({{0.32, wing}, {0.5, tip}, {0.68, wing}}, w)});
}

// Waves left and right of a dot: `arcs` on each side.
inline Path radiowaves(double w)
{
    Path right;
    right.addArc({0.5, 0.5}, 0.2, -kPi / 4, kPi / 4, ArcDirection::counterClockwise);
    Path rightOuter;
    rightOuter.addArc({0.5, 0.5}, 0.38, -kPi / 4, kPi / 4, ArcDirection::counterClockwise);
    Path left;
    left.addArc({0.5, 0.5}, 0.2, kPi * 3 / 4, kPi * 5 / 4, ArcDirection::counterClockwise);
    Path leftOuter;
    leftOuter.addArc({0.5, 0.5}, 0.38, kPi * 3 / 4, kPi * 5 / 4, ArcDirection::counterClockwise);
    const StrokeStyle style = StrokeStyle::rounded(w);
    return merged({disc({0.5, 0.5}, 0.07), right.strokedCopy(style), rightOuter.strokedCopy(style),
                   left.strokedCopy(style), leftOuter.strokedCopy(style)});
}

// A plug seen from the side: two prongs on top, the body, and the cord leaving below.
inline Path plug(bool filled, double w)
{
    const Path body = Path::roundedRect({0.26, 0.36, 0.48, 0.3}, 0.1);
    const Path shell = filled ? body : body.strokedCopy(StrokeStyle::rounded(w));
    return merged({shell, line({0.4, 0.66}, {0.4, 0.88}, w * 1.1), line({0.6, 0.66}, {0.6, 0.88}, w * 1.1),
                   polyline({{0.5, 0.36}, {0.5, 0.22}, {0.36, 0.08}}, w)});
}

// A leaf on its stem.
inline Path leafShape()
{
    Path leaf;
    leaf.moveTo({0.16, 0.16});
    leaf.cubicTo({0.12, 0.6}, {0.4, 0.88}, {0.88, 0.86});
    leaf.cubicTo({0.9, 0.4}, {0.6, 0.12}, {0.16, 0.16});
    leaf.close();
    return leaf;
}

} // namespace more_detail_symbols

// An open arc with an arrowhead at its end, turning the given way (angles counter-clockwise, y up).
inline Path turningArrow(double from, double to, double r, double w)
{
    const Point c{0.5, 0.5};
    const Point tip{c.x + r * std::cos(to), c.y + r * std::sin(to)};
    const double dir = to > from ? 1.0 : -1.0;
    const Point t{-std::sin(to) * dir, std::cos(to) * dir};
    const Point n{std::cos(to), std::sin(to)};
    const double head = 0.15;
    return merged({arc(c, r, std::min(from, to), std::max(from, to), w),
                   polyline({{tip.x - t.x * head + n.x * head, tip.y - t.y * head + n.y * head},
                             tip,
                             {tip.x - t.x * head - n.x * head, tip.y - t.y * head - n.y * head}},
                            w)});
}

inline Path twoArrows(double r, double w)
{
    return merged({turningArrow(pi * 0.15, pi * 0.85, r, w), turningArrow(pi * 1.15, pi * 1.85, r, w)});
}

inline Path clockwiseArrow(double r, double w) { return turningArrow(pi * 0.75, -pi * 0.8, r, w); }

constexpr double wdPi = std::numbers::pi;

inline Path wdStroked(const Path& p, double w) { return p.strokedCopy(StrokeStyle::rounded(w)); }

// The upper half of a sun standing on the horizon at y 0.3: a half disc (or ring) and five short rays.
inline Path wdRisingSun(bool filled, double w)
{
    const Point c{0.5, 0.3};
    Path half;
    half.moveTo({c.x - 0.2, c.y});
    half.addArc(c, 0.2, wdPi, 0, ArcDirection::clockwise);
    half.close();
    std::vector<Path> parts{filled ? half : wdStroked(half, w)};
    for (int i = 0; i < 5; ++i) {
        const double a = wdPi * (i + 0.5) / 5;
        parts.push_back(line({c.x + 0.28 * std::cos(a), c.y + 0.28 * std::sin(a)},
                             {c.x + 0.38 * std::cos(a), c.y + 0.38 * std::sin(a)}, w * 0.9));
    }
    return Path::unionOf(parts);
}

// The horizon line under a sun event, with a gap where the arrow stands.
inline Path wdHorizon(double w) { return merged({line({0.06, 0.18}, {0.94, 0.18}, w)}); }

// A small arrow above the sun, pointing up (sunrise) or down (sunset).
inline Path wdEventArrow(bool up, double w)
{
    const double tip = up ? 0.9 : 0.7;
    const double base = up ? 0.7 : 0.9;
    const double head = up ? tip - 0.09 : tip + 0.09;
    return merged(
        {line({0.5, base}, {0.5, tip}, w * 0.9), polyline({{0.41, head}, {0.5, tip}, {0.59, head}}, w * 0.9)});
}

// Layers of a sun event: the sun first (its own yellow), then the horizon and the arrow.
inline std::vector<Path> wdSunEvent(bool up, bool filled, double w)
{
    return {wdRisingSun(filled, w), merged({wdHorizon(w), wdEventArrow(up, w)})};
}

// A drop with its point up, filling `box`.
inline Path wdDrop(const Rect& box)
{
    const double cx = box.x + box.width / 2;
    const double r = box.width / 2;
    const double cy = box.y + r;
    Path p;
    p.moveTo({cx, box.y + box.height});
    p.cubicTo({cx + 0.2 * box.width, cy + 0.75 * box.height - r}, {cx + r, cy + 0.45 * r}, {cx + r, cy});
    p.addArc({cx, cy}, r, 0, -wdPi, ArcDirection::clockwise);
    p.cubicTo({cx - r, cy + 0.45 * r}, {cx - 0.2 * box.width, cy + 0.75 * box.height - r}, {cx, box.y + box.height});
    p.close();
    return p;
}

// One wind line ending in a curl above it, from x0 to x1 at height y.
inline Path wdWindLine(double x0, double x1, double y, double curl, double w)
{
    Path p;
    p.moveTo({x0, y});
    p.lineTo({x1, y});
    p.addArc({x1, y + curl}, curl, -wdPi / 2, wdPi * 0.85, ArcDirection::counterClockwise);
    return wdStroked(p, w);
}

// Registers a drawing fitted into its square.
inline void addFitted(SymbolRegistry& r, const std::string& name, SymbolRegistry::Builder builder)
{
    r.add(name, [builder = std::move(builder)](double w) { return fitted(builder(w)); });
}

} // namespace qelvane::gfx::symboldrawings
