#include "Toolkit/Views/Host.h"

#include "Toolkit/Graphics/FrameHandOff.h"
#include "Toolkit/Graphics/Path.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Graphics/StrokeStyle.h"
#include "Toolkit/Views/DrawCx.h"
#include "Toolkit/Views/DrawingCacheState.h"
#include "Toolkit/Views/InputModifiers.h"
#include "Toolkit/Views/LiveViewCount.h"
#include "Toolkit/Views/PostLayoutHook.h"
#include "Toolkit/Views/Style.h"
#include "Toolkit/Views/TransactionModifier.h"
#include "Toolkit/Views/TransitionDesc.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

namespace qelvane::views {

namespace {
std::atomic<std::size_t> liveHosts{0};
// Frames are drawn on pool threads.
std::atomic<std::uint64_t> walkedAreasCount{0};
std::atomic<std::uint64_t> composedFramesCount{0};
std::atomic<std::uint64_t> viewsDrawnCount{0};
std::atomic<std::uint64_t> leavesDrawnCount{0};
} // namespace

std::size_t LiveViewCount::hosts() { return liveHosts.load(std::memory_order_relaxed); }

Host::Host(View root, Env env)
    : m_env(std::move(env)), m_rootView(std::move(root)), m_reconciler(*this), m_clock(systemAnimationClock()), m_animations(*this)
{
    liveHosts.fetch_add(1, std::memory_order_relaxed);
    m_root = m_reconciler.mount(nullptr, m_rootView, Reconciler::childId(0, m_rootView, 0), m_env);
}

Host::~Host()
{
    liveHosts.fetch_sub(1, std::memory_order_relaxed);
    m_animations.stopFrames();
    m_retired.clear();
    m_hooked.clear();
    m_root.reset();
}

void Host::setRoot(View root)
{
    noteTransaction(); // the caller's, for the layout that follows too
    noteTreeChanged();
    m_rootView = std::move(root);
    const NodeId id = Reconciler::childId(0, m_rootView, 0);
    withUpdateTransaction(Transaction::current(), [&] {
        if (m_root && m_root->id() == id) {
            m_reconciler.update(*m_root, m_rootView, m_env);
        } else {
            m_root.reset();
            m_root = m_reconciler.mount(nullptr, m_rootView, id, m_env);
        }
    });
    requestUpdate();
}

void Host::setEnvironment(Env env)
{
    noteTransaction();
    noteTreeChanged();
    m_env = std::move(env);
    m_damageAll = true;
    withUpdateTransaction(Transaction::current(), [&] { m_reconciler.update(*m_root, m_rootView, m_env); });
    requestUpdate();
}

Size Host::update(const Proposal& proposal) { return layOut(proposal, std::nullopt); }

void Host::update(Size size) { layOut(Proposal::of(size), size); }

Size Host::layOut(const Proposal& proposal, std::optional<Size> placedSize)
{
    m_repaintDue = false;
    // Nothing asked for a pass since the last at this size (a canvas that repaints only damages itself, and a
    // paint updates first): the tree stands as that pass left it. It still counts as an update, after which
    // what moved in the one before is at rest.
    if (!m_needsUpdate && !m_animations.transactionPending() && placedSize && m_root && m_root->layoutValid() &&
        m_root->frame().size() == *placedSize && !isAnimating() && m_afterUpdate.empty()) {
        ++m_updateSerial;
        return *placedSize;
    }
    ++m_stats.layoutPasses;
    m_animations.beginUpdate();
    // Only the window's size changed: motions under way go on from where the new layout moves them.
    m_followsResize = placedSize && m_dirty.empty() && !m_animations.activeTransaction().animates() && m_root &&
        m_root->layoutValid() && m_root->frame().size() != *placedSize;
    build();
    const Size size = m_root->sizeThatFits(proposal);
    m_root->place(rectOf({}, placedSize.value_or(size)));
    m_followsResize = false;
    if (!m_matched.empty())
        m_matched.resolve(*this, m_updateSerial);
    collectDamage();
    m_animations.endUpdate();
    ++m_updateSerial;
    noteTreeChanged();
    m_animations.refresh(time());
    runPostLayoutHooks();
    return size;
}

namespace {

// The walk runs on a pool thread acting for this one, which waits; the transaction it is drawn under goes
// with it.
void drawHostFrame(const std::function<void()>& walk)
{
    const Transaction& transaction = Transaction::current();
    gfx::FrameHandOff::run([&] { withTransaction(transaction, walk); });
}

} // namespace

void Host::draw(gfx::Canvas& canvas)
{
    drawHostFrame([&] {
        DrawCx cx(canvas, m_shadows, time());
        cx.drawNode(*m_root);
        drawFocusRing(canvas);
    });
}

void Host::draw(gfx::Canvas& canvas, std::span<const Rect> region) { draw(canvas, region, region); }

void Host::draw(gfx::Canvas& canvas, std::span<const Rect> pieces, std::span<const Rect> asked,
                const std::function<void()>& first)
{
    drawHostFrame([&] {
        if (first)
            first();
        for (const Rect& r : pieces)
            if (!r.isEmpty())
                drawArea(canvas, r, asked);
    });
}

void Host::drawArea(gfx::Canvas& canvas, const Rect& r, std::span<const Rect> asked)
{
    // The parts of kept composites' areas come from their pictures; what is left is drawn.
    std::vector<Rect> rest{r};
    for (Composite& c : m_composites) {
        std::vector<Rect> next;
        for (const Rect& piece : rest) {
            if (c.rect.isNull() || !intersects(piece, c.rect)) {
                next.push_back(piece);
                continue;
            }
            const Rect a = piece.intersected(c.rect);
            bool composed = false;
            {
                gfx::CanvasStateSaver saver(canvas);
                canvas.clipToRect(a);
                composed = drawComposite(c, canvas, a);
                if (composed)
                    drawFocusRing(canvas);
            }
            if (!composed) {
                next.push_back(piece);
                continue;
            }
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
        walkedAreasCount.fetch_add(1, std::memory_order_relaxed);
        gfx::CanvasStateSaver saver(canvas);
        canvas.clipToRect(part);
        DrawCx cx(canvas, m_shadows, time());
        cx.drawNode(*m_root);
        drawFocusRing(canvas);
    }
}

std::uint64_t Host::walkedAreasSinceLaunch() { return walkedAreasCount.load(std::memory_order_relaxed); }

std::uint64_t Host::composedFramesSinceLaunch() { return composedFramesCount.load(std::memory_order_relaxed); }

std::uint64_t Host::viewsDrawnSinceLaunch() { return viewsDrawnCount.load(std::memory_order_relaxed); }

std::uint64_t Host::leavesDrawnSinceLaunch() { return leavesDrawnCount.load(std::memory_order_relaxed); }

void Host::countDraw(const Node& node)
{
    viewsDrawnCount.fetch_add(1, std::memory_order_relaxed);
    if (node.children().empty())
        leavesDrawnCount.fetch_add(1, std::memory_order_relaxed);
    if (m_probesDraws && m_workProbe)
        m_workProbe(Work::draw, node);
}

namespace {
constexpr double kFocusRingWidth = 2, kFocusRingGap = 2, kFocusRingRadius = 8;
}

Rect Host::focusRingRect(const Node& node)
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

void Host::focusRingMoved(NodeId before, NodeId after)
{
    for (NodeId id : {before, after})
        if (const Node* n = id ? find(id) : nullptr)
            addDamage(focusRingRect(*n).insetBy(-2, -2));
    requestUpdate();
}

Rect Host::ringToDraw() const
{
    const Node* n = m_input.focusVisible() ? find(m_input.focused()) : nullptr;
    return n ? focusRingRect(*n) : Rect::null();
}

void Host::drawFocusRing(gfx::Canvas& canvas) const
{
    const Node* n = m_input.focusVisible() ? find(m_input.focused()) : nullptr;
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

void Host::build()
{
    m_inUpdate = true;
    // Parents first: a parent's rebuild may rebuild or remove a dirty descendant.
    while (!m_dirty.empty()) {
        Node* next = *std::min_element(m_dirty.begin(), m_dirty.end(),
                                       [](Node* a, Node* b) { return a->depth() < b->depth(); });
        m_dirty.erase(next);
        m_reconciler.rebuild(*next);
    }
    // What the re-measuring asks for is done by this pass, so it schedules no other.
    remeasureChanged();
    m_needsUpdate = false;
    m_inUpdate = false;
}

Node* Host::find(NodeId id) const
{
    auto it = m_nodes.find(id);
    return it == m_nodes.end() ? nullptr : it->second;
}

void Host::setNeedsBuild(Node& component)
{
    if (!component.desc().isComponent())
        return;
    component.m_needsBuild = true;
    m_dirty.insert(&component);
    requestUpdate();
}

void Host::trackLayoutReads(Node& node, const std::function<void()>& fn)
{
    node.m_tracking.cancel();
    node.m_tracking = withObservationTracking(fn, [this, id = node.id()] {
        if (Node* n = find(id))
            n->setNeedsPlacement();
    });
}

void Host::trackPaintReads(const Node& node, const std::function<void()>& fn)
{
    node.m_paintTracking.cancel();
    node.m_paintTracking = withObservationTracking(fn, [this, id = node.id()] {
        if (Node* n = find(id)) {
            // One that composes its own frames inside a group joins the group's (two charts stacked).
            if (const Node* group = frameGroupOf(*n))
                groupFrame(*group, *n);
            else if (n->desc().composesOwnFrames())
                ownFrame(*n);
            else if (const auto parts = n->desc().takeOwnFrameDamage(); parts && !m_damageAll)
                damageOwnParts(*n, *parts, toWindow(*n));
            else
                damage(*n, n->windowFrame());
            requestRepaint();
        }
    });
}

Host::Composite& Host::compositeOf(const Node& node, bool group)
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

Host::OwnFrameStart Host::startOwnFrame(const Node& node)
{
    OwnFrameStart s;
    // The view's window frame from the same walk up that maps it (nodes lie some fifty deep, and this runs on
    // every frame of the view).
    s.w = toWindow(node);
    const Rect root = m_root ? m_root->frame() : Rect{};
    s.frame = Rect{s.w.plain.x + root.x, s.w.plain.y + root.y, node.frame().width, node.frame().height};
    // Caches above still hear of it: their bitmaps are patched where a pass shows it (a slide).
    invalidateDrawingCaches(node, [&] { return changeOf(node, s.frame); });
    // Taken on every frame, whatever is repainted: what it tells covers the frames since it was last asked.
    s.parts = node.desc().takeOwnFrameDamage();
    return s;
}

void Host::ownFrame(Node& node)
{
    Composite* const it = &compositeOf(node, false);
    m_liveComposite = it;
    const auto [w, frame, parts] = startOwnFrame(node);
    if (!m_damageAll) {
        Composite& c = *it;
        const std::size_t before = c.pending.size();
        damageMapped(node, frame, w, {0, 0});
        if (c.pending.size() > before) {
            c.area = c.pending.back();
            // Only what the frames changed is composed again and shown; the area names the pictures kept.
            if (parts) {
                c.pending.resize(before);
                damageOwnParts(node, *parts, w);
            }
        }
    }
    m_liveComposite = nullptr;
}

void Host::damageOwnParts(const Node& node, std::span<const Rect> parts, const ToWindow& w)
{
    const Rect root = m_root ? m_root->frame() : Rect{};
    const double out = node.desc().inkOverflow();
    const Rect reach = rectOf({}, node.size()).insetBy(-out, -out);
    for (const Rect& part : parts) {
        const Rect r = part.intersected(reach);
        if (r.isEmpty())
            continue;
        addDamage(w.transformed ? w.map.then(gfx::AffineTransform::translation(root.x, root.y)).mapRect(r)
                                : r.offsetBy(w.plain.x + root.x, w.plain.y + root.y));
    }
}

void Host::dropComposite(Composite& c)
{
    // What failed to compose may compose once something there changed.
    if (c.under)
        ++m_stats.compositesDropped;
    c.unusable = false;
    c.under.reset();
    c.over.reset();
    c.frame.reset();
    c.repairs.clear();
    c.otherDamage = true;
}

void Host::viewState(gfx::Canvas& canvas, const Composite& c)
{
    canvas.concat(c.at.transform);
    canvas.clipToRect(c.at.clip);
    canvas.setAlpha(c.at.alpha);
}

bool Host::drawComposite(Composite& c, gfx::Canvas& canvas, const Rect& r)
{
    if (c.unusable || c.rect.isNull())
        return false;
    const Rect& a = c.rect;
    if (r.minX() < a.minX() || r.minY() < a.minY() || r.maxX() > a.maxX() || r.maxY() > a.maxY())
        return false;
    const Node* node = find(c.node);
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
    // Only the part asked for is put together; the rest of the frame is not shown by this paint.
    const int w = frame.widthPx(), h = frame.heightPx();
    const int x0 = std::clamp(static_cast<int>(std::floor((r.minX() - a.minX()) * scale + 1e-6)), 0, w);
    const int y0 = std::clamp(static_cast<int>(std::floor((r.minY() - a.minY()) * scale + 1e-6)), 0, h);
    const int x1 = std::clamp(static_cast<int>(std::ceil((r.maxX() - a.minX()) * scale - 1e-6)), x0, w);
    const int y1 = std::clamp(static_cast<int>(std::ceil((r.maxY() - a.minY()) * scale - 1e-6)), y0, h);
    if (x0 == x1 || y0 == y1)
        return true;
    const bool whole = x0 == 0 && y0 == 0 && x1 == w && y1 == h;
    // What lies under, copied rather than drawn over a cleared frame: the same pixels in one pass. Only the
    // part: the rest of the frame is not shown by this paint (a cloud's drift across the sky is a strip).
    frame.copyShifted(*c.under, 0, 0, x0, x1, y0, y1);
    {
        gfx::RasterCanvas rc(frame, gfx::CanvasOrientation::yDown);
        if (!whole)
            rc.clipToRect(Rect::fromEdges(x0 / scale, y0 / scale, x1 / scale, y1 / scale));
        viewState(rc, c);
        DrawCx cx(rc, m_shadows, time());
        cx.drawOwn(*node);
    }
    canvas.drawImage(frame, a);
    if (!c.overClear)
        canvas.drawImage(*c.over, a);
    ++m_compositedFrames;
    composedFramesCount.fetch_add(1, std::memory_order_relaxed);
    return true;
}

bool Host::repairComposite(Composite& c, const Node& node, double scale)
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
            DrawCx cx(rc, m_shadows, time());
            cx.setSplit(node, part);
            cx.drawNode(*m_root);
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
    ++m_stats.compositeRepairs;
    if (!redraw(*c.under, DrawCx::Part::under, &c.at) || !redraw(*c.over, DrawCx::Part::over, nullptr))
        return false;
    c.overClear = !c.over->drawnPixels();
    return true;
}

bool Host::makeComposite(Composite& c, const Node& node, double scale)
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
            DrawCx cx(rc, m_shadows, time());
            cx.setSplit(node, part);
            cx.drawNode(*m_root);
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
    ++m_stats.compositesMade;
    return true;
}

void Host::reconcileInLayout(Node& node, std::span<const View> views)
{
    const Node* outer = m_layoutBoundary;
    m_layoutBoundary = &node;
    m_reconciler.reconcileChildren(node, views);
    m_layoutBoundary = outer;
}

View Host::evaluateBody(Node& node, Ctx& cx)
{
    ++m_stats.bodies;
    if (m_workProbe)
        m_workProbe(Work::body, node);
    m_dirty.erase(&node);
    View result;
    // Whatever observable state the body reads re-runs it after the first change.
    node.m_tracking.cancel();
    node.m_tracking = withObservationTracking([&] { result = node.desc().body(cx); },
                                              [this, id = node.id()] {
                                                  if (Node* n = find(id))
                                                      setNeedsBuild(*n);
                                              });
    return result;
}

void Host::nodeMounted(Node& node)
{
    ++m_stats.mounts;
    noteTreeChanged();
    m_nodes[node.id()] = &node;
    m_changed.emplace_back(node.id(), false);
    m_mounted.insert(node.id());
    if (dynamic_cast<const PostLayoutHook*>(&node.desc()))
        m_hooked.insert(&node);
    if (dynamic_cast<const TransactionModifier*>(&node.desc())) {
        node.m_modifiesTransaction = true;
        ++m_transactionModifiers;
    }
    if (node.desc().cachesDrawing()) {
        node.m_cachesDrawing = true;
        ++m_drawingCaches;
    }
    if (node.desc().composesFramesTogether()) {
        ++m_frameGroups;
        ++m_frameGroupsSerial;
    }
    if (const auto* m = dynamic_cast<const MatchedGeometryMember*>(&node.desc()))
        m_matched.memberMounted(node, m->matchedGeometry(), m_updateSerial);
}

void Host::nodeUpdated(Node& node, const ViewDesc& older, bool envChanged)
{
    // A new environment may recolour the node (its children hear of it themselves); a new
    // way of drawing an effect changes everything below it.
    const bool subtree = !node.desc().samePaint(older);
    if (!subtree && !envChanged)
        return;
    // Where it was drawn before, and (after layout) where it is drawn now.
    if (node.m_placedOnce) {
        const OwnChangeScope own(*this, node);
        const Rect w = node.windowFrame();
        if (subtree)
            damageSubtree(node, w);
        else
            damage(node, w);
        // Where the old description moved, scaled or turned it to.
        if (const Rect drawn = older.animatedBounds(node); drawn != rectOf({}, node.size())) {
            addDamage(drawn.offsetBy(w.x, w.y).insetBy(-kEdgeSlack, -kEdgeSlack));
            invalidateDrawingCaches(node, [&] { return drawn.insetBy(-kEdgeSlack, -kEdgeSlack); });
        }
    }
    m_changed.emplace_back(node.id(), subtree);
}

// Only the first move of a layout counts: stacks place children once to read their baselines.
void Host::nodeMoved(Node& node, const Rect& oldFrame) { m_moved.emplace(node.id(), oldFrame); }

void Host::nodeUnmounting(const Node& node)
{
    const OwnChangeScope own(*this, node, true);
    damageSubtree(node, node.windowFrame());
}

Host::OwnChangeScope::OwnChangeScope(Host& host, const Node& node, bool inGroupOnly)
    : m_host(host), m_before(std::exchange(host.m_ownChange, host.ownChangeOf(node, inGroupOnly)))
{}

const Node* Host::frameGroupOf(const Node& node) const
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

NodeId Host::ownChangeOf(const Node& node, bool inGroupOnly) const
{
    // A group's pictures hold nothing of its subtree, which each composed frame draws afresh: a change inside
    // it (a new reading, a text that moved) leaves them as they are. The group itself moving is not inside.
    if (const Node* group = frameGroupOf(node))
        return group->id();
    return !inGroupOnly && node.desc().composesOwnFrames() ? node.id() : 0;
}

Host::OwnChangeScope::~OwnChangeScope() { m_host.m_ownChange = m_before; }

void Host::damage(const Node& node, const Rect& windowRect)
{
    invalidateDrawingCaches(node, [&] { return changeOf(node, windowRect); });
    damageNode(node, windowRect);
}

Host::ToWindow Host::toWindow(const Node& node) const
{
    ToWindow w;
    double px = 0, py = 0;
    for (const Node* n = &node; n->parent(); n = n->parent()) {
        // A translation after the map only moves it: the same sums `then` would make, without its products
        // (nodes lie some fifty deep, and a sample damages dozens of them).
        w.map.tx += n->frame().x, w.map.ty += n->frame().y;
        px += n->frame().x, py += n->frame().y;
        if (auto c = n->parent()->desc().childTransform(*n->parent())) {
            w.map = w.map.then(*c);
            w.transformed = true;
        }
    }
    w.plain = {px, py};
    return w;
}

void Host::damageNode(const Node& node, const Rect& windowRect)
{
    if (m_damageAll)
        return; // the whole tree is taken as damage anyway: nothing to measure
    const ToWindow w = toWindow(node);
    const Rect root = m_root ? m_root->frame() : Rect{};
    damageMapped(node, windowRect, w, {windowRect.x - w.plain.x - root.x, windowRect.y - w.plain.y - root.y});
}

void Host::damageMapped(const Node& node, const Rect& windowRect, const ToWindow& w, Point shift)
{
    const double out = node.desc().inkOverflow() + kEdgeSlack;
    // In the node's own space: its rectangle, and what it draws beyond it when it moves, scales or turns
    // its content (an offset, a jiggle).
    Rect r = rectOf({}, windowRect.size());
    if (const Rect drawn = node.desc().animatedBounds(node); drawn != rectOf({}, node.size()))
        r = r.united(drawn);
    r = r.insetBy(-out, -out);
    if (!w.transformed) {
        addDamage(r.offsetBy(windowRect.x, windowRect.y));
        return;
    }
    // Into the window through the offsets, scales and turns of the views around it; `windowRect` may
    // stand elsewhere than the frames put the node now (where it was), which shifts it.
    const Rect root = m_root ? m_root->frame() : Rect{};
    addDamage(w.map.then(gfx::AffineTransform::translation(root.x, root.y)).mapRect(r.offsetBy(shift.x, shift.y)));
}

void Host::invalidateDrawingCaches(const Node& node, const std::function<Rect()>& change)
{
    // Only caches strictly above: a cache that moves or turns as a whole keeps its bitmap.
    if (m_drawingCaches == 0)
        return;
    // Most changes have no cache above that keeps a bitmap to patch (a card's body is cached beside its
    // readings, not above them): then the walk that bumps the generations is all, and the change is not mapped.
    bool placed = false;
    for (const Node* n = &node; n->parent(); n = n->parent()) {
        Node* p = n->parent();
        if (!p->m_cachesDrawing)
            continue;
        ++p->m_drawingGeneration;
        const auto& state = p->local<DrawingCacheState>();
        placed = placed || (state.image && !state.changedUnknown);
    }
    if (!placed)
        return;
    std::optional<Rect> own;
    gfx::AffineTransform map; // the node's space into that of the ancestor reached
    for (const Node* n = &node; n->parent(); n = n->parent()) {
        Node* p = n->parent();
        map = map.then(gfx::AffineTransform::translation(n->frame().x, n->frame().y));
        if (auto c = p->desc().childTransform(*p))
            map = map.then(*c);
        if (!p->m_cachesDrawing)
            continue;
        auto& state = p->local<DrawingCacheState>();
        // A cache that will draw its bitmap anew anyway needs no place: measuring a subtree's change
        // costs a walk of it, and a frame damages many subtrees.
        if (!state.image || state.changedUnknown)
            continue;
        if (!own)
            own = change();
        state.noteChange(own->isNull() ? Rect::null() : map.mapRect(*own));
    }
}

namespace {
// A node's rectangle with what it draws beyond it when it moves, scales or turns its content, as the
// window's damage counts it (in its own space).
Rect hostDrawnRect(const Node& node, Size size)
{
    Rect r = rectOf({}, size);
    if (const Rect drawn = node.desc().animatedBounds(node); drawn != rectOf({}, node.size()))
        r = r.united(drawn);
    const double out = node.desc().inkOverflow() + kEdgeSlack;
    return r.insetBy(-out, -out);
}

Rect hostSubtreeRect(const Node& node, Size size, const gfx::AffineTransform& map, Point shift)
{
    Rect r = map.mapRect(hostDrawnRect(node, size).offsetBy(shift.x, shift.y));
    const auto own = node.desc().childTransform(node);
    for (const auto& c : node.children()) {
        gfx::AffineTransform cm = gfx::AffineTransform::translation(c->frame().x, c->frame().y);
        if (own)
            cm = cm.then(*own);
        r = r.united(hostSubtreeRect(*c, c->frame().size(), cm.then(map), shift));
    }
    return r;
}
} // namespace

namespace {
// What a drawing cache's subtree draws, in the cache's space, while its bitmap is kept at this size with
// whatever changed below lying within it (a jiggling card whose gauge moves): all of it lies within, so damage
// needs no walk of the subtree. A slack around it for a stamp that stands up to half a pixel off the drawing.
std::optional<Rect> hostCachedInk(const Node& node)
{
    if (!node.hasLocal())
        return std::nullopt;
    const auto& state = node.local<DrawingCacheState>();
    if (!state.holdsDrawing(node.frame().size()))
        return std::nullopt;
    return state.ink.insetBy(-kEdgeSlack, -kEdgeSlack);
}
} // namespace

Rect Host::changeOf(const Node& node, const Rect& windowRect) const
{
    const Rect now = node.windowFrame();
    return hostDrawnRect(node, windowRect.size()).offsetBy(windowRect.x - now.x, windowRect.y - now.y);
}

Rect Host::subtreeChangeOf(const Node& node, const Rect& windowRect) const
{
    const Rect now = node.windowFrame();
    return hostSubtreeRect(node, windowRect.size(), {}, {windowRect.x - now.x, windowRect.y - now.y});
}

Rect Host::groupArea(const Node& group, Composite& c) const
{
    const ToWindow w = toWindow(group);
    const Rect root = m_root ? m_root->frame() : Rect{};
    // Several members' frames come at one moment: the subtree is measured once for them.
    if (c.groupReachSerial != m_treeSerial || c.groupReachTime != time() || c.groupReach.isNull()) {
        c.groupReach = hostSubtreeRect(group, group.frame().size(), {}, {0, 0});
        c.groupReachSerial = m_treeSerial;
        c.groupReachTime = time();
    }
    const Rect& local = c.groupReach;
    return w.transformed ? w.map.then(gfx::AffineTransform::translation(root.x, root.y)).mapRect(local)
                         : local.offsetBy(w.plain.x + root.x, w.plain.y + root.y);
}

void Host::groupFrame(const Node& group, Node& member)
{
    Composite* const it = &compositeOf(group, true);
    m_liveComposite = it;
    const auto [w, frame, parts] = startOwnFrame(member);
    if (!m_damageAll) {
        // The pictures are of the whole group's area; only what the member changed is composed and shown.
        it->area = groupArea(group, *it);
        if (parts)
            damageOwnParts(member, *parts, w);
        else
            damageMapped(member, frame, w, {0, 0});
    }
    m_liveComposite = nullptr;
}

void Host::addDamage(Rect r)
{
    if (!r.isEmpty())
        for (Composite& c : m_composites) {
            if (&c == m_liveComposite)
                c.pending.push_back(r);
            else if (!m_damageAll && c.node == m_ownChange)
                continue;
            else if (!m_damageAll && c.under && intersects(r, c.rect)) {
                c.repairs.push_back(r.intersected(c.rect));
                // Each rectangle is a walk of the tree per picture: many small ones are redrawn as one box.
                if (c.repairs.size() > 4) {
                    Rect all = Rect::null();
                    for (const Rect& q : c.repairs)
                        all = all.united(q);
                    c.repairs = {all};
                }
            } else if (m_damageAll || c.rect.isNull() || intersects(r, c.rect))
                dropComposite(c);
        }
    if (r.isEmpty() || m_damageAll)
        return;
    // A composited view's own frame is repainted as its own area (see takeDamageRegion), not merged into a
    // box with other changes around it, which would be walked.
    if (m_liveComposite)
        return;
    m_damage.add(r);
}

void Host::damageSubtree(const Node& node, const Rect& windowRect)
{
    invalidateDrawingCaches(node, [&] { return subtreeChangeOf(node, windowRect); });
    damageTree(node, windowRect);
}

void Host::damageTree(const Node& node, const Rect& windowRect)
{
    if (m_damageAll)
        return;
    const ToWindow w = toWindow(node);
    const Rect root = m_root ? m_root->frame() : Rect{};
    damageTreeMapped(node, windowRect, w, {windowRect.x - w.plain.x - root.x, windowRect.y - w.plain.y - root.y});
}

void Host::damageTreeMapped(const Node& node, const Rect& windowRect, const ToWindow& w, Point shift)
{
    damageMapped(node, windowRect, w, shift);
    // A still drawing cache answers for its subtree with what its bitmap holds (a sliding page's thousands
    // of views are not walked on every frame).
    if (node.m_cachesDrawing)
        if (const auto ink = hostCachedInk(node)) {
            if (!w.transformed) {
                addDamage(ink->offsetBy(windowRect.x, windowRect.y));
            } else {
                const Rect root = m_root ? m_root->frame() : Rect{};
                addDamage(w.map.then(gfx::AffineTransform::translation(root.x, root.y))
                              .mapRect(ink->offsetBy(shift.x, shift.y)));
            }
            return;
        }
    const auto own = node.desc().childTransform(node);
    for (const auto& c : node.children()) {
        ToWindow cw;
        cw.map = gfx::AffineTransform::translation(c->frame().x, c->frame().y);
        if (own)
            cw.map = cw.map.then(*own);
        cw.map = cw.map.then(w.map);
        cw.transformed = w.transformed || own.has_value();
        const Rect cr = c->frame().offsetBy(windowRect.x, windowRect.y);
        if (m_boundsPass && damageHolds(*c, cr, cw, shift))
            continue;
        damageTreeMapped(*c, cr, cw, shift);
    }
}

Host::SubtreeBound Host::subtreeBound(const Node& node)
{
    if (const auto it = m_subtreeBounds.find(&node); it != m_subtreeBounds.end())
        return it->second;
    SubtreeBound b{hostDrawnRect(node, node.frame().size()), false};
    if (node.m_cachesDrawing)
        if (const auto ink = hostCachedInk(node)) {
            b.rect = b.rect.united(*ink);
            m_subtreeBounds.emplace(&node, b);
            return b;
        }
    const auto own = node.desc().childTransform(node);
    if (own && (own->a != 1 || own->b != 0 || own->c != 0 || own->d != 1))
        b.turns = true;
    for (const auto& c : node.children()) {
        const SubtreeBound cb = subtreeBound(*c);
        gfx::AffineTransform m = gfx::AffineTransform::translation(c->frame().x, c->frame().y);
        if (own)
            m = m.then(*own);
        b.rect = b.rect.united(m.mapRect(cb.rect));
        b.turns = b.turns || cb.turns;
    }
    m_subtreeBounds.emplace(&node, b);
    return b;
}

// Whether every rectangle damageTreeMapped would add for the subtree lies inside one the damage holds
// already (each would then add nothing).
bool Host::damageHolds(const Node& node, const Rect& windowRect, const ToWindow& w, Point shift)
{
    if (m_damage.empty())
        return false;
    const SubtreeBound b = subtreeBound(node);
    // The shift is applied in each view's own space: through a scale or a turn inside, the bound misses it.
    if (b.turns && (shift.x != 0 || shift.y != 0))
        return false;
    Rect box;
    if (!w.transformed) {
        box = b.rect.offsetBy(windowRect.x, windowRect.y);
    } else {
        const Rect root = m_root ? m_root->frame() : Rect{};
        box = w.map.then(gfx::AffineTransform::translation(root.x, root.y)).mapRect(b.rect.offsetBy(shift.x, shift.y));
    }
    return m_damage.holds(box);
}

void Host::collectDamage()
{
    const BoundsPass pass(*this);
    for (const auto& [id, subtree] : m_changed)
        if (Node* n = find(id)) {
            // A new subtree (a page coming in) is damaged once from its top, in one walk, rather than
            // view by view, each mapped into the window on its own.
            if (m_mounted.contains(id)) {
                if (!n->parent() || !m_mounted.contains(n->parent()->id())) {
                    const OwnChangeScope own(*this, *n, true);
                    damageSubtree(*n, n->windowFrame());
                }
                continue;
            }
            const OwnChangeScope own(*this, *n);
            if (subtree)
                damageSubtree(*n, n->windowFrame());
            else
                damage(*n, n->windowFrame());
        }
    for (const auto& [id, old] : m_moved)
        if (Node* n = find(id); n && n->frame() != old) {
            // A view that moved takes everything inside it along, at both places; one that
            // only changed size repaints itself, and the children it moved speak for themselves.
            const Rect parent = n->parent() ? n->parent()->windowFrame() : Rect{};
            const bool moved = n->frame().x != old.x || n->frame().y != old.y;
            const OwnChangeScope own(*this, *n, true);
            for (const Rect& r : {n->windowFrame(), old.offsetBy(parent.x, parent.y)}) {
                if (moved)
                    damageSubtree(*n, r);
                else
                    damage(*n, r);
            }
        }
    m_changed.clear();
    m_moved.clear();
    m_mounted.clear();
}

Rect Host::takeDamage()
{
    Rect r = Rect::null();
    for (const Rect& d : takeDamageRegion())
        r = r.united(d);
    return r;
}

std::vector<Rect> Host::takeDamageRegion()
{
    // The ring is drawn over the tree, so it repaints where it was and where it goes on its own.
    const Rect ring = ringToDraw();
    if (ring != m_ringDrawn) {
        if (!m_ringDrawn.isNull())
            addDamage(m_ringDrawn.insetBy(-2, -2)); // the halo's edge and its antialiasing
        if (!ring.isNull())
            addDamage(ring.insetBy(-2, -2));
        m_ringDrawn = ring;
    }
    if (std::exchange(m_damageAll, false) && m_root) {
        for (Composite& c : m_composites)
            dropComposite(c);
        damageSubtree(*m_root, m_root->frame());
    }
    // A view gone takes its pictures along.
    std::erase_if(m_composites, [this](const Composite& c) { return !find(c.node); });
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
                    m_damage.add(r);
                else if (c.group)
                    box = box.united(r);
                else
                    own.push_back(r);
            }
        if (!box.isNull())
            own.push_back(box);
        c.pending.clear();
    }
    std::vector<Rect> region = m_damage.take();
    region.insert(region.end(), own.begin(), own.end());
    return region;
}

void Host::forget(Node& node)
{
    noteTreeChanged();
    if (auto it = m_nodes.find(node.id()); it != m_nodes.end() && it->second == &node) {
        m_nodes.erase(it);
        m_input.nodeGone(node.id());
        m_animations.forget(node.id());
        if (dynamic_cast<const MatchedGeometryMember*>(&node.desc()))
            m_matched.memberDestroyed(node);
    }
    m_dirty.erase(&node);
    m_hooked.erase(&node);
}

void Host::forgetSubtree(Node& node)
{
    forget(node);
    for (const auto& c : node.children())
        forgetSubtree(*c);
    for (const auto& d : node.departing())
        forgetSubtree(*d.node);
}

void Host::retire(std::unique_ptr<Node> node)
{
    forgetSubtree(*node);
    m_retired.push_back(std::move(node));
}

void Host::nodeDestroyed(Node& node)
{
    forget(node);
    if (node.m_modifiesTransaction)
        --m_transactionModifiers;
    if (node.m_cachesDrawing)
        --m_drawingCaches;
    if (node.desc().composesFramesTogether()) {
        --m_frameGroups;
        ++m_frameGroupsSerial;
    }
    m_dirty.erase(&node);
    m_hooked.erase(&node);
}

void Host::setNeedsLayout() { requestUpdate(); }

bool Host::canDeferRelayout(const Node& node) const
{
    return !m_layoutBoundary && node.m_cacheCount > 0 && node.m_placed;
}

Host::Relayout Host::answersOf(const Node& node)
{
    Relayout r;
    r.id = node.id();
    r.depth = node.depth();
    r.firstBaseline = node.baseline(VAlign::firstTextBaseline);
    r.lastBaseline = node.baseline(VAlign::lastTextBaseline);
    r.priority = node.layoutPriority();
    r.spacerWidth = node.desc().spacerMinLength(Axis::horizontal);
    r.spacerHeight = node.desc().spacerMinLength(Axis::vertical);
    r.empty = node.desc().isEmptyPlaceholder();
    return r;
}

void Host::noteRelayout(Node& node)
{
    Relayout r = answersOf(node);
    for (int i = 0; i < node.m_cacheCount; ++i)
        r.answers.emplace_back(node.m_cache[static_cast<std::size_t>(i)].proposal,
                               node.m_cache[static_cast<std::size_t>(i)].size);
    m_relayouts.push_back(std::move(r));
    node.m_cacheCount = 0;
    node.m_cacheNext = 0;
    node.m_placed = false;
    setNeedsLayout();
}

void Host::remeasureChanged()
{
    if (m_relayouts.empty())
        return;
    // The deepest first, each asked again what it was asked before. One that answers as before is only placed
    // anew inside; one that answers differently has its parent asked the same way, up to the first view whose
    // answers hold: a text that grew measures the views around it up to where the room it takes stops
    // changing anything, and no further.
    std::vector<Relayout> relayouts = std::move(m_relayouts);
    m_relayouts.clear();
    const auto deeper = [](const Relayout& a, const Relayout& b) { return a.depth < b.depth; };
    std::make_heap(relayouts.begin(), relayouts.end(), deeper);
    std::unordered_set<NodeId> queued;
    for (const Relayout& r : relayouts)
        queued.insert(r.id);
    while (!relayouts.empty()) {
        std::pop_heap(relayouts.begin(), relayouts.end(), deeper);
        const Relayout r = std::move(relayouts.back());
        relayouts.pop_back();
        Node* node = find(r.id);
        if (!node || node->m_placedOnce == false)
            continue;
        bool sameSize = true;
        for (const auto& [proposal, size] : r.answers)
            sameSize = sameSize && node->sizeThatFits(proposal) == size;
        Relayout now = answersOf(*node);
        now.answers = r.answers;
        const bool sameTraits = now == r;
        node->m_placed = true; // so that the climbs below reach the views above
        if (sameSize && sameTraits) {
            node->setNeedsPlacement();
            continue;
        }
        Node* parent = node->m_parent;
        if (!sameTraits || !parent || !canDeferRelayout(*parent) || parent->sizesStandAlone()) {
            node->invalidateLayout();
            continue;
        }
        node->m_placed = false;
        if (queued.insert(parent->id()).second) {
            noteRelayout(*parent);
            relayouts.push_back(std::move(m_relayouts.back()));
            m_relayouts.pop_back();
            std::push_heap(relayouts.begin(), relayouts.end(), deeper);
        }
    }
}

void Host::afterUpdate(std::function<void()> fn)
{
    m_afterUpdate.push_back(std::move(fn));
    requestUpdate();
}

void Host::runPostLayoutHooks()
{
    // Hooks may change state and so the tree: take a stable list of ids first.
    std::vector<NodeId> ids;
    ids.reserve(m_hooked.size());
    for (Node* n : m_hooked)
        ids.push_back(n->id());
    for (NodeId id : ids)
        if (Node* n = find(id))
            if (const auto* hook = dynamic_cast<const PostLayoutHook*>(&n->desc()))
                hook->afterLayout(*n);
    auto queued = std::move(m_afterUpdate);
    m_afterUpdate.clear();
    for (auto& fn : queued)
        fn();
    auto retired = std::move(m_retired);
    m_retired.clear();
    retired.clear();
}

void Host::setClock(std::shared_ptr<AnimationClock> clock)
{
    m_animations.stopFrames();
    m_clock = clock ? std::move(clock) : systemAnimationClock();
    m_animations.refresh(time());
}

Transaction Host::transactionFor(const Node& node) const
{
    Transaction t = m_animations.activeTransaction();
    if (m_transactionModifiers == 0)
        return t;
    // Outermost first, so the modifier nearest the view has the last word. Only the modifiers are kept:
    // this runs for every view a layout moves.
    std::vector<const Node*> modifiers;
    for (const Node* n = &node; n; n = n->parent()) {
        if (TransitionDesc::movingUnderOwnAnimation > 0 && n->hasLocal() &&
            dynamic_cast<const TransitionDesc*>(&n->desc()) && n->local<TransitionDesc::State>().ownAnimation)
            break;
        if (n->m_modifiesTransaction)
            modifiers.push_back(n);
    }
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it)
        if (const auto* m = dynamic_cast<const TransactionModifier*>(&(*it)->desc()))
            m->modify(**it, t);
    return t;
}

void Host::animate(const Node& node, AnimationSlot slot, const AnimatableVector& oldModel,
                   const AnimatableVector& newModel, double epsilon)
{
    // Nothing animates and nothing moves: the common case costs no walk up the tree.
    if (m_transactionModifiers == 0 && !m_animations.activeTransaction().animates() && !node.hasAnimations())
        return;
    m_animations.animate(node, slot, oldModel, newModel, epsilon, transactionFor(node));
}

void Host::nodeDeparting(Node& parent, Node& child)
{
    m_animations.departing(parent, child);
    stopObserving(child);
    m_matched.memberDeparting(child, m_updateSerial);
}

void Host::stopObserving(Node& node)
{
    // A leaving view only plays its exit: it neither rebuilds nor reports geometry.
    node.m_tracking.cancel();
    node.m_paintTracking.cancel();
    m_dirty.erase(&node);
    m_hooked.erase(&node);
    for (const auto& c : node.children())
        stopObserving(*c);
}

void Host::nodeRevived(Node& child)
{
    m_animations.revived(child);
    m_matched.memberRevived(child);
    resumeObserving(child);
}

void Host::resumeObserving(Node& node)
{
    // What stopObserving ended, for the whole subtree: its hooks report again, and content built in layout is
    // built again, watching its reads. Components build afresh (Reconciler::rebuildSubtree).
    if (dynamic_cast<const PostLayoutHook*>(&node.desc()))
        m_hooked.insert(&node);
    if (node.desc().buildsChildrenInLayout())
        node.setNeedsPlacement();
    for (const auto& c : node.children())
        resumeObserving(*c);
}

void Host::requestRepaint()
{
    // Within an update, or with one due, the damage goes with it.
    if (m_inUpdate || m_needsUpdate || m_repaintDue)
        return;
    m_repaintDue = true;
    if (m_onNeedsUpdate)
        m_onNeedsUpdate();
}

void Host::requestUpdate()
{
    noteTransaction();
    if (m_inUpdate || m_needsUpdate) {
        m_needsUpdate = true;
        return;
    }
    m_needsUpdate = true;
    if (m_onNeedsUpdate)
        m_onNeedsUpdate();
}

} // namespace qelvane::views
