#pragma once

#include "Toolkit/Views/Style.h"
#include "Toolkit/Views/View.h"

#include <functional>
#include <optional>
#include <string>

namespace qelvane {

// The coloured, rounded symbol tile that leads a tinted form row: a gradient of `tint` (78 % at the
// top to full at the bottom) with a faint white rim and a white symbol. Radius and symbol scale with
// `size`. A decoration: hidden from assistive technology.
struct FormIconTile {
    std::string symbol;
    views::ColorPair tint;
    double size = 20;

    static double cornerRadius(double size) { return size * 0.27; }
    static double symbolSize(double size) { return size * 0.52; }

    bool operator==(const FormIconTile&) const = default;
    views::View body(views::Ctx& cx) const;
};

// The plain grey symbol that leads an untinted row (and a disclosure header), in a 16 pt column.
struct FormGlyph {
    std::string symbol;

    static constexpr double width = 16;

    bool operator==(const FormGlyph&) const = default;
    views::View body(views::Ctx& cx) const;
};

// The one row of every settings-style form: a tile (with a tint) or a glyph, a title with an
// optional caption, and a trailing control kept at its ideal size, at least 36 pt high.
// `trailing` is called each time the row is built.
struct FormRow {
    std::string symbol;
    std::optional<views::ColorPair> tint{};
    std::string title;
    std::optional<std::string> caption{};
    std::function<views::View()> trailing{};

    static constexpr double minHeight = 36;
    static constexpr double tileSize = 20;
    // A row whose control cannot be used (IsEnabledKey false) fades its glyph and texts as far as the
    // control fades itself, so the row does not look usable.
    static constexpr double disabledOpacity = 0.45;

    views::View body(views::Ctx& cx) const;
};

} // namespace qelvane
