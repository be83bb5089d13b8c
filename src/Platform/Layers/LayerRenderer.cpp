#include "Platform/Layers/LayerRenderer.h"

#include "Core/Util/RasterLock.h"
#include "Platform/Graphics/RasterCanvas.h"
#include "Platform/Layers/Layer.h"
#include "Platform/Layers/LayerContentCache.h"
#include "Platform/Layers/LayerContentDrawing.h"

#include <optional>

namespace qelvane::layers {

namespace {

namespace draw = LayerContentDrawing;

// From the layer's own space (its bounds) to its superlayer's.
gfx::AffineTransform layerToParent(const LayerProperties& p)
{
    const gfx::Rect& b = p.bounds;
    const auto toAnchor = gfx::AffineTransform::translation(-p.anchorPoint.x * b.width - b.x,
                                                            -p.anchorPoint.y * b.height - b.y);
    return toAnchor.then(p.transform).then(gfx::AffineTransform::translation(p.position.x, p.position.y));
}

// One render pass over a tree.
struct Pass {
    gfx::Canvas& canvas;
    LayerRenderer::Options options;
};

void drawLayer(const Layer& layer, Pass& pass, double parentTime);

void drawOwnContent(const Layer& layer, Pass& pass, const LayerProperties& p, double local)
{
    gfx::Canvas& canvas = pass.canvas;
    draw::drawContents(canvas, p);
    const LayerKind kind = layer.kind();
    if ((kind == LayerKind::shape || kind == LayerKind::text || kind == LayerKind::gradient) && pass.options.cacheContents &&
        layer.contentCache().draw(canvas, kind, p))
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
    if (p.backgroundColor.a > 0 && !(pass.options.cacheContents && layer.backgroundCache().drawBackground(canvas, p)))
        draw::drawBackground(canvas, p);
    {
        gfx::CanvasStateSaver clip(canvas);
        if (p.masksToBounds)
            canvas.clip(draw::boundsPath(p));
        drawOwnContent(layer, pass, p, local);
        for (const auto& child : layer.sublayers())
            drawLayer(*child, pass, local);
    }
    draw::drawBorder(canvas, p);
}

void drawLayer(const Layer& layer, Pass& pass, double parentTime)
{
    gfx::Canvas& canvas = pass.canvas;
    const LayerTimeBase& tb = layer.timeBase;
    const double local = (parentTime - tb.beginTime) * tb.speed + tb.timeOffset;
    // Only animated layers pay for a copy of their properties.
    std::optional<LayerProperties> animated;
    if (layer.hasAnimations()) {
        animated.emplace(layer.model());
        layer.applyAnimations(*animated, local);
    }
    const LayerProperties& p = animated ? *animated : layer.model();
    if (p.hidden || p.opacity <= 0)
        return;

    gfx::CanvasStateSaver saver(canvas);
    canvas.concat(layerToParent(p));
    const double alpha = canvas.alpha() * std::min(p.opacity, 1.0);
    const bool shadowed = p.shadowOpacity > 0 && p.shadowColor.a > 0;
    // Opacity applies to the layer as a whole, so overlapping sublayers must be composed first.
    const bool grouped = layer.mask() || shadowed || (p.opacity < 1 && !layer.sublayers().empty());
    canvas.setAlpha(alpha);
    if (!grouped) {
        drawBody(layer, pass, p, local);
        return;
    }
    if (shadowed) {
        const double scale = canvas.userToDeviceTransform().averageScale();
        canvas.setShadow({{p.shadowOffset.x * scale, p.shadowOffset.y * scale},
                          p.shadowRadius * scale,
                          p.shadowColor.scaledAlpha(p.shadowOpacity)});
    }
    // A plain layer without sublayers draws only inside its bounds (or is cut to them): its group, and the
    // shadow blurred from it, need no more of the canvas than that.
    if ((layer.kind() == LayerKind::plain && layer.sublayers().empty()) || p.masksToBounds)
        canvas.beginBoundedTransparencyLayer(p.bounds);
    else
        canvas.beginTransparencyLayer();
    drawBody(layer, pass, p, local);
    if (const auto& mask = layer.mask()) {
        gfx::CanvasStateSaver maskState(canvas);
        canvas.setBlendMode(gfx::BlendMode::destinationIn);
        canvas.beginTransparencyLayer();
        drawLayer(*mask, pass, local);
        canvas.endTransparencyLayer();
    }
    canvas.endTransparencyLayer();
}

} // namespace

void LayerRenderer::render(const Layer& root, gfx::Canvas& canvas, double mediaTime, Options options)
{
    RasterLock::run([&] {
        Pass pass{canvas, options};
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
