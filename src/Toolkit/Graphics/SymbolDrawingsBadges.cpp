#include "Toolkit/Graphics/SymbolDrawings.h"
#include "Toolkit/Graphics/SymbolDrawingPieces.h"

// The symbols of alerts, awards and plain shapes: warnings, bells, flames, seals, medals, flags, stars, shields and filled shapes.
namespace qelvane::gfx::symboldrawings {

void addBadgeSymbols(SymbolRegistry& r)
{
    using qel_report_symbols::box;
    r.add("star.fill", [](double) {
        Path star;
        for (int i = 0; i < 10; ++i) {
            const double a = pi / 2 + i * pi / 5, rad = i % 2 == 0 ? 0.46 : 0.2;
            const Point p{0.5 + rad * std::cos(a), 0.48 + rad * std::sin(a)};
            if (i == 0)
                star.moveTo(p);
            else
                star.lineTo(p);
        }
        star.close();
        return merged({star, star.strokedCopy(StrokeStyle::rounded(0.04))});
    });
    r.add("circle.fill", [](double) { return disc({0.5, 0.5}, 0.42); });
    r.add("diamond.fill", [](double) {
        return roundedPolygon({{0.5, 0.04}, {0.94, 0.5}, {0.5, 0.96}, {0.06, 0.5}}, 0.06);
    });
    r.add("hexagon.fill", [](double) {
        return roundedPolygon({{0.5, 0.04}, {0.9, 0.27}, {0.9, 0.73}, {0.5, 0.96}, {0.1, 0.73}, {0.1, 0.27}}, 0.06);
    });
    r.add("questionmark.diamond.fill", [](double w) {
        // The mark is cut out of the diamond, y up: the hook above, the dot below.
        Path hook;
        hook.addArc({0.5, 0.62}, 0.12, pi, -pi / 2 + 0.35, ArcDirection::clockwise);
        hook.lineTo({0.5, 0.4});
        return cut(roundedPolygon({{0.5, 0.02}, {0.98, 0.5}, {0.5, 0.98}, {0.02, 0.5}}, 0.06),
                   {hook.strokedCopy(StrokeStyle::rounded(w * 1.1)), disc({0.5, 0.27}, w * 0.8)});
    });
    r.add("heart.fill", [](double) {
        Path h;
        h.moveTo({0.5, 0.1});
        h.cubicTo({0.3, 0.28}, {0.06, 0.42}, {0.06, 0.64});
        h.cubicTo({0.06, 0.8}, {0.18, 0.9}, {0.3, 0.9});
        h.cubicTo({0.4, 0.9}, {0.47, 0.84}, {0.5, 0.77});
        h.cubicTo({0.53, 0.84}, {0.6, 0.9}, {0.7, 0.9});
        h.cubicTo({0.82, 0.9}, {0.94, 0.8}, {0.94, 0.64});
        h.cubicTo({0.94, 0.42}, {0.7, 0.28}, {0.5, 0.1});
        h.close();
        return h;
    });
    r.add("crown.fill", [](double) {
        return merged(
            {roundedPolygon(
                 {{0.12, 0.26}, {0.88, 0.26}, {0.92, 0.74}, {0.7, 0.5}, {0.5, 0.82}, {0.3, 0.5}, {0.08, 0.74}}, 0.06),
             Path::roundedRect({0.14, 0.12, 0.72, 0.09}, 0.03)});
    });
    r.add("exclamationmark.triangle.fill", [](double w) {
        const Path triangle = roundedPolygon({{0.5, 0.9}, {0.06, 0.1}, {0.94, 0.1}}, 0.12);
        return cut(triangle, {line({0.5, 0.62}, {0.5, 0.38}, w * 1.2), disc({0.5, 0.23}, w * 0.8)});
    });
    r.add("exclamationmark.triangle", [](double w) {
        const Path triangle = polyline({{0.5, 0.88}, {0.08, 0.12}, {0.92, 0.12}}, w, true);
        return merged({triangle, line({0.5, 0.62}, {0.5, 0.4}, w * 1.1), disc({0.5, 0.25}, w * 0.75)});
    });
    r.add("flame.fill", [](double) {
        Path f = flameOutline();
        Path inner;
        inner.moveTo({0.5, 0.12});
        inner.cubicTo({0.38, 0.12}, {0.32, 0.22}, {0.34, 0.32});
        inner.cubicTo({0.36, 0.42}, {0.46, 0.46}, {0.5, 0.56});
        inner.cubicTo({0.56, 0.46}, {0.66, 0.4}, {0.66, 0.3});
        inner.cubicTo({0.66, 0.2}, {0.6, 0.12}, {0.5, 0.12});
        inner.close();
        return f.subtracted(inner);
    });
    r.add("shield.lefthalf.filled", [](double w) {
        Path s;
        s.moveTo({0.5, 0.92});
        s.cubicTo({0.36, 0.82}, {0.22, 0.8}, {0.12, 0.8});
        s.lineTo({0.12, 0.5});
        s.cubicTo({0.12, 0.28}, {0.3, 0.15}, {0.5, 0.08});
        s.cubicTo({0.7, 0.15}, {0.88, 0.28}, {0.88, 0.5});
        s.lineTo({0.88, 0.8});
        s.cubicTo({0.78, 0.8}, {0.64, 0.82}, {0.5, 0.92});
        s.close();
        return merged({s.strokedCopy(StrokeStyle::rounded(w)), s.intersected(Path::rect({0, 0, 0.5, 1}))});
    });
    // A flag on a pole.
    r.add("flag.fill", [](double w) {
        return merged({line({0.2, 0.1}, {0.2, 0.9}, w), polygon({{0.2, 0.92}, {0.86, 0.78}, {0.2, 0.52}})});
    });
    // A shield outline with a small padlock in it.
    r.add("lock.shield", [](double w) {
        Path s;
        s.moveTo({0.5, 0.92});
        s.cubicTo({0.36, 0.82}, {0.22, 0.8}, {0.1, 0.8});
        s.lineTo({0.1, 0.5});
        s.cubicTo({0.1, 0.28}, {0.3, 0.15}, {0.5, 0.08});
        s.cubicTo({0.7, 0.15}, {0.9, 0.28}, {0.9, 0.5});
        s.lineTo({0.9, 0.8});
        s.cubicTo({0.78, 0.8}, {0.64, 0.82}, {0.5, 0.92});
        s.close();
        Path shackle;
        shackle.moveTo({0.41, 0.5});
        shackle.addArc({0.5, 0.6}, 0.09, std::numbers::pi, 0, ArcDirection::clockwise);
        shackle.lineTo({0.59, 0.5});
        return merged({s.strokedCopy(StrokeStyle::rounded(w)), Path::roundedRect({0.34, 0.27, 0.32, 0.25}, 0.05),
                       shackle.strokedCopy(StrokeStyle::rounded(w * 0.9))});
    });
    r.add("bell", [](double w) { return bell(w); });
    r.add("bell.slash", [](double w) { return slashed(bell(w), w); });
    r.add("rosette", [](double w) {
        return merged({ring({0.5, 0.62}, 0.28, w), disc({0.5, 0.62}, 0.1),
                       polyline({{0.34, 0.4}, {0.26, 0.06}, {0.4, 0.14}, {0.46, 0.34}}, w),
                       polyline({{0.66, 0.4}, {0.74, 0.06}, {0.6, 0.14}, {0.54, 0.34}}, w)});
    });
    r.add("flame.circle", [](double w) { return merged({ring({0.5, 0.5}, 0.42, w), flameShape(0.5, {0.25, 0.23})}); });
    addFitted(r, "flame", [](double w) { return flameOutline().strokedCopy(StrokeStyle::rounded(w)); });
    addFitted(r, "sparkles", [](double) {
        return merged({sparkle({0.42, 0.44}, 0.34), sparkle({0.8, 0.8}, 0.14), sparkle({0.82, 0.2}, 0.1)});
    });
    addFitted(r, "checkmark.seal.fill", [](double w) {
        return cut(seal({0.5, 0.5}, 0.46), {polyline({{0.32, 0.5}, {0.45, 0.37}, {0.69, 0.63}}, w * 1.2)});
    });
    // A medal hanging from a ribbon.
    r.add("medal.fill", [](double w) {
        return merged({polygon({{0.24, 0.94}, {0.42, 0.94}, {0.58, 0.52}, {0.44, 0.46}}),
                       polygon({{0.76, 0.94}, {0.58, 0.94}, {0.42, 0.52}, {0.56, 0.46}}),
                       cut(Path::circle({0.5, 0.3}, 0.26), {ring({0.5, 0.3}, 0.16, w * 0.6)})});
    });
    // A chequered flag on a pole.
    r.add("flag.checkered", [](double w) {
        Path cloth = Path::rect({0.2, 0.5, 0.68, 0.42});
        return merged({line({0.16, 0.06}, {0.16, 0.94}, w),
                       cut(cloth,
                           {box(0.2, 0.71, 0.17, 0.21), box(0.54, 0.71, 0.17, 0.21), box(0.37, 0.5, 0.17, 0.21),
                            box(0.71, 0.5, 0.17, 0.21)}),
                       box(0.2, 0.5, 0.68, w * 0.5), box(0.2, 0.92 - w * 0.5, 0.68, w * 0.5)});
    });
    r.add("exclamationmark", [](double w) {
        return merged({line({0.5, 0.86}, {0.5, 0.36}, w * 1.6), disc({0.5, 0.16}, w * 1.1)});
    });
    // The streak saver spent: the shield's outline crossed out.
    r.add("shield.slash", [](double w) {
        Path s;
        s.moveTo({0.5, 0.92});
        s.cubicTo({0.36, 0.82}, {0.22, 0.8}, {0.12, 0.8});
        s.lineTo({0.12, 0.5});
        s.cubicTo({0.12, 0.28}, {0.3, 0.15}, {0.5, 0.08});
        s.cubicTo({0.7, 0.15}, {0.88, 0.28}, {0.88, 0.5});
        s.lineTo({0.88, 0.8});
        s.cubicTo({0.78, 0.8}, {0.64, 0.82}, {0.5, 0.92});
        s.close();
        const Path outline = s.strokedCopy(StrokeStyle::rounded(w));
        return merged(
            {cut(outline, {line({0.13, 0.92}, {0.87, 0.08}, w * 3.2)}), line({0.13, 0.92}, {0.87, 0.08}, w * 1.1)});
    });
}

} // namespace qelvane::gfx::symboldrawings
