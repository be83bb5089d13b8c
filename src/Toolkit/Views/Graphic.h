#pragma once

#include "Toolkit/Graphics/Image.h"
#include "Toolkit/Views/Animation.h"
#include "Toolkit/Views/View.h"

#include <functional>
#include <optional>
#include <vector>
#include <string>

namespace qelvane::views {

class DrawCx;

// A named symbol from the graphics layer's registry, sized by the environment's font (a
// square of the font size) and drawn in its weight and the foreground style.
View Symbol(std::string name);

// How a symbol is coloured: all of it in the foreground colour, or, for a symbol drawn in layers, its first
// layer in the primary level of the foreground style, its second in the secondary level, and so on (a pale
// disc under a mark in full ink). A symbol without layers is drawn in one colour either way.
enum class SymbolRenderingMode { monochrome, hierarchical };
struct SymbolRenderingModeKey {
    using Value = SymbolRenderingMode;
    static Value defaultValue() { return SymbolRenderingMode::monochrome; }
};

// A symbol that becomes another under `ContentTransition::symbolReplace` (down-up): the old one shrinks to half
// its size and fades out over the first half of the move, the new one grows from half its size and fades in from
// a quarter of the way, with the spring's small overshoot at the end. The move runs on its own spring, whether or
// not the change animates.
struct SymbolReplace {
    struct Look {
        double scale = 1;
        double opacity = 1;
    };
    static Animation animation();
    // The old and the new symbol at progress `p` of the move (0 to 1, a little over 1 as it overshoots).
    static Look leaving(double p);
    static Look arriving(double p);
};

enum class ImageSizing { natural, resizable };
// A bitmap at its size in points, or stretched to the space offered. A template image
// takes the foreground colour.
View ImageView(gfx::Image image, ImageSizing sizing = ImageSizing::natural);

// Free drawing for art the other views cannot express, in the view's own space; fills the
// space offered. Observable values read while drawing repaint it when they change (no
// re-evaluation, no layout). `inkOverflow`: how far, in points, the drawing may reach outside the
// frame; repaints and damage cover that much around it.
// What a drawing's frames changed since it was last asked, in the view's space (none: all of it).
using OwnFrameDamage = std::function<std::optional<std::vector<Rect>>()>;
View CanvasView(std::function<void(gfx::Canvas&, Size)> draw, double inkOverflow = 0, OwnFrameDamage damage = {});
// The same for a drawing that repaints only on frames of its own (it reads a frame counter while drawing): the
// host keeps what lies under and over it as pictures and draws it alone between them on those frames.
View OwnFramesCanvasView(std::function<void(gfx::Canvas&, Size)> draw, double inkOverflow = 0,
                         OwnFrameDamage damage = {});

} // namespace qelvane::views
