#include "Toolkit/Views/Graphic.h"

#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Graphics/SymbolRegistry.h"
#include "Toolkit/Views/Animated.h"
#include "Toolkit/Views/ContentTransition.h"
#include "Toolkit/Views/DrawCx.h"
#include "Toolkit/Views/Host.h"
#include "Toolkit/Views/Node.h"
#include "Toolkit/Views/Style.h"
#include "Toolkit/Views/Text.h"
#include "Toolkit/Views/Transaction.h"

#include <algorithm>
#include <cmath>

namespace qelvane::views {

namespace {

gfx::Color foregroundColor(const Env& env)
{
    const auto& fg = env.get<ForegroundStyleKey>();
    return (fg ? *fg : Style(Hierarchy::primary)).resolveColor(env);
}

// Symbol outlines merge several strokes into one path, which is slow: keep each outline (or each symbol's
// layers) per name, weight and size, centred on the origin of the y-down view space.
const std::vector<gfx::Path>* symbolPaths(const std::string& name, gfx::FontWeight weight, double size, bool layered)
{
    struct Entry {
        std::string name;
        gfx::FontWeight weight;
        double size;
        bool layered;
        std::optional<std::vector<gfx::Path>> paths;
    };
    thread_local std::vector<Entry> cache;
    for (const auto& e : cache)
        if (e.size == size && e.weight == weight && e.layered == layered && e.name == name)
            return e.paths ? &*e.paths : nullptr;
    if (cache.size() > 256)
        cache.clear();
    const gfx::SymbolRegistry& registry = gfx::SymbolRegistry::shared();
    std::optional<std::vector<gfx::Path>> paths;
    if (layered)
        paths = registry.layerPaths(name, size, {0, 0}, weight, true);
    else if (std::optional<gfx::Path> outline = registry.path(name, size, {0, 0}, weight, true))
        paths = std::vector<gfx::Path>{std::move(*outline)};
    cache.push_back({name, weight, size, layered, std::move(paths)});
    return cache.back().paths ? &*cache.back().paths : nullptr;
}

// Whether the symbol is drawn layer by layer, and the colour of each of its paths.
bool drawsLayers(const std::string& name, const Env& env)
{
    return env.get<SymbolRenderingModeKey>() == SymbolRenderingMode::hierarchical &&
        gfx::SymbolRegistry::shared().hasLayers(name);
}

std::vector<gfx::Color> symbolColors(std::size_t paths, bool layered, const Env& env)
{
    if (!layered)
        return {foregroundColor(env)};
    std::vector<gfx::Color> colors;
    for (std::size_t i = 0; i < paths; ++i)
        colors.push_back(Style(static_cast<Hierarchy>(std::min<std::size_t>(i, 3))).resolveColor(env));
    return colors;
}

void fillSymbol(gfx::Canvas& canvas, const std::vector<gfx::Path>& paths, const std::vector<gfx::Color>& colors)
{
    for (std::size_t i = 0; i < paths.size(); ++i)
        canvas.fillPath(paths[i], colors[std::min(i, colors.size() - 1)]);
}

// Filling a symbol's merged outline costs about a tenth of a millisecond, and the same few symbols are
// drawn on every frame of a page moving beneath them: keep each one filled once per colour, device
// scale and quarter-pixel phase, and stamp it on whole device pixels.
struct SymbolStamp {
    gfx::Image image;
    int left = 0; // device pixels from the symbol's centre, rounded down to the phase
    int top = 0;
};

const SymbolStamp* symbolStamp(const std::string& name, gfx::FontWeight weight, double size, bool layered,
                               const std::vector<gfx::Path>& paths, const std::vector<gfx::Color>& colors,
                               double scale, int phaseX, int phaseY)
{
    struct Entry {
        std::string name;
        gfx::FontWeight weight;
        double size;
        bool layered;
        std::vector<gfx::Color> colors;
        double scale;
        int phaseX, phaseY;
        std::optional<SymbolStamp> stamp;
    };
    thread_local std::vector<Entry> cache;
    for (const auto& e : cache)
        if (e.size == size && e.weight == weight && e.layered == layered && e.scale == scale &&
            e.phaseX == phaseX && e.phaseY == phaseY && e.colors == colors && e.name == name)
            return e.stamp ? &*e.stamp : nullptr;
    if (cache.size() > 256)
        cache.clear();
    Entry& e = cache.emplace_back(Entry{name, weight, size, layered, colors, scale, phaseX, phaseY, std::nullopt});
    Rect ink = paths.front().controlPointBounds();
    for (const gfx::Path& p : paths)
        ink = ink.united(p.controlPointBounds());
    const double ox = phaseX / 4.0, oy = phaseY / 4.0;
    const int left = static_cast<int>(std::floor(ox + scale * ink.x)) - 1;
    const int top = static_cast<int>(std::floor(oy + scale * ink.y)) - 1;
    const int right = static_cast<int>(std::ceil(ox + scale * ink.maxX())) + 1;
    const int bottom = static_cast<int>(std::ceil(oy + scale * ink.maxY())) + 1;
    auto image = gfx::Image::create(right - left, bottom - top, scale);
    if (!image)
        return nullptr;
    {
        gfx::RasterCanvas rc(*image, gfx::CanvasOrientation::yDown);
        rc.translate((ox - left) / scale, (oy - top) / scale);
        fillSymbol(rc, paths, colors);
    }
    e.stamp = SymbolStamp{std::move(*image), left, top};
    return &*e.stamp;
}

// The symbol a replace started from.
struct SymbolReplaceState {
    std::string from;
};

class SymbolDesc final : public ViewDesc {
public:
    explicit SymbolDesc(std::string name) : m_name(std::move(name)) {}
    bool samePaint(const ViewDesc& o) const override
    {
        const auto* d = dynamic_cast<const SymbolDesc*>(&o);
        return d && d->m_name == m_name;
    }
    bool sameLayout(const ViewDesc& o) const override { return dynamic_cast<const SymbolDesc*>(&o) != nullptr; }
    Size sizeThatFits(const Proposal&, Node& node) const override
    {
        const double s = node.env().get<FontKey>().size;
        return {s, s};
    }
    std::optional<double> baseline(const Node& node, VAlign) const override { return node.size().height * 0.85; }
    bool hitsSelf(const Node& node, Point p) const override { return rectOf({}, node.size()).contains(p); }
    void didUpdateNode(const ViewDesc& older, Node& node) const override
    {
        const auto* before = dynamic_cast<const SymbolDesc*>(&older);
        if (!before || before->m_name == m_name ||
            node.env().get<ContentTransitionKey>().kind != ContentTransition::Kind::symbolReplace ||
            node.host().transactionFor(node).disablesAnimations)
            return;
        // A replace caught on its way starts again from the symbol it was heading for.
        node.local<SymbolReplaceState>().from = before->m_name;
        node.animations().clear(AnimationSlot::content);
        node.host().animate(node, AnimationSlot::content, vec(0), vec(1), 0.001,
                            Transaction{SymbolReplace::animation()});
    }
    // The new symbol overshoots its size a little as it settles.
    Rect animatedBounds(const Node& node) const override
    {
        const Rect own = rectOf({}, node.size());
        if (!replacing(node))
            return own;
        return own.insetBy(-0.1 * own.width, -0.1 * own.height);
    }
    void draw(DrawCx& cx, const Node& node) const override
    {
        if (const std::optional<double> p = replacing(node)) {
            const Size s = node.size();
            gfx::Canvas& c = cx.canvas();
            c.translate(s.width / 2, s.height / 2);
            drawScaled(c, node, node.local<SymbolReplaceState>().from, SymbolReplace::leaving(*p));
            drawScaled(c, node, m_name, SymbolReplace::arriving(*p));
            c.translate(-s.width / 2, -s.height / 2);
            return;
        }
        const gfx::Font& font = node.env().get<FontKey>();
        const Size s = node.size();
        const double box = std::min(s.width, s.height);
        const bool layered = drawsLayers(m_name, node.env());
        const std::vector<gfx::Path>* paths = symbolPaths(m_name, font.weight, box, layered);
        if (!paths || paths->empty()) { // unknown: the registry draws its placeholder
            gfx::SymbolRegistry::shared().draw(cx.canvas(), m_name, box, {s.width / 2, s.height / 2},
                                               foregroundColor(node.env()), font.weight);
            return;
        }
        const std::vector<gfx::Color> colors = symbolColors(paths->size(), layered, node.env());
        gfx::Canvas& c = cx.canvas();
        c.translate(s.width / 2, s.height / 2);
        const gfx::AffineTransform t = c.userToDeviceTransform();
        const bool inked = std::any_of(colors.begin(), colors.end(), [](const gfx::Color& k) { return k.a > 0; });
        // Stamped only where user space maps to device pixels by a plain scale and shift.
        if (t.b == 0 && t.c == 0 && t.a > 0 && t.a == t.d && inked) {
            const double fx = std::floor(t.tx), fy = std::floor(t.ty);
            int px = static_cast<int>(std::lround((t.tx - fx) * 4)),
                py = static_cast<int>(std::lround((t.ty - fy) * 4));
            const double baseX = fx + (px == 4 ? 1 : 0), baseY = fy + (py == 4 ? 1 : 0);
            px %= 4;
            py %= 4;
            if (const SymbolStamp* stamp =
                    symbolStamp(m_name, font.weight, box, layered, *paths, colors, t.a, px, py)) {
                // Back to user space from whole device pixels next to the centre.
                const double x = (baseX + stamp->left - t.tx) / t.a, y = (baseY + stamp->top - t.ty) / t.a;
                c.drawImage(stamp->image, {x, y, stamp->image.widthPx() / t.a, stamp->image.heightPx() / t.a});
                c.translate(-s.width / 2, -s.height / 2);
                return;
            }
        }
        fillSymbol(c, *paths, colors);
        c.translate(-s.width / 2, -s.height / 2);
    }

private:
    // The progress of a replace on its way, if one is.
    static std::optional<double> replacing(const Node& node)
    {
        if (!node.hasAnimations() || !node.hasLocal() || node.local<SymbolReplaceState>().from.empty())
            return std::nullopt;
        if (const std::optional<AnimatableVector> shown = node.host().presented(node, AnimationSlot::content))
            return shown->v[0];
        return std::nullopt;
    }
    // One symbol of a replace, about the centre the canvas stands on.
    static void drawScaled(gfx::Canvas& c, const Node& node, const std::string& name, SymbolReplace::Look look)
    {
        if (look.opacity <= 0 || look.scale <= 0)
            return;
        const gfx::Font& font = node.env().get<FontKey>();
        const double box = std::min(node.size().width, node.size().height);
        const bool layered = drawsLayers(name, node.env());
        const std::vector<gfx::Path>* paths = symbolPaths(name, font.weight, box, layered);
        if (!paths || paths->empty())
            return;
        gfx::CanvasStateSaver saver(c);
        c.scale(look.scale, look.scale);
        c.setAlpha(c.alpha() * std::min(look.opacity, 1.0));
        fillSymbol(c, *paths, symbolColors(paths->size(), layered, node.env()));
    }

    std::string m_name;
};

class ImageDesc final : public ViewDesc {
public:
    ImageDesc(gfx::Image image, ImageSizing sizing) : m_image(std::move(image)), m_sizing(sizing) {}
    bool samePaint(const ViewDesc& o) const override
    {
        const auto* d = dynamic_cast<const ImageDesc*>(&o);
        return d && d->m_image.pixelsEqual(m_image) && d->m_image.isTemplate() == m_image.isTemplate();
    }
    Size sizeThatFits(const Proposal& p, Node&) const override
    {
        const Size natural = m_image.isNull() ? Size{} : m_image.sizePoints();
        return m_sizing == ImageSizing::resizable ? p.replacingUnspecified(natural) : natural;
    }
    bool hitsSelf(const Node& node, Point p) const override
    {
        return !m_image.isNull() && rectOf({}, node.size()).contains(p);
    }
    void draw(DrawCx& cx, const Node& node) const override
    {
        if (m_image.isNull())
            return;
        const Rect r = rectOf({}, node.size());
        if (m_image.isTemplate())
            cx.canvas().drawImage(m_image.tinted(foregroundColor(node.env())), r);
        else
            cx.canvas().drawImage(m_image, r);
    }

private:
    gfx::Image m_image;
    ImageSizing m_sizing;
};

class CanvasDesc final : public ViewDesc {
public:
    CanvasDesc(std::function<void(gfx::Canvas&, Size)> fn, double inkOverflow, bool ownFrames = false,
               OwnFrameDamage damage = {})
        : m_draw(std::move(fn)), m_inkOverflow(inkOverflow), m_ownFrames(ownFrames), m_damage(std::move(damage))
    {}
    bool composesOwnFrames() const override { return m_ownFrames; }
    std::optional<std::vector<Rect>> takeOwnFrameDamage() const override
    {
        return m_damage ? m_damage() : std::nullopt;
    }
    bool sameLayout(const ViewDesc& o) const override { return dynamic_cast<const CanvasDesc*>(&o) != nullptr; }
    bool samePaint(const ViewDesc&) const override { return false; } // a closure cannot be compared
    Size sizeThatFits(const Proposal& p, Node&) const override { return p.replacingUnspecified({10, 10}); }
    bool hitsSelf(const Node& node, Point p) const override { return rectOf({}, node.size()).contains(p); }
    double inkOverflow() const override { return m_inkOverflow; }
    // What the drawing reads is watched: a change repaints this view alone.
    void draw(DrawCx& cx, const Node& node) const override
    {
        gfx::CanvasStateSaver saver(cx.canvas());
        node.host().trackPaintReads(node, [&] { m_draw(cx.canvas(), node.size()); });
    }

private:
    std::function<void(gfx::Canvas&, Size)> m_draw;
    double m_inkOverflow = 0;
    bool m_ownFrames = false;
    OwnFrameDamage m_damage;
};

} // namespace

View Symbol(std::string name) { return View(std::make_shared<const SymbolDesc>(std::move(name))); }

Animation SymbolReplace::animation() { return Animation::spring(0.35, 0.8); }

SymbolReplace::Look SymbolReplace::leaving(double p)
{
    const double a = std::clamp(p / 0.5, 0.0, 1.0);
    return {1 - 0.5 * a, 1 - a};
}

SymbolReplace::Look SymbolReplace::arriving(double p)
{
    const double b = std::max((p - 0.25) / 0.75, 0.0);
    return {0.5 + 0.5 * b, std::min(b, 1.0)};
}

View View::symbolRenderingMode(SymbolRenderingMode mode) const { return environment<SymbolRenderingModeKey>(mode); }

View ImageView(gfx::Image image, ImageSizing sizing)
{
    return View(std::make_shared<const ImageDesc>(std::move(image), sizing));
}

View CanvasView(std::function<void(gfx::Canvas&, Size)> draw, double inkOverflow, OwnFrameDamage damage)
{
    return View(std::make_shared<const CanvasDesc>(std::move(draw), inkOverflow, false, std::move(damage)));
}

View OwnFramesCanvasView(std::function<void(gfx::Canvas&, Size)> draw, double inkOverflow, OwnFrameDamage damage)
{
    return View(std::make_shared<const CanvasDesc>(std::move(draw), inkOverflow, true, std::move(damage)));
}

} // namespace qelvane::views
