#include "Toolkit/Layers/LayerStillCache.h"

#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Layers/Layer.h"

#include <bit>
#include <cmath>

namespace qelvane::layers {

namespace {

// Past this many pixels a group is drawn directly (a bitmap of a whole large window is no saving).
constexpr double kLargestStillPixels = 4096.0 * 1024.0;

struct Hash {
    std::uint64_t h = 1469598103934665603ull;
    void add(std::uint64_t v)
    {
        // splitmix64 of the value folded into the running hash
        v += 0x9e3779b97f4a7c15ull;
        v = (v ^ (v >> 30)) * 0xbf58476d1ce4e5b9ull;
        v = (v ^ (v >> 27)) * 0x94d049bb133111ebull;
        v ^= v >> 31;
        h = (h ^ v) * 1099511628211ull;
    }
    void add(double d) { add(std::bit_cast<std::uint64_t>(d)); }
    void add(gfx::Point p) { add(p.x), add(p.y); }
    void add(const gfx::Rect& r) { add(r.x), add(r.y), add(r.width), add(r.height); }
    void add(const gfx::Color& c) { add(c.r), add(c.g), add(c.b), add(c.a); }
    void add(const gfx::AffineTransform& t) { add(t.a), add(t.b), add(t.c), add(t.d), add(t.tx), add(t.ty); }
};

// Everything an animation can change of how a layer draws, as the renderer reads it.
void addPresentation(Hash& h, const LayerProperties& p)
{
    h.add(p.bounds), h.add(p.position), h.add(p.anchorPoint), h.add(p.transform);
    h.add(p.opacity), h.add(std::uint64_t(p.hidden)), h.add(std::uint64_t(p.masksToBounds));
    h.add(p.backgroundColor), h.add(p.cornerRadius), h.add(p.borderColor), h.add(p.borderWidth);
    h.add(p.shadowColor), h.add(p.shadowOpacity), h.add(p.shadowRadius), h.add(p.shadowOffset);
    h.add(std::uint64_t(p.contents ? p.contents->pixelsKey() : 0)), h.add(p.contentsScale);
    h.add(std::uint64_t(p.path.elements().size()));
    for (const auto& e : p.path.elements())
        for (const gfx::Point& q : e.points)
            h.add(q);
    h.add(p.fillColor), h.add(p.strokeColor), h.add(p.lineWidth), h.add(p.lineDashPhase);
    h.add(p.strokeStart), h.add(p.strokeEnd);
    for (const gfx::Color& c : p.colors)
        h.add(c);
    for (double l : p.locations)
        h.add(l);
    h.add(p.startPoint), h.add(p.endPoint), h.add(p.foregroundColor);
}

// False when something below moves on its own.
bool addLooks(Hash& h, const Layer& layer, double local)
{
    if (layer.kind() == LayerKind::emitter && !layer.emitterCells.empty())
        return false;
    if (layer.hasAnimations()) {
        LayerProperties p = layer.model();
        layer.applyAnimations(p, local);
        addPresentation(h, p);
    }
    const auto below = [&](const Layer& child) {
        const LayerTimeBase& tb = child.timeBase;
        return addLooks(h, child, (local - tb.beginTime) * tb.speed + tb.timeOffset);
    };
    for (const auto& child : layer.sublayers())
        if (!below(*child))
            return false;
    if (layer.mask() && !below(*layer.mask()))
        return false;
    return true;
}

bool upright(const gfx::AffineTransform& t)
{
    return std::abs(t.b) < 1e-12 && std::abs(t.c) < 1e-12 && t.a > 0 && t.d > 0;
}

} // namespace

std::optional<std::uint64_t> LayerStillCache::lookOf(const Layer& layer, double local)
{
    // Writes to any model below count in the group's revision; animations are looked at as they show now.
    Hash h;
    h.add(layer.revision());
    for (const auto& child : layer.sublayers()) {
        const LayerTimeBase& tb = child->timeBase;
        if (!addLooks(h, *child, (local - tb.beginTime) * tb.speed + tb.timeOffset))
            return std::nullopt;
    }
    return h.h;
}

bool LayerStillCache::draw(gfx::Canvas& canvas, std::optional<std::uint64_t> look, const gfx::Rect& bounds,
                           std::uint64_t pass, const std::function<void(gfx::Canvas&)>& drawSublayers)
{
    const gfx::AffineTransform device = canvas.userToDeviceTransform();
    // Decided once a pass: a group drawn again in the pass that found it changed is drawn directly again.
    if (m_lastPass != pass) {
        m_lastPass = pass;
        m_still = look && m_look == look;
        m_look = look;
    }
    if (!m_still || !upright(device) || bounds.isEmpty()) {
        drop();
        return false;
    }
    // Made where it stands now; kept while the group stays on whole device pixels from there, at the same scale.
    const gfx::Rect box = device.mapRect(bounds);
    const double x0 = std::floor(box.minX() + 1e-9), y0 = std::floor(box.minY() + 1e-9);
    const bool placed = m_made && device.a == m_device.a && device.d == m_device.d &&
        device.tx - m_device.tx == x0 - m_originX && device.ty - m_device.ty == y0 - m_originY;
    if (!placed) {
        drop();
        const double w = std::ceil(box.maxX() - 1e-9) - x0, h = std::ceil(box.maxY() - 1e-9) - y0;
        if (!(w >= 1 && h >= 1) || w * h > kLargestStillPixels)
            return false;
        auto image = gfx::Image::create(static_cast<int>(w), static_cast<int>(h), 1);
        if (!image)
            return false;
        {
            gfx::RasterCanvas rc(*image, gfx::CanvasOrientation::yDown);
            rc.concat(device.then(gfx::AffineTransform::translation(-x0, -y0)));
            drawSublayers(rc);
        }
        // Only what holds drawing is kept and copied: a landscape leaves the sky above it clear.
        m_drawn = image->drawnPixels();
        if (m_drawn && ((*m_drawn)[2] != image->widthPx() || (*m_drawn)[3] != image->heightPx()))
            m_image = image->cropped((*m_drawn)[0], image->heightPx() - (*m_drawn)[1] - (*m_drawn)[3], (*m_drawn)[2],
                                     (*m_drawn)[3]);
        else if (m_drawn)
            m_image = std::move(*image);
        m_made = true;
        m_device = device;
        m_originX = x0;
        m_originY = y0;
        ++m_builds;
    }
    if (!m_drawn)
        return true; // nothing drawn
    const auto toUser = device.inverted();
    if (!toUser)
        return false;
    gfx::CanvasStateSaver saver(canvas);
    canvas.concat(*toUser); // device pixels from here: an unscaled copy of the bitmap
    canvas.drawImage(m_image,
                     {x0 + (*m_drawn)[0], y0 + (*m_drawn)[1], double(m_image.widthPx()), double(m_image.heightPx())});
    return true;
}

void LayerStillCache::drop()
{
    m_image = gfx::Image();
    m_drawn.reset();
    m_made = false;
}

} // namespace qelvane::layers
