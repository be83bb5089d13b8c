#include "Toolkit/Graphics/SymbolDrawings.h"
#include "Toolkit/Graphics/SymbolDrawingPieces.h"

// The symbols of arrows: chevrons, arrows, turning and circled arrows, return and eject.
namespace qelvane::gfx::symboldrawings {

void addArrowSymbols(SymbolRegistry& r)
{
    r.add("chevron.right", [](double w) { return polyline({{0.36, 0.14}, {0.68, 0.5}, {0.36, 0.86}}, w * 1.2); });
    r.add("chevron.left", [](double w) { return polyline({{0.64, 0.14}, {0.32, 0.5}, {0.64, 0.86}}, w * 1.2); });
    r.add("chevron.up", [](double w) { return polyline({{0.14, 0.34}, {0.5, 0.68}, {0.86, 0.34}}, w * 1.2); });
    r.add("chevron.down", [](double w) { return polyline({{0.14, 0.66}, {0.5, 0.32}, {0.86, 0.66}}, w * 1.2); });
    r.add("chevron.up.chevron.down", [](double w) {
        return merged({polyline({{0.26, 0.6}, {0.5, 0.84}, {0.74, 0.6}}, w * 1.2),
                       polyline({{0.26, 0.4}, {0.5, 0.16}, {0.74, 0.4}}, w * 1.2)});
    });
    r.add("arrow.up", [](double w) { return arrowUp(w); });
    r.add("arrow.down", [](double w) { return rotated(arrowUp(w), pi); });
    r.add("arrow.left", [](double w) { return rotated(arrowUp(w), pi / 2); });
    r.add("arrow.right", [](double w) { return rotated(arrowUp(w), -pi / 2); });
    // Undo: an arc turning back to the left with its head at the top left.
    r.add("arrow.counterclockwise", [](double w) { return circularArrow(-pi * 0.75, pi * 0.8, w); });
    // A circle of two arrows with an exclamation mark in the middle.
    r.add("exclamationmark.arrow.circlepath", [](double w) {
        return merged({circularArrow(pi * 0.15, pi * 0.85, w), circularArrow(pi * 1.15, pi * 1.85, w),
                       line({0.5, 0.62}, {0.5, 0.44}, w * 1.1), disc({0.5, 0.34}, w * 0.7)});
    });
    r.add("arrow.left.and.right", [](double w) {
        return merged({line({0.1, 0.5}, {0.9, 0.5}, w), polyline({{0.26, 0.66}, {0.1, 0.5}, {0.26, 0.34}}, w),
                       polyline({{0.74, 0.66}, {0.9, 0.5}, {0.74, 0.34}}, w)});
    });
    addFitted(r, "arrow.down.circle.fill", [](double w) {
        return cut(
            disc({0.5, 0.5}, 0.46),
            {line({0.5, 0.74}, {0.5, 0.28}, w * 1.2), polyline({{0.34, 0.44}, {0.5, 0.28}, {0.66, 0.44}}, w * 1.2)});
    });
    // In layers: the arrow, then the disc with the arrow cut out of it.
    r.addLayers("arrow.down.circle.fill", [](double w) {
        const Path arrow =
            merged({line({0.5, 0.74}, {0.5, 0.28}, w * 1.2), polyline({{0.34, 0.44}, {0.5, 0.28}, {0.66, 0.44}}, w * 1.2)});
        return std::vector<Path>{arrow, cut(disc({0.5, 0.5}, 0.46), {arrow})};
    });
    r.add("arrow.up.right", [](double w) {
        return merged({line({0.2, 0.2}, {0.78, 0.78}, w), polyline({{0.36, 0.8}, {0.8, 0.8}, {0.8, 0.36}}, w)});
    });
    r.add("return", [](double w) { return returnArrow(w); });
    // Two arrows passing each other: swap.
    r.add("arrow.left.arrow.right", [](double w) {
        return merged({line({0.12, 0.66}, {0.86, 0.66}, w), polyline({{0.3, 0.84}, {0.12, 0.66}, {0.3, 0.48}}, w),
                       line({0.14, 0.34}, {0.88, 0.34}, w), polyline({{0.7, 0.52}, {0.88, 0.34}, {0.7, 0.16}}, w)});
    });
    r.add("arrow.down.circle", [](double w) { return more_detail_symbols::arrowCircle(false, w); });
    r.add("arrow.up.circle", [](double w) { return more_detail_symbols::arrowCircle(true, w); });
    // A triangle over a bar.
    r.add("eject.fill", [](double) {
        return merged({roundedPolygon({{0.5, 0.88}, {0.12, 0.44}, {0.88, 0.44}}, 0.06),
                       Path::roundedRect({0.12, 0.14, 0.76, 0.16}, 0.05)});
    });
    r.add("arrow.clockwise", [](double w) { return clockwiseArrow(0.34, w); });
    r.add("arrow.clockwise.circle.fill", [](double w) {
        return cut(disc({0.5, 0.5}, 0.46), {clockwiseArrow(0.22, w)});
    });
    r.add("arrow.triangle.2.circlepath", [](double w) { return twoArrows(0.34, w); });
    r.add("arrow.triangle.2.circlepath.circle.fill", [](double w) {
        return cut(disc({0.5, 0.5}, 0.46), {twoArrows(0.22, w)});
    });
    // An app tile with an arrow pointing down into it.
    r.add("arrow.down.app", [](double w) {
        return merged({Path::roundedRect({0.1, 0.1, 0.8, 0.8}, 0.2).strokedCopy(StrokeStyle::rounded(w)),
                       line({0.5, 0.72}, {0.5, 0.3}, w), polyline({{0.34, 0.44}, {0.5, 0.28}, {0.66, 0.44}}, w)});
    });
}

} // namespace qelvane::gfx::symboldrawings
