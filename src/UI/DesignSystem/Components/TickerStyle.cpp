#include "UI/DesignSystem/Components/TickerStyle.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace qelvane {

namespace {

struct FontKeyHash {
    std::size_t operator()(const TickerStyle::FontKey& k) const
    {
        std::size_t h = std::hash<double>{}(k.size);
        h = h * 31 + std::size_t(k.weight);
        h = h * 31 + (k.rounded ? 1 : 0);
        return h * 31 + (k.monoDigits ? 1 : 0);
    }
};

// Grows for the life of the process: a handful of sizes and weights.
std::unordered_map<TickerStyle::FontKey, TickerStyle::ResolvedFont, FontKeyHash>& fonts()
{
    static std::unordered_map<TickerStyle::FontKey, TickerStyle::ResolvedFont, FontKeyHash> map;
    return map;
}

std::function<void(const TickerStyle::FontKey&)>& lookupObserver()
{
    static std::function<void(const TickerStyle::FontKey&)> observer;
    return observer;
}

} // namespace

TickerStyle TickerStyle::geometry() const
{
    TickerStyle s = *this;
    s.opacity = 1;
    s.color.reset();
    s.unitColor.reset();
    return s;
}

const TickerStyle::ResolvedFont& TickerStyle::font(double size, gfx::FontWeight weight, bool rounded, bool monoDigits)
{
    const FontKey key{size, weight, rounded, monoDigits};
    if (const auto& observer = lookupObserver())
        observer(key);
    auto& map = fonts();
    if (const auto it = map.find(key); it != map.end())
        return it->second;
    gfx::Font f = rounded ? gfx::Font::rounded(size, weight) : gfx::Font::system(size, weight);
    if (monoDigits)
        f = f.withTabularDigits();
    const gfx::GlyphFont face = gfx::Glyphs::primaryFont(f);
    return map.emplace(key, ResolvedFont{f, face.ascender(), face.descender()}).first->second;
}

double TickerStyle::unitFontSize(double size) { return std::round(0.58 * size); }

const TickerStyle::ResolvedFont& TickerStyle::unitFont() const
{
    return font(unitFontSize(size), gfx::FontWeight::medium, true, false);
}

std::size_t TickerStyle::fontCount() { return fonts().size(); }

namespace {

// The numbers of the Overview as it first shows: the cards' large and small numbers, the coin pill's, the
// CPU card's shares, and the units beside them.
constexpr TickerStyle::FontKey kPreparedKeys[] = {
    {13, gfx::FontWeight::semibold, true, true},  {24, gfx::FontWeight::semibold, true, true},
    {18, gfx::FontWeight::semibold, true, true},  {15, gfx::FontWeight::semibold, true, true},
    {11, gfx::FontWeight::semibold, false, true}, {14, gfx::FontWeight::medium, true, false},
    {10, gfx::FontWeight::medium, true, false},   {9, gfx::FontWeight::medium, true, false},
    {8, gfx::FontWeight::medium, true, false},
};

} // namespace

void TickerStyle::prepare()
{
    for (const FontKey& key : kPreparedKeys)
        font(key.size, key.weight, key.rounded, key.monoDigits);
}

bool TickerStyle::prepared()
{
    return std::all_of(std::begin(kPreparedKeys), std::end(kPreparedKeys),
                       [](const FontKey& key) { return fonts().contains(key); });
}

std::span<const TickerStyle::FontKey> TickerStyle::preparedKeys() { return kPreparedKeys; }

void TickerStyle::setLookupObserver(std::function<void(const FontKey&)> observer)
{
    lookupObserver() = std::move(observer);
}

} // namespace qelvane
