#pragma once

#include "Toolkit/Graphics/Font.h"
#include "Toolkit/Views/Style.h"
#include "Toolkit/Views/View.h"

#include <string>
#include <vector>

namespace qelvane {

// A weather condition's symbol in fixed colours that say what it shows (grey clouds, yellow sun, lilac
// moon, blue rain, pale blue snow, amber lightning) instead of the text colour around it. Hidden from
// assistive technology: the views around it speak.
struct WeatherGlyph {
    std::string symbol;
    double size = 13;
    gfx::FontWeight weight = gfx::FontWeight::regular;

    bool operator==(const WeatherGlyph&) const = default;

    // The colours, each opaque.
    static const views::ColorPair& cloud();
    static const views::ColorPair& sun();
    static const views::ColorPair& moon();
    static const views::ColorPair& rain();
    static const views::ColorPair& snow();
    static const views::ColorPair& bolt();

    enum class Mode {
        multicolour, // the symbol's own colours
        palette, // one colour per layer, primary first
        monochrome, // one colour for the whole symbol
        hierarchical, // the secondary text style, lower layers fainter
    };
    struct Style {
        Mode mode = Mode::hierarchical;
        std::vector<views::ColorPair> colors; // palette: per layer; monochrome: the one colour
        bool operator==(const Style&) const = default;
    };
    // The look of a symbol name, matched exactly.
    static Style style(const std::string& symbol);

    views::View body(views::Ctx& cx) const;
};

} // namespace qelvane
