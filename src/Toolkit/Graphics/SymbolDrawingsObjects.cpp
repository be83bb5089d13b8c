#include "Toolkit/Graphics/SymbolDrawings.h"
#include "Toolkit/Graphics/SymbolDrawingPieces.h"

// The symbols of things: gift, tray, bag, ruler, building, road and books.
namespace qelvane::gfx::symboldrawings {

void addObjectSymbols(SymbolRegistry& r)
{
    using qel_report_symbols::box;
    // A shopping bag: a filled body under a looped handle.
    r.add("bag.fill", [](double w) {
        Path handle = arc({0.5, 0.66}, 0.17, 0, pi, w * 1.1);
        return merged({roundedPolygon({{0.14, 0.66}, {0.86, 0.66}, {0.82, 0.06}, {0.18, 0.06}}, 0.06), handle});
    });
    addFitted(r, "gift.fill", [](double w) {
        Path box = merged(
            {Path::roundedRect({0.14, 0.08, 0.72, 0.46}, 0.05), Path::roundedRect({0.08, 0.52, 0.84, 0.18}, 0.04)});
        Path bow = merged({Path::ellipse({0.24, 0.7, 0.26, 0.18}).strokedCopy(StrokeStyle::rounded(w)),
                           Path::ellipse({0.5, 0.7, 0.26, 0.18}).strokedCopy(StrokeStyle::rounded(w))});
        return merged({cut(box, {line({0.5, 0.06}, {0.5, 0.72}, w * 1.2)}), bow});
    });
    addFitted(r, "tray.full.fill", [](double w) {
        Path tray;
        tray.moveTo({0.06, 0.42});
        tray.lineTo({0.3, 0.42});
        tray.lineTo({0.36, 0.32});
        tray.lineTo({0.64, 0.32});
        tray.lineTo({0.7, 0.42});
        tray.lineTo({0.94, 0.42});
        tray.lineTo({0.94, 0.12});
        tray.lineTo({0.06, 0.12});
        tray.close();
        return merged({tray, line({0.22, 0.56}, {0.78, 0.56}, w), line({0.22, 0.7}, {0.78, 0.7}, w),
                       line({0.22, 0.84}, {0.78, 0.84}, w)});
    });
    // A ruler lying flat, its marks cut into the top edge, the long ones every other.
    r.add("ruler.fill", [](double) {
        return cut(Path::roundedRect({0.04, 0.3, 0.92, 0.4}, 0.06),
                   {box(0.2, 0.52, 0.05, 0.2), box(0.34, 0.6, 0.05, 0.12), box(0.48, 0.52, 0.05, 0.2),
                    box(0.62, 0.6, 0.05, 0.12), box(0.76, 0.52, 0.05, 0.2)});
    });
    // A classical building: a roof, three columns and a base.
    r.add("building.columns.fill", [](double) {
        return merged({polygon({{0.06, 0.74}, {0.5, 0.94}, {0.94, 0.74}}), box(0.1, 0.66, 0.8, 0.07),
                       box(0.18, 0.2, 0.12, 0.44), box(0.44, 0.2, 0.12, 0.44), box(0.7, 0.2, 0.12, 0.44),
                       box(0.06, 0.06, 0.88, 0.12)});
    });
    // A road running into the distance: its edges closing in and a dashed middle line.
    r.add("road.lanes", [](double w) {
        return merged({line({0.1, 0.06}, {0.34, 0.94}, w), line({0.9, 0.06}, {0.66, 0.94}, w),
                       line({0.5, 0.08}, {0.5, 0.3}, w * 0.9), line({0.5, 0.44}, {0.5, 0.6}, w * 0.8),
                       line({0.5, 0.74}, {0.5, 0.86}, w * 0.7)});
    });
    // Three books standing on a shelf, one taller.
    r.add("books.vertical.fill", [](double) {
        return merged({Path::roundedRect({0.08, 0.08, 0.2, 0.74}, 0.03),
                       Path::roundedRect({0.32, 0.08, 0.2, 0.84}, 0.03),
                       polygon({{0.58, 0.12}, {0.76, 0.06}, {0.94, 0.7}, {0.76, 0.76}})});
    });
}

} // namespace qelvane::gfx::symboldrawings
