#include "Toolkit/Graphics/RasterCanvas.h"

#include "Toolkit/Graphics/Blur.h"
#include "Toolkit/Graphics/PixelBufferPool.h"
#include "Toolkit/Graphics/Qt/QtInterop.h"
#include "Toolkit/Graphics/RasterCanvasImpl.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace qelvane::gfx {

namespace {

// The shadow of a layer: its alpha in the shadow colour, blurred. Core Graphics does not document how
// its blur value maps to a Gaussian; sigma = blur / 2 matches it by eye.
QImage shadowOf(const QImage& layer, const Shadow& shadow)
{
    return blur::shadow(layer, qt::toQColor(shadow.color), shadow.blur / 2);
}

// Whether composing a fully transparent pixel under the mode leaves what lies below as it was: only then
// may a layer leave out what its group does not draw.
bool keepsWhatLiesBelow(BlendMode mode)
{
    switch (mode) {
    case BlendMode::clear:
    case BlendMode::copy:
    case BlendMode::sourceIn:
    case BlendMode::sourceOut:
    case BlendMode::destinationIn:
    case BlendMode::destinationAtop: return false;
    default: return true;
    }
}

// Replaces each pixel that has any coverage by `f(pixel, alpha)`; bare pixels stay bare.
template<class F>
void mapCoveredPixels(QImage& image, F&& f)
{
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (const int a = qAlpha(row[x]))
                row[x] = f(row[x], a);
        }
    }
}

// Each pixel's colour moved toward its luminance grey by 1 - k (Rec. 709 weights). The map is linear, so it
// applies to premultiplied pixels as they are; results stay within [0, alpha].
void saturate(QImage& image, double k)
{
    constexpr double wr = 0.2126, wg = 0.7152, wb = 0.0722;
    mapCoveredPixels(image, [k](QRgb p, int a) {
        const double r = qRed(p), g = qGreen(p), b = qBlue(p);
        const double grey = wr * r + wg * g + wb * b;
        const auto at = [&](double v) { return int(std::lround(std::clamp(grey + (v - grey) * k, 0.0, double(a)))); };
        return qRgba(at(r), at(g), at(b), a);
    });
}

// Adds `amount` to every colour channel, kept within 0 and 1: on premultiplied pixels that is amount × alpha,
// kept within 0 and alpha. Bare pixels stay bare.
void brighten(QImage& image, double amount)
{
    mapCoveredPixels(image, [amount](QRgb p, int a) {
        const double shift = amount * a;
        const auto at = [&](int v) { return int(std::lround(std::clamp(v + shift, 0.0, double(a)))); };
        return qRgba(at(qRed(p)), at(qGreen(p)), at(qBlue(p)), a);
    });
}

} // namespace

void RasterCanvas::Impl::pushLayer(const std::optional<QRectF>& bounds)
{
    const qreal ratio = basePainter->device() ? basePainter->device()->devicePixelRatio() : 1.0;
    const QRect canvasArea(0, 0, widthPx, heightPx);
    QRect area = canvasArea;
    // Only what the clip lets through, and what the group says it draws, can reach the canvas; a layer of
    // that much alone leaves the same pixels as one of the whole canvas as long as its pixels lie on the
    // canvas's own (a whole-number pixel ratio), and costs far less to clear and compose.
    if (ratio == std::round(ratio)) {
        area = area.intersected(state.clipDevice.toAlignedRect());
        if (bounds && keepsWhatLiesBelow(state.blend))
            area = area.intersected(bounds->toAlignedRect());
        // The shadow is the group blurred: it needs room for the blur around what is drawn.
        if (state.shadow.isVisible() && !area.isEmpty()) {
            const int room = int(std::ceil(blur::reach(state.shadow.blur / 2) / ratio)) + 1;
            area = area.adjusted(-room, -room, room, room).intersected(canvasArea);
        }
        if (area.isEmpty())
            area = QRect(0, 0, 1, 1); // a group that can show nothing
    }
    Layer layer;
    layer.area = area;
    // Layers come and go every frame: their pixels come from the pool.
    layer.image = std::make_unique<QImage>(PixelBufferPool::shared().transparentImage(
        int(std::ceil(area.width() * ratio)), int(std::ceil(area.height() * ratio))));
    layer.image->setDevicePixelRatio(ratio);
    layer.stateAtBegin = state;
    layer.stackDepth = stack.size();
    layer.painter = std::make_unique<QPainter>(layer.image.get());
    // The layer's painter keeps the canvas's device coordinates.
    if (area.topLeft() != QPoint(0, 0)) {
        layer.painter->setWindow(area);
        layer.painter->setViewport(0, 0, area.width(), area.height());
    }
    layers.push_back(std::move(layer));
    // Inside a layer drawing starts plain; the group gets the alpha, blend and shadow at the end.
    state.alpha = 1;
    state.blend = BlendMode::normal;
    state.shadow = Shadow{};
    applyClips(*layers.back().painter);
}

void RasterCanvas::Impl::popLayerAndComposite(double saturation, double brightness)
{
    if (layers.empty())
        return;
    Layer layer = std::move(layers.back());
    layers.pop_back();
    layer.painter->end();
    if (saturation != 1 && std::isfinite(saturation))
        saturate(*layer.image, std::max(0.0, saturation));
    if (brightness != 0 && std::isfinite(brightness))
        brighten(*layer.image, brightness);
    // Saves left open inside the layer end with it.
    stack.resize(std::min(stack.size(), layer.stackDepth));
    painterSaved.resize(stack.size());
    state = layer.stateAtBegin;
    QPainter& p = painter();
    p.setWorldTransform(QTransform());
    p.setOpacity(std::clamp(state.alpha, 0.0, 1.0));
    p.setCompositionMode(toCompositionMode(state.blend));
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QPointF origin = layer.area.topLeft();
    if (state.shadow.isVisible()) {
        const double ratio = layer.image->devicePixelRatio();
        QImage shadow = shadowOf(*layer.image, state.shadow);
        const double dy = orientation == CanvasOrientation::yUp ? -state.shadow.offset.y : state.shadow.offset.y;
        p.drawImage(origin + QPointF(state.shadow.offset.x / ratio, dy / ratio), shadow);
    }
    p.drawImage(origin, *layer.image);
}

void RasterCanvas::beginTransparencyLayer()
{
    Impl& d = *m_impl;
    if (!d.basePainter->isActive())
        return;
    if (d.usesLock)
        RasterLock::run([&] { d.pushLayer(); });
    else
        d.pushLayer();
}

void RasterCanvas::beginBoundedTransparencyLayer(const Rect& bounds)
{
    Impl& d = *m_impl;
    if (!d.basePainter->isActive())
        return;
    std::optional<QRectF> device;
    if (bounds.isNull()) {
        device = QRectF();
    } else if (std::isfinite(bounds.x) && std::isfinite(bounds.y) && std::isfinite(bounds.width) &&
               std::isfinite(bounds.height)) {
        device = d.qtTransform().mapRect(QRectF(bounds.x, bounds.y, bounds.width, bounds.height));
    }
    if (d.usesLock)
        RasterLock::run([&] { d.pushLayer(device); });
    else
        d.pushLayer(device);
}

void RasterCanvas::endTransparencyLayer() { endFilteredLayer(1, 0); }

void RasterCanvas::endDesaturatedTransparencyLayer(double saturation) { endFilteredLayer(saturation, 0); }

void RasterCanvas::endBrightenedTransparencyLayer(double amount) { endFilteredLayer(1, amount); }

void RasterCanvas::endFilteredLayer(double saturation, double brightness)
{
    Impl& d = *m_impl;
    const auto pop = [&] { d.popLayerAndComposite(saturation, brightness); };
    // Qt copies a layer onto the canvas in place unless a clip shapes it: a tall clipped one is composed
    // where Qt blends without splitting.
    const auto place = [&] {
        if (!d.layers.empty() && !d.layers.back().stateAtBegin.clips.empty() &&
            FillHandOff::pays(QRectF(d.layers.back().area)))
            FillHandOff::run(pop);
        else
            pop();
    };
    if (d.usesLock)
        RasterLock::run(place);
    else
        place();
}

} // namespace qelvane::gfx
