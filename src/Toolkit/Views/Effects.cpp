#include "Toolkit/Views/Animated.h"
#include "Toolkit/Views/DrawCx.h"
#include "Toolkit/Views/DrawingCacheState.h"
#include "Toolkit/Views/ModifierDesc.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/ShadowCache.h"
#include "Toolkit/Graphics/ImageImpl.h"
#include "Toolkit/Graphics/RasterCanvas.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <tuple>

namespace qelvane::views {

namespace {

// Effects change drawing only: layout passes straight through.
class EffectDesc : public ModifierDesc {
public:
    using ModifierDesc::ModifierDesc;
    bool sameLayout(const ViewDesc& o) const override { return typeid(o) == typeid(*this); }
};

class OpacityDesc final : public EffectDesc {
public:
    OpacityDesc(View content, double alpha) : EffectDesc(std::move(content)), m_alpha(alpha) {}
    bool samePaint(const ViewDesc& o) const override
    {
        return sameAs(*this, o, [](auto& d) { return d.m_alpha; });
    }
    void didUpdateNode(const ViewDesc& older, Node& node) const override
    {
        animateChange(node, AnimationSlot::effect, vec(static_cast<const OpacityDesc&>(older).m_alpha), vec(m_alpha),
                      0.001);
    }
    std::optional<Point> pointForChildren(const Node& node, Point p) const override
    {
        if (hidesContent(node))
            return std::nullopt;
        return p;
    }
    bool hidesContent(const Node& node) const override
    {
        return presentedOr(node, AnimationSlot::effect, vec(m_alpha)).v[0] <= 0;
    }
    void draw(DrawCx& cx, const Node& node) const override
    {
        const double alpha = presentedOr(node, AnimationSlot::effect, vec(m_alpha)).v[0];
        if (alpha <= 0)
            return;
        gfx::Canvas& c = cx.canvas();
        const double before = c.alpha();
        c.setAlpha(before * std::min(1.0, alpha));
        cx.drawChildren(node);
        c.setAlpha(before);
    }

private:
    double m_alpha;
};

class BlendDesc final : public EffectDesc {
public:
    BlendDesc(View content, gfx::BlendMode mode) : EffectDesc(std::move(content)), m_mode(mode) {}
    bool samePaint(const ViewDesc& o) const override
    {
        return sameAs(*this, o, [](auto& d) { return d.m_mode; });
    }
    void draw(DrawCx& cx, const Node& node) const override
    {
        gfx::Canvas& c = cx.canvas();
        const gfx::BlendMode before = c.blendMode();
        c.setBlendMode(m_mode);
        cx.drawChildren(node);
        c.setBlendMode(before);
    }

private:
    gfx::BlendMode m_mode;
};

class ClipDesc final : public EffectDesc {
public:
    ClipDesc(View content, Shape shape) : EffectDesc(std::move(content)), m_shape(std::move(shape)) {}
    bool samePaint(const ViewDesc& o) const override
    {
        return sameAs(*this, o, [](auto& d) { return d.m_shape; });
    }
    std::optional<Point> pointForChildren(const Node& node, Point p) const override
    {
        if (!m_shape.contains(node.size(), p))
            return std::nullopt;
        return p;
    }
    void draw(DrawCx& cx, const Node& node) const override
    {
        gfx::CanvasStateSaver saver(cx.canvas());
        cx.canvas().clip(m_shape.pathIn(rectOf({}, node.size())));
        cx.drawChildren(node);
    }

private:
    Shape m_shape;
};

class ShadowDesc final : public EffectDesc {
public:
    ShadowDesc(View content, Style color, double radius, double x, double y)
        : EffectDesc(std::move(content)), m_color(std::move(color)), m_radius(radius), m_x(x), m_y(y)
    {}
    double inkOverflow() const override { return 2 * m_radius + std::max(std::abs(m_x), std::abs(m_y)); }
    bool samePaint(const ViewDesc& o) const override
    {
        return sameAs(*this, o, [](auto& d) { return std::tie(d.m_color, d.m_radius, d.m_x, d.m_y); });
    }
    void draw(DrawCx& cx, const Node& node) const override
    {
        const gfx::Color color = m_color.resolveColor(node.env());
        if (color.a <= 0) {
            cx.drawChildren(node);
            return;
        }
        // A lone shape fill gets its blurred mask from the cache; anything else is drawn as
        // one group with the shadow applied to the group.
        if (cx.shadows().drawShapeShadow(cx.canvas(), content(node), color, m_radius, {m_x, m_y})) {
            cx.drawChildren(node);
            return;
        }
        gfx::Canvas& c = cx.canvas();
        const double scale = c.userToDeviceTransform().averageScale();
        // The group's layer need hold no more than what the children draw (the canvas adds the blur's
        // room): a layer of the whole repainted area would be blurred whole, every frame.
        Rect ink = Rect::null();
        if (!cx.measuring()) {
            ink = cx.measureChildren(node);
            if (ink.isNull())
                return; // nothing drawn, so no shadow either
        }
        gfx::CanvasStateSaver saver(c);
        // The canvas takes shadow offsets and blur in device pixels.
        c.setShadow({{m_x * scale, m_y * scale}, m_radius * scale, color});
        if (ink.isNull())
            c.beginTransparencyLayer();
        else
            c.beginBoundedTransparencyLayer(ink.insetBy(-kEdgeSlack, -kEdgeSlack));
        cx.drawChildren(node);
        c.endTransparencyLayer();
    }

private:
    Style m_color;
    double m_radius, m_x, m_y;
};

// Adds the amount to red, green and blue wherever something was drawn. Source-atop of white
// (or black) at |amount| gives c + amount·(1 − c) (or c·(1 − amount)): the same as adding
// for the small amounts views use, without a per-pixel pass.
class BrightnessDesc final : public EffectDesc {
public:
    BrightnessDesc(View content, double amount) : EffectDesc(std::move(content)), m_amount(amount) {}
    bool samePaint(const ViewDesc& o) const override
    {
        return sameAs(*this, o, [](auto& d) { return d.m_amount; });
    }
    void draw(DrawCx& cx, const Node& node) const override
    {
        if (m_amount == 0 || !std::isfinite(m_amount)) {
            cx.drawChildren(node);
            return;
        }
        // The layer need hold no more than the content and its ink around it.
        const Node& inner = content(node);
        const double out = inner.desc().inkOverflow() + kEdgeSlack;
        cx.canvas().beginBoundedTransparencyLayer(rectOf({}, node.size()).insetBy(-out, -out));
        cx.drawChildren(node);
        cx.canvas().endBrightenedTransparencyLayer(m_amount);
    }

private:
    double m_amount;
};

class TransformDesc final : public EffectDesc {
public:
    TransformDesc(View content, double sx, double sy, double radians, UnitPoint anchor)
        : EffectDesc(std::move(content)), m_sx(sx), m_sy(sy), m_radians(radians), m_anchor(anchor)
    {}
    bool samePaint(const ViewDesc& o) const override
    {
        return sameAs(*this, o, [](auto& d) { return std::tie(d.m_sx, d.m_sy, d.m_radians, d.m_anchor); });
    }
    void didUpdateNode(const ViewDesc& older, Node& node) const override
    {
        const auto& o = static_cast<const TransformDesc&>(older);
        if (o.m_sx != m_sx || o.m_sy != m_sy || o.m_radians != m_radians)
            node.noteTransformChanged();
        animateChange(node, AnimationSlot::effect, vec(o.m_sx, o.m_sy, o.m_radians), vec(m_sx, m_sy, m_radians), 0.001);
    }
    // The inverse of drawing's translate, rotate, scale about the anchor.
    std::optional<Point> pointForChildren(const Node& node, Point q) const override
    {
        const AnimatableVector p = presentedOr(node, AnimationSlot::effect, vec(m_sx, m_sy, m_radians));
        const double sx = p.v[0], sy = p.v[1], radians = p.v[2];
        if (sx == 0 || sy == 0)
            return std::nullopt;
        const Point a = m_anchor.in(rectOf({}, node.size()));
        const double dx = q.x - a.x, dy = q.y - a.y;
        const double c = std::cos(-radians), s = std::sin(-radians);
        return Point{a.x + (dx * c - dy * s) / sx, a.y + (dx * s + dy * c) / sy};
    }
    void draw(DrawCx& cx, const Node& node) const override
    {
        const AnimatableVector p = presentedOr(node, AnimationSlot::effect, vec(m_sx, m_sy, m_radians));
        const double sx = p.v[0], sy = p.v[1], radians = p.v[2];
        if (sx == 0 || sy == 0)
            return;
        gfx::Canvas& c = cx.canvas();
        gfx::CanvasStateSaver saver(c);
        const Point a = m_anchor.in(rectOf({}, node.size()));
        c.translate(a.x, a.y);
        if (radians != 0)
            c.rotate(radians);
        c.scale(sx, sy);
        c.translate(-a.x, -a.y);
        cx.drawChildren(node);
    }
    std::optional<gfx::AffineTransform> childTransform(const Node& node) const override
    {
        const AnimatableVector p = presentedOr(node, AnimationSlot::effect, vec(m_sx, m_sy, m_radians));
        const Point a = m_anchor.in(rectOf({}, node.size()));
        // The drawing's translate, rotate, scale about the anchor, as a map of child points.
        return gfx::AffineTransform::translation(-a.x, -a.y)
            .then(gfx::AffineTransform::scaling(p.v[0], p.v[1]))
            .then(gfx::AffineTransform::rotation(p.v[2]))
            .then(gfx::AffineTransform::translation(a.x, a.y));
    }
    Rect animatedBounds(const Node& node) const override
    {
        // Scaled about the anchor (never less than the frame); turned, the box round the turned frame and
        // the frame.
        const AnimatableVector p = presentedOr(node, AnimationSlot::effect, vec(m_sx, m_sy, m_radians));
        const Rect b = rectOf({}, node.size());
        const Point a = m_anchor.in(b);
        const double kx = std::max(1.0, std::abs(p.v[0])), ky = std::max(1.0, std::abs(p.v[1]));
        if (p.v[2] != 0) {
            // The frame's corners as drawn, and the frame itself.
            const auto drawn = childTransform(node);
            return drawn ? drawn->mapRect(b).united(b) : b;
        }
        return {a.x - m_anchor.x * b.width * kx, a.y - m_anchor.y * b.height * ky, b.width * kx, b.height * ky};
    }

private:
    double m_sx, m_sy, m_radians;
    UnitPoint m_anchor;
};

class OffsetDesc final : public EffectDesc {
public:
    OffsetDesc(View content, double x, double y) : EffectDesc(std::move(content)), m_x(x), m_y(y) {}
    bool samePaint(const ViewDesc& o) const override
    {
        return sameAs(*this, o, [](auto& d) { return std::tie(d.m_x, d.m_y); });
    }
    void didUpdateNode(const ViewDesc& older, Node& node) const override
    {
        const auto& o = static_cast<const OffsetDesc&>(older);
        // Moved on every update (a card carried by the pointer) counts as on its way, like a clock's turn.
        if (o.m_x != m_x || o.m_y != m_y)
            node.noteTransformChanged();
        animateChange(node, AnimationSlot::effect, vec(o.m_x, o.m_y), vec(m_x, m_y), 0.1);
    }
    std::optional<Point> pointForChildren(const Node& node, Point q) const override
    {
        const AnimatableVector p = presentedOr(node, AnimationSlot::effect, vec(m_x, m_y));
        return Point{q.x - p.v[0], q.y - p.v[1]};
    }
    void draw(DrawCx& cx, const Node& node) const override
    {
        const AnimatableVector p = presentedOr(node, AnimationSlot::effect, vec(m_x, m_y));
        cx.canvas().translate(p.v[0], p.v[1]);
        cx.drawChildren(node);
        cx.canvas().translate(-p.v[0], -p.v[1]);
    }
    Rect animatedBounds(const Node& node) const override
    {
        const AnimatableVector p = presentedOr(node, AnimationSlot::effect, vec(m_x, m_y));
        return rectOf({p.v[0], p.v[1]}, node.size());
    }
    std::optional<gfx::AffineTransform> childTransform(const Node& node) const override
    {
        const AnimatableVector p = presentedOr(node, AnimationSlot::effect, vec(m_x, m_y));
        return gfx::AffineTransform::translation(p.v[0], p.v[1]);
    }

private:
    double m_x, m_y;
};

class GroupDesc final : public EffectDesc {
public:
    using EffectDesc::EffectDesc;
    void draw(DrawCx& cx, const Node& node) const override
    {
        cx.canvas().beginTransparencyLayer();
        cx.drawChildren(node);
        cx.canvas().endTransparencyLayer();
    }
};

class FramesTogetherDesc final : public EffectDesc {
public:
    using EffectDesc::EffectDesc;
    bool composesFramesTogether() const override { return true; }
};

// Bitmaps of drawing caches hold at most this many pixels (16 MB).
constexpr double kDrawingCacheMaxPixels = 4.0 * 1024 * 1024;

class DrawingCacheDesc final : public EffectDesc {
public:
    DrawingCacheDesc(View content, std::uint64_t key, bool on = true)
        : EffectDesc(std::move(content)), m_key(key), m_on(on)
    {}
    bool samePaint(const ViewDesc& o) const override
    {
        return sameAs(*this, o, [](auto& d) { return std::pair(d.m_key, d.m_on); });
    }
    bool cachesDrawing() const override { return true; }
    void draw(DrawCx& cx, const Node& node) const override
    {
        if (!m_on) {
            if (node.local<DrawingCacheState>().image)
                node.local<DrawingCacheState>() = {};
            cx.drawChildren(node);
            return;
        }
        // A bitmap that holds the split view would show it in the pictures kept under or over it; any other
        // is stamped as in a plain pass.
        if (cx.onSplitPath(node)) {
            cx.drawChildren(node);
            return;
        }
        gfx::Canvas& c = cx.canvas();
        const gfx::AffineTransform t = c.userToDeviceTransform();
        const Size size = node.size();
        // A bitmap serves any uniform scale with a turn (a jiggling card); a skew or a stretch is drawn as it is.
        const double scale = std::hypot(t.a, t.b);
        const bool similar = scale > 0 && std::abs(t.a - t.d) < 1e-9 && std::abs(t.b + t.c) < 1e-9 && size.width > 0 &&
            size.height > 0;
        if (!similar || cx.measuring()) {
            cx.drawChildren(node);
            return;
        }
        auto& cached = node.local<DrawingCacheState>();
        const std::uint64_t generation = node.drawingGeneration();
        const bool same = cached.key == m_key && cached.size == size && cached.scale == scale;
        // Changes within what the bitmap holds are drawn into it where they lie; others start it anew. Those
        // that lie outside what this pass shows wait for a pass that shows them (a gauge composed on its own
        // frames while a card beside it is walked).
        bool patch = same && (cached.generation != generation || !cached.changed.empty()) && cached.image &&
            !cached.changedUnknown && cached.changesWithin(cached.ink);
        bool moving = false;
        if (!patch && (!same || cached.generation != generation)) {
            // Drawn as it is until it holds still for a second frame (a panel resizing draws no bitmaps).
            // One that moves as a whole makes its bitmap at once, if it was drawn last frame at this size or
            // is drawn for the first time (a page sliding in is drawn once, not once as it is and again into
            // its bitmap), and what changes below is patched into it, unless the last bitmap made so served
            // no second frame.
            const bool fresh = cached.scale == 0;
            const bool wasted = cached.image && cached.madeMoving && cached.stamps == 0;
            const bool waitForStill = cached.waitForStill || wasted;
            cached = {m_key, size, scale, generation, Rect::null(), std::nullopt, 0, {}, false};
            cached.waitForStill = waitForStill;
            moving = (same || fresh) && !waitForStill && node.inMotion(cx.time());
            if (!moving) {
                cx.drawChildren(node);
                return;
            }
        }
        if (cached.ink.isNull()) {
            cached.ink = cx.measureChildren(node, scale);
            if (cached.ink.isNull())
                return; // nothing to draw
        }
        if (t.b == 0 && t.c == 0) {
            // Upright it is stamped on whole device pixels, a copy rather than a resampling. The bitmap holds
            // its drawing shifted by the fraction of a pixel the view sat at when it was drawn; at rest at
            // another fraction it is drawn anew there, so the copy matches the drawing. Only while it is on
            // its way somewhere is it up to half a pixel from where it belongs.
            const Point p = t.map({cached.ink.x, cached.ink.y});
            const auto fraction = [](double v) {
                const double f = v - std::floor(v);
                return f > 1 - 1e-6 ? 0.0 : f;
            };
            const Point phase{fraction(p.x), fraction(p.y)};
            if ((std::abs(phase.x - cached.phase.x) > 1e-6 || std::abs(phase.y - cached.phase.y) > 1e-6) && !moving &&
                !node.inMotion(cx.time())) {
                if (t.a < 0 || t.d < 0) {
                    cx.drawChildren(node); // mirrored off the grid: drawn as it is
                    return;
                }
                cached.phase = phase;
                cached.image.reset();
                cached.partialDraws = 0;
                cached.generation = generation;
                cached.changed.clear();
                cached.changedUnknown = false;
                patch = false;
            }
        }
        if (patch)
            redrawChanged(cx, node, cached);
        if (!cached.image) {
            // Made when this pass repaints all of its frame that is on the canvas anyway, or once it has
            // been repainted in parts a few times unchanged (a background under moving content): a
            // single repaint of a corner costs no whole bitmap. Very large ones are always drawn as they are.
            const Rect clip = cx.repaintedArea();
            const Rect seen = rectOf({}, size).intersected(c.deviceBounds());
            if (cached.ink.width * cached.ink.height * scale * scale > kDrawingCacheMaxPixels) {
                cx.drawChildren(node);
                return;
            }
            constexpr double eps = 1e-3;
            constexpr int kPartialDrawsBeforeBitmap = 3;
            if (!seen.isEmpty() &&
                (clip.minX() > seen.minX() + eps || clip.minY() > seen.minY() + eps ||
                 clip.maxX() < seen.maxX() - eps || clip.maxY() < seen.maxY() - eps) &&
                ++cached.partialDraws < kPartialDrawsBeforeBitmap) {
                cx.drawChildren(node);
                return;
            }
            // A pixel more where the drawing is shifted, for what the shift carries past the ink's edge.
            cached.image = gfx::Image::create(
                static_cast<int>(std::lround(cached.ink.width * scale)) + (cached.phase.x > 0 ? 1 : 0),
                static_cast<int>(std::lround(cached.ink.height * scale)) + (cached.phase.y > 0 ? 1 : 0), scale);
            if (!cached.image) {
                cx.drawChildren(node);
                return;
            }
            {
                gfx::RasterCanvas rc(*cached.image, gfx::CanvasOrientation::yDown);
                rc.translate(-cached.ink.x + cached.phase.x / scale, -cached.ink.y + cached.phase.y / scale);
                DrawCx sub(rc, cx.shadows(), cx.time());
                sub.drawChildren(node);
            }
            trimClearEdges(cached, size);
            cached.madeMoving = moving;
            if (!moving)
                cached.waitForStill = false;
        } else {
            ++cached.stamps;
        }
        Rect at{cached.ink.x - cached.phase.x / scale, cached.ink.y - cached.phase.y / scale,
                cached.image->widthPx() / scale, cached.image->heightPx() / scale};
        if (t.b == 0 && t.c == 0) {
            const Point p = t.map({at.x, at.y});
            at = at.offsetBy((std::round(p.x) - p.x) / t.a, (std::round(p.y) - p.y) / t.d);
        }
        c.drawImage(*cached.image, at);
    }

private:
    // The bitmap keeps its view's frame and, beyond it, what holds drawing with a clear edge of two pixels
    // (so its samples at the edge stay transparent): a shadow's blur ends well inside the ink it may reach,
    // and every frame of a turned card resamples all of its bitmap. A later change beyond what is kept is
    // no longer within the bitmap's ink, so it is drawn anew.
    static void trimClearEdges(DrawingCacheState& cached, Size size)
    {
        constexpr int kEdge = 2;
        const gfx::Image& image = *cached.image;
        const auto drawn = image.drawnPixels();
        if (!drawn)
            return; // nothing drawn
        const int w = image.widthPx(), h = image.heightPx();
        // In pixels from the top-left: what holds drawing, and the frame.
        const int vx0 = (*drawn)[0], vy0 = (*drawn)[1], vx1 = vx0 + (*drawn)[2], vy1 = vy0 + (*drawn)[3];
        const double s = cached.scale;
        const int fx0 = static_cast<int>(std::floor(-cached.ink.x * s + cached.phase.x));
        const int fx1 = static_cast<int>(std::ceil((size.width - cached.ink.x) * s + cached.phase.x));
        const int fy0 = static_cast<int>(std::floor(-cached.ink.y * s + cached.phase.y));
        const int fy1 = static_cast<int>(std::ceil((size.height - cached.ink.y) * s + cached.phase.y));
        const int x0 = std::max(0, std::min(vx0 - kEdge, fx0)), x1 = std::min(w, std::max(vx1 + kEdge, fx1));
        const int y0 = std::max(0, std::min(vy0 - kEdge, fy0)), y1 = std::min(h, std::max(vy1 + kEdge, fy1));
        if ((x0 == 0 && y0 == 0 && x1 == w && y1 == h) || x1 <= x0 || y1 <= y0)
            return;
        cached.image = image.cropped(x0, h - y1, x1 - x0, y1 - y0);
        cached.ink = {cached.ink.x + x0 / s, cached.ink.y + y0 / s, (x1 - x0) / s, (y1 - y0) / s};
    }

    // Clears each changed area, widened to whole pixels of the bitmap, and draws the children there alone.
    static void redrawChanged(DrawCx& cx, const Node& node, DrawingCacheState& cached)
    {
        const double s = cached.scale;
        const gfx::Image& image = *cached.image;
        const Point phase = cached.phase;
        const std::vector<Rect> changes = std::move(cached.changed);
        cached.generation = node.drawingGeneration();
        cached.changed.clear();
        const Rect shown = cx.canvas().clipBoundingBox();
        for (const Rect& change : changes) {
            if (!intersects(change, shown)) {
                cached.changed.push_back(change);
                continue;
            }
            const Rect r = change.offsetBy(-cached.ink.x, -cached.ink.y);
            const double x0 = std::max(0.0, std::floor(r.minX() * s + phase.x)),
                         y0 = std::max(0.0, std::floor(r.minY() * s + phase.y));
            const double x1 = std::min<double>(image.widthPx(), std::ceil(r.maxX() * s + phase.x));
            const double y1 = std::min<double>(image.heightPx(), std::ceil(r.maxY() * s + phase.y));
            if (x1 <= x0 || y1 <= y0)
                continue;
            const Rect area{x0 / s, y0 / s, (x1 - x0) / s, (y1 - y0) / s};
            gfx::RasterCanvas rc(*cached.image, gfx::CanvasOrientation::yDown);
            rc.clipToRect(area);
            rc.clearRect(area);
            rc.translate(-cached.ink.x + phase.x / s, -cached.ink.y + phase.y / s);
            DrawCx sub(rc, cx.shadows(), cx.time());
            sub.drawChildren(node);
        }
    }

    std::uint64_t m_key;
    bool m_on;
};

class SaturationDesc final : public EffectDesc {
public:
    SaturationDesc(View content, double amount) : EffectDesc(std::move(content)), m_amount(amount) {}
    bool samePaint(const ViewDesc& o) const override
    {
        return sameAs(*this, o, [](auto& d) { return d.m_amount; });
    }
    void draw(DrawCx& cx, const Node& node) const override
    {
        if (m_amount == 1 || !std::isfinite(m_amount)) {
            cx.drawChildren(node);
            return;
        }
        // The layer need hold no more than the content and its ink around it.
        const Node& inner = content(node);
        const double out = inner.desc().inkOverflow() + kEdgeSlack;
        cx.canvas().beginBoundedTransparencyLayer(rectOf({}, node.size()).insetBy(-out, -out));
        cx.drawChildren(node);
        cx.canvas().endDesaturatedTransparencyLayer(m_amount);
    }

private:
    double m_amount;
};

class HiddenDesc final : public EffectDesc {
public:
    HiddenDesc(View content, bool hidden) : EffectDesc(std::move(content)), m_hidden(hidden) {}
    bool samePaint(const ViewDesc& o) const override
    {
        return sameAs(*this, o, [](auto& d) { return d.m_hidden; });
    }
    std::optional<Point> pointForChildren(const Node&, Point p) const override
    {
        if (m_hidden)
            return std::nullopt;
        return p;
    }
    bool hidesContent(const Node&) const override { return m_hidden; }
    void draw(DrawCx& cx, const Node& node) const override
    {
        if (!m_hidden)
            cx.drawChildren(node);
    }

private:
    bool m_hidden;
};

template<class D, class... A>
View wrap(const View& v, A&&... args)
{
    return View(std::make_shared<const D>(v, std::forward<A>(args)...));
}

} // namespace

View View::opacity(double alpha) const { return wrap<OpacityDesc>(*this, alpha); }
View View::blendMode(gfx::BlendMode mode) const { return wrap<BlendDesc>(*this, mode); }
View View::clipShape(const Shape& shape) const { return wrap<ClipDesc>(*this, shape); }
View View::clipped() const { return clipShape(Shape::rect()); }
View View::shadow(const Style& color, double radius, double x, double y) const
{
    return wrap<ShadowDesc>(*this, color, radius, x, y);
}
View View::brightness(double amount) const { return wrap<BrightnessDesc>(*this, amount); }
View View::scaleEffect(double scale, UnitPoint anchor) const { return scaleEffect(scale, scale, anchor); }
View View::scaleEffect(double sx, double sy, UnitPoint anchor) const
{
    return wrap<TransformDesc>(*this, sx, sy, 0.0, anchor);
}
View View::rotationEffect(double radians, UnitPoint anchor) const
{
    return wrap<TransformDesc>(*this, 1.0, 1.0, radians, anchor);
}
View View::offset(double x, double y) const { return wrap<OffsetDesc>(*this, x, y); }
View View::compositingGroup() const { return wrap<GroupDesc>(*this); }
View View::composesFramesTogether() const { return wrap<FramesTogetherDesc>(*this); }
View View::saturation(double amount) const { return wrap<SaturationDesc>(*this, amount); }
View View::drawingCache(std::uint64_t key) const { return wrap<DrawingCacheDesc>(*this, key); }
View View::drawingCache(bool on, std::uint64_t key) const { return wrap<DrawingCacheDesc>(*this, key, on); }
View View::hidden(bool isHidden) const { return wrap<HiddenDesc>(*this, isHidden); }

} // namespace qelvane::views
