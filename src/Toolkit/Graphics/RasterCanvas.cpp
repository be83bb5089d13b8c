/*
 * Keeps a canvas's drawing state and carries it over to a Qt painter, either one opened here on an
 * image or one borrowed from a caller. User coordinates pass through the current transform and
 * then a base transform for scale and orientation to reach the painter's units. Clips are mapped
 * that way when they are set and held in the state both as paths and as a running bounding box, so
 * bounds queries need no painter. Saving pushes a copy of the state, while the painter's own save
 * waits until a clip needs it. On destruction, open layers are composited before the painter is
 * given back or ended.
 */
#include "Toolkit/Graphics/RasterCanvas.h"

#include "Toolkit/Graphics/Blur.h"
#include "Toolkit/Graphics/Image.h"
#include "Toolkit/Graphics/ImageImpl.h"
#include "Toolkit/Graphics/Qt/QtInterop.h"
#include "Toolkit/Graphics/RasterCanvasImpl.h"

#include <cmath>

namespace qelvane::gfx {

QTransform toQTransform(const AffineTransform& t) { return QTransform(t.a, t.b, t.c, t.d, t.tx, t.ty); }

QPainter::CompositionMode toCompositionMode(BlendMode mode)
{
    switch (mode) {
    case BlendMode::normal: return QPainter::CompositionMode_SourceOver;
    case BlendMode::clear: return QPainter::CompositionMode_Clear;
    case BlendMode::copy: return QPainter::CompositionMode_Source;
    case BlendMode::sourceIn: return QPainter::CompositionMode_SourceIn;
    case BlendMode::sourceOut: return QPainter::CompositionMode_SourceOut;
    case BlendMode::sourceAtop: return QPainter::CompositionMode_SourceAtop;
    case BlendMode::destinationOver: return QPainter::CompositionMode_DestinationOver;
    case BlendMode::destinationIn: return QPainter::CompositionMode_DestinationIn;
    case BlendMode::destinationOut: return QPainter::CompositionMode_DestinationOut;
    case BlendMode::destinationAtop: return QPainter::CompositionMode_DestinationAtop;
    case BlendMode::xorMode: return QPainter::CompositionMode_Xor;
    case BlendMode::multiply: return QPainter::CompositionMode_Multiply;
    case BlendMode::screen: return QPainter::CompositionMode_Screen;
    case BlendMode::overlay: return QPainter::CompositionMode_Overlay;
    case BlendMode::darken: return QPainter::CompositionMode_Darken;
    case BlendMode::lighten: return QPainter::CompositionMode_Lighten;
    case BlendMode::plusLighter: return QPainter::CompositionMode_Plus;
    }
    // Reached by a value outside the listed enumerators, which then draws as normal.
    return QPainter::CompositionMode_SourceOver;
}

// With `external` the painter is borrowed: saved here, restored by the destructor. Otherwise the
// canvas owns a painter on `target`, or an inactive one when `target` is null, which is why later
// code asks isActive() first.
RasterCanvas::Impl::Impl(QPainter* external, QImage* target, int w, int h, double s, CanvasOrientation o)
    : widthPx(w), heightPx(h), scale(s), orientation(o)
{
    if (external) {
        basePainter = external;
        // A widget's painter at a pixel ratio scales its units to device pixels itself: what reaches it is
        // in those units.
        if (external->isActive() && external->device() && external->device()->devicePixelRatio() > 0) {
            painterRatio = external->device()->devicePixelRatio();
            // Sizes come in as device pixels and are kept in painter units, rounded up: 301 at
            // ratio 1.5 gives 201. The small subtraction stops a quotient that rounding error
            // leaves just above 200 from becoming 201.
            widthPx = static_cast<int>(std::ceil(w / painterRatio - 1e-9));
            heightPx = static_cast<int>(std::ceil(h / painterRatio - 1e-9));
        }
        // Noted before the canvas sets clips of its own, as `state.clips` holds nothing of the
        // caller's clip.
        callerClips = external->isActive() && external->hasClipping();
        basePainter->save();
    } else {
        usesLock = true;
        RasterLock::run(
            [&] { ownPainter = target ? std::make_unique<QPainter>(target) : std::make_unique<QPainter>(); });
        basePainter = ownPainter.get();
    }
    // Starts as the whole canvas, so that clip() need only intersect it.
    state.clipDevice = QRectF(0, 0, widthPx, heightPx);
    // Start with the hint the state has: Qt re-rasterises every clip whenever antialiasing flips, and a
    // painter saved before its first fill would flip it back on at every fill after a restore.
    if (basePainter->isActive())
        basePainter->setRenderHint(QPainter::Antialiasing, state.antialias);
}

// Layers go first, while the base painter is still usable beneath them. An owned painter is ended
// under the same lock it was opened under.
RasterCanvas::Impl::~Impl()
{
    const auto finish = [&] {
        while (!layers.empty())
            popLayerAndComposite();
        if (!ownPainter)
            basePainter->restore();
        else if (ownPainter->isActive())
            ownPainter->end();
    };
    if (usesLock)
        RasterLock::run(finish);
    else
        finish();
}

AffineTransform RasterCanvas::Impl::baseTransform() const
{
    // Layer images of a painter canvas carry the painter device's pixel ratio, so the base is only what the
    // caller's painter units are per point.
    const double s = scale / painterRatio;
    // Flips y about the canvas height: at s = 2 and heightPx = 200, user y 0 lands on 200 and y
    // 100 on 0.
    if (orientation == CanvasOrientation::yUp)
        return {s, 0, 0, -s, 0, heightPx * 1.0};
    return AffineTransform::scaling(s, s);
}

QTransform RasterCanvas::Impl::qtTransform() const { return toQTransform(state.ctm.then(baseTransform())); }

// Sets no clip, and leaves pen and brush empty so that a draw supplies its own.
void RasterCanvas::Impl::prepare(QPainter& p, const State& s) const
{
    p.setWorldTransform(qtTransform());
    p.setOpacity(std::clamp(s.alpha, 0.0, 1.0));
    p.setCompositionMode(toCompositionMode(s.blend));
    p.setRenderHint(QPainter::Antialiasing, s.antialias);
    p.setRenderHint(QPainter::SmoothPixmapTransform, s.interpolation != InterpolationQuality::none);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::NoBrush);
}

void RasterCanvas::Impl::applyClips(QPainter& p) const
{
    p.setRenderHint(QPainter::Antialiasing, state.antialias); // clips rasterised once, as fills will want them
    // The kept clips are already in painter coordinates, so a world transform would map them
    // twice. The painter is left with the identity transform, and a caller wanting another must
    // set it afterwards.
    p.setWorldTransform(QTransform());
    for (const QPainterPath& c : state.clips)
        p.setClipPath(c, Qt::IntersectClip);
}

QRectF RasterCanvas::Impl::visibleReach(const QRectF& reach) const
{
    if (reach.isEmpty() || !reach.isValid())
        return {};
    QRectF r = reach;
    if (state.shadow.isVisible()) {
        // Grows all four sides alike, whichever way the shadow falls: an offset of (3, -4) adds 7
        // to the blur's reach. The result may be larger than needed, but holds both the shape and
        // its shadow.
        const double grow = blur::reach(state.shadow.blur / 2) + std::abs(state.shadow.offset.x) +
            std::abs(state.shadow.offset.y);
        r = r.adjusted(-grow, -grow, grow, grow);
    }
    return r.intersected(state.clipDevice).intersected(QRectF(0, 0, widthPx, heightPx));
}

Rect RasterCanvas::Impl::userRectFromDevice(const QRectF& d) const
{
    const AffineTransform& m = state.ctm;
    if (m.b == 0 && m.c == 0) {
        // Upright (every view's clip test asks this): the same sums `then`, `inverted` and `mapRect` make, with
        // their zero terms left out.
        const AffineTransform base = baseTransform();
        const double a = m.a * base.a, dd = m.d * base.d;
        const double tx = m.tx * base.a + base.tx, ty = m.ty * base.d + base.ty;
        const double det = a * dd;
        // A transform that flattens the plane has no inverse, so the answer is the null rect, as
        // it is for an empty `d`.
        if (det == 0 || !std::isfinite(det) || d.isEmpty())
            return Rect::null();
        const double ia = dd / det, id = a / det, ox = -(tx * ia), oy = -(ty * id);
        const double x0 = ia * d.left() + ox, x1 = ia * d.right() + ox;
        const double y0 = id * d.top() + oy, y1 = id * d.bottom() + oy;
        // The edges are sorted because a flip swaps them. With an identity ctm, y up, scale 2 and
        // height 200, id is -0.5 and oy 100, so device y 0 to 50 becomes 100 and 75, giving user y
        // 75 to 100.
        return Rect::fromEdges(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
    }
    const auto inverse = state.ctm.then(baseTransform()).inverted();
    if (!inverse || d.isEmpty())
        return Rect::null();
    // Under a turn or skew this is the upright box around the mapped corners, larger than the
    // region itself.
    return inverse->mapRect(Rect::fromEdges(d.left(), d.top(), d.right(), d.bottom()));
}

RasterCanvas::RasterCanvas(Image& image, CanvasOrientation orientation)
{
    QImage* target = image.isNull() ? nullptr : &image.impl().image;
    if (target)
        target->detach();
    m_impl = std::make_unique<Impl>(nullptr, target, image.widthPx(), image.heightPx(), image.scale(), orientation);
}

RasterCanvas::RasterCanvas(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

RasterCanvas::~RasterCanvas() = default;

CanvasOrientation RasterCanvas::orientation() const { return m_impl->orientation; }

void RasterCanvas::save()
{
    m_impl->stack.push_back(m_impl->state);
    // False means the painter itself has not been saved for this level; clip() turns it true when
    // it does so. Both stacks must grow and shrink together.
    m_impl->painterSaved.push_back(false);
}

void RasterCanvas::restore()
{
    Impl& d = *m_impl;
    // A restore without its save inside a transparency layer would reach into the state outside it.
    const std::size_t floor = d.layers.empty() ? 0 : d.layers.back().stackDepth;
    if (d.stack.size() <= floor)
        return;
    d.state = d.stack.back();
    d.stack.pop_back();
    const bool saved = d.painterSaved.back();
    d.painterSaved.pop_back();
    if (saved && d.basePainter->isActive())
        d.painter().restore();
}

// The new transform applies before those already set: after a translation by 10, concatenating a
// scale of 2 takes x = 1 to 2 and then to 12.
void RasterCanvas::concat(const AffineTransform& t) { m_impl->state.ctm = t.then(m_impl->state.ctm); }
AffineTransform RasterCanvas::transform() const { return m_impl->state.ctm; }
// Unlike qtTransform(), this neither flips y nor divides by the painter's pixel ratio.
AffineTransform RasterCanvas::userToDeviceTransform() const
{
    return m_impl->state.ctm.then(AffineTransform::scaling(m_impl->scale, m_impl->scale));
}
void RasterCanvas::setAlpha(double alpha) { m_impl->state.alpha = std::clamp(alpha, 0.0, 1.0); }
double RasterCanvas::alpha() const { return m_impl->state.alpha; }
void RasterCanvas::setBlendMode(BlendMode mode) { m_impl->state.blend = mode; }
BlendMode RasterCanvas::blendMode() const { return m_impl->state.blend; }
void RasterCanvas::setShadow(const Shadow& shadow) { m_impl->state.shadow = shadow; }
void RasterCanvas::setAntialias(bool on) { m_impl->state.antialias = on; }
void RasterCanvas::setInterpolationQuality(InterpolationQuality q) { m_impl->state.interpolation = q; }

void RasterCanvas::clip(const Path& path, FillRule rule)
{
    Impl& d = *m_impl;
    QPainterPath q = rule == FillRule::evenOdd && path.mayOverlap() ? qt::toQPainterPath(path.outline())
                                                                    : qt::toQPainterPath(path);
    q.setFillRule(rule == FillRule::evenOdd ? Qt::OddEvenFill : Qt::WindingFill);
    const QPainterPath device = d.qtTransform().map(q);
    // Stored in painter coordinates, so a later concat() does not move a clip already set.
    d.state.clips.push_back(device);
    // This is just a box: for a round clip it also takes in the corners that the clip cuts off.
    d.state.clipDevice = d.state.clipDevice.intersected(device.boundingRect());
    // The state above is updated even without an active painter, so clipBoundingBox() still
    // answers correctly.
    if (!d.basePainter->isActive())
        return;
    QPainter& p = d.painter();
    // The painter's clip must come back at the restore of the last save made on this painter (a layer's painter
    // ends with the layer, and with it any clip set on it).
    const std::size_t floor = d.layers.empty() ? 0 : d.layers.back().stackDepth;
    if (d.stack.size() > floor && !d.painterSaved.back()) {
        // Done once per save level: after save, clip, clip, the first clip saves the painter and
        // the second finds the flag set, so one restore() undoes both.
        p.save();
        d.painterSaved.back() = true;
    }
    p.setWorldTransform(QTransform());
    p.setClipPath(device, Qt::IntersectClip);
}

Rect RasterCanvas::clipBoundingBox() const { return m_impl->userRectFromDevice(m_impl->state.clipDevice); }

// The whole canvas in current user space, whatever the clip; the result changes with concat().
Rect RasterCanvas::deviceBounds() const
{
    return m_impl->userRectFromDevice(QRectF(0, 0, m_impl->widthPx, m_impl->heightPx));
}

namespace qt {

// The painter is borrowed and must outlive the canvas, whose destructor restores it. Until then,
// the caller's own saves and restores on it must balance.
std::unique_ptr<Canvas> makePainterCanvas(QPainter& painter, int widthPx, int heightPx, double scale,
                                          CanvasOrientation orientation)
{
    auto impl = std::make_unique<RasterCanvas::Impl>(&painter, nullptr, widthPx, heightPx, scale, orientation);
    // Uses `new` because the constructor is private: this function is a friend, std::make_unique
    // is not.
    return std::unique_ptr<Canvas>(new RasterCanvas(std::move(impl)));
}

} // namespace qt

} // namespace qelvane::gfx
