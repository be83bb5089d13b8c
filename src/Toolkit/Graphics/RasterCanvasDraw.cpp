#include "Toolkit/Graphics/RasterCanvas.h"

#include "Toolkit/Graphics/AreaCoverage.h"
#include "Toolkit/Graphics/DrawingCaches.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Graphics/Image.h"
#include "Toolkit/Graphics/ImageImpl.h"
#include "Toolkit/Graphics/KeptImages.h"
#include "Toolkit/Graphics/PathGeometry.h"
#include "Toolkit/Graphics/Qt/QtInterop.h"
#include "Toolkit/Graphics/RasterCanvasImpl.h"
#include "Toolkit/Graphics/RoundStrokeRaster.h"
#include "Toolkit/Graphics/StrokeCache.h"
#include "Toolkit/Graphics/TextEngine.h"
#include "Toolkit/Graphics/TurnedImageBlit.h"
#include "Toolkit/Graphics/WideVectors.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

namespace qelvane::gfx {

namespace {

QGradientStops toStops(const Gradient& g)
{
    QGradientStops stops;
    for (const GradientStop& s : g.stops)
        stops.append({std::clamp(s.location, 0.0, 1.0), qt::toQColor(s.color)});
    std::stable_sort(stops.begin(), stops.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    if (stops.isEmpty())
        stops.append({0.0, QColor(Qt::transparent)});
    return stops;
}

QPointF qp(Point p) { return {p.x, p.y}; }

constexpr double strokeTolerancePx = 0.05;

// The region a linear gradient paints: the band between the lines through its ends, opened up on the
// sides whose colours extend.
QPainterPath linearRegion(const LinearGradient& g, const Rect& extent)
{
    const Point d = g.end - g.start;
    const double len = std::hypot(d.x, d.y);
    QPainterPath region;
    if (len == 0 || extent.isNull())
        return region;
    const Point e = d * (1 / len), n{-e.y, e.x};
    const double big = std::hypot(extent.width, extent.height) +
        std::hypot(extent.midX() - g.start.x, extent.midY() - g.start.y) + len;
    const double u0 = g.extend.beforeStart ? -big : 0, u1 = g.extend.afterEnd ? len + big : len;
    const auto at = [&](double u, double v) { return qp(g.start + e * u + n * v); };
    region.moveTo(at(u0, -big));
    region.lineTo(at(u1, -big));
    region.lineTo(at(u1, big));
    region.lineTo(at(u0, big));
    region.closeSubpath();
    return region;
}

QPainterPath circlePath(Point c, double r)
{
    QPainterPath p;
    p.addEllipse(qp(c), r, r);
    return p;
}

// The region a radial gradient paints. The band between the circles is exact when one circle holds the
// other (every use in this system); the extensions follow Core Graphics: the end colour everywhere outside
// the end circle, the start colour inside the start circle.
QPainterPath radialRegion(const RadialGradient& g, const Rect& extent)
{
    QPainterPath all;
    all.addRect(QRectF(extent.x, extent.y, extent.width, extent.height));
    QPainterPath region = g.extend.afterEnd
        ? all
        : circlePath(g.endCenter, g.endRadius).united(circlePath(g.startCenter, g.startRadius));
    if (!g.extend.beforeStart && g.startRadius > 0)
        region = region.subtracted(circlePath(g.startCenter, g.startRadius));
    return region;
}

// Past this many pixels a distance field costs more than Qt's outline.
constexpr qint64 roundStrokeMaxPixels = 1 << 20;

// Each channel of `ink` times k / 255 for a coverage of k / 255, rounded as Qt scales a colour by coverage.
[[gnu::always_inline]] inline QRgb inkedBy(QRgb ink, float coverage)
{
    const uint k = uint(coverage * 255.0f + 0.5f);
    const auto scaled = [&](int shift) {
        const uint v = ((ink >> shift) & 0xff) * k + 128;
        return ((v + (v >> 8)) >> 8) << shift;
    };
    return QRgb(scaled(24) | scaled(16) | scaled(8) | scaled(0));
}

// s over d as Qt's source-over blit leaves it: s plus each channel of d times 255 - alpha(s), over 255 rounded
// its way (BYTE_MUL); a clear s leaves d as it was. Without branches, so that a loop of them is done a vector
// at a time.
[[gnu::always_inline]] inline QRgb sourceOver(QRgb s, QRgb d)
{
    const uint a = 255 - (s >> 24);
    uint lo = (d & 0xff00ff) * a, hi = ((d >> 8) & 0xff00ff) * a;
    lo = ((lo + ((lo >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    hi = (hi + ((hi >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return s + (lo | hi);
}

// The inked coverage over `count` pixels.
[[gnu::always_inline]] inline void inkOver(QRgb* out, const float* coverage, int count, QRgb ink)
{
    for (int x = 0; x < count; ++x)
        out[x] = sourceOver(inkedBy(ink, coverage[x]), out[x]);
}

void inkOverChunk(QRgb* out, const float* coverage, QRgb ink)
{
    inkOver(out, coverage, RoundStrokeRaster::Coverage::kChunk, ink);
}

// Eight pixels a vector, with whole-lane multiplies, where the processor has AVX2 (see `wideVectors`).
#if defined(__x86_64__) || defined(__i386__)
[[gnu::target("avx2")]] void inkOverChunkWide(QRgb* out, const float* coverage, QRgb ink)
{
    inkOver(out, coverage, RoundStrokeRaster::Coverage::kChunk, ink);
}
#else
void inkOverChunkWide(QRgb* out, const float* coverage, QRgb ink) { inkOverChunk(out, coverage, ink); }
#endif

// One premultiplied colour `s` over `count` pixels.
[[gnu::always_inline]] inline void inkedOver(QRgb* out, int count, QRgb s)
{
    for (int x = 0; x < count; ++x)
        out[x] = sourceOver(s, out[x]);
}

// A chunk's worth at a time: a loop of known length is done a vector at a time.
[[gnu::always_inline]] inline void inkedOverChunks(QRgb* out, int count, QRgb s)
{
    constexpr int chunk = RoundStrokeRaster::Coverage::kChunk;
    for (; count >= chunk; count -= chunk, out += chunk)
        inkedOver(out, chunk, s);
    inkedOver(out, count, s);
}

void inkedOverRun(QRgb* out, int count, QRgb s) { inkedOverChunks(out, count, s); }

#if defined(__x86_64__) || defined(__i386__)
[[gnu::target("avx2")]] void inkedOverRunWide(QRgb* out, int count, QRgb s) { inkedOverChunks(out, count, s); }
#else
void inkedOverRunWide(QRgb* out, int count, QRgb s) { inkedOverRun(out, count, s); }
#endif

// A clip path that is a rectangle on whole pixels, upright.
bool clipIsPixelRect(const QPainterPath& clip)
{
    const int n = clip.elementCount();
    if (n != 4 && n != 5)
        return false;
    const QRectF bounds = clip.boundingRect();
    if (QRectF(bounds.toAlignedRect()) != bounds)
        return false;
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element e = clip.elementAt(i), next = clip.elementAt((i + 1) % n);
        if ((i == 0) != e.isMoveTo() || (i > 0 && !e.isLineTo()))
            return false;
        if ((e.x != bounds.left() && e.x != bounds.right()) || (e.y != bounds.top() && e.y != bounds.bottom()))
            return false;
        if (e.x != next.x && e.y != next.y)
            return false; // no diagonals
    }
    return true;
}

// The pixels Qt lets through a clip of an upright rectangle drawn clockwise from its top left corner, set on a
// painter whose clip is none or such rectangles and whose coordinates are the device's: it rounds the edges
// (right and bottom from the width and height, as its own sums go), each pixel wholly in or out.
std::optional<QRect> clipRoundedRect(const QPainterPath& clip)
{
    if (clip.elementCount() != 5)
        return std::nullopt;
    const QPainterPath::Element a = clip.elementAt(0), b = clip.elementAt(1), c = clip.elementAt(2),
                                d = clip.elementAt(3), e = clip.elementAt(4);
    if (!a.isMoveTo() || !b.isLineTo() || !c.isLineTo() || !d.isLineTo() || !e.isLineTo())
        return std::nullopt;
    if (!(b.x > a.x && b.y == a.y && c.x == b.x && c.y > b.y && d.x == a.x && d.y == c.y && e.x == a.x && e.y == a.y))
        return std::nullopt;
    const QRectF r(a.x, a.y, c.x - a.x, c.y - a.y);
    constexpr double far = 1 << 28;
    if (!(std::abs(r.left()) < far && std::abs(r.top()) < far && std::abs(r.right()) < far &&
          std::abs(r.bottom()) < far))
        return std::nullopt;
    return QRect(QPoint(qRound(r.left()), qRound(r.top())), QPoint(qRound(r.right()) - 1, qRound(r.bottom()) - 1));
}

// The painter's own pixels, where a solid colour may be blended straight in as Qt would blend it: an
// ARGB32 premultiplied image under no layer window, shadow or group alpha, clipped only to whole pixels.
struct DirectPixels {
    QImage* target;
    QPoint shift; // from device pixels to the image's
    QRect clip; // device pixels let through
};

std::optional<DirectPixels> directPixels(RasterCanvas::Impl& impl)
{
    QPainter& painter = impl.painter();
    QImage* const target = painter.device()->devType() == QInternal::Image ? static_cast<QImage*>(painter.device())
                                                                           : nullptr;
    if (!target || target->format() != QImage::Format_ARGB32_Premultiplied)
        return std::nullopt;
    // A layer's painter keeps the canvas's coordinates by a window moved over its image.
    const bool moved = painter.viewTransformEnabled();
    const QPoint shift = moved ? -painter.window().topLeft() : QPoint();
    const bool plainView = !moved ||
        (painter.window().size() == painter.viewport().size() && painter.viewport().topLeft() == QPoint());
    // Clips of whole-pixel rectangles let each pixel through or not: their intersection is the clip's bounds.
    // So do rectangles off whole pixels that Qt rounds (a static sparkline's frame on its bitmap, moved by
    // the fraction of a pixel it is drawn at).
    QRect clipPixels = impl.state.clipDevice.toAlignedRect();
    bool rectClips = !impl.callerClips && QRectF(clipPixels) == impl.state.clipDevice &&
        std::all_of(impl.state.clips.begin(), impl.state.clips.end(), clipIsPixelRect);
    if (!rectClips && !impl.callerClips && !moved && !impl.state.clips.empty()) {
        rectClips = true;
        for (const QPainterPath& clip : impl.state.clips) {
            const std::optional<QRect> pixels = clipRoundedRect(clip);
            if (!pixels) {
                rectClips = false;
                break;
            }
            clipPixels &= *pixels;
        }
    }
    if (!plainView || !rectClips || painter.hasClipping() != !impl.state.clips.empty() ||
        impl.state.shadow.isVisible() || impl.state.blend != BlendMode::normal ||
        std::clamp(impl.state.alpha, 0.0, 1.0) != 1.0)
        return std::nullopt;
    return DirectPixels{target, shift, clipPixels};
}

// The thread's scratch bitmap for an image blit, grown to at least `size` and kept between draws (a chart
// redraws every frame); null when it cannot be made.
QImage* scratchBitmap(QSize size)
{
    thread_local QImage image;
    if (image.width() < size.width() || image.height() < size.height()) {
        image = QImage(std::max(size.width(), image.width()), std::max(size.height(), image.height()),
                       QImage::Format_ARGB32_Premultiplied);
        if (image.isNull())
            return nullptr;
    }
    return &image;
}

// Lets a scratch bitmap grown past what a thread keeps go.
void trimScratchBitmap(QImage& image)
{
    if (std::size_t(image.width()) * std::size_t(image.height()) > RoundStrokeRaster::kKeptPixels)
        image = QImage();
}

// A solid stroke with round caps and joins, worked out from each pixel's distance to the line and blended
// as an image. For the long sampled lines of charts and sparklines this is a small fraction of what Qt's
// stroker and filler take; anything else is left to them (false).
bool strokeFromDistances(RasterCanvas::Impl& impl, const Path& path, const Paint& paint, const StrokeStyle& style,
                         const AffineTransform& device, double scale)
{
    const Color* colour = std::get_if<Color>(&paint);
    if (!colour || style.cap != LineCap::round || style.join != LineJoin::round || !style.dashes.empty() ||
        !(style.width > 0) || !(scale > 0) || !impl.state.antialias || path.mayOverlap() ||
        impl.state.blend != BlendMode::normal) // other modes can change what an image's clear pixels cover
        return false;
    QPainter& painter = impl.painter();
    if (!painter.isActive() || !painter.device() || painter.device()->devicePixelRatio() != 1.0)
        return false;
    // The last line flattened stays flattened (in its own space, for the device's scale): a glow and the line over
    // it, each in a bitmap of its own, or the strips of a scrolled line, stroke one path several times in a row.
    struct Flattened {
        std::vector<Path::Element> elements;
        double scale = 0;
        std::vector<std::vector<Point>> runs;
    };
    thread_local Flattened kept;
    if (!(kept.scale == scale && kept.elements == path.elements())) {
        kept.runs = pathgeom::flattenedForStrokes(path, pathgeom::kStrokeFlatnessPx / scale);
        constexpr std::size_t kKeptElements = 1 << 12; // a rare huge path is not held on to
        const bool keep = path.elements().size() <= kKeptElements;
        kept.elements = keep ? path.elements() : std::vector<Path::Element>{};
        kept.scale = keep ? scale : 0;
    }
    // Mapped to the device into scratch kept with the thread, but for a huge path's.
    thread_local std::vector<std::vector<Point>> mapped;
    std::vector<std::vector<Point>> own;
    std::vector<std::vector<Point>>& runs = kept.scale == scale ? mapped : own;
    runs.resize(kept.runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        runs[i].resize(kept.runs[i].size());
        std::transform(kept.runs[i].begin(), kept.runs[i].end(), runs[i].begin(),
                       [&](Point p) { return device.map(p); });
    }
    // A lone point's round cap is Qt's to draw (or not).
    for (const std::vector<Point>& run : runs)
        if (run.size() < 2)
            return false;
    const double half = style.width * scale / 2;
    const RoundStrokeRaster::Area reach = RoundStrokeRaster::reach(runs, half);
    const QRect cut = QRect(reach.x, reach.y, reach.width, reach.height)
                          .intersected(impl.state.clipDevice.toAlignedRect())
                          .intersected(QRect(0, 0, impl.widthPx, impl.heightPx));
    if (cut.isEmpty())
        return true;
    if (qint64(cut.width()) * cut.height() > roundStrokeMaxPixels)
        return false;
    // Kept between strokes: a chart redraws its line every frame.
    thread_local RoundStrokeRaster::Coverage cover;
    RoundStrokeRaster::cover(runs, half, {cut.x(), cut.y(), cut.width(), cut.height()}, cover);
    const QRgb ink = qPremultiply(qt::toQColor(*colour).rgba());
    constexpr int chunk = RoundStrokeRaster::Coverage::kChunk;
    const auto inked = [ink](float coverage) { return inkedBy(ink, coverage); };
    // Straight onto the painter's own pixels when nothing stands between: the blend of an image of the inked
    // chunks, as Qt's source-over blit works it out (a clear ink pixel leaves what is there), without the
    // image, its clear chunks or the blit.
    if (const std::optional<DirectPixels> direct = directPixels(impl)) {
        QImage* const target = direct->target;
        const QPoint shift = direct->shift;
        const QRect clipPixels = direct->clip;
        const QRect onto = cut.intersected(clipPixels).intersected(target->rect().translated(-shift));
        auto* const over = wideVectors() ? &inkOverChunkWide : &inkOverChunk;
        const int left = onto.left() - cut.x(), right = onto.right() + 1 - cut.x();
        const auto blend = [&] {
            for (int y = onto.top(); y <= onto.bottom(); ++y) {
                const int row = y - cut.y();
                // The painter's buffer itself: a detach here would leave the painter drawing on another copy.
                QRgb* const out = reinterpret_cast<QRgb*>(
                                      const_cast<uchar*>(std::as_const(*target).constScanLine(y + shift.y()))) +
                    cut.x() + shift.x();
                const float* const c = cover.values.data() + std::size_t(row) * std::size_t(cut.width());
                for (int k = left / chunk; k * chunk < right; ++k) {
                    if (!cover.reaches(k, row))
                        continue;
                    const int x0 = std::max(left, k * chunk), x1 = std::min(right, (k + 1) * chunk);
                    if (x1 - x0 == chunk)
                        over(out + x0, c + x0, ink);
                    else
                        inkOver(out + x0, c + x0, x1 - x0, ink);
                }
            }
        };
        if (impl.usesLock)
            RasterLock::run(blend);
        else
            blend();
        if (std::size_t(cut.width()) * std::size_t(cut.height()) > RoundStrokeRaster::kKeptPixels)
            cover = {};
        return true;
    }
    QImage* const scratch = scratchBitmap(cut.size());
    if (!scratch)
        return false;
    QImage& image = *scratch;
    for (int y = 0; y < cut.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        const float* c = cover.values.data() + std::size_t(y) * std::size_t(cut.width());
        for (int x0 = 0; x0 < cut.width(); x0 += chunk) {
            const int x1 = std::min(cut.width(), x0 + chunk);
            if (!cover.reaches(x0 / chunk, y)) {
                std::fill(row + x0, row + x1, QRgb(0));
                continue;
            }
            if (x1 - x0 == chunk) {
                for (int i = 0; i < chunk; ++i)
                    row[x0 + i] = inked(c[x0 + i]);
            } else {
                for (int x = x0; x < x1; ++x)
                    row[x] = inked(c[x]);
            }
        }
    }
    impl.paint([&](QPainter& p) {
        p.setWorldTransform(QTransform());
        p.drawImage(cut.topLeft(), image, QRect(QPoint(0, 0), cut.size()));
    }); // an image blit: Qt does not split it
    if (std::size_t(image.width()) * std::size_t(image.height()) > RoundStrokeRaster::kKeptPixels)
        cover = {};
    trimScratchBitmap(image);
    return true;
}

// A solid fill by its exact area coverage, blended as Qt's own fill would blend it. Qt's rasteriser costs
// several times as much for long sampled outlines (a chart's area, a liquid's wave), and one rasteriser for
// every fill keeps a fill's pixels the same whatever it is drawn under or in how many pieces. Anything else
// is left to Qt (false).
bool fillFromCoverage(RasterCanvas::Impl& impl, const Path& path, const Paint& paint, FillRule rule,
                      const AffineTransform& device)
{
    const Color* colour = std::get_if<Color>(&paint);
    // Coverage counts overlapping turns once, as the nonzero rule does: even-odd (holes) is Qt's. Other blend
    // modes can change what a bitmap's clear pixels cover, unless it is drawn on the clear layer a shadow
    // takes (composed in that mode afterwards).
    if (!colour || rule != FillRule::nonZero || !impl.state.antialias ||
        (impl.state.blend != BlendMode::normal && !impl.state.shadow.isVisible()))
        return false;
    QPainter& painter = impl.painter();
    if (!painter.isActive() || !painter.device() || painter.device()->devicePixelRatio() != 1.0)
        return false;
    // The control points' bounds hold the outline: a little more grid than its exact bounds, whose curves'
    // extremes cost more to find than the few clear pixels cost to pass.
    const Rect box = path.controlPointBounds();
    if (!std::isfinite(box.x) || !std::isfinite(box.y) || !std::isfinite(box.width) || !std::isfinite(box.height))
        return false;
    const Point corners[] = {device.map({box.minX(), box.minY()}), device.map({box.maxX(), box.minY()}),
                             device.map({box.minX(), box.maxY()}), device.map({box.maxX(), box.maxY()})};
    double x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Point& c : corners) {
        x0 = std::min(x0, c.x), x1 = std::max(x1, c.x), y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
    }
    constexpr double far = 1 << 28;
    if (!(x0 > -far && x1 < far && y0 > -far && y1 < far))
        return false;
    const QRect reach(QPoint(int(std::floor(x0)), int(std::floor(y0))), QPoint(int(std::ceil(x1)), int(std::ceil(y1))));
    const std::optional<DirectPixels> direct = directPixels(impl);
    QRect onto =
        reach.intersected(impl.state.clipDevice.toAlignedRect()).intersected(QRect(0, 0, impl.widthPx, impl.heightPx));
    if (direct)
        onto = onto.intersected(direct->clip).intersected(direct->target->rect().translated(-direct->shift));
    if (onto.isEmpty())
        return true;
    if (qint64(onto.width()) * onto.height() > roundStrokeMaxPixels)
        return false;
    // Premultiplied at 16 bits a channel and then rounded, as Qt's own solid fills make their colour.
    const QRgb ink = qt::toQColor(*colour).rgba64().premultiplied().toArgb32();
    if (qAlpha(ink) == 0)
        return true;
    // Edges left of the grid still count for the pixels right of them; those above, below or right, for none.
    const Point offset{-double(onto.x()), -double(onto.y())};
    const bool uniform = device.b == 0 && device.c == 0 && device.a == device.d && device.a > 0;
    std::optional<Path> transformed;
    if (!uniform)
        transformed = path.transformed(device.then(AffineTransform::translation(offset.x, offset.y)));
    const Path& outline = uniform ? path : *transformed;
    const double scale = uniform ? device.a : 1;
    const Point shift = uniform ? Point{device.tx + offset.x, device.ty + offset.y} : Point{};
    // A fill taller than a band (the panel's whole background) is worked a band of rows at a time, from its
    // edges cut out once: a grid of the whole window is megabytes to fault in and to clear.
    const int bandRows = AreaCoverage::bandRows(onto.width());
    std::vector<AreaCoverage::Edge> edges;
    if (onto.height() > bandRows)
        AreaCoverage::pathEdges(outline, scale, shift, strokeTolerancePx, edges);
    const auto eachBand = [&](const auto& withBand) {
        for (int first = 0; first < onto.height(); first += bandRows) {
            AreaCoverage coverage(onto.width(), std::min(bandRows, onto.height() - first), first);
            if (onto.height() > bandRows) {
                for (const AreaCoverage::Edge& edge : edges)
                    coverage.addEdge(edge.from, edge.to);
            } else {
                coverage.addPath(outline, scale, shift, strokeTolerancePx);
            }
            withBand(coverage, first);
        }
    };
    constexpr int run = AreaCoverage::kRun;
    static_assert(run == RoundStrokeRaster::Coverage::kChunk);
    auto* const over = wideVectors() ? &inkOverChunkWide : &inkOverChunk;
    auto* const overRun = wideVectors() ? &inkedOverRunWide : &inkedOverRun;
    // Each row's coverage summed as it is blended over `rowAt(y)`. Outside the outline the sum is nothing,
    // whatever rounding the sums before left over: a fill of pieces with no pixel in common leaves the pixels
    // of the pieces filled one by one.
    const auto shade = [&](const AreaCoverage& coverage, int first, const auto& rowAt) {
        alignas(32) float c[run];
        for (int y = 0; y < coverage.height(); ++y) {
            QRgb* const out = rowAt(first + y);
            const std::span<const float> sweeps = coverage.sweeps(y);
            float sum = 0;
            for (int x0 = 0; x0 < onto.width(); x0 += run) {
                const int n = std::min(run, onto.width() - x0);
                if (!coverage.swept(x0 / run, y)) {
                    // No edge here or in the runs after it up to the next edge: the coverage it starts with
                    // holds across them, one colour over all of them.
                    int end = x0 + n;
                    while (end < onto.width() && !coverage.swept(end / run, y))
                        end = std::min(onto.width(), end + run);
                    const float k = std::min(std::abs(sum), 1.0f);
                    const int x = x0;
                    x0 = end - run; // the loop steps on to `end`
                    if (!(k > 0))
                        continue;
                    const QRgb inked = inkedBy(ink, k);
                    if (qAlpha(inked) == 255)
                        std::fill(out + x, out + end, inked);
                    else
                        overRun(out + x, end - x, inked);
                    continue;
                } else {
                    for (int i = 0; i < n; ++i) {
                        sum = (std::abs(sum) < 1e-4f ? 0.0f : sum) + sweeps[std::size_t(x0 + i)];
                        c[i] = std::min(std::abs(sum), 1.0f);
                    }
                }
                if (n == run)
                    over(out + x0, c, ink);
                else
                    inkOver(out + x0, c, n, ink);
            }
        }
    };
    if (direct) {
        eachBand([&](const AreaCoverage& coverage, int first) {
            const auto blend = [&] {
                shade(coverage, first, [&](int y) {
                    // The painter's buffer itself: a detach here would leave the painter drawing on another copy.
                    return reinterpret_cast<QRgb*>(const_cast<uchar*>(
                               std::as_const(*direct->target).constScanLine(onto.y() + y + direct->shift.y()))) +
                        onto.x() + direct->shift.x();
                });
            };
            if (impl.usesLock)
                RasterLock::run(blend);
            else
                blend();
        });
        return true;
    }
    // Under a layer's window, a shadow, a group alpha or a clip off whole pixels: the same pixels as a bitmap
    // for Qt to blit, so that a fill covers alike whatever it is drawn under.
    QImage* const scratch = scratchBitmap(onto.size());
    if (!scratch)
        return false;
    QImage& image = *scratch;
    eachBand([&](const AreaCoverage& coverage, int first) {
        shade(coverage, first, [&](int y) {
            QRgb* const row = reinterpret_cast<QRgb*>(image.scanLine(y));
            std::fill(row, row + onto.width(), QRgb(0));
            return row;
        });
    });
    // An image blit, which Qt does not split; its exact reach keeps a shadow's layer, and the blur over it, to
    // the fill and the blur's room instead of the whole clip.
    impl.paint(
        [&](QPainter& p) {
            p.setWorldTransform(QTransform());
            p.drawImage(onto.topLeft(), image, QRect(QPoint(0, 0), onto.size()));
        },
        QRectF(onto), true, false);
    trimScratchBitmap(image);
    return true;
}

// An arctangent within 1e-5 radians (a hundredth of a colour-table step of a conic gradient), several
// times cheaper than the library's.
double conicAngle(double y, double x)
{
    const double ax = std::abs(x), ay = std::abs(y);
    const double big = std::max(ax, ay);
    if (!(big > 0))
        return 0;
    const double a = std::min(ax, ay) / big, s = a * a;
    double r = ((-0.0464964749 * s + 0.15931422) * s - 0.327622764) * s * a + a;
    if (ay > ax)
        r = std::numbers::pi / 2 - r;
    if (x < 0)
        r = std::numbers::pi - r;
    return y < 0 ? -r : r;
}

constexpr int conicSteps = 1024; // Qt's colour table: 1024 steps round the turn

// The step of Qt's table each pixel of `area` (device pixels) takes, row by row: the pixel's centre in user
// space, its angle from the start turning towards +y of user space, as the brush's mirroring makes Qt's.
void conicStepsOver(const ConicGradient& g, const QTransform& deviceToUser, const QRect& area, std::uint16_t* out)
{
    const double twoPi = 2 * std::numbers::pi;
    for (int y = 0; y < area.height(); ++y) {
        const double py = area.y() + y + 0.5;
        const double rowX = deviceToUser.m21() * py + deviceToUser.dx() - g.center.x;
        const double rowY = deviceToUser.m22() * py + deviceToUser.dy() - g.center.y;
        for (int x = 0; x < area.width(); ++x) {
            const double px = area.x() + x + 0.5;
            const double ux = deviceToUser.m11() * px + rowX, uy = deviceToUser.m12() * px + rowY;
            const double pos = 1 + (conicAngle(uy, ux) - g.startAngle) / twoPi;
            int i = int(pos * (conicSteps - 1) + 0.5) % conicSteps;
            if (i < 0)
                i += conicSteps;
            *out++ = std::uint16_t(i);
        }
    }
}

// The steps of the conic gradients drawn lately, each over the pixels asked of it so far. Where a pixel falls
// in the table depends on where the gradient lies, not on its colours: a ring gauge's stops move with its
// value on every sample while its centre, start and place on the device stay, so only the colours are new.
struct ConicStepsKept {
    std::array<double, 6> deviceToUser{};
    Point center;
    double startAngle = 0;
    QRect area;
    std::vector<std::uint16_t> steps;
    std::uint64_t lastUse = 0;

    bool sameGeometry(const std::array<double, 6>& t, const ConicGradient& g) const
    {
        return !steps.empty() && deviceToUser == t && center.x == g.center.x && center.y == g.center.y &&
            startAngle == g.startAngle;
    }
};
constexpr std::size_t conicKeptCount = 8;
constexpr qint64 conicKeptMaxPixels = 1 << 16;

// Kept steps over a rectangle holding `area`: found, or worked out and kept (a kept gradient grows to what it
// was asked for before and now); none for an area too large to keep.
const ConicStepsKept* conicStepsFor(const ConicGradient& g, const QTransform& deviceToUser, const QRect& area)
{
    thread_local std::array<ConicStepsKept, conicKeptCount> kept;
    thread_local std::uint64_t uses = 0;
    const std::array<double, 6> t{deviceToUser.m11(), deviceToUser.m12(), deviceToUser.m21(),
                                  deviceToUser.m22(), deviceToUser.dx(),  deviceToUser.dy()};
    ++uses;
    ConicStepsKept* slot = nullptr;
    for (ConicStepsKept& k : kept)
        if (k.sameGeometry(t, g))
            slot = &k;
    if (slot && slot->area.contains(area)) {
        slot->lastUse = uses;
        return slot;
    }
    QRect cover = slot ? slot->area.united(area) : area;
    if (qint64(cover.width()) * cover.height() > conicKeptMaxPixels)
        cover = area;
    if (qint64(cover.width()) * cover.height() > conicKeptMaxPixels)
        return nullptr;
    if (!slot)
        slot = &*std::min_element(kept.begin(), kept.end(), [](const ConicStepsKept& a, const ConicStepsKept& b) {
            return a.lastUse < b.lastUse;
        });
    slot->deviceToUser = t;
    slot->center = g.center;
    slot->startAngle = g.startAngle;
    slot->area = cover;
    slot->steps.resize(std::size_t(cover.width()) * std::size_t(cover.height()));
    conicStepsOver(g, deviceToUser, cover, slot->steps.data());
    slot->lastUse = uses;
    return slot;
}

// The pixels of a conic gradient over `area` (device pixels), as Qt's raster engine colours them (its own
// colour table, 1024 steps round the turn, repeating), with a cheaper arctangent: Qt's costs about a
// hundred nanoseconds a pixel, and a ring gauge's gradient is drawn again on every frame of its ease.
QImage conicPixels(const ConicGradient& g, const QGradientStops& stops, const QTransform& deviceToUser,
                   const QRect& area)
{
    // Qt's own table: a linear gradient over 1024 pixels puts entry i at pixel i.
    QImage table(conicSteps, 1, QImage::Format_ARGB32_Premultiplied);
    {
        QLinearGradient line(0.5, 0, conicSteps - 0.5, 0);
        line.setStops(stops);
        QPainter p(&table);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(table.rect(), line);
    }
    const QRgb* colours = reinterpret_cast<const QRgb*>(table.constScanLine(0));
    QImage out(area.size(), QImage::Format_ARGB32_Premultiplied);
    if (out.isNull())
        return out;
    std::vector<std::uint16_t> own;
    const ConicStepsKept* kept = conicStepsFor(g, deviceToUser, area);
    if (!kept) {
        own.resize(std::size_t(area.width()) * std::size_t(area.height()));
        conicStepsOver(g, deviceToUser, area, own.data());
    }
    const QRect over = kept ? kept->area : area;
    const std::uint16_t* all = kept ? kept->steps.data() : own.data();
    const std::size_t stride = std::size_t(over.width());
    for (int y = 0; y < area.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        const std::uint16_t* steps = all + std::size_t(area.y() + y - over.y()) * stride +
            std::size_t(area.x() - over.x());
        for (int x = 0; x < area.width(); ++x)
            row[x] = colours[steps[x]];
    }
    return out;
}

} // namespace

QBrush RasterCanvas::Impl::brushFor(const Paint& paint) const
{
    if (const Color* c = std::get_if<Color>(&paint))
        return QBrush(qt::toQColor(*c));
    if (const auto* g = std::get_if<LinearGradient>(&paint)) {
        QLinearGradient q(qp(g->start), qp(g->end));
        q.setStops(toStops(g->gradient));
        q.setSpread(QGradient::PadSpread);
        return QBrush(q);
    }
    if (const auto* g = std::get_if<RadialGradient>(&paint)) {
        QRadialGradient q(qp(g->endCenter), g->endRadius, qp(g->startCenter), g->startRadius);
        q.setStops(toStops(g->gradient));
        q.setSpread(QGradient::PadSpread);
        return QBrush(q);
    }
    const auto& g = std::get<ConicGradient>(paint);
    // Qt turns its conic gradients from +x towards -y; mirroring the brush about the centre makes the
    // angle, the start angle included, grow from +x towards +y of user space.
    QConicalGradient q(qp(g.center), g.startAngle * 180 / std::numbers::pi);
    q.setStops(toStops(g.gradient));
    QBrush brush(q);
    brush.setTransform(
        QTransform::fromTranslate(g.center.x, g.center.y).scale(1, -1).translate(-g.center.x, -g.center.y));
    return brush;
}

// Paths go to Qt already in device pixels, drawn with no world transform: given a scaled transform, Qt
// flattens curves and joins strokes several times slower (a 70-pixel disc takes four times as long).
// Gradients keep their user-space geometry through the brush's own transform.
QBrush RasterCanvas::Impl::deviceBrushFor(const Paint& paint) const
{
    QBrush brush = brushFor(paint);
    if (brush.style() != Qt::SolidPattern)
        brush.setTransform(brush.transform() * qtTransform());
    return brush;
}

namespace {

// A conic gradient's pixels over what of `reach` (device pixels) the clip and the canvas let through, and
// where they lie (`area`); a null image where the canvas cannot take them so (a fractional pixel ratio, a
// transform without an inverse, an endless or huge area), for Qt's own brush to draw.
QImage conicPixelsOver(RasterCanvas::Impl& impl, const ConicGradient& g, const QRectF& reach, QRect& area)
{
    const QPainter& painter = impl.painter();
    if (!painter.isActive() || !painter.device() || painter.device()->devicePixelRatio() != 1.0)
        return {};
    bool invertible = false;
    const QTransform deviceToUser = impl.qtTransform().inverted(&invertible);
    area = reach.toAlignedRect()
               .intersected(impl.state.clipDevice.toAlignedRect())
               .intersected(QRect(0, 0, impl.widthPx, impl.heightPx));
    if (!invertible || area.isEmpty() || qint64(area.width()) * area.height() > (1 << 22) ||
        !std::isfinite(g.startAngle) || !std::isfinite(g.center.x) || !std::isfinite(g.center.y))
        return {};
    return conicPixels(g, toStops(g.gradient), deviceToUser, area);
}

// A paint's brush for drawing in device pixels over `reach`: a conic gradient's pixels worked out once, as
// the gradient draws them, and laid where they belong; other paints as they are.
QBrush deviceBrushOver(RasterCanvas::Impl& impl, const Paint& paint, const QRectF& reach)
{
    const auto* conic = std::get_if<ConicGradient>(&paint);
    QRect area;
    const QImage pixels = conic ? conicPixelsOver(impl, *conic, reach, area) : QImage();
    if (pixels.isNull())
        return impl.deviceBrushFor(paint);
    QBrush brush(pixels);
    brush.setTransform(QTransform::fromTranslate(area.x(), area.y()));
    return brush;
}

// Where a bitmap drawn with `imageToUser` (its pixels to user space) lands pixel for pixel on whole device
// pixels, unturned and at its own scale: the world transform under which the painter draws it at its origin
// as a plain copy, Qt's blit (its blend when the bitmap has alpha) instead of a resampling of each pixel.
// Qt takes that path only for a painter that just moves and without the smooth hint, which a copy needs not.
// `scale` is device pixels per image pixel: a half lands each two by two of the image's on one device pixel.
std::optional<QTransform> pixelCopyWorld(const QPainter& p, const QTransform& imageToUser, QSize size, double scale = 1)
{
    const QTransform place = imageToUser * p.deviceTransform(); // image pixels to device pixels
    const double w = std::max(size.width(), 1), h = std::max(size.height(), 1);
    constexpr double eps = 1e-6;
    if (!place.isAffine() || std::abs(place.m11() - scale) * w > eps || std::abs(place.m22() - scale) * h > eps ||
        std::abs(place.m12()) * w > eps || std::abs(place.m21()) * h > eps)
        return std::nullopt;
    const double x = std::round(place.dx()), y = std::round(place.dy());
    if (std::abs(place.dx() - x) > eps || std::abs(place.dy() - y) > eps || std::abs(x) > 1 << 28 ||
        std::abs(y) > 1 << 28)
        return std::nullopt;
    // The world's part of the device transform goes; what follows it (a layer's window, the pixel ratio) stays.
    bool invertible = false;
    const QTransform world = p.worldTransform();
    const QTransform afterWorld = world.inverted(&invertible) * p.deviceTransform();
    if (!invertible)
        return std::nullopt;
    const QTransform back = afterWorld.inverted(&invertible);
    if (!invertible)
        return std::nullopt;
    return QTransform::fromTranslate(x, y) * back;
}

// Each two by two pixels of `image` as one, mixed as Qt's smooth resampling mixes them when it draws the image
// at half its size on whole pixels with its vector loops: down each column first, then along the row, each
// pair weighted 129 : 127 (its sample falls a step short of halfway), every channel rounded down.
QImage halvedAsQtSamples(const QImage& image)
{
    QImage out(image.width() / 2, image.height() / 2, QImage::Format_ARGB32_Premultiplied);
    if (out.isNull())
        return out;
    const auto mix = [](std::uint32_t a, std::uint32_t b) {
        return ((a * 129 + b * 127) >> 8) & 0x00ff00ffu; // two channels, 16 bits apart
    };
    for (int y = 0; y < out.height(); ++y) {
        const auto* top = reinterpret_cast<const std::uint32_t*>(image.constScanLine(2 * y));
        const auto* bottom = reinterpret_cast<const std::uint32_t*>(image.constScanLine(2 * y + 1));
        auto* row = reinterpret_cast<std::uint32_t*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const std::uint32_t l = top[2 * x], r = top[2 * x + 1], bl = bottom[2 * x], br = bottom[2 * x + 1];
            const std::uint32_t rb = mix(mix(l & 0x00ff00ffu, bl & 0x00ff00ffu),
                                         mix(r & 0x00ff00ffu, br & 0x00ff00ffu));
            const std::uint32_t ag = mix(mix((l >> 8) & 0x00ff00ffu, (bl >> 8) & 0x00ff00ffu),
                                         mix((r >> 8) & 0x00ff00ffu, (br >> 8) & 0x00ff00ffu));
            row[x] = rb | (ag << 8);
        }
    }
    return out;
}

// The halves made for bitmaps drawn at half their size every frame (a 2x sky on a 1x screen), and the
// area-averaged copies of bitmaps drawn at less than half (a layer's contents made for a larger scale), by
// the image's cache key, which changes whenever its pixels do; any drawing thread. A bitmap gets its copy
// the second time it is drawn so: one drawn once (redrawn every frame) is left to Qt rather than kept.
class ReducedImages {
public:
    static ReducedImages& shared()
    {
        static ReducedImages kept;
        return kept;
    }
    // Null the first time.
    QImage half(const QImage& image)
    {
        return reduced({image.cacheKey(), 0, 0}, [&] { return halvedAsQtSamples(image); });
    }
    // `image` itself the first time.
    QImage shrunk(const QImage& image, int width, int height)
    {
        const auto make = [&] { return image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation); };
        const QImage kept = reduced({image.cacheKey(), width, height}, make);
        return kept.isNull() ? make() : kept;
    }
    std::size_t bytes()
    {
        const std::lock_guard lock(m_mutex);
        return m_kept.bytes();
    }
    void clear()
    {
        const std::lock_guard lock(m_mutex);
        m_kept.clear();
        m_seen.fill({});
    }

private:
    struct Key {
        qint64 image = 0;
        int width = 0, height = 0; // of a shrunk copy; none for a half
        bool operator==(const Key&) const = default;
    };
    // Made outside the lock.
    template<class Make>
    QImage reduced(const Key& key, const Make& make)
    {
        {
            const std::lock_guard lock(m_mutex);
            if (const Image* kept = m_kept.find(key))
                return kept->impl().image;
            if (const auto seen = std::ranges::find(m_seen, key); seen == m_seen.end()) {
                m_seen[m_nextSeen++ % m_seen.size()] = key;
                return {};
            }
        }
        Image made;
        made.impl().image = make();
        const std::lock_guard lock(m_mutex);
        return m_kept.store(key, std::move(made)).impl().image;
    }
    std::mutex m_mutex;
    KeptImages<Key> m_kept{64, 8u << 20}; // any drawing thread, under the mutex
    std::array<Key, 64> m_seen{}; // keys drawn once, the oldest overwritten first
    std::size_t m_nextSeen = 0;
};

} // namespace

void RasterCanvas::fillPath(const Path& path, const Paint& paint, FillRule rule)
{
    if (path.isEmpty())
        return;
    const AffineTransform device = m_impl->deviceTransform();
    if (fillFromCoverage(*m_impl, path, paint, rule, device))
        return;
    QPainterPath q = rule == FillRule::evenOdd && path.mayOverlap() ? qt::toQPainterPath(path.outline(), device)
                                                                    : qt::toQPainterPath(path, device);
    q.setFillRule(rule == FillRule::evenOdd ? Qt::OddEvenFill : Qt::WindingFill);
    const QBrush brush = deviceBrushOver(*m_impl, paint, q.controlPointRect());
    m_impl->paint(
        [&](QPainter& p) {
            p.setWorldTransform(QTransform());
            p.fillPath(q, brush);
        },
        q.controlPointRect(), true);
}

void RasterCanvas::strokePath(const Path& path, const Paint& paint, const StrokeStyle& style)
{
    if (path.isEmpty() || style.width < 0)
        return;
    // A stroke can be drawn in device pixels when the transform only scales uniformly (and turns or
    // mirrors): the pen's width scales with it. Anything else strokes in user space.
    const AffineTransform device = m_impl->deviceTransform();
    const double sx = device.a * device.a + device.b * device.b, sy = device.c * device.c + device.d * device.d;
    const double scale = std::sqrt(std::max(sx, sy));
    const bool conformal = scale > 0 && std::abs(sx - sy) <= 1e-9 * std::max(sx, sy) &&
        std::abs(device.a * device.c + device.b * device.d) <= 1e-9 * std::max(sx, sy);
    if (conformal && strokeFromDistances(*m_impl, path, paint, style, device, scale))
        return;
    // Qt's stroker joins every vertex, at a cost of microseconds each, and the outlines drawn here are
    // often sampled far finer than a pixel; what lies within a twentieth of a device pixel is left out.
    Path outline;
    const Path& drawn = path.mayOverlap() ? (outline = path.outline()) : path;
    const Path thin = scale > 0 ? drawn.thinned(strokeTolerancePx / scale) : drawn;
    const QPainterPath q = conformal ? qt::toQPainterPath(thin, device) : qt::toQPainterPath(thin);
    const double width = conformal ? style.width * scale : style.width;
    QPen pen(conformal ? deviceBrushOver(*m_impl, paint, q.controlPointRect().adjusted(-width, -width, width, width))
                       : m_impl->brushFor(paint),
             width);
    pen.setCapStyle(style.cap == LineCap::round        ? Qt::RoundCap
                        : style.cap == LineCap::square ? Qt::SquareCap
                                                       : Qt::FlatCap);
    pen.setJoinStyle(style.join == LineJoin::round       ? Qt::RoundJoin
                         : style.join == LineJoin::bevel ? Qt::BevelJoin
                                                         : Qt::SvgMiterJoin);
    pen.setMiterLimit(style.miterLimit);
    if (!style.dashes.empty() && style.width > 0) {
        QList<qreal> pattern;
        for (double d : style.dashes)
            pattern.append(std::max(d, 0.0) / style.width);
        if (pattern.size() % 2 == 1)
            pattern.append(pattern);
        pen.setDashPattern(pattern);
        pen.setDashOffset(style.dashPhase / style.width);
    }
    // A stroke in device pixels is filled from its kept outline, made once for equal paths and pens.
    const bool kept = conformal && StrokeCache::fits(q, pen);
    m_impl->paint(
        [&](QPainter& p) {
            if (conformal)
                p.setWorldTransform(QTransform());
            if (kept && p.combinedTransform().type() <= QTransform::TxTranslate &&
                p.deviceTransform().type() <= QTransform::TxTranslate)
                p.fillPath(*StrokeCache::shared().outline(q, pen), pen.brush());
            else
                p.strokePath(q, pen);
        },
        conformal ? q.controlPointRect().adjusted(-width, -width, width, width) : QRectF());
}

void RasterCanvas::drawGradient(const LinearGradient& g)
{
    const QPainterPath region = linearRegion(g, clipBoundingBox());
    if (region.isEmpty())
        return;
    m_impl->paint([&](QPainter& p) { p.fillPath(region, m_impl->brushFor(g)); }, m_impl->state.clipDevice);
}

void RasterCanvas::drawGradient(const RadialGradient& g)
{
    const QPainterPath region = radialRegion(g, clipBoundingBox());
    if (region.isEmpty())
        return;
    m_impl->paint([&](QPainter& p) { p.fillPath(region, m_impl->brushFor(g)); },
                  m_impl->qtTransform().mapRect(region.controlPointRect()));
}

void RasterCanvas::drawGradient(const ConicGradient& g)
{
    const Rect r = clipBoundingBox();
    if (r.isNull())
        return;
    QRect area;
    const QImage pixels = conicPixelsOver(*m_impl, g, m_impl->state.clipDevice, area);
    if (!pixels.isNull()) {
        // The clip's bounding box, as Qt fills it; the painter clips and blends the copy.
        m_impl->paint([&](QPainter& p) {
            p.setWorldTransform(QTransform());
            p.drawImage(area.topLeft(), pixels);
        });
        return;
    }
    m_impl->paint([&](QPainter& p) { p.fillRect(QRectF(r.x, r.y, r.width, r.height), m_impl->brushFor(g)); },
                  m_impl->state.clipDevice);
}

void RasterCanvas::drawImage(const Image& image, const Rect& rect0)
{
    const Rect rect = rect0.standardized();
    if (image.isNull() || rect.isEmpty())
        return;
    QImage source = image.impl().image;
    const double deviceWidth = rect.width * userToDeviceTransform().averageScale();
    // Qt's smooth scaling is bilinear and aliases when shrinking a lot; pre-shrink by area averaging.
    if (m_impl->state.interpolation == InterpolationQuality::high && deviceWidth > 0 &&
        source.width() > 2 * deviceWidth) {
        const double k = deviceWidth / source.width();
        source = ReducedImages::shared().shrunk(source, std::max(1, int(std::lround(source.width() * k))),
                                                std::max(1, int(std::lround(source.height() * k))));
    }
    // A turned bitmap (a jiggling card) is resampled in one pass of our own.
    if (TurnedImageBlit::drawOnCanvas(*m_impl, source, rect))
        return;
    const bool yUp = m_impl->orientation == CanvasOrientation::yUp;
    // An image placed pixel for pixel, unclipped, is copied by Qt in place; only other draws are split.
    const QRectF device = m_impl->qtTransform().mapRect(QRectF(rect.x, rect.y, rect.width, rect.height));
    const double ratio = m_impl->painterRatio;
    const bool copied = !yUp && m_impl->state.clips.empty() && m_impl->qtTransform().type() <= QTransform::TxScale &&
        std::abs(device.width() * ratio - source.width()) < 1e-6 &&
        std::abs(device.height() * ratio - source.height()) < 1e-6;
    // The image's pixels in user space: its top row at the rect's top edge, which in a y-up space is its maxY.
    const QTransform imageToUser(rect.width / source.width(), 0, 0,
                                 (yUp ? -rect.height : rect.height) / source.height(), rect.x,
                                 yUp ? rect.maxY() : rect.y);
    m_impl->paint(
        [&](QPainter& p) {
            if (const std::optional<QTransform> world = pixelCopyWorld(p, imageToUser, source.size())) {
                p.setRenderHint(QPainter::SmoothPixmapTransform, false);
                p.setWorldTransform(*world);
                p.drawImage(QPointF(0, 0), source);
                return;
            }
            // At half its size on whole pixels, smooth, it is its kept half copied: the same pixels without
            // resampling it every frame. Only where Qt's vector loops (whose rounding the half follows) would.
            if (m_impl->state.interpolation != InterpolationQuality::none && wideVectors() &&
                source.format() == QImage::Format_ARGB32_Premultiplied && source.width() % 2 == 0 &&
                source.height() % 2 == 0 && source.width() >= 2 && source.height() >= 2)
                if (const std::optional<QTransform> world = pixelCopyWorld(p, imageToUser, source.size(), 0.5)) {
                    const QImage half = ReducedImages::shared().half(source);
                    if (!half.isNull()) {
                        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
                        p.setWorldTransform(*world);
                        p.drawImage(QPointF(0, 0), half);
                        return;
                    }
                }
            if (yUp) {
                // Upright in a y-up space: the image's top row goes to the rect's top edge.
                p.translate(rect.x, rect.maxY());
                p.scale(1, -1);
                p.drawImage(QRectF(0, 0, rect.width, rect.height), source);
            } else {
                p.drawImage(QRectF(rect.x, rect.y, rect.width, rect.height), source);
            }
        },
        copied ? QRectF() : device);
}

void RasterCanvas::drawText(std::string_view utf8, const Font& font, const Paint& paint, Point origin)
{
    // Fonts need a GUI application; a process with only a core application draws no text.
    if (utf8.empty() || !ensureGuiApplication())
        return;
    const QString s = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    const bool yUp = m_impl->orientation == CanvasOrientation::yUp;
    m_impl->paint([&](QPainter& p) {
        p.translate(origin.x, origin.y);
        if (yUp)
            p.scale(1, -1);
        p.setPen(QPen(m_impl->brushFor(paint), 0));
        text::drawLine(p, s, font);
    });
}

std::size_t keptReducedImageBytes() { return ReducedImages::shared().bytes(); }
void releaseReducedImages() { ReducedImages::shared().clear(); }

} // namespace qelvane::gfx
