#include "UI/DesignSystem/Components/TickerGlyphCache.h"

#include "Toolkit/Graphics/GlyphRun.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace qelvane {

namespace {

struct KeyHash {
    std::size_t operator()(const TickerGlyphCache::Key& k) const
    {
        std::size_t h = std::hash<std::string>{}(k.fontID);
        const auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
        mix(k.glyph);
        mix(k.phase);
        for (double c : k.color)
            mix(std::hash<double>{}(c));
        mix(std::hash<double>{}(k.scale));
        return h;
    }
};

struct Stamped {
    TickerGlyphCache::Entry entry;
    std::uint64_t stamp = 0;
};

struct State {
    std::unordered_map<TickerGlyphCache::Key, Stamped, KeyHash> entries;
    std::uint64_t clock = 0;
    std::uint64_t hits = 0;
    std::uint64_t misses = 0;
    std::uint64_t evictions = 0;
    std::uint64_t drawnBytes = 0;
    std::size_t bytes = 0;
    TickerGlyphCache::Renderer renderer;
};

State& state()
{
    static State s;
    return s;
}

} // namespace

TickerGlyphCache::Entry TickerGlyphCache::lookup(const TickerGlyph& glyph, int phase, const gfx::Color& color,
                                                 const std::vector<double>& colorKey, double scale)
{
    State& s = state();
    Key key{glyph.fontID, glyph.glyph, std::uint8_t(std::clamp(phase, 0, 3)), colorKey, scale};
    ++s.clock;
    if (const auto it = s.entries.find(key); it != s.entries.end()) {
        ++s.hits;
        it->second.stamp = s.clock;
        return it->second.entry;
    }
    ++s.misses;
    Entry entry = s.renderer ? s.renderer(glyph, key.phase, color, scale) : render(glyph, key.phase, color, scale);
    s.bytes += entry.byteCount();
    s.drawnBytes += entry.byteCount();
    s.entries.emplace(std::move(key), Stamped{entry, s.clock});
    if (s.bytes > kHighWater)
        evict();
    return entry;
}

TickerGlyphCache::Entry TickerGlyphCache::render(const TickerGlyph& glyph, int phase, const gfx::Color& color,
                                                 double scale)
{
    const gfx::Rect ink = glyph.font.inkRect(glyph.glyph);
    if (ink.width <= 0 || ink.height <= 0 || !std::isfinite(ink.width) || !(scale > 0))
        return {};
    const double off = phase / 4.0;
    const int left = int(std::floor(off + scale * ink.x)) - 1;
    const int right = int(std::ceil(off + scale * (ink.x + ink.width))) + 1;
    const int bottom = int(std::floor(scale * ink.y)) - 1;
    const int top = int(std::ceil(scale * (ink.y + ink.height))) + 1;
    const int width = right - left;
    const int height = top - bottom;
    if (width < 1 || height < 1)
        return {};
    std::optional<gfx::Image> drawn = gfx::Image::create(width, height, scale);
    if (!drawn)
        return {};
    // The origin in the bitmap's pixels, y down: `off - left` from its left edge, the baseline `top` below
    // its top edge.
    if (!gfx::Glyphs::draw(*drawn, glyph.font, glyph.glyph, {off - left, double(top)}, scale, color))
        return {};
    // The face's ink box comes in whole pixels of the font's size (points), up to a point too wide on a
    // side: only the pixels the glyph drew are kept, with the clear margin around them.
    const auto drew = drawn->drawnPixels(); // x, y from the top, width, height
    if (!drew)
        return {};
    const int keptWidth = (*drew)[2] + 2, keptHeight = (*drew)[3] + 2;
    std::optional<gfx::Image> kept = gfx::Image::create(keptWidth, keptHeight, scale);
    if (!kept)
        return {};
    kept->copyShifted(*drawn, 1 - (*drew)[0], (*drew)[1] - 1, 0, keptWidth);
    const int keptTop = top - ((*drew)[1] - 1);
    return {std::move(kept), left + (*drew)[0] - 1, keptTop - keptHeight, keptWidth, keptHeight};
}

void TickerGlyphCache::evict()
{
    State& s = state();
    std::vector<std::pair<std::uint64_t, const Key*>> order;
    order.reserve(s.entries.size());
    for (const auto& [key, stamped] : s.entries)
        order.emplace_back(stamped.stamp, &key);
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [stamp, key] : order) {
        if (s.bytes <= kLowWater)
            break;
        const auto it = s.entries.find(*key);
        s.bytes -= it->second.entry.byteCount();
        ++s.evictions;
        s.entries.erase(it);
    }
}

void TickerGlyphCache::purge()
{
    State& s = state();
    s.entries.clear();
    s.bytes = 0;
    TickerLayout::purgeCaches();
}

std::uint64_t TickerGlyphCache::hits() { return state().hits; }
std::uint64_t TickerGlyphCache::misses() { return state().misses; }
std::uint64_t TickerGlyphCache::evictions() { return state().evictions; }
std::uint64_t TickerGlyphCache::drawnBytes() { return state().drawnBytes; }
std::size_t TickerGlyphCache::bytes() { return state().bytes; }
std::size_t TickerGlyphCache::count() { return state().entries.size(); }
void TickerGlyphCache::setRenderer(Renderer renderer) { state().renderer = std::move(renderer); }

} // namespace qelvane
