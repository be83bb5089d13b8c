#include "Platform/Views/Graphic.h"

#include "Platform/Graphics/SymbolRegistry.h"
#include "Platform/Views/DrawCx.h"
#include "Platform/Views/Host.h"
#include "Platform/Views/Node.h"
#include "Platform/Views/Style.h"
#include "Platform/Views/Text.h"

namespace qelvane::views {

namespace {

gfx::Color foregroundColor(const Env& env) {
    const auto& fg = env.get<ForegroundStyleKey>();
    return (fg ? *fg : Style(Hierarchy::primary)).resolveColor(env);
}

// Symbol outlines merge several strokes into one path, which is slow: keep each outline per
// name, weight and size, centred on the origin of the y-down view space.
const gfx::Path* symbolPath(const std::string& name, gfx::FontWeight weight, double size) {
    struct Entry {
        std::string name;
        gfx::FontWeight weight;
        double size;
        std::optional<gfx::Path> path;
    };
    thread_local std::vector<Entry> cache;
    for (const auto& e : cache)
        if (e.size == size && e.weight == weight && e.name == name) return e.path ? &*e.path : nullptr;
    if (cache.size() > 256) cache.clear();
    cache.push_back({name, weight, size, gfx::SymbolRegistry::shared().path(name, size, {0, 0}, weight, true)});
    return cache.back().path ? &*cache.back().path : nullptr;
}

class SymbolDesc final : public ViewDesc {
public:
    explicit SymbolDesc(std::string name) : m_name(std::move(name)) {}
    bool samePaint(const ViewDesc& o) const override {
        const auto* d = dynamic_cast<const SymbolDesc*>(&o);
        return d && d->m_name == m_name;
    }
    bool sameLayout(const ViewDesc& o) const override { return dynamic_cast<const SymbolDesc*>(&o) != nullptr; }
    Size sizeThatFits(const Proposal&, Node& node) const override {
        const double s = node.env().get<FontKey>().size;
        return {s, s};
    }
    std::optional<double> baseline(const Node& node, VAlign) const override { return node.size().height * 0.85; }
    bool hitsSelf(const Node& node, Point p) const override { return rectOf({}, node.size()).contains(p); }
    void draw(DrawCx& cx, const Node& node) const override {
        const gfx::Font& font = node.env().get<FontKey>();
        const Size s = node.size();
        const double box = std::min(s.width, s.height);
        const gfx::Color color = foregroundColor(node.env());
        const gfx::Path* path = symbolPath(m_name, font.weight, box);
        if (!path) { // unknown: the registry draws its placeholder
            gfx::SymbolRegistry::shared().draw(cx.canvas(), m_name, box, {s.width / 2, s.height / 2}, color,
                                               font.weight);
            return;
        }
        gfx::Canvas& c = cx.canvas();
        c.translate(s.width / 2, s.height / 2);
        c.fillPath(*path, color);
        c.translate(-s.width / 2, -s.height / 2);
    }

private:
    std::string m_name;
};

class ImageDesc final : public ViewDesc {
public:
    ImageDesc(gfx::Image image, ImageSizing sizing) : m_image(std::move(image)), m_sizing(sizing) {}
    bool samePaint(const ViewDesc& o) const override {
        const auto* d = dynamic_cast<const ImageDesc*>(&o);
        return d && d->m_image.pixelsEqual(m_image) && d->m_image.isTemplate() == m_image.isTemplate();
    }
    Size sizeThatFits(const Proposal& p, Node&) const override {
        const Size natural = m_image.isNull() ? Size{} : m_image.sizePoints();
        return m_sizing == ImageSizing::resizable ? p.replacingUnspecified(natural) : natural;
    }
    bool hitsSelf(const Node& node, Point p) const override {
        return !m_image.isNull() && rectOf({}, node.size()).contains(p);
    }
    void draw(DrawCx& cx, const Node& node) const override {
        if (m_image.isNull()) return;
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
    explicit CanvasDesc(std::function<void(gfx::Canvas&, Size)> fn) : m_draw(std::move(fn)) {}
    bool sameLayout(const ViewDesc& o) const override { return dynamic_cast<const CanvasDesc*>(&o) != nullptr; }
    bool samePaint(const ViewDesc&) const override { return false; } // a closure cannot be compared
    Size sizeThatFits(const Proposal& p, Node&) const override { return p.replacingUnspecified({10, 10}); }
    bool hitsSelf(const Node& node, Point p) const override { return rectOf({}, node.size()).contains(p); }
    // What the drawing reads is watched: a change repaints this view alone.
    void draw(DrawCx& cx, const Node& node) const override {
        gfx::CanvasStateSaver saver(cx.canvas());
        node.host().trackPaintReads(node, [&] { m_draw(cx.canvas(), node.size()); });
    }

private:
    std::function<void(gfx::Canvas&, Size)> m_draw;
};

} // namespace

View Symbol(std::string name) { return View(std::make_shared<const SymbolDesc>(std::move(name))); }

View ImageView(gfx::Image image, ImageSizing sizing) {
    return View(std::make_shared<const ImageDesc>(std::move(image), sizing));
}

View CanvasView(std::function<void(gfx::Canvas&, Size)> draw) {
    return View(std::make_shared<const CanvasDesc>(std::move(draw)));
}

} // namespace qelvane::views
