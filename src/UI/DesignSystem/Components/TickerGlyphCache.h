#pragma once

#include "Toolkit/Graphics/Color.h"
#include "Toolkit/Graphics/Image.h"
#include "UI/DesignSystem/Components/TickerLayout.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qelvane {

// The glyph bitmaps of every live ticker in the process: one per face, glyph, quarter-pixel phase, colour
// and scale, drawn once and shared. It counts its bytes and, past 1.5 MiB, drops the least recently used
// bitmaps until it is back to 1.125 MiB. Static state, main thread only.
class TickerGlyphCache {
public:
    struct Key {
        std::string fontID;
        std::uint16_t glyph = 0;
        std::uint8_t phase = 0; // the origin's offset within its device pixel, in quarters
        std::vector<double> color; // the fill colour's components
        double scale = 1; // device pixels per point
        bool operator==(const Key&) const = default;
    };

    // A drawn glyph, its bitmap placed in device pixels: `left` from the pixel the glyph origin lies in,
    // `bottom` from the baseline (negative below it). Empty: no image and zeros (a space, a failure).
    struct Entry {
        std::optional<gfx::Image> image;
        int left = 0;
        int bottom = 0;
        int width = 0;
        int height = 0;
        std::size_t byteCount() const { return std::size_t(width) * std::size_t(height) * 4; }
    };

    static constexpr std::size_t kHighWater = 1'572'864; // 1.5 MiB
    static constexpr std::size_t kLowWater = 1'179'648; // 1.125 MiB

    // The entry of a glyph at a phase (0...3), in a colour whose components are `colorKey`, at a scale:
    // a hit stamps it, a miss draws, stores (empty entries too), counts its bytes and trims the cache.
    static Entry lookup(const TickerGlyph& glyph, int phase, const gfx::Color& color,
                        const std::vector<double>& colorKey, double scale);
    // Draws one glyph: its ink with a margin of one device pixel on every side.
    static Entry render(const TickerGlyph& glyph, int phase, const gfx::Color& color, double scale);
    // Empties the bitmaps and the ticker layout caches; the counters stay.
    static void purge();

    static std::uint64_t hits();
    static std::uint64_t misses();
    static std::uint64_t evictions();
    // The bytes of every bitmap drawn since the process began, kept or since dropped: what was asked of the
    // cache. From an empty cache, more than the high water means more was asked than the cache may hold
    // (it held no more only by dropping and drawing again).
    static std::uint64_t drawnBytes();
    static std::size_t bytes();
    static std::size_t count();

    // Tests replace the drawing (counting renderers, sized entries); empty restores render().
    using Renderer = std::function<Entry(const TickerGlyph&, int phase, const gfx::Color&, double scale)>;
    static void setRenderer(Renderer renderer);

private:
    static void evict();
};

} // namespace qelvane
