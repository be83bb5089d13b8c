#include "Toolkit/Layers/LayerDamage.h"

#include "Toolkit/Graphics/Text.h"
#include "Toolkit/Layers/Layer.h"
#include "Toolkit/Layers/LayerContentDrawing.h"
#include "Toolkit/Layers/LayerRenderer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace qelvane::layers {

namespace {

// A running 64-bit mix of what a layer shows: equal values give equal looks, and a change to any of them
// changes the look with near certainty.
struct Mix {
    std::uint64_t h = 0x9e3779b97f4a7c15ull;
    Mix& add(std::uint64_t v)
    {
        h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        h *= 0xff51afd7ed558ccdull;
        h ^= h >> 33;
        return *this;
    }
    Mix& add(double v) { return add(std::bit_cast<std::uint64_t>(v == 0 ? 0.0 : v)); }
    Mix& add(bool v) { return add(std::uint64_t(v)); }
    Mix& add(int v) { return add(std::uint64_t(std::int64_t(v))); }
    Mix& add(const gfx::Point& p) { return add(p.x).add(p.y); }
    Mix& add(const gfx::Rect& r) { return r.isNull() ? add(std::uint64_t(1)) : add(r.x).add(r.y).add(r.width).add(r.height); }
    Mix& add(const gfx::Color& c) { return add(c.r).add(c.g).add(c.b).add(c.a); }
    Mix& add(const gfx::AffineTransform& t) { return add(t.a).add(t.b).add(t.c).add(t.d).add(t.tx).add(t.ty); }
};

// Everything the layer's own drawing depends on besides where it stands (which the device transform holds).
std::uint64_t ownLook(const Layer& layer, const LayerProperties& p)
{
    Mix m;
    m.add(int(layer.kind())).add(p.bounds).add(p.backgroundColor).add(p.cornerRadius).add(p.continuousCorners);
    m.add(std::uint64_t(p.maskedCorners)).add(p.borderColor).add(p.borderWidth).add(p.masksToBounds);
    m.add(p.shadowColor).add(p.shadowOpacity).add(p.shadowRadius).add(p.shadowOffset);
    m.add(p.contents ? std::uint64_t(p.contents->pixelsKey()) : 0).add(int(p.contentsGravity)).add(p.contentsScale);
    switch (layer.kind()) {
    case LayerKind::plain: break;
    case LayerKind::shape:
        m.add(std::uint64_t(p.path.elements().size()));
        for (const gfx::Path::Element& e : p.path.elements())
            m.add(int(e.verb)).add(e.points[0]).add(e.points[1]).add(e.points[2]);
        m.add(p.fillColor).add(int(p.fillRule)).add(p.strokeColor).add(p.lineWidth).add(int(p.lineCap));
        m.add(int(p.lineJoin)).add(p.lineDashPhase).add(p.strokeStart).add(p.strokeEnd);
        for (double d : p.lineDashPattern)
            m.add(d);
        break;
    case LayerKind::gradient:
        m.add(int(p.gradientKind)).add(p.startPoint).add(p.endPoint);
        for (const gfx::Color& c : p.colors)
            m.add(c);
        for (double l : p.locations)
            m.add(l);
        break;
    case LayerKind::text:
        m.add(std::uint64_t(std::hash<std::string>{}(p.text))).add(p.font.size).add(int(p.font.weight));
        m.add(int(p.font.design)).add(int(p.font.digits)).add(p.font.tracking).add(p.font.stretch);
        m.add(p.foregroundColor).add(int(p.alignment));
        break;
    case LayerKind::emitter:
        m.add(p.emitterPosition).add(p.emitterSize.width).add(p.emitterSize.height).add(int(p.emitterShape));
        m.add(p.birthRate).add(p.lifetime).add(p.emissionStart).add(layer.seed);
        break;
    }
    return m.h;
}

// How far a shadow reaches past what casts it, in points.
double shadowReach(const LayerProperties& p)
{
    if (!(p.shadowOpacity > 0 && p.shadowColor.a > 0))
        return 0;
    return 3 * std::max(p.shadowRadius, 0.0) + std::max(std::abs(p.shadowOffset.x), std::abs(p.shadowOffset.y)) + 1;
}

// Where the layer's own drawing can fall, in its space; none when only its clip bounds it (particles).
std::optional<gfx::Rect> ownExtent(const Layer& layer, const LayerProperties& p, bool& drawsNothing)
{
    const bool background = p.backgroundColor.a > 0;
    const bool border = p.borderWidth > 0 && p.borderColor.a > 0;
    const bool contents = p.contents && !p.contents->isNull();
    drawsNothing = layer.kind() == LayerKind::plain && !background && !border && !contents;
    gfx::Rect extent = background ? p.bounds : gfx::Rect::null();
    if (border)
        extent = extent.united(p.bounds.insetBy(-p.borderWidth, -p.borderWidth));
    if (contents) {
        const double scale = p.contentsScale > 0 ? p.contentsScale : 1;
        const gfx::Size natural{p.contents->widthPx() / scale, p.contents->heightPx() / scale};
        extent = extent.united(LayerContentDrawing::contentsRect(p.bounds, natural, p.contentsGravity));
    }
    switch (layer.kind()) {
    case LayerKind::plain: break;
    case LayerKind::gradient: extent = extent.united(p.bounds); break;
    case LayerKind::shape:
        if (!p.path.isEmpty()) {
            // Half the line on either side, far more at a sharp mitred corner.
            const double reach = p.lineWidth * (p.lineJoin == gfx::LineJoin::miter ? 5 : 1) + 1;
            extent = extent.united(p.path.boundingBox().insetBy(-reach, -reach));
        }
        break;
    case LayerKind::text:
        if (!p.text.empty()) {
            // Placed as it is drawn; glyphs may overhang their advance a little.
            const gfx::TextMetrics metrics = gfx::Text::measure(p.text, p.font);
            const gfx::Rect run{LayerContentDrawing::textLeft(p, metrics.width), p.bounds.y, metrics.width, metrics.ascent + metrics.descent};
            extent = extent.united(run.insetBy(-p.font.size / 4, -p.font.size / 4));
        }
        break;
    case LayerKind::emitter: return std::nullopt;
    }
    if (p.masksToBounds && !extent.isNull())
        extent = extent.intersected(p.bounds.insetBy(-p.borderWidth, -p.borderWidth));
    if (const double r = shadowReach(p); r > 0 && !extent.isNull())
        extent = extent.insetBy(-r, -r);
    return extent;
}

gfx::Rect wholePixelsOut(const gfx::Rect& r)
{
    return gfx::Rect::fromEdges(std::floor(r.minX()), std::floor(r.minY()), std::ceil(r.maxX()), std::ceil(r.maxY()));
}

double area(const gfx::Rect& r) { return r.isEmpty() ? 0 : r.width * r.height; }

} // namespace

struct LayerDamage::Walk {
    LayerDamage& self;
    const Frame& frame;
    gfx::Rect deviceArea;
    std::vector<gfx::Rect> damage;

    void note(Entry& entry, const gfx::Rect& device, std::uint64_t look, gfx::Point fraction)
    {
        const bool fresh = !entry.note;
        Note& n = fresh ? entry.note.emplace() : *entry.note;
        n.seen = self.m_calls;
        const bool sameLook = !fresh && n.look == look && n.fraction == fraction;
        const bool changed = !fresh && (!sameLook || n.device != device);
        if (fresh) {
            add(device);
        } else if (changed) {
            add(n.device);
            add(device);
        } else if (n.changed) {
            add(device);
        }
        n.changed = changed && !sameLook;
        n.device = device;
        n.look = look;
        n.fraction = fraction;
    }

    void add(const gfx::Rect& device)
    {
        const gfx::Rect r = device.intersected(deviceArea);
        if (!r.isEmpty())
            damage.push_back(r);
    }

    // `spread`: device pixels a shadow above reaches past what this layer draws.
    void visit(const Layer& layer, double parentTime, const gfx::AffineTransform& parent, double alpha,
               const gfx::Rect& clip, std::uint64_t context, double spread)
    {
        double local = 0;
        bool animated = false;
        const LayerProperties& p = LayerRenderer::presented(layer, parentTime, local, animated);
        if (p.hidden || p.opacity <= 0)
            return;
        gfx::AffineTransform t = LayerRenderer::layerToParent(p).then(parent);
        if (layer.drawsOnWholePixels && frame.wholePixelLayers)
            t = LayerRenderer::onWholePixels(t);
        const double shown = alpha * std::min(p.opacity, 1.0);

        Entry& entry = self.m_entries[layer.serial()];
        entry.seen = self.m_calls;
        Own& own = entry.own;
        if (animated || layer.kind() == LayerKind::emitter || own.revision != layer.revision() || own.look == 0) {
            own.revision = layer.revision();
            own.look = ownLook(layer, p);
            own.extent = ownExtent(layer, p, own.drawsNothing);
        }
        std::uint64_t below = context;
        if (const Layer* mask = layer.mask().get()) {
            // What the mask shows cuts everything this layer draws, its own drawing too.
            double maskLocal = 0;
            bool maskAnimated = false;
            const LayerProperties& m = LayerRenderer::presented(*mask, local, maskLocal, maskAnimated);
            Mix mix;
            mix.add(context).add(ownLook(*mask, m)).add(LayerRenderer::layerToParent(m).then(t)).add(m.opacity);
            mix.add(m.hidden).add(mask->revision());
            below = mix.h;
        }
        if (!own.drawsNothing && !(own.extent && own.extent->isNull())) {
            gfx::Rect device = own.extent ? t.mapRect(*own.extent).insetBy(-1 - spread, -1 - spread) : clip;
            device = wholePixelsOut(device.intersected(clip));
            Mix look;
            look.add(own.look).add(t.a).add(t.b).add(t.c).add(t.d).add(shown).add(clip).add(below);
            if (layer.kind() == LayerKind::emitter)
                look.add(local);
            if (!device.isEmpty())
                note(entry, device, look.h, {t.tx - std::floor(t.tx), t.ty - std::floor(t.ty)});
        }

        gfx::Rect inner = clip;
        if (p.masksToBounds)
            inner = inner.intersected(wholePixelsOut(t.mapRect(p.bounds).insetBy(-1, -1)));
        const double reach = shadowReach(p) * t.averageScale();
        // Each sublayer's look holds the one drawn before it: put in another order, those whose neighbours
        // changed damage where they lie, which holds every pixel the new order changes.
        std::uint64_t before = 0;
        for (const auto& child : layer.sublayers()) {
            visit(*child, local, t, shown, inner, Mix{}.add(below).add(before).h, spread + reach);
            before = child->serial();
        }
    }
};

std::optional<std::vector<gfx::Rect>> LayerDamage::take(const Layer& root, const Frame& frame, std::size_t maxRects)
{
    ++m_calls;
    const bool fresh = !m_last || m_last->scale != frame.scale || m_last->area != frame.area ||
        m_last->wholePixelLayers != frame.wholePixelLayers;
    m_last = frame;
    const gfx::AffineTransform device = gfx::AffineTransform::scaling(frame.scale, frame.scale);
    Walk walk{*this, frame, wholePixelsOut(device.mapRect(frame.area)), {}};
    const Layer* parent = root.superlayer();
    walk.visit(root, parent ? parent->localTime(frame.mediaTime) : frame.mediaTime, device, 1, walk.deviceArea, 0, 0);
    // A layer no longer drawn (removed, hidden, gone clear) leaves its last place.
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        Entry& entry = it->second;
        if (entry.note && entry.note->seen != m_calls) {
            walk.add(entry.note->device);
            entry.note.reset();
        }
        if (entry.seen != m_calls)
            it = m_entries.erase(it);
        else
            ++it;
    }
    if (fresh)
        return std::nullopt;
    std::vector<gfx::Rect> rects = merged(std::move(walk.damage), maxRects);
    for (gfx::Rect& r : rects)
        r = {r.x / frame.scale, r.y / frame.scale, r.width / frame.scale, r.height / frame.scale};
    return rects;
}

void LayerDamage::reset()
{
    m_entries.clear();
    m_last.reset();
}

std::vector<gfx::Rect> LayerDamage::merged(std::vector<gfx::Rect> rects, std::size_t maxRects)
{
    std::erase_if(rects, [](const gfx::Rect& r) { return r.isEmpty(); });
    maxRects = std::max<std::size_t>(maxRects, 1);
    // Rain or a crossfade changes all of it: past a few dozen pieces one box is as good and far cheaper.
    constexpr std::size_t kMany = 48;
    if (rects.size() > kMany) {
        gfx::Rect all = gfx::Rect::null();
        for (const gfx::Rect& r : rects)
            all = all.united(r);
        return {all};
    }
    const auto touch = [](const gfx::Rect& a, const gfx::Rect& b) {
        return a.minX() <= b.maxX() && b.minX() <= a.maxX() && a.minY() <= b.maxY() && b.minY() <= a.maxY();
    };
    for (bool joined = true; joined;) {
        joined = false;
        for (std::size_t i = 0; i < rects.size() && !joined; ++i)
            for (std::size_t j = i + 1; j < rects.size(); ++j)
                if (touch(rects[i], rects[j])) {
                    rects[i] = rects[i].united(rects[j]);
                    rects.erase(rects.begin() + std::ptrdiff_t(j));
                    joined = true;
                    break;
                }
    }
    while (rects.size() > maxRects) {
        std::size_t bi = 0, bj = 1;
        double best = std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i < rects.size(); ++i)
            for (std::size_t j = i + 1; j < rects.size(); ++j)
                if (const double grow = area(rects[i].united(rects[j])) - area(rects[i]) - area(rects[j]); grow < best) {
                    best = grow;
                    bi = i;
                    bj = j;
                }
        rects[bi] = rects[bi].united(rects[bj]);
        rects.erase(rects.begin() + std::ptrdiff_t(bj));
    }
    return rects;
}

} // namespace qelvane::layers
