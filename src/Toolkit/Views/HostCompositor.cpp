#include "Toolkit/Views/HostCompositor.h"

#include "Toolkit/Graphics/FrameHandOff.h"
#include "Toolkit/Graphics/Path.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Graphics/StrokeStyle.h"
#include "Toolkit/Views/DamageRegion.h"
#include "Toolkit/Views/Host.h"
#include "Toolkit/Views/InputModifiers.h"
#include "Toolkit/Views/Style.h"
#include "Toolkit/Views/Transaction.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

namespace qelvane::views {

namespace {
// Frames are drawn on pool threads.
std::atomic<std::uint64_t> walkedAreasCount{0};
std::atomic<std::uint64_t> composedFramesCount{0};
} // namespace

struct HostCompositor::OwnFrameStart {
    HostDamage::ToWindow w;
    Rect frame;
    std::optional<std::vector<Rect>> parts;
};

namespace {

// The walk runs on a pool thread acting for this one, which waits; the transaction it is drawn under goes
// with it.
void drawHostFrame(const std::function<void()>& walk)
{
    const Transaction& transaction = Transaction::current();
    gfx::FrameHandOff::run([&] { withTransaction(transaction, walk); });
}

} // namespace

void HostCompositor::draw(gfx::Canvas& canvas)
{
    drawHostFrame([&] {
        DrawCx cx(canvas, m_host.m_shadows, m_host.time());
        cx.drawNode(*m_host.m_root);
        drawFocusRing(canvas);
    });
}

void HostCompositor::draw(gfx::Canvas& canvas, std::span<const Rect> pieces, std::span<const Rect> asked,
                const std::function<void()>& first)
{
    drawHostFrame([&] {
        if (first)
            first();
        drawArea(canvas, pieces, asked);
    });
}

namespace {

// The canvas clipped to several rectangles at once, so that one walk draws them all.
void clipToRects(gfx::Canvas& canvas, std::span<const Rect> rects)
{
    if (rects.size() == 1) {
        canvas.clipToRect(rects.front());
        return;
    }
    gfx::Path path;
    for (const Rect& r : rects)
        path.addRect(r);
    canvas.clip(path);
}

} // namespace

void HostCompositor::drawArea(gfx::Canvas& canvas, std::span<const Rect> pieces, std::span<const Rect> asked)
{
    // The parts of kept composites' areas come from their pictures, each composite's in one draw of its view
    // clipped to all of them (a sky's hundred layers cost more to walk than its pixels to fill); what is left
    // is drawn by walking the tree.
    std::vector<Rect> rest;
    for (const Rect& r : pieces)
        if (!r.isEmpty())
            rest.push_back(r);
    for (Composite& c : m_composites) {
        if (c.rect.isNull())
            continue;
        std::vector<Rect> inside;
        for (const Rect& piece : rest)
            if (intersects(piece, c.rect))
                inside.push_back(piece.intersected(c.rect));
        if (inside.empty())
            continue;
        bool composed = false;
        {
            gfx::CanvasStateSaver saver(canvas);
            clipToRects(canvas, inside);
            composed = drawComposite(c, canvas, inside);
            if (composed)
                drawFocusRing(canvas);
        }
        if (!composed)
            continue;
        std::vector<Rect> next;
        for (const Rect& piece : rest) {
            if (!intersects(piece, c.rect)) {
                next.push_back(piece);
                continue;
            }
            const Rect a = piece.intersected(c.rect);
            for (const Rect& left : {Rect::fromEdges(piece.minX(), piece.minY(), piece.maxX(), a.minY()),
                                     Rect::fromEdges(piece.minX(), a.maxY(), piece.maxX(), piece.maxY()),
                                     Rect::fromEdges(piece.minX(), a.minY(), a.minX(), a.maxY()),
                                     Rect::fromEdges(a.maxX(), a.minY(), piece.maxX(), a.maxY())})
                if (!left.isEmpty())
                    next.push_back(left);
        }
        rest = std::move(next);
        if (rest.empty())
            return;
    }
    for (const Rect& piece : rest) {
        // Only where a rectangle asked reaches: a piece around several composites' areas leaves gaps
        // between them that nothing changed.
        Rect part = Rect::null();
        for (const Rect& a : asked)
            if (intersects(piece, a))
                part = part.united(piece.intersected(a));
        if (part.isNull() || part.isEmpty())
            continue;
        // A walk each: views are skipped by the clip's bounds, and those between two pieces apart (a window's
        // top and bottom) would all be drawn by a walk clipped to both.
        walkedAreasCount.fetch_add(1, std::memory_order_relaxed);
        gfx::CanvasStateSaver saver(canvas);
        canvas.clipToRect(part);
        DrawCx cx(canvas, m_host.m_shadows, m_host.time());
        cx.drawNode(*m_host.m_root);
        drawFocusRing(canvas);
    }
}

std::uint64_t HostCompositor::walkedAreasSinceLaunch() { return walkedAreasCount.load(std::memory_order_relaxed); }

std::uint64_t HostCompositor::composedFramesSinceLaunch() { return composedFramesCount.load(std::memory_order_relaxed); }

namespace {
constexpr double kFocusRingWidth = 2, kFocusRingGap = 2, kFocusRingRadius = 8;
}

Rect HostCompositor::focusRingRect(const Node& node)
{
    const double out = kFocusRingGap + kFocusRingWidth;
    const Rect around = node.presentedWindowFrame().insetBy(-out, -out);
    // A view at the window's edge (the header's sky) keeps its ring whole, drawn just inside the window.
    const Node* root = node.host().root();
    if (!root || root->frame().isEmpty())
        return around;
    const Rect inside = around.intersected(Rect{0, 0, root->frame().width, root->frame().height}.insetBy(0.5, 0.5));
    return inside.isNull() || inside.isEmpty() ? around : inside;
}

void HostCompositor::drawFocusRing(gfx::Canvas& canvas) const
{
    const Node* n = m_host.focusRingShown() ? m_host.find(m_host.focusedNode()) : nullptr;
    if (!n)
        return;
    gfx::CanvasStateSaver saver(canvas);
    // Inside every scroll view around it, so a view half scrolled away is not ringed over the header.
    for (const Node* a = n->parent(); a; a = a->parent())
        if (dynamic_cast<const WheelResponder*>(&a->desc()))
            canvas.clipToRect(a->presentedWindowFrame());
    const double half = kFocusRingWidth / 2;
    const Rect r = focusRingRect(*n).insetBy(half, half);
    const gfx::Color c = n->env().get<FocusRingColorKey>().resolve(n->env().get<ColorSchemeKey>());
    // Under the accent, a 1 pt halo of white or black, whichever stands out from it: one of the two stands
    // out from whatever lies behind (a gold pill, a dusk sky).
    const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    const double lum = 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
    const bool light = 1.05 / (lum + 0.05) > (lum + 0.05) / 0.05;
    const gfx::Color halo = light ? gfx::Color{1, 1, 1, 1} : gfx::Color{0, 0, 0, 1};
    const gfx::Path ring = gfx::Path::roundedRect(r, kFocusRingRadius);
    canvas.strokePath(ring, halo, gfx::StrokeStyle{kFocusRingWidth + 2});
    canvas.strokePath(ring, c, gfx::StrokeStyle{kFocusRingWidth});
}

HostCompositor::Composite& HostCompositor::compositeOf(const Node& node, bool group)
{
    auto it = std::find_if(m_composites.begin(), m_composites.end(),
                           [id = node.id()](const Composite& c) { return c.node == id; });
    if (it == m_composites.end()) {
        m_composites.emplace_back();
        it = std::prev(m_composites.end());
        it->node = node.id();
        it->group = group;
    }
    return *it;
}

HostCompositor::OwnFrameStart HostCompositor::startOwnFrame(const Node& node)
{
    OwnFrameStart s;
    // The view's window frame from the same walk up that maps it (nodes lie some fifty deep, and this runs on
    // every frame of the view).
    s.w = m_host.m_damage.toWindow(node);
    const Rect root = m_host.m_root ? m_host.m_root->frame() : Rect{};
    s.frame = Rect{s.w.plain.x + root.x, s.w.plain.y + root.y, node.frame().width, node.frame().height};
    // Caches above still hear of it: their bitmaps are patched where a pass shows it (a slide).
    m_host.m_damage.invalidateDrawingCaches(node, [&] { return m_host.m_damage.changeOf(node, s.frame); });
    // Taken on every frame, whatever is repainted: what it tells covers the frames since it was last asked.
    s.parts = node.desc().takeOwnFrameDamage();
    return s;
}

void HostCompositor::ownFrame(Node& node)
{
    Composite* const it = &compositeOf(node, false);
    m_liveComposite = it;
    const auto [w, frame, parts] = startOwnFrame(node);
    if (!m_host.m_damage.damagesAll()) {
        Composite& c = *it;
        const std::size_t before = c.pending.size();
        m_host.m_damage.damageMapped(node, frame, w, {0, 0});
        if (c.pending.size() > before) {
            c.area = c.pending.back();
            // Only what the frames changed is composed again and shown; the area names the pictures kept.
            if (parts) {
                c.pending.resize(before);
                m_host.m_damage.damageOwnParts(node, *parts, w);
            }
        }
    }
    m_liveComposite = nullptr;
}

void HostCompositor::dropComposite(Composite& c)
{
    // What failed to compose may compose once something there changed.
    if (c.under)
        ++m_host.m_stats.compositesDropped;
    c.unusable = false;
    c.under.reset();
    c.over.reset();
    c.frame.reset();
    c.repairs.clear();
    c.otherDamage = true;
}

void HostCompositor::viewState(gfx::Canvas& canvas, const Composite& c)
{
    canvas.concat(c.at.transform);
    canvas.clipToRect(c.at.clip);
    canvas.setAlpha(c.at.alpha);
}

bool HostCompositor::drawComposite(Composite& c, gfx::Canvas& canvas, std::span<const Rect> parts)
{
    if (c.unusable || c.rect.isNull())
        return false;
    const Rect& a = c.rect;
    for (const Rect& r : parts)
        if (r.minX() < a.minX() || r.minY() < a.minY() || r.maxX() > a.maxX() || r.maxY() > a.maxY())
            return false;
    const Node* node = m_host.find(c.node);
    // Upright and unscaled but for the device's scale, which the pictures are kept at.
    const gfx::AffineTransform t = canvas.userToDeviceTransform();
    const double scale = t.a;
    if (!node || t.b != 0 || t.c != 0 || !(scale > 0) || std::abs(t.d) != scale)
        return false;
    if (c.under && c.scale != scale)
        dropComposite(c);
    if (c.under && !c.repairs.empty() && !repairComposite(c, *node, scale)) {
        dropComposite(c);
        return false;
    }
    // Made on a paint whose damage there came from the view's frames alone: a view whose area changes on
    // every frame anyway is drawn plainly, not kept.
    if (!c.under && (!c.settled || !makeComposite(c, *node, scale)))
        return false;
    if (!c.frame) {
        c.frame = gfx::Image::create(c.under->widthPx(), c.under->heightPx(), scale);
        if (!c.frame)
            return false;
    }
    gfx::Image& frame = *c.frame;
    // Only the parts asked for are put together; the rest of the frame is not shown by this paint.
    const int w = frame.widthPx(), h = frame.heightPx();
    std::vector<Rect> clips;
    bool whole = false;
    for (const Rect& r : parts) {
        const int x0 = std::clamp(static_cast<int>(std::floor((r.minX() - a.minX()) * scale + 1e-6)), 0, w);
        const int y0 = std::clamp(static_cast<int>(std::floor((r.minY() - a.minY()) * scale + 1e-6)), 0, h);
        const int x1 = std::clamp(static_cast<int>(std::ceil((r.maxX() - a.minX()) * scale - 1e-6)), x0, w);
        const int y1 = std::clamp(static_cast<int>(std::ceil((r.maxY() - a.minY()) * scale - 1e-6)), y0, h);
        if (x0 == x1 || y0 == y1)
            continue;
        whole = whole || (x0 == 0 && y0 == 0 && x1 == w && y1 == h);
        // What lies under, copied rather than drawn over a cleared frame: the same pixels in one pass. Only the
        // part: the rest of the frame is not shown by this paint (a cloud's drift across the sky is a strip).
        frame.copyShifted(*c.under, 0, 0, x0, x1, y0, y1);
        clips.push_back(Rect::fromEdges(x0 / scale, y0 / scale, x1 / scale, y1 / scale));
    }
    if (clips.empty())
        return true;
    {
        // The view is drawn once for all the parts (its own drawing may be a tree of a hundred layers).
        gfx::RasterCanvas rc(frame, gfx::CanvasOrientation::yDown);
        if (!whole)
            clipToRects(rc, clips);
        viewState(rc, c);
        DrawCx cx(rc, m_host.m_shadows, m_host.time());
        cx.drawOwn(*node);
    }
    canvas.drawImage(frame, a);
    if (!c.overClear)
        canvas.drawImage(*c.over, a);
    ++m_compositedFrames;
    composedFramesCount.fetch_add(1, std::memory_order_relaxed);
    return true;
}

bool HostCompositor::repairComposite(Composite& c, const Node& node, double scale)
{
    const Rect& a = c.rect;
    // Grown to whole device pixels, so the clipped passes give the pixels a whole pass gives there.
    const auto toWhole = [scale](const Rect& r) {
        return Rect::fromEdges(std::floor(r.minX() * scale) / scale, std::floor(r.minY() * scale) / scale,
                               std::ceil(r.maxX() * scale) / scale, std::ceil(r.maxY() * scale) / scale);
    };
    std::vector<Rect> pieces;
    for (const Rect& r : std::exchange(c.repairs, {}))
        if (const Rect piece = toWhole(r.intersected(a).offsetBy(-a.x, -a.y)).offsetBy(a.x, a.y); !piece.isEmpty())
            pieces.push_back(piece);
    const auto redraw = [&](gfx::Image& image, DrawCx::Part part, DrawCx::Split* at) {
        gfx::RasterCanvas rc(image, gfx::CanvasOrientation::yDown);
        rc.translate(-a.x, -a.y);
        for (const Rect& piece : pieces) {
            gfx::CanvasStateSaver saver(rc);
            rc.clipToRect(piece);
            rc.clearRect(piece);
            DrawCx cx(rc, m_host.m_shadows, m_host.time());
            cx.setSplit(node, part);
            cx.drawNode(*m_host.m_root);
            if (!cx.split().passed)
                return false;
            if (at) {
                const DrawCx::Split& now = cx.split();
                if (now.transform != at->transform || now.alpha != at->alpha || now.plainBlend != at->plainBlend)
                    return false;
            }
        }
        return true;
    };
    ++m_host.m_stats.compositeRepairs;
    if (!redraw(*c.under, DrawCx::Part::under, &c.at) || !redraw(*c.over, DrawCx::Part::over, nullptr))
        return false;
    c.overClear = !c.over->drawnPixels();
    return true;
}

bool HostCompositor::makeComposite(Composite& c, const Node& node, double scale)
{
    const Rect& a = c.rect;
    // On whole device pixels. The passes draw through the bitmaps of caches above it, which hold its frame
    // of their moment.
    const auto whole = [scale](double v) { return std::abs(v * scale - std::round(v * scale)) < 1e-6; };
    if (!whole(a.x) || !whole(a.y) || !whole(a.width) || !whole(a.height))
        return false;
    const int w = static_cast<int>(std::lround(a.width * scale)), h = static_cast<int>(std::lround(a.height * scale));
    const auto pass = [&](DrawCx::Part part, DrawCx::Split* at) -> std::optional<gfx::Image> {
        auto image = gfx::Image::create(w, h, scale);
        if (!image)
            return std::nullopt;
        bool passed = false;
        {
            gfx::RasterCanvas rc(*image, gfx::CanvasOrientation::yDown);
            rc.translate(-a.x, -a.y);
            DrawCx cx(rc, m_host.m_shadows, m_host.time());
            cx.setSplit(node, part);
            cx.drawNode(*m_host.m_root);
            if (at)
                *at = cx.split();
            passed = cx.split().passed;
        }
        // Moved once its canvas is gone: a copy taken while one draws into it would copy its pixels.
        return passed ? std::move(image) : std::nullopt;
    };
    c.under = pass(DrawCx::Part::under, &c.at);
    c.over = pass(DrawCx::Part::over, nullptr);
    auto through = pass(DrawCx::Part::through, nullptr);
    if (!c.under || !c.over || !through || !c.at.plainBlend) {
        dropComposite(c);
        c.unusable = true;
        return false;
    }
    c.scale = scale;
    // A stand-in for the view drawn over the picture of what lies under it in the state noted must give what
    // one pass gives (a clip that is not a rectangle would not). The view itself moves with the clock.
    auto check = gfx::Image::create(w, h, scale);
    if (check) {
        gfx::RasterCanvas rc(*check, gfx::CanvasOrientation::yDown);
        rc.drawImage(*c.under, rectOf({}, c.rect.size()));
        viewState(rc, c);
        rc.fillRect(DrawCx::standInRect(node), DrawCx::standInColor());
    }
    if (!check || !check->pixelsEqual(*through)) {
        dropComposite(c);
        c.unusable = true;
        return false;
    }
    c.overClear = !c.over->drawnPixels();
    ++m_host.m_stats.compositesMade;
    return true;
}

HostCompositor::OwnChangeScope::OwnChangeScope(HostCompositor& compositor, const Node& node, bool inGroupOnly)
    : m_compositor(compositor),
      m_before(std::exchange(compositor.m_ownChange, compositor.ownChangeOf(node, inGroupOnly)))
{}

const Node* HostCompositor::frameGroupOf(const Node& node) const
{
    if (m_frameGroups == 0)
        return nullptr;
    // Asked of every view a sample or an animation damages, some fifty deep: kept per node.
    if (node.m_frameGroupSerial == m_frameGroupsSerial)
        return node.m_frameGroup;
    const Node* found = nullptr;
    for (const Node* n = node.parent(); n; n = n->parent()) {
        if (n->desc().composesFramesTogether()) {
            found = n;
            break;
        }
        if (n->m_frameGroupSerial == m_frameGroupsSerial) {
            found = n->m_frameGroup;
            break;
        }
    }
    node.m_frameGroup = found;
    node.m_frameGroupSerial = m_frameGroupsSerial;
    return found;
}

NodeId HostCompositor::ownChangeOf(const Node& node, bool inGroupOnly) const
{
    // A group's pictures hold nothing of its subtree, which each composed frame draws afresh: a change inside
    // it (a new reading, a text that moved) leaves them as they are. The group itself moving is not inside.
    if (const Node* group = frameGroupOf(node))
        return group->id();
    return !inGroupOnly && node.desc().composesOwnFrames() ? node.id() : 0;
}

HostCompositor::OwnChangeScope::~OwnChangeScope() { m_compositor.m_ownChange = m_before; }



Rect HostCompositor::groupArea(const Node& group, Composite& c) const
{
    const HostDamage::ToWindow w = m_host.m_damage.toWindow(group);
    const Rect root = m_host.m_root ? m_host.m_root->frame() : Rect{};
    // Several members' frames come at one moment: the subtree is measured once for them.
    if (c.groupReachSerial != m_host.treeSerial() || c.groupReachTime != m_host.time() || c.groupReach.isNull()) {
        c.groupReach = m_host.m_damage.subtreeReach(group);
        c.groupReachSerial = m_host.treeSerial();
        c.groupReachTime = m_host.time();
    }
    const Rect& local = c.groupReach;
    return w.transformed ? w.map.then(gfx::AffineTransform::translation(root.x, root.y)).mapRect(local)
                         : local.offsetBy(w.plain.x + root.x, w.plain.y + root.y);
}

void HostCompositor::groupFrame(const Node& group, Node& member)
{
    Composite* const it = &compositeOf(group, true);
    m_liveComposite = it;
    const auto [w, frame, parts] = startOwnFrame(member);
    if (!m_host.m_damage.damagesAll()) {
        // The pictures are of the whole group's area; only what the member changed is composed and shown.
        it->area = groupArea(group, *it);
        if (parts)
            m_host.m_damage.damageOwnParts(member, *parts, w);
        else
            m_host.m_damage.damageMapped(member, frame, w, {0, 0});
    }
    m_liveComposite = nullptr;
}

void HostCompositor::frameGroupMounted()
{
    ++m_frameGroups;
    ++m_frameGroupsSerial;
}

void HostCompositor::frameGroupGone()
{
    --m_frameGroups;
    ++m_frameGroupsSerial;
}

bool HostCompositor::keepsPictures() const
{
    return std::ranges::any_of(m_composites, [](const Composite& c) { return c.under.has_value(); });
}

void HostCompositor::noteDamage(const Rect& r, bool damageAll)
{
    for (Composite& c : m_composites) {
        if (&c == m_liveComposite)
            c.pending.push_back(r);
        else if (!damageAll && c.node == m_ownChange)
            continue;
        else if (!damageAll && c.under && intersects(r, c.rect)) {
            c.repairs.push_back(r.intersected(c.rect));
            // Each rectangle is a walk of the tree per picture: many small ones are redrawn as one box.
            if (c.repairs.size() > 4) {
                Rect all = Rect::null();
                for (const Rect& q : c.repairs)
                    all = all.united(q);
                c.repairs = {all};
            }
        } else if (damageAll || c.rect.isNull() || intersects(r, c.rect))
            dropComposite(c);
    }
}

void HostCompositor::dropAll()
{
    for (Composite& c : m_composites)
        dropComposite(c);
}

std::vector<Rect> HostCompositor::takeFrames(DamageRegion& damage)
{
    // A view gone takes its pictures along.
    std::erase_if(m_composites, [this](const Composite& c) { return !m_host.find(c.node); });
    std::vector<Rect> own;
    const auto wholePoints = [](const Rect& r) {
        return Rect::fromEdges(std::floor(r.minX()), std::floor(r.minY()), std::ceil(r.maxX()), std::ceil(r.maxY()));
    };
    for (Composite& c : m_composites) {
        if (!c.pending.empty()) {
            if (const Rect whole = wholePoints(c.area); whole != c.rect) {
                dropComposite(c);
                c.rect = whole;
            }
        }
        // A paint that follows with nothing new (the widget takes the damage again as it paints) keeps the verdict.
        if (c.otherDamage)
            c.settled = false;
        else if (!c.pending.empty())
            c.settled = true;
        c.otherDamage = false;
        // Frames this paint cannot compose (no pictures, and none made on it) are walked with the damage around
        // them rather than on their own (a card's chart sliding in while the card fades in).
        const bool composes = !c.unusable && (c.under || c.settled);
        // A group is drawn whole for each rectangle: what its members changed is composed as one box.
        Rect box = Rect::null();
        for (const Rect& part : c.pending)
            if (const Rect r = wholePoints(part).intersected(c.rect); !r.isEmpty()) {
                if (!composes)
                    damage.add(r);
                else if (c.group)
                    box = box.united(r);
                else
                    own.push_back(r);
            }
        if (!box.isNull())
            own.push_back(box);
        c.pending.clear();
    }
    return own;
}

} // namespace qelvane::views
