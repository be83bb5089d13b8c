#pragma once

#include "Toolkit/Graphics/Font.h"
#include "Toolkit/Graphics/GlyphRun.h"
#include "Toolkit/Views/Style.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <unordered_map>

namespace qelvane {

// The resolved drawing parameters of a live ticker: what its layout and its layers work from.
struct TickerStyle {
    double size = 13;
    gfx::FontWeight weight = gfx::FontWeight::regular;
    double spacing = 0; // gap between number and unit, points
    bool rolls = false; // changed digits roll vertically
    bool rounded = false; // the number's face is the rounded design
    double tracking = 0; // letter spacing of the number, points
    double opacity = 1; // of the number only
    std::optional<views::ColorPair> color; // absent: the primary label colour
    std::optional<views::ColorPair> unitColor; // absent: the secondary label colour

    bool operator==(const TickerStyle&) const = default;

    // The style with opacity 1 and both colours removed: what changes the geometry of the glyphs.
    TickerStyle geometry() const;

    // A font of the ticker: its face, and the face's vertical metrics, looked up once per key.
    struct FontKey {
        double size = 0;
        gfx::FontWeight weight = gfx::FontWeight::regular;
        bool rounded = false;
        bool monoDigits = false;
        bool operator==(const FontKey&) const = default;
    };
    struct ResolvedFont {
        gfx::Font font;
        double ascender = 0; // positive
        double descender = 0; // negative
    };
    static const ResolvedFont& font(double size, gfx::FontWeight weight, bool rounded, bool monoDigits);
    // The number's font: tabular digits, this style's size, weight and design.
    const ResolvedFont& numberFont() const { return font(size, weight, rounded, true); }
    // The unit's font: 0.58 × size to the nearest whole point (halves away from zero), medium, rounded,
    // proportional digits, whatever the number's design.
    const ResolvedFont& unitFont() const;
    static double unitFontSize(double size);
    // Fonts looked up so far; never emptied.
    static std::size_t fontCount();
    // Looks the Overview's number fonts up ahead of its first showing. The rounded design's first face costs a
    // font match and a face load (over 10 ms), each other face or size up to 2 ms more.
    static void prepare();
    static bool prepared();
    static std::span<const FontKey> preparedKeys();
    // Told of every lookup, found or not; empty: nobody is.
    static void setLookupObserver(std::function<void(const FontKey&)> observer);
};

} // namespace qelvane
