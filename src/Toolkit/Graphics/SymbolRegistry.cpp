#include "Toolkit/Graphics/SymbolRegistry.h"

#include "Toolkit/Graphics/Canvas.h"
#include "Toolkit/Graphics/SymbolDrawings.h"
#include "Toolkit/Graphics/SymbolShapes.h"

#include <mutex>
#include <utility>

namespace qelvane::gfx {

namespace {

// Built outlines, kept because the region operations behind them cost far more than drawing.
struct OutlineCache {
    std::mutex mutex;
    std::map<std::pair<std::string, FontWeight>, Path> paths;
};

OutlineCache& cache()
{
    static OutlineCache c;
    return c;
}

struct LayerCache {
    std::mutex mutex;
    std::map<std::pair<std::string, FontWeight>, std::vector<Path>> layers;
};

LayerCache& layerCache()
{
    static LayerCache c;
    return c;
}

// A rounded box with a question mark, drawn for names nobody registered.
Path unknownSymbol(double w)
{
    using namespace symbolshapes;
    Path q;
    q.moveTo({0.38, 0.62});
    q.cubicTo({0.38, 0.76}, {0.62, 0.78}, {0.62, 0.62});
    q.cubicTo({0.62, 0.52}, {0.5, 0.52}, {0.5, 0.42});
    return merged({Path::roundedRect({0.1, 0.1, 0.8, 0.8}, 0.14).strokedCopy(StrokeStyle::rounded(w)),
                   q.strokedCopy(StrokeStyle::rounded(w)), disc({0.5, 0.27}, w * 0.7)});
}

} // namespace

const SymbolRegistry& SymbolRegistry::shared()
{
    static const SymbolRegistry registry = [] {
        SymbolRegistry r;
        symboldrawings::addArrowSymbols(r);
        symboldrawings::addControlSymbols(r);
        symboldrawings::addWindowSymbols(r);
        symboldrawings::addHardwareSymbols(r);
        symboldrawings::addNetworkSymbols(r);
        symboldrawings::addWeatherSymbols(r);
        symboldrawings::addTimeSymbols(r);
        symboldrawings::addBadgeSymbols(r);
        symboldrawings::addCreatureSymbols(r);
        symboldrawings::addObjectSymbols(r);
        return r;
    }();
    return registry;
}

double SymbolRegistry::lineWidth(FontWeight weight)
{
    switch (weight) {
    case FontWeight::ultraLight: return 0.04;
    case FontWeight::thin: return 0.05;
    case FontWeight::light: return 0.065;
    case FontWeight::regular: return 0.08;
    case FontWeight::medium: return 0.09;
    case FontWeight::semibold: return 0.1;
    case FontWeight::bold: return 0.115;
    case FontWeight::heavy: return 0.13;
    case FontWeight::black: return 0.15;
    }
    return 0.08;
}

void SymbolRegistry::add(const std::string& name, Builder builder) { m_builders[name] = std::move(builder); }

bool SymbolRegistry::contains(const std::string& name) const { return m_builders.contains(name); }

std::vector<std::string> SymbolRegistry::names() const
{
    std::vector<std::string> out;
    out.reserve(m_builders.size());
    for (const auto& [name, builder] : m_builders)
        out.push_back(name);
    return out;
}

std::optional<Path> SymbolRegistry::unitPath(const std::string& name, FontWeight weight) const
{
    const auto it = m_builders.find(name);
    if (it == m_builders.end())
        return std::nullopt;
    OutlineCache& c = cache();
    {
        std::lock_guard lock(c.mutex);
        if (const auto hit = c.paths.find({name, weight}); hit != c.paths.end())
            return hit->second;
    }
    Path built = it->second(lineWidth(weight));
    std::lock_guard lock(c.mutex);
    return c.paths.emplace(std::pair{name, weight}, std::move(built)).first->second;
}

namespace {

AffineTransform placement(double pointSize, Point center, bool yDown)
{
    return AffineTransform::translation(-0.5, -0.5)
        .then(AffineTransform::scaling(pointSize, yDown ? -pointSize : pointSize))
        .then(AffineTransform::translation(center.x, center.y));
}

} // namespace

std::optional<Path> SymbolRegistry::path(const std::string& name, double pointSize, Point center, FontWeight weight,
                                         bool yDown) const
{
    std::optional<Path> unit = unitPath(name, weight);
    if (unit)
        unit->apply(placement(pointSize, center, yDown));
    return unit;
}

void SymbolRegistry::addLayers(const std::string& name, LayerBuilder builder) { m_layers[name] = std::move(builder); }

bool SymbolRegistry::hasLayers(const std::string& name) const { return m_layers.contains(name); }

std::optional<std::vector<Path>> SymbolRegistry::layerPaths(const std::string& name, double pointSize, Point center,
                                                            FontWeight weight, bool yDown) const
{
    const auto it = m_layers.find(name);
    if (it == m_layers.end())
        return std::nullopt;
    std::vector<Path> layers;
    {
        LayerCache& c = layerCache();
        std::unique_lock lock(c.mutex);
        if (const auto hit = c.layers.find({name, weight}); hit != c.layers.end()) {
            layers = hit->second;
        } else {
            lock.unlock();
            layers = it->second(lineWidth(weight));
            lock.lock();
            c.layers.emplace(std::pair{name, weight}, layers);
        }
    }
    for (Path& layer : layers)
        layer.apply(placement(pointSize, center, yDown));
    return layers;
}

bool SymbolRegistry::draw(Canvas& canvas, const std::string& name, double pointSize, Point center, const Color& color,
                          FontWeight weight) const
{
    const bool yDown = canvas.orientation() == CanvasOrientation::yDown;
    std::optional<Path> p = path(name, pointSize, center, weight, yDown);
    const bool known = p.has_value();
    if (!p)
        p = unknownSymbol(lineWidth(weight)).transformed(placement(pointSize, center, yDown));
    canvas.fillPath(*p, color);
    return known;
}

} // namespace qelvane::gfx
