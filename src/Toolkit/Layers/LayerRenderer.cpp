#include "Toolkit/Layers/LayerRenderer.h"

#include "Core/Util/RasterLock.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Layers/Layer.h"
#include "Toolkit/Layers/LayerContentCache.h"
#include "Toolkit/Layers/LayerContentDrawing.h"
#include "Toolkit/Layers/LayerStillCache.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace qelvane::layers {

namespace {

namespace draw = LayerContentDrawing;
using LayerRenderer::layerToParent;

// One render pass over a tree.
struct Pass {
    gfx::Canvas& canvas;
    LayerRenderer::Options options;
    std::uint64_t number = 0; // tells the content caches one pass from the next
};

std::uint64_t nextPassNumber()
{
    static std::atomic<std::uint64_t> passes{0};
    return ++passes;
}

void drawLayer(const Layer& layer, Pass& pass, double parentTime);

void drawOwnContent(const Layer& layer, Pass& pass, const LayerProperties& p, double local)
{
    gfx::Canvas& canvas = pass.canvas;
    draw::drawContents(canvas, p);
    const LayerKind kind = layer.kind();
    if ((kind == LayerKind::shape || kind == LayerKind::text || kind == LayerKind::gradient) &&
        pass.options.cacheContents && layer.contentCache().draw(canvas, kind, p, pass.number))
        return;
    switch (kind) {
    case LayerKind::plain: break;
    case LayerKind::shape: draw::drawShape(canvas, p); break;
    case LayerKind::gradient: draw::drawGradient(canvas, p); break;
    case LayerKind::text: draw::drawText(canvas, p); break;
    case LayerKind::emitter: draw::drawParticles(canvas, layer, p, local); break;
    }
}

void drawBody(const Layer& layer, Pass& pass, const LayerProperties& p, double local)
{
    gfx::Canvas& canvas = pass.canvas;
    // A background that holds still is copied from its bitmap, not filled again each frame.
    if (p.backgroundColor.a > 0 &&
        !(pass.options.cacheContents && layer.backgroundCache().drawBackground(canvas, p, pass.number)))
        draw::drawBackground(canvas, p);
    {
        gfx::CanvasStateSaver clip(canvas);
        if (p.masksToBounds)
            canvas.clip(draw::boundsPath(p));
        drawOwnContent(layer, pass, p, local);
        const auto drawSublayers = [&](gfx::Canvas& on) {
            Pass sub{on, pass.options, pass.number};
            for (const auto& child : layer.sublayers())
                drawLayer(*child, sub, local);
        };
        if (!(layer.keepsStillDrawing && pass.options.keepStillGroups &&
              layer.stillCache().draw(canvas, LayerStillCache::lookOf(layer, local), p.bounds, pass.number,
                                      drawSublayers)))
            drawSublayers(canvas);
    }
    draw::drawBorder(canvas, p);
}

// The span of an axial gradient mask's axis (0 at its start point, 1 at its end) over which it is fully
// opaque, when that span begins or ends the axis; none when no stop at either end is opaque.
std::optional<std::pair<double, double>> opaqueGradientSpan(const LayerProperties& m)
{
    const std::size_t n = m.colors.size();
    if (n == 0)
        return std::nullopt;
    const bool located = m.locations.size() == n;
    const auto at = [&](std::size_t i) {
        return located ? m.locations[i] : (n == 1 ? 0.0 : double(i) / double(n - 1));
    };
    for (std::size_t i = 1; i < n; ++i)
        if (at(i) < at(i - 1))
            return std::nullopt;
    const auto opaque = [&](std::size_t i) { return m.colors[i].a >= 1; };
    std::size_t lead = 0;
    while (lead < n && opaque(lead))
        ++lead;
    if (lead == n)
        return std::pair{-1e9, 1e9};
    std::size_t trail = 0;
    while (trail < n && opaque(n - 1 - trail))
        ++trail;
    // Before the first stop the first colour holds, after the last the last.
    if (lead >= trail && lead > 0)
        return std::pair{-1e9, at(lead - 1)};
    if (trail > 0)
        return std::pair{at(n - trail), 1e9};
    return std::nullopt;
}

// Where a layer masked by an edge fade can be drawn straight onto the canvas: the part of the mask's
// rectangle (in device pixels, whole ones) where the mask lets everything through, and the rest of it, which
// still needs the masked group. Only for an upright axial gradient mask along one axis with nothing else to it,
// covering whole device pixels.
struct MaskSplit {
    gfx::Rect opaque; // device pixels
    std::vector<gfx::Rect> rest; // device pixels
};

std::optional<MaskSplit> maskSplit(const Layer& mask, const gfx::AffineTransform& device)
{
    if (mask.hasAnimations() || mask.kind() != LayerKind::gradient || !mask.sublayers().empty() || mask.mask())
        return std::nullopt;
    const LayerProperties& m = mask.model();
    if (m.hidden || m.opacity < 1 || m.gradientKind != GradientKind::axial || m.contents || m.backgroundColor.a > 0 ||
        m.borderWidth > 0 || (m.cornerRadius > 0 && (m.maskedCorners & allCorners) != 0) ||
        (m.shadowOpacity > 0 && m.shadowColor.a > 0) || !m.transform.isIdentity())
        return std::nullopt;
    const bool vertical = m.startPoint.x == m.endPoint.x && m.startPoint.y != m.endPoint.y;
    const bool horizontal = m.startPoint.y == m.endPoint.y && m.startPoint.x != m.endPoint.x;
    if (!vertical && !horizontal)
        return std::nullopt;
    if (std::abs(device.b) > 1e-9 || std::abs(device.c) > 1e-9 || device.a <= 0 || device.d <= 0)
        return std::nullopt;
    const auto span = opaqueGradientSpan(m);
    if (!span)
        return std::nullopt;
    // The mask's rectangle in the masked layer's space, then on the device: it must fall on whole pixels.
    const gfx::Rect& b = m.bounds;
    const gfx::Point origin{m.position.x - m.anchorPoint.x * b.width, m.position.y - m.anchorPoint.y * b.height};
    const gfx::Rect box = device.mapRect({origin.x, origin.y, b.width, b.height});
    constexpr double eps = 1e-6;
    const auto whole = [](double v) { return std::abs(v - std::round(v)) < eps; };
    if (box.isEmpty() || !whole(box.minX()) || !whole(box.minY()) || !whole(box.maxX()) || !whole(box.maxY()))
        return std::nullopt;
    const gfx::Rect M = gfx::Rect::fromEdges(std::round(box.minX()), std::round(box.minY()), std::round(box.maxX()),
                                             std::round(box.maxY()));
    // The opaque span along the axis, in device pixels, shrunk to whole ones.
    const double s0 = vertical ? m.startPoint.y : m.startPoint.x, s1 = vertical ? m.endPoint.y : m.endPoint.x;
    const double from = s0 + span->first * (s1 - s0), to = s0 + span->second * (s1 - s0);
    const double lo = std::max(std::min(from, to), 0.0), hi = std::min(std::max(from, to), 1.0);
    const double e0 = vertical ? M.minY() : M.minX(), extent = vertical ? M.height : M.width;
    const double a = std::ceil(e0 + lo * extent - eps), z = std::floor(e0 + hi * extent + eps);
    if (z - a < 1)
        return std::nullopt;
    MaskSplit split;
    const auto band = [&](double p, double q) {
        return vertical ? gfx::Rect::fromEdges(M.minX(), p, M.maxX(), q)
                        : gfx::Rect::fromEdges(p, M.minY(), q, M.maxY());
    };
    split.opaque = band(a, z);
    if (a > e0)
        split.rest.push_back(band(e0, a));
    if (z < e0 + extent)
        split.rest.push_back(band(z, e0 + extent));
    return split;
}

void drawGrouped(const Layer& layer, Pass& pass, const LayerProperties& p, double local, bool shadowed)
{
    gfx::Canvas& canvas = pass.canvas;
    gfx::CanvasStateSaver saver(canvas);
    if (shadowed) {
        const double scale = canvas.userToDeviceTransform().averageScale();
        canvas.setShadow({{p.shadowOffset.x * scale, p.shadowOffset.y * scale},
                          p.shadowRadius * scale,
                          p.shadowColor.scaledAlpha(p.shadowOpacity)});
    }
    // A plain layer without sublayers draws only inside its bounds (or is cut to them): its group, and the
    // shadow blurred from it, need no more of the canvas than that.
    const bool bounded = (layer.kind() == LayerKind::plain && layer.sublayers().empty()) || p.masksToBounds;
    if (bounded)
        canvas.beginBoundedTransparencyLayer(p.bounds);
    else
        canvas.beginTransparencyLayer();
    drawBody(layer, pass, p, local);
    if (const auto& mask = layer.mask()) {
        gfx::CanvasStateSaver maskState(canvas);
        // The mask cuts only what the group holds: a bounded group's whole device pixels. Its own layer need be
        // no larger (cut out from the canvas, it would be cleared and composed whole on every frame).
        const gfx::AffineTransform device = canvas.userToDeviceTransform();
        if (bounded && std::abs(device.b) < 1e-9 && std::abs(device.c) < 1e-9)
            if (const auto toUser = device.inverted()) {
                const gfx::Rect box = device.mapRect(p.bounds);
                canvas.clipToRect(toUser->mapRect(gfx::Rect::fromEdges(std::floor(box.minX()), std::floor(box.minY()),
                                                                       std::ceil(box.maxX()), std::ceil(box.maxY()))));
            }
        canvas.setBlendMode(gfx::BlendMode::destinationIn);
        canvas.beginTransparencyLayer();
        drawLayer(*mask, pass, local);
        canvas.endTransparencyLayer();
    }
    canvas.endTransparencyLayer();
}

// Everything a layer without sublayers can mark, in its own space; none when that is not known cheaply (text,
// particles, a shadow, a mask). A layer cut to its bounds marks nothing outside them, whatever lies below.
std::optional<gfx::Rect> drawnExtent(const Layer& layer, const LayerProperties& p)
{
    if (layer.mask() || (p.shadowOpacity > 0 && p.shadowColor.a > 0))
        return std::nullopt;
    // A border is stroked along the bounds.
    const gfx::Rect bounds = p.bounds.insetBy(-p.borderWidth, -p.borderWidth);
    if (p.masksToBounds)
        return bounds;
    if (!layer.sublayers().empty())
        return std::nullopt;
    gfx::Rect extent = bounds;
    if (p.contents && !p.contents->isNull()) {
        const double scale = p.contentsScale > 0 ? p.contentsScale : 1;
        const gfx::Size natural{p.contents->widthPx() / scale, p.contents->heightPx() / scale};
        extent = extent.united(draw::contentsRect(p.bounds, natural, p.contentsGravity));
    }
    switch (layer.kind()) {
    case LayerKind::plain:
    case LayerKind::gradient: return extent;
    case LayerKind::shape: {
        if (p.path.isEmpty())
            return extent;
        // Half the line on either side, far more at a sharp mitred corner.
        const double reach = p.lineWidth * (p.lineJoin == gfx::LineJoin::miter ? 5 : 1) + 1;
        return extent.united(p.path.boundingBox().insetBy(-reach, -reach));
    }
    case LayerKind::text:
    case LayerKind::emitter: return std::nullopt;
    }
    return std::nullopt;
}

void drawLayer(const Layer& layer, Pass& pass, double parentTime)
{
    gfx::Canvas& canvas = pass.canvas;
    double local = 0;
    bool animated = false;
    const LayerProperties& p = LayerRenderer::presented(layer, parentTime, local, animated);
    if (p.hidden || p.opacity <= 0)
        return;

    gfx::CanvasStateSaver saver(canvas);
    canvas.concat(layerToParent(p));
    if (layer.drawsOnWholePixels && pass.options.wholePixelLayers) {
        const gfx::AffineTransform device = canvas.userToDeviceTransform();
        const gfx::AffineTransform whole = LayerRenderer::onWholePixels(device);
        if (whole.tx != device.tx || whole.ty != device.ty)
            canvas.translate((whole.tx - device.tx) / device.a, (whole.ty - device.ty) / device.d);
    }
    // A layer wholly outside the clip (off the canvas, or outside the part of a split mask being drawn) leaves no
    // pixel: two device pixels of room cover antialiased and resampled edges.
    if (const auto extent = drawnExtent(layer, p)) {
        const double scale = canvas.userToDeviceTransform().averageScale();
        const gfx::Rect shown = canvas.clipBoundingBox();
        if (scale > 0 && !shown.isNull() && !shown.isInfinite()) {
            const double room = 2 / scale;
            if (extent->intersected(shown.insetBy(-room, -room)).isEmpty())
                return;
        }
    }
    const double alpha = canvas.alpha() * std::min(p.opacity, 1.0);
    const bool shadowed = p.shadowOpacity > 0 && p.shadowColor.a > 0;
    // Opacity applies to the layer as a whole, so overlapping sublayers must be composed first.
    const bool grouped = layer.mask() || shadowed || (p.opacity < 1 && !layer.sublayers().empty());
    canvas.setAlpha(alpha);
    if (!grouped) {
        drawBody(layer, pass, p, local);
        return;
    }
    // Under an edge fade only the fading band needs the group: where the mask lets everything through, a
    // fully opaque group leaves the same pixels as drawing straight onto the canvas.
    if (layer.mask() && !shadowed && alpha >= 1) {
        const gfx::AffineTransform device = canvas.userToDeviceTransform();
        if (const auto split = maskSplit(*layer.mask(), device))
            if (const auto toUser = device.inverted()) {
                {
                    gfx::CanvasStateSaver part(canvas);
                    canvas.clipToRect(toUser->mapRect(split->opaque));
                    drawBody(layer, pass, p, local);
                }
                for (const gfx::Rect& rest : split->rest) {
                    gfx::CanvasStateSaver part(canvas);
                    canvas.clipToRect(toUser->mapRect(rest));
                    drawGrouped(layer, pass, p, local, false);
                }
                return;
            }
    }
    drawGrouped(layer, pass, p, local, shadowed);
}

} // namespace

const LayerProperties& LayerRenderer::presented(const Layer& layer, double parentTime, double& local, bool& animated)
{
    const LayerTimeBase& tb = layer.timeBase;
    local = (parentTime - tb.beginTime) * tb.speed + tb.timeOffset;
    animated = layer.hasAnimations();
    return layer.presentedAt(local);
}

gfx::AffineTransform LayerRenderer::layerToParent(const LayerProperties& p)
{
    const gfx::Rect& b = p.bounds;
    const auto toAnchor = gfx::AffineTransform::translation(-p.anchorPoint.x * b.width - b.x,
                                                            -p.anchorPoint.y * b.height - b.y);
    return toAnchor.then(p.transform).then(gfx::AffineTransform::translation(p.position.x, p.position.y));
}

gfx::AffineTransform LayerRenderer::onWholePixels(const gfx::AffineTransform& device)
{
    if (device.b != 0 || device.c != 0 || device.a == 0 || device.d == 0)
        return device;
    gfx::AffineTransform whole = device;
    whole.tx = std::round(device.tx);
    whole.ty = std::round(device.ty);
    return whole;
}

void LayerRenderer::render(const Layer& root, gfx::Canvas& canvas, double mediaTime, Options options)
{
    RasterLock::run([&] {
        Pass pass{canvas, options, nextPassNumber()};
        const Layer* parent = root.superlayer();
        drawLayer(root, pass, parent ? parent->localTime(mediaTime) : mediaTime);
    });
}

std::optional<gfx::Image> LayerRenderer::renderImage(const Layer& root, gfx::Size points, double scale,
                                                     double mediaTime, Options options)
{
    auto image = gfx::Image::createForPoints(points, scale);
    if (!image)
        return std::nullopt;
    {
        gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
        render(root, canvas, mediaTime, options);
    }
    return image;
}

} // namespace qelvane::layers
