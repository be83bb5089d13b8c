#include "Toolkit/Graphics/SymbolDrawings.h"
#include "Toolkit/Graphics/SymbolDrawingPieces.h"

// The symbols of controls and marks: ticks, crosses, plus and minus, power, pause, settings, search, editing, lists and grids, keys and text.
namespace qelvane::gfx::symboldrawings {

void addControlSymbols(SymbolRegistry& r)
{
    r.add("power", [](double w) {
        // A ring open at the top, the stroke standing in the gap.
        Path arc;
        arc.addArc({0.5, 0.45}, 0.34, pi / 2 - 0.7, pi / 2 + 0.7, ArcDirection::clockwise);
        return merged({arc.strokedCopy(StrokeStyle::rounded(w * 1.1)), line({0.5, 0.5}, {0.5, 0.9}, w * 1.1)});
    });
    r.add("xmark", [](double w) { return merged({line({0.2, 0.2}, {0.8, 0.8}, w), line({0.2, 0.8}, {0.8, 0.2}, w)}); });
    r.add("checkmark", [](double w) { return polyline({{0.14, 0.5}, {0.4, 0.22}, {0.86, 0.8}}, w * 1.1); });
    r.add("plus", [](double w) {
        return merged({line({0.5, 0.14}, {0.5, 0.86}, w), line({0.14, 0.5}, {0.86, 0.5}, w)});
    });
    r.add("minus", [](double w) { return line({0.14, 0.5}, {0.86, 0.5}, w); });
    r.add("checkmark.circle.fill", [](double w) {
        return cut(disc({0.5, 0.5}, 0.46), {polyline({{0.3, 0.5}, {0.45, 0.34}, {0.72, 0.66}}, w * 1.1)});
    });
    r.add("xmark.circle.fill", [](double w) {
        return cut(disc({0.5, 0.5}, 0.46), {line({0.34, 0.34}, {0.66, 0.66}, w), line({0.34, 0.66}, {0.66, 0.34}, w)});
    });
    r.add("plus.circle.fill", [](double w) {
        return cut(disc({0.5, 0.5}, 0.46), {line({0.5, 0.28}, {0.5, 0.72}, w), line({0.28, 0.5}, {0.72, 0.5}, w)});
    });
    r.add("info.circle", [](double w) {
        return merged(
            {ring({0.5, 0.5}, 0.42, w), line({0.5, 0.26}, {0.5, 0.52}, w * 1.1), disc({0.5, 0.68}, w * 0.75)});
    });
    r.add("pause.fill", [](double) {
        return merged(
            {Path::roundedRect({0.24, 0.14, 0.17, 0.72}, 0.05), Path::roundedRect({0.59, 0.14, 0.17, 0.72}, 0.05)});
    });
    r.add("gearshape.fill", [](double) {
        std::vector<Path> parts{disc({0.5, 0.5}, 0.33)};
        for (int i = 0; i < 8; ++i) {
            const double a = i * pi / 4;
            const Path tooth = Path::roundedRect({-0.07, 0.25, 0.14, 0.22}, 0.03);
            parts.push_back(
                tooth.transformed(AffineTransform::rotation(a).then(AffineTransform::translation(0.5, 0.5))));
        }
        return Path::unionOf(parts).subtracted(disc({0.5, 0.5}, 0.13));
    });
    r.add("lock.fill", [](double w) {
        Path shackle;
        shackle.moveTo({0.3, 0.45});
        shackle.addArc({0.5, 0.66}, 0.2, pi, 0, ArcDirection::clockwise);
        shackle.lineTo({0.7, 0.45});
        return merged(
            {Path::roundedRect({0.16, 0.08, 0.68, 0.46}, 0.08), shackle.strokedCopy(StrokeStyle::rounded(w * 1.3))});
    });
    // A portrait card with three bulleted lines.
    r.add("list.bullet.rectangle.portrait", [](double w) {
        return merged({polyline({{0.2, 0.06}, {0.8, 0.06}, {0.8, 0.94}, {0.2, 0.94}}, w, true),
                       disc({0.34, 0.7}, w * 0.7), line({0.44, 0.7}, {0.68, 0.7}, w), disc({0.34, 0.5}, w * 0.7),
                       line({0.44, 0.5}, {0.68, 0.5}, w), disc({0.34, 0.3}, w * 0.7),
                       line({0.44, 0.3}, {0.68, 0.3}, w)});
    });
    // A square open at the top right with a pencil across it.
    r.add("square.and.pencil", [](double w) {
        Path frame = polyline({{0.52, 0.82}, {0.12, 0.82}, {0.12, 0.12}, {0.82, 0.12}, {0.82, 0.5}}, w);
        Path pencil = merged(
            {line({0.42, 0.42}, {0.86, 0.86}, w * 1.8), polygon({{0.34, 0.34}, {0.46, 0.38}, {0.38, 0.46}})});
        return merged({frame, pencil});
    });
    // A hand drawing a line: a pointer with a wavy stroke behind it.
    r.add("hand.draw", [](double w) {
        return merged({polyline({{0.06, 0.3}, {0.2, 0.42}, {0.34, 0.3}, {0.48, 0.42}}, w),
                       polygon({{0.5, 0.2}, {0.94, 0.62}, {0.82, 0.74}, {0.44, 0.36}}),
                       polygon({{0.44, 0.36}, {0.5, 0.2}, {0.38, 0.16}})});
    });
    // Two overlapping squares, the front one with a plus.
    r.add("plus.square.on.square", [](double w) {
        return merged({polyline({{0.06, 0.3}, {0.06, 0.94}, {0.7, 0.94}}, w),
                       polyline({{0.3, 0.06}, {0.94, 0.06}, {0.94, 0.7}, {0.3, 0.7}}, w, true),
                       line({0.62, 0.22}, {0.62, 0.54}, w), line({0.46, 0.38}, {0.78, 0.38}, w)});
    });
    // A filled circle with a minus cut out.
    r.add("minus.circle.fill", [](double w) {
        return cut(
            disc({0.5, 0.5}, 0.46),
            {polygon({{0.27, 0.5 - w * 0.6}, {0.73, 0.5 - w * 0.6}, {0.73, 0.5 + w * 0.6}, {0.27, 0.5 + w * 0.6}})});
    });
    r.add("circle.lefthalf.filled", [](double w) {
        Path half;
        half.moveTo({0.5, 0.88});
        half.addArc({0.5, 0.5}, 0.38, pi / 2, 3 * pi / 2, ArcDirection::counterClockwise);
        half.close();
        return merged({ring({0.5, 0.5}, 0.38, w), half});
    });
    r.add("command", [](double w) {
        const double a = 0.36, b = 0.64, k = 0.13;
        return merged({rectOutline({a, a, b - a, b - a}, 0, w), ring({a - k, a - k}, k, w), ring({b + k, a - k}, k, w),
                       ring({a - k, b + k}, k, w), ring({b + k, b + k}, k, w)});
    });
    r.add("keyboard", [](double w) {
        Path all = merged({rectOutline({0.06, 0.2, 0.88, 0.6}, 0.1, w), line({0.32, 0.34}, {0.68, 0.34}, w)});
        for (double x : {0.22, 0.36, 0.5, 0.64, 0.78})
            all = merged({all, disc({x, 0.64}, w * 0.55), disc({x, 0.5}, w * 0.55)});
        return all;
    });
    r.add("textformat", [](double w) {
        return merged({polyline({{0.06, 0.2}, {0.3, 0.8}, {0.54, 0.2}}, w), line({0.15, 0.42}, {0.45, 0.42}, w),
                       polyline({{0.52, 0.2}, {0.72, 0.62}, {0.92, 0.2}}, w * 0.9),
                       line({0.6, 0.36}, {0.84, 0.36}, w * 0.9)});
    });
    r.add("theatermasks", [](double w) {
        const Path back = stroked(Path::roundedRect({0.38, 0.36, 0.5, 0.54}, 0.22), w);
        const Path front = Path::roundedRect({0.1, 0.1, 0.5, 0.54}, 0.22);
        return merged({cut(back, {front.strokedCopy(StrokeStyle::rounded(w * 3))}), stroked(front, w),
                       disc({0.26, 0.46}, w * 0.8), disc({0.44, 0.46}, w * 0.8),
                       arc({0.35, 0.32}, 0.1, pi * 1.15, pi * 1.85, w * 0.9), disc({0.62, 0.72}, w * 0.7),
                       disc({0.76, 0.72}, w * 0.7)});
    });
    r.add("text.bubble", [](double w) {
        const Path bubble = Path::roundedRect({0.08, 0.3, 0.84, 0.58}, 0.14);
        return merged({stroked(bubble, w), polyline({{0.24, 0.3}, {0.2, 0.12}, {0.4, 0.3}}, w),
                       line({0.24, 0.67}, {0.76, 0.67}, w), line({0.24, 0.51}, {0.6, 0.51}, w)});
    });
    r.add("slider.horizontal.3", [](double w) {
        return merged({line({0.08, 0.78}, {0.92, 0.78}, w), line({0.08, 0.5}, {0.92, 0.5}, w),
                       line({0.08, 0.22}, {0.92, 0.22}, w), disc({0.3, 0.78}, 0.09), disc({0.68, 0.5}, 0.09),
                       disc({0.42, 0.22}, 0.09)});
    });
    r.add("film.stack", [](double w) {
        Path all = merged({rectOutline({0.12, 0.1, 0.76, 0.56}, 0.06, w), line({0.2, 0.76}, {0.8, 0.76}, w),
                           line({0.28, 0.88}, {0.72, 0.88}, w), line({0.3, 0.1}, {0.3, 0.66}, w * 0.8),
                           line({0.7, 0.1}, {0.7, 0.66}, w * 0.8)});
        for (double y : {0.22, 0.38, 0.54})
            all = merged({all, line({0.12, y}, {0.3, y}, w * 0.6), line({0.7, y}, {0.88, y}, w * 0.6)});
        return all;
    });
    r.add("pause", [](double) {
        return merged(
            {Path::roundedRect({0.24, 0.14, 0.16, 0.72}, 0.05), Path::roundedRect({0.6, 0.14, 0.16, 0.72}, 0.05)});
    });
    r.add("square.grid.3x3", [](double w) {
        Path all;
        bool first = true;
        for (double x : {0.08, 0.38, 0.68})
            for (double y : {0.08, 0.38, 0.68}) {
                const Path cell = rectOutline({x, y, 0.24, 0.24}, 0.05, w * 0.8);
                all = first ? cell : merged({all, cell});
                first = false;
            }
        return all;
    });
    r.add("square.grid.2x2", [](double w) {
        return merged({rectOutline({0.1, 0.1, 0.34, 0.34}, 0.07, w), rectOutline({0.56, 0.1, 0.34, 0.34}, 0.07, w),
                       rectOutline({0.1, 0.56, 0.34, 0.34}, 0.07, w), rectOutline({0.56, 0.56, 0.34, 0.34}, 0.07, w)});
    });
    r.add("list.number", [](double w) {
        return merged({line({0.4, 0.78}, {0.92, 0.78}, w), line({0.4, 0.5}, {0.92, 0.5}, w),
                       line({0.4, 0.22}, {0.92, 0.22}, w), line({0.16, 0.7}, {0.16, 0.86}, w * 0.8),
                       polyline({{0.1, 0.56}, {0.22, 0.56}, {0.1, 0.44}, {0.22, 0.44}}, w * 0.7),
                       polyline({{0.1, 0.28}, {0.22, 0.28}, {0.14, 0.22}, {0.22, 0.16}, {0.1, 0.16}}, w * 0.7)});
    });
    r.add("dial.medium", [](double w) {
        Path all = merged({ring({0.5, 0.5}, 0.4, w), line({0.5, 0.5}, {0.5, 0.76}, w), disc({0.5, 0.5}, w * 1.2)});
        for (double a : {pi * 0.1, pi * 0.9, pi * 1.3, pi * 1.7})
            all = merged({all, disc({0.5 + 0.28 * std::cos(a), 0.5 + 0.28 * std::sin(a)}, w * 0.55)});
        return all;
    });
    addFitted(r, "xmark.bin.fill", [](double w) {
        Path bin = merged(
            {Path::roundedRect({0.16, 0.1, 0.68, 0.56}, 0.06), Path::roundedRect({0.1, 0.7, 0.8, 0.16}, 0.05)});
        return cut(bin, {line({0.38, 0.26}, {0.62, 0.5}, w * 1.2), line({0.62, 0.26}, {0.38, 0.5}, w * 1.2)});
    });
    addFitted(r, "square.grid.2x2.fill", [](double) {
        return merged(
            {Path::roundedRect({0.08, 0.08, 0.38, 0.38}, 0.08), Path::roundedRect({0.54, 0.08, 0.38, 0.38}, 0.08),
             Path::roundedRect({0.08, 0.54, 0.38, 0.38}, 0.08), Path::roundedRect({0.54, 0.54, 0.38, 0.38}, 0.08)});
    });
    r.add("magnifyingglass", [](double w) {
        return merged({ring({0.42, 0.58}, 0.28, w * 1.1), line({0.62, 0.38}, {0.88, 0.12}, w * 1.4)});
    });
    // A brush: a slanted handle and its bristles at the lower left.
    r.add("paintbrush", [](double w) {
        return merged({line({0.88, 0.9}, {0.46, 0.44}, w * 1.2),
                       polygon({{0.42, 0.5}, {0.52, 0.38}, {0.36, 0.16}, {0.1, 0.1}, {0.18, 0.34}})});
    });
    // A tray with an arrow rising out of it: share.
    r.add("square.and.arrow.up", [](double w) {
        return merged(
            {polyline({{0.32, 0.58}, {0.16, 0.58}, {0.16, 0.06}, {0.84, 0.06}, {0.84, 0.58}, {0.68, 0.58}}, w),
             line({0.5, 0.3}, {0.5, 0.92}, w), polyline({{0.34, 0.76}, {0.5, 0.92}, {0.66, 0.76}}, w)});
    });
    // Two sheets of paper, one over the other: a copy.
    r.add("doc.on.doc", [](double w) {
        return merged({polyline({{0.14, 0.7}, {0.14, 0.06}, {0.62, 0.06}}, w),
                       Path::roundedRect({0.3, 0.2, 0.56, 0.74}, 0.08).strokedCopy(StrokeStyle::rounded(w))});
    });
    r.add("ellipsis", [](double w) {
        const double dot = std::max(0.075, w * 0.9);
        return merged({disc({0.2, 0.5}, dot), disc({0.5, 0.5}, dot), disc({0.8, 0.5}, dot)});
    });
}

} // namespace qelvane::gfx::symboldrawings
