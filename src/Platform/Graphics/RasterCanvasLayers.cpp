#include "Platform/Graphics/RasterCanvas.h"

#include "Platform/Graphics/Blur.h"
#include "Platform/Graphics/Qt/QtInterop.h"
#include "Platform/Graphics/RasterCanvasImpl.h"

namespace qelvane::gfx {

namespace {

// The shadow of a layer: its alpha in the shadow colour, blurred. Core Graphics does not document how
// its blur value maps to a Gaussian; sigma = blur / 2 matches it by eye.
QImage shadowOf(const QImage& layer, const Shadow& shadow) {
    QImage image = layer.copy();
    {
        QPainter p(&image);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(image.rect(), qt::toQColor(shadow.color));
    }
    blur::gaussian(image, shadow.blur / 2);
    return image;
}

}  // namespace

void RasterCanvas::Impl::pushLayer() {
    const qreal ratio = basePainter->device() ? basePainter->device()->devicePixelRatio() : 1.0;
    Layer layer;
    layer.image = std::make_unique<QImage>(int(std::ceil(widthPx * ratio)), int(std::ceil(heightPx * ratio)),
                                           QImage::Format_ARGB32_Premultiplied);
    layer.image->setDevicePixelRatio(ratio);
    layer.image->fill(Qt::transparent);
    layer.stateAtBegin = state;
    layer.stackDepth = stack.size();
    layer.painter = std::make_unique<QPainter>(layer.image.get());
    layers.push_back(std::move(layer));
    // Inside a layer drawing starts plain; the group gets the alpha, blend and shadow at the end.
    state.alpha = 1;
    state.blend = BlendMode::normal;
    state.shadow = Shadow{};
    applyClips(*layers.back().painter);
}

void RasterCanvas::Impl::popLayerAndComposite() {
    if (layers.empty()) return;
    Layer layer = std::move(layers.back());
    layers.pop_back();
    layer.painter->end();
    // Saves left open inside the layer end with it.
    stack.resize(std::min(stack.size(), layer.stackDepth));
    state = layer.stateAtBegin;
    QPainter& p = painter();
    p.setWorldTransform(QTransform());
    p.setOpacity(std::clamp(state.alpha, 0.0, 1.0));
    p.setCompositionMode(toCompositionMode(state.blend));
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (state.shadow.isVisible()) {
        const double ratio = layer.image->devicePixelRatio();
        QImage shadow = shadowOf(*layer.image, state.shadow);
        const double dy = orientation == CanvasOrientation::yUp ? -state.shadow.offset.y : state.shadow.offset.y;
        p.drawImage(QPointF(state.shadow.offset.x / ratio, dy / ratio), shadow);
    }
    p.drawImage(QPointF(0, 0), *layer.image);
}

void RasterCanvas::beginTransparencyLayer() {
    Impl& d = *m_impl;
    if (!d.basePainter->isActive()) return;
    if (d.usesLock) RasterLock::run([&] { d.pushLayer(); }); else d.pushLayer();
}

void RasterCanvas::endTransparencyLayer() {
    Impl& d = *m_impl;
    if (d.usesLock) RasterLock::run([&] { d.popLayerAndComposite(); }); else d.popLayerAndComposite();
}

}  // namespace qelvane::gfx
