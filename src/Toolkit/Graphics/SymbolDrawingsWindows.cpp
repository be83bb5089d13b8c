#include "Toolkit/Graphics/SymbolDrawings.h"
#include "Toolkit/Graphics/SymbolDrawingPieces.h"

// The symbols of windows, bars and stacks of apps: the menu bar, windows, the terminal, the generic app and layered stacks.
namespace qelvane::gfx::symboldrawings {

void addWindowSymbols(SymbolRegistry& r)
{
    // Three stacked layers seen from above, the top one filled.
    r.add("square.stack.3d.up.fill", [](double w) {
        return merged({polygon({{0.5, 0.92}, {0.92, 0.7}, {0.5, 0.48}, {0.08, 0.7}}),
                       polyline({{0.08, 0.5}, {0.5, 0.28}, {0.92, 0.5}}, w),
                       polyline({{0.08, 0.3}, {0.5, 0.08}, {0.92, 0.3}}, w)});
    });
    r.add("menubar.arrow.up.rectangle", [](double w) {
        return merged({screenWithBar(w), line({0.5, 0.26}, {0.5, 0.56}, w * 1.1),
                       polyline({{0.36, 0.44}, {0.5, 0.58}, {0.64, 0.44}}, w * 1.1)});
    });
    // A window with its title bar.
    r.add("macwindow", [](double w) {
        return merged({Path::roundedRect({0.08, 0.14, 0.84, 0.72}, 0.1).strokedCopy(StrokeStyle::rounded(w)),
                       line({0.08, 0.66}, {0.92, 0.66}, w)});
    });
    // A filled terminal: a prompt and a cursor cut from a rounded square.
    r.add("terminal.fill", [](double w) {
        return cut(
            Path::roundedRect({0.06, 0.12, 0.88, 0.76}, 0.14),
            {polyline({{0.24, 0.66}, {0.4, 0.5}, {0.24, 0.34}}, w * 1.1), line({0.48, 0.32}, {0.72, 0.32}, w * 1.1)});
    });
    // A program without an icon of its own: a rounded tile with a prompt cut out of it.
    r.add("app.generic", [](double w) {
        return cut(
            Path::roundedRect({0.06, 0.1, 0.88, 0.8}, 0.16),
            {polyline({{0.24, 0.64}, {0.38, 0.52}, {0.24, 0.4}}, w * 1.1), line({0.46, 0.34}, {0.68, 0.34}, w * 1.1)});
    });
    r.add("menubar.rectangle", [](double w) {
        return merged({weatherStroked(Path::roundedRect({0.08, 0.16, 0.84, 0.68}, 0.1), w),
                       Path::rect({0.08 + w / 2, 0.66, 0.84 - w, 0.18 - w / 2}), disc({0.24, 0.74}, w * 0.45)});
    });
    r.add("square.stack.3d.up", [](double w) { return stack(w); });
    r.add("square.stack.3d.up.slash", [](double w) {
        return merged({cut(stack(w), {line({0.1, 0.9}, {0.9, 0.1}, w * 3)}), line({0.14, 0.86}, {0.86, 0.14}, w)});
    });
}

} // namespace qelvane::gfx::symboldrawings
