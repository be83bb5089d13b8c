#include "UI/Sky/SkyPainter.h"

#include "UI/Sky/SkyPaintKit.h"

namespace qelvane {

using namespace skypaint;

namespace {

double rimOpacity(const SkyEngine::Eased& e) { return 0.32 - 0.18 * e.nightness; }

// The ridge points of a band, every 4 pt from 0 to the last multiple of 4 not beyond w + 4.
template<class Visit>
void ridge(const SkyPainter& p, double offset, double tile, std::span<const SkyPainter::Harmonic> harmonics,
           double rise, Visit visit)
{
    const double gT = p.groundTop();
    const int last = static_cast<int>(std::floor((p.size.width + 4) / 4));
    for (int i = 0; i <= last; ++i) {
        const double x = 4.0 * i;
        visit(gfx::Point{x, gT - rise * (0.5 + 0.5 * SkyPainter::hillValue(x + offset, tile, harmonics))});
    }
}

gfx::Path ridgeLine(const SkyPainter& p, double offset, double tile, std::span<const SkyPainter::Harmonic> harmonics,
                    double rise)
{
    gfx::Path line;
    ridge(p, offset, tile, harmonics, rise, [&](gfx::Point pt) {
        if (line.isEmpty())
            line.moveTo(pt);
        else
            line.lineTo(pt);
    });
    return line;
}

// The ridge's light rim: a 1-pt line along the ridge, filled as a band of that thickness measured across the
// line (what a butt-capped, mitre-joined stroke covers, to well under a hundredth of a point on slopes this
// gentle) at a fraction of a stroke's cost. Qt's rasteriser slows down sharply when one fill has many edges
// in the same rows, as a band across the whole scene has, so the band is filled in short pieces cut at
// ridge points that fall on whole device pixels: the same pixels, each column drawn by one piece.
void fillRimBand(const SkyPainter& p, gfx::Canvas& canvas, double offset, double tile,
                 std::span<const SkyPainter::Harmonic> harmonics, double rise, double width, const gfx::Color& color)
{
    std::vector<gfx::Point> points;
    ridge(p, offset, tile, harmonics, rise, [&](gfx::Point pt) { points.push_back(pt); });
    const std::size_t n = points.size();
    std::vector<double> half(n);
    for (std::size_t i = 0; i < n; ++i) {
        const gfx::Point a = points[i == 0 ? 0 : i - 1], b = points[i + 1 < n ? i + 1 : n - 1];
        const double slope = b.x > a.x ? (b.y - a.y) / (b.x - a.x) : 0;
        half[i] = width / 2 * std::sqrt(1 + slope * slope);
    }
    const gfx::AffineTransform device = canvas.userToDeviceTransform();
    const bool upright = device.b == 0 && device.c == 0;
    constexpr std::size_t piece = 4; // ridge steps: 16 pt, well under a hand-off's height on these slopes
    std::size_t start = 0;
    for (std::size_t end = 1; end < n; ++end) {
        const double column = device.a * points[end].x + device.tx;
        const bool cut = end + 1 == n || (upright && end - start >= piece && column == std::round(column));
        if (!cut)
            continue;
        gfx::Path band;
        for (std::size_t i = start; i <= end; ++i) {
            const gfx::Point pt{points[i].x, points[i].y - half[i]};
            if (i == start)
                band.moveTo(pt);
            else
                band.lineTo(pt);
        }
        for (std::size_t i = end + 1; i-- > start;)
            band.lineTo({points[i].x, points[i].y + half[i]});
        band.close();
        canvas.fillPath(band, color);
        start = end;
    }
}

// A band's body under its ridge with `paint`, as `SkyPainter::hillPath` outlines it. In one piece the ridge
// crosses many cells in the same rows, which costs Qt's rasteriser far more than the pixels; cut at ridge
// points on whole device pixels into short pieces, each reaching down to the first whole device row under
// its own ridge, over one fill for the rest, it draws the same pixels for less. Where the canvas offers
// no such cuts, the body is one fill.
void fillHillBody(const SkyPainter& p, gfx::Canvas& canvas, double offset, double tile,
                  std::span<const SkyPainter::Harmonic> harmonics, double rise, const gfx::Paint& paint)
{
    std::vector<gfx::Point> points;
    ridge(p, offset, tile, harmonics, rise, [&](gfx::Point pt) { points.push_back(pt); });
    const double bottom = p.groundTop() + 2, right = p.size.width + 4;
    const gfx::AffineTransform device = canvas.userToDeviceTransform();
    const bool upright = device.b == 0 && device.c == 0 && device.d > 0;
    if (!upright || points.size() < 2 || points.back().x != right) {
        canvas.fillPath(p.hillPath(offset, tile, harmonics, rise), paint);
        return;
    }
    // The user y of the first whole device row at or under `y`; `bottom` when that is lower or not exact.
    const auto rowUnder = [&](double y) {
        const double row = std::ceil(device.d * y + device.ty);
        const double back = (row - device.ty) / device.d;
        return device.d * back + device.ty == row && back < bottom ? back : bottom;
    };
    constexpr std::size_t piece = 6; // ridge steps: 24 pt, well under a hand-off's height on these slopes
    gfx::Path rest;
    rest.moveTo({0, bottom});
    std::size_t start = 0;
    for (std::size_t end = 1; end < points.size(); ++end) {
        const double column = device.a * points[end].x + device.tx;
        if (end + 1 != points.size() && !(end - start >= piece && column == std::round(column)))
            continue;
        double lowest = points[start].y;
        gfx::Path body;
        for (std::size_t i = start; i <= end; ++i) {
            lowest = std::max(lowest, points[i].y);
            if (i == start)
                body.moveTo(points[i]);
            else
                body.lineTo(points[i]);
        }
        const double base = rowUnder(lowest);
        body.lineTo({points[end].x, base});
        body.lineTo({points[start].x, base});
        body.close();
        canvas.fillPath(body, paint);
        rest.lineTo({points[start].x, base});
        rest.lineTo({points[end].x, base});
        start = end;
    }
    rest.lineTo({right, bottom});
    rest.close();
    canvas.fillPath(rest, paint);
}

// The snow of a hill band: a cap clipped to the outline, then a bright ridge.
void hillSnow(const SkyPainter& p, gfx::Canvas& canvas, const gfx::Path& outline, const gfx::Path& line, double rise,
              double amount, double fadeTo, double ridgeWidth)
{
    const double gT = p.groundTop();
    const RGBAColor snow = snowColor(p.e.nightness);
    {
        gfx::CanvasStateSaver saved(canvas);
        canvas.clip(outline);
        canvas.fillRect(
            {0, gT - rise - 2, p.size.width + 4, rise + 4},
            linear({0, gT - rise}, toColor(snow, 0.85 * amount), {0, gT - fadeTo * rise}, toColor(snow, 0)));
    }
    canvas.strokePath(line, toColor(snow, 0.9 * amount), gfx::StrokeStyle::rounded(ridgeWidth));
}

} // namespace

const std::vector<SkyPainter::Harmonic>& SkyPainter::mountainHarmonics()
{
    static const std::vector<Harmonic> list{{1, 1.0, 1.1}, {2, 0.6, 2.9}, {5, 0.18, 0.7}};
    return list;
}

const std::vector<SkyPainter::Harmonic>& SkyPainter::farHarmonics()
{
    static const std::vector<Harmonic> list{{1, 1.0, 0.3}, {2, 0.55, 1.7}, {3, 0.25, 4.1}};
    return list;
}

const std::vector<SkyPainter::Harmonic>& SkyPainter::nearHarmonics()
{
    static const std::vector<Harmonic> list{{1, 1.0, 2.2}, {3, 0.4, 0.4}};
    return list;
}

double SkyPainter::hillValue(double worldX, double tile, std::span<const Harmonic> harmonics)
{
    double sum = 0, weights = 0;
    for (const Harmonic& h : harmonics) {
        sum += h.weight * (0.5 + 0.5 * std::sin(h.phase + 2 * pi * h.cycles * worldX / tile));
        weights += h.weight;
    }
    return weights > 0 ? sum / weights : 0;
}

gfx::Path SkyPainter::hillPath(double offset, double tile, std::span<const Harmonic> harmonics, double rise) const
{
    const double gT = groundTop();
    gfx::Path path;
    path.moveTo({0, gT + 2});
    ridge(*this, offset, tile, harmonics, rise, [&](gfx::Point pt) { path.lineTo(pt); });
    path.lineTo({size.width + 4, gT + 2});
    path.close();
    return path;
}

void SkyPainter::paintMountains(gfx::Canvas& canvas, const Colors& colors, double offset) const
{
    const double rise = 22 + 40 * k(), gT = groundTop();
    const RGBAColor body = mixRaw(mixRaw(colors.far, colors.top, 0.38), colors.horizon, 0.28);
    fillHillBody(
        *this, canvas, offset, mountainTile, mountainHarmonics(), rise,
        linear({0, gT - rise}, toColor(mixRaw(body, colors.horizon, 0.2)), {0, gT - 0.4 * rise}, toColor(body)));
    const double sn = e.snow * 1.6;
    if (sn <= 0.01)
        return;
    const gfx::Path outline = hillPath(offset, mountainTile, mountainHarmonics(), rise);
    const RGBAColor snow = snowColor(e.nightness);
    gfx::CanvasStateSaver saved(canvas);
    canvas.clip(outline);
    canvas.fillRect(
        {0, gT - rise - 2, size.width + 4, 0.4 * rise},
        linear({0, gT - rise}, toColor(snow, 0.75 * std::min(sn, 1.0)), {0, gT - 0.66 * rise}, toColor(snow, 0)));
}

void SkyPainter::paintFarHills(gfx::Canvas& canvas, const Colors& colors, double offset) const
{
    const double rise = 16 + 28 * k(), gT = groundTop();
    fillHillBody(
        *this, canvas, offset, farHillTile, farHarmonics(), rise,
        linear({0, gT - rise}, toColor(mixRaw(colors.far, colors.horizon, 0.22)), {0, gT}, toColor(colors.far)));
    fillRimBand(*this, canvas, offset, farHillTile, farHarmonics(), rise, 1, gfx::Color{1, 1, 1, rimOpacity(e) * 0.7});
    const double a = 0.8 * std::min(e.snow * 1.6, 1.0);
    if (a > 0.01)
        hillSnow(*this, canvas, hillPath(offset, farHillTile, farHarmonics(), rise),
                 ridgeLine(*this, offset, farHillTile, farHarmonics(), rise), rise, a, 0.5, 1.6);
}

void SkyPainter::paintNearHills(gfx::Canvas& canvas, const Colors& colors, double offset) const
{
    const double rise = 9 + 17 * k(), gT = groundTop();
    fillHillBody(*this, canvas, offset, nearHillTile, nearHarmonics(), rise,
                 linear({0, gT - rise}, toColor(mixRaw(colors.near, colors.far, 0.12)), {0, gT}, toColor(colors.near)));
    fillRimBand(*this, canvas, offset, nearHillTile, nearHarmonics(), rise, 1, gfx::Color{1, 1, 1, rimOpacity(e)});
    const double a = std::min(e.snow * 1.6, 1.0);
    if (a > 0.01)
        hillSnow(*this, canvas, hillPath(offset, nearHillTile, nearHarmonics(), rise),
                 ridgeLine(*this, offset, nearHillTile, nearHarmonics(), rise), rise, a, 0.45, 2);
}

} // namespace qelvane
