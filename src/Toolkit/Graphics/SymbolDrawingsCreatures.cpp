#include "Toolkit/Graphics/SymbolDrawings.h"
#include "Toolkit/Graphics/SymbolDrawingPieces.h"

// The symbols of creatures and figures: fish, paws, the ladybug, running and walking figures, hands.
namespace qelvane::gfx::symboldrawings {

void addCreatureSymbols(SymbolRegistry& r)
{
    r.add("pawprint.fill", [](double) {
        Path pad;
        pad.moveTo({0.5, 0.58});
        pad.cubicTo({0.68, 0.58}, {0.8, 0.36}, {0.78, 0.22});
        pad.cubicTo({0.76, 0.1}, {0.62, 0.1}, {0.5, 0.14});
        pad.cubicTo({0.38, 0.1}, {0.24, 0.1}, {0.22, 0.22});
        pad.cubicTo({0.2, 0.36}, {0.32, 0.58}, {0.5, 0.58});
        pad.close();
        const auto toe = [](double x, double y, double angle) {
            return Path::ellipse({-0.08, -0.11, 0.16, 0.22})
                .transformed(AffineTransform::rotation(angle).then(AffineTransform::translation(x, y)));
        };
        return merged(
            {pad, toe(0.13, 0.52, 0.5), toe(0.34, 0.76, 0.15), toe(0.66, 0.76, -0.15), toe(0.87, 0.52, -0.5)});
    });
    r.add("fish.fill", [](double) {
        Path body;
        body.moveTo({0.08, 0.5});
        body.cubicTo({0.2, 0.76}, {0.52, 0.8}, {0.72, 0.58});
        body.lineTo({0.94, 0.74});
        body.lineTo({0.88, 0.5});
        body.lineTo({0.94, 0.26});
        body.lineTo({0.72, 0.42});
        body.cubicTo({0.52, 0.2}, {0.2, 0.24}, {0.08, 0.5});
        body.close();
        return merged({body, body.strokedCopy(StrokeStyle::rounded(0.04))}).subtracted(disc({0.26, 0.54}, 0.045));
    });
    r.add("fish", [](double w) { return fishOutline(w); });
    r.add("figure.walk.motion", [](double w) {
        return merged({disc({0.58, 0.84}, 0.08), polyline({{0.56, 0.7}, {0.5, 0.44}, {0.62, 0.28}, {0.6, 0.06}}, w),
                       polyline({{0.5, 0.44}, {0.38, 0.26}, {0.3, 0.08}}, w),
                       polyline({{0.4, 0.52}, {0.54, 0.66}, {0.7, 0.56}}, w), line({0.06, 0.62}, {0.26, 0.62}, w * 0.8),
                       line({0.1, 0.46}, {0.3, 0.46}, w * 0.8), line({0.06, 0.3}, {0.22, 0.3}, w * 0.8)});
    });
    addFitted(r, "pawprint", [](double w) {
        std::vector<Path> parts = pawParts();
        Path all;
        for (const Path& p : parts)
            all = merged({all, p.strokedCopy(StrokeStyle::rounded(w * 0.9))});
        return all;
    });
    addFitted(r, "figure.run", [](double w) {
        const double t = w * 1.5;
        return merged({disc({0.62, 0.86}, 0.09), polyline({{0.58, 0.7}, {0.46, 0.46}}, t), // body
                       polyline({{0.3, 0.6}, {0.44, 0.66}, {0.58, 0.7}, {0.7, 0.58}, {0.82, 0.6}}, t), // arms
                       polyline({{0.46, 0.46}, {0.6, 0.3}, {0.58, 0.08}}, t), // front leg
                       polyline({{0.46, 0.46}, {0.32, 0.3}, {0.14, 0.28}}, t)}); // back leg
    });
    addFitted(r, "ladybug.fill", [](double w) {
        Path body = Path::ellipse({0.16, 0.06, 0.68, 0.74});
        Path head = disc({0.5, 0.8}, 0.14);
        return merged({cut(body,
                           {line({0.5, 0.06}, {0.5, 0.78}, w), disc({0.34, 0.5}, 0.06), disc({0.66, 0.5}, 0.06),
                            disc({0.36, 0.26}, 0.05), disc({0.64, 0.26}, 0.05)}),
                       head, line({0.42, 0.9}, {0.34, 0.98}, w), line({0.58, 0.9}, {0.66, 0.98}, w)});
    });
    addFitted(r, "hand.wave.fill", [](double w) {
        // An open hand tilted to wave: a palm, four fingers fanning up, the thumb out to the left, and two
        // small motion arcs beside it.
        const double finger = 0.11;
        Path hand = merged({Path::roundedRect({0.3, 0.12, 0.38, 0.4}, 0.14), line({0.36, 0.46}, {0.33, 0.8}, finger),
                            line({0.45, 0.5}, {0.45, 0.88}, finger), line({0.54, 0.5}, {0.57, 0.85}, finger),
                            line({0.62, 0.44}, {0.68, 0.74}, finger), line({0.33, 0.3}, {0.16, 0.48}, finger)});
        hand = hand.transformed(AffineTransform::translation(-0.5, -0.5)
                                    .then(AffineTransform::rotation(-0.35))
                                    .then(AffineTransform::translation(0.5, 0.5)));
        return merged({hand, arc({0.62, 0.62}, 0.3, pi * 0.05, pi * 0.3, w * 0.8)});
    });
    // A raised open hand: palm, four fingers and the thumb.
    r.add("hand.raised.fill", [](double) {
        return merged({Path::roundedRect({0.26, 0.08, 0.5, 0.5}, 0.2), line({0.32, 0.4}, {0.32, 0.8}, 0.11),
                       line({0.45, 0.42}, {0.45, 0.92}, 0.11), line({0.58, 0.42}, {0.58, 0.88}, 0.11),
                       line({0.7, 0.4}, {0.7, 0.76}, 0.1), line({0.3, 0.24}, {0.12, 0.5}, 0.11)});
    });
}

} // namespace qelvane::gfx::symboldrawings
