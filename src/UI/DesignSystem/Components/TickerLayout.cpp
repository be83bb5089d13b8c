#include "UI/DesignSystem/Components/TickerLayout.h"

#include <functional>
#include <tuple>
#include <unordered_map>

namespace qelvane {

namespace {

struct LayoutKey {
    std::string text;
    std::string unit;
    double size = 0;
    gfx::FontWeight weight = gfx::FontWeight::regular;
    bool rounded = false;
    double tracking = 0;
    double spacing = 0;
    bool operator==(const LayoutKey&) const = default;
};

struct LayoutKeyHash {
    std::size_t operator()(const LayoutKey& k) const
    {
        std::size_t h = std::hash<std::string>{}(k.text);
        const auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
        mix(std::hash<std::string>{}(k.unit));
        mix(std::hash<double>{}(k.size));
        mix(std::size_t(k.weight));
        mix(k.rounded ? 1 : 0);
        mix(std::hash<double>{}(k.tracking));
        mix(std::hash<double>{}(k.spacing));
        return h;
    }
};

std::unordered_map<LayoutKey, TickerLayout, LayoutKeyHash>& layoutCache()
{
    static std::unordered_map<LayoutKey, TickerLayout, LayoutKeyHash> cache;
    return cache;
}

// Faces by id: the first face seen under an id draws every later glyph of that id.
std::unordered_map<std::string, gfx::GlyphFont>& internedFonts()
{
    static std::unordered_map<std::string, gfx::GlyphFont> fonts;
    return fonts;
}

const gfx::GlyphFont& canonical(const gfx::GlyphFont& font)
{
    return internedFonts().try_emplace(font.id(), font).first->second;
}

// The glyphs of one run of text starting at `x`, and the run's advance.
double glyphs(const std::string& text, const gfx::Font& font, double x, std::vector<TickerGlyph>& out)
{
    const gfx::GlyphLine line = gfx::Glyphs::shape(text, font);
    for (const gfx::GlyphRun& run : line.runs) {
        if (run.glyphs.empty() || run.font.isNull())
            continue;
        const gfx::GlyphFont& face = canonical(run.font);
        for (std::size_t i = 0; i < run.glyphs.size(); ++i)
            out.push_back({face, face.id(), run.glyphs[i], x + run.xs[i]});
    }
    return line.width;
}

} // namespace

TickerLayout TickerLayout::make(const FormatParts& parts, const TickerStyle& style)
{
    LayoutKey key{parts.text, parts.unit, style.size, style.weight, style.rounded, style.tracking, style.spacing};
    auto& cache = layoutCache();
    if (const auto it = cache.find(key); it != cache.end())
        return it->second;

    TickerLayout layout;
    const double w1 = glyphs(parts.text, style.numberFont().font.withTracking(style.tracking), 0, layout.number);
    layout.width = w1;
    if (!parts.unit.empty()) {
        const double w2 = glyphs(parts.unit, style.unitFont().font, style.spacing + w1, layout.unit);
        layout.width = style.spacing + w1 + w2;
    }
    if (cache.size() >= kCacheLimit)
        cache.clear();
    return cache.emplace(std::move(key), std::move(layout)).first->second;
}

std::size_t TickerLayout::cacheCount() { return layoutCache().size(); }
std::size_t TickerLayout::fontCount() { return internedFonts().size(); }

void TickerLayout::purgeCaches()
{
    layoutCache().clear();
    internedFonts().clear();
}

} // namespace qelvane
