#include "Toolkit/Graphics/SymbolDrawings.h"
#include "Toolkit/Graphics/SymbolDrawingPieces.h"

// The symbols of networks and places: links, Wi-Fi, radio waves, the router, home, the globe and the cloud offline.
namespace qelvane::gfx::symboldrawings {

void addNetworkSymbols(SymbolRegistry& r)
{
    r.add("wifi", [](double w) { return wifi(w); });
    r.add("wifi.slash", [](double w) { return statusSlashed(wifi(w), w); });
    r.add("icloud.slash", [](double w) {
        return statusSlashed(cloud({0.06, 0.2, 0.88, 0.56}).strokedCopy(StrokeStyle::rounded(w)), w);
    });
    // A network: a globe with a meridian and two parallels.
    r.add("network", [](double w) {
        return merged({ring({0.5, 0.5}, 0.42, w), line({0.08, 0.5}, {0.92, 0.5}, w * 0.8),
                       line({0.5, 0.08}, {0.5, 0.92}, w * 0.8), line({0.16, 0.72}, {0.84, 0.72}, w * 0.7),
                       line({0.16, 0.28}, {0.84, 0.28}, w * 0.7)});
    });
    r.add("globe", [](double w) { return globe(w); });
    r.add("globe.europe.africa", [](double w) { return globeEuropeAfrica(w); });
    r.add("dot.radiowaves.left.and.right", [](double w) { return more_detail_symbols::radiowaves(w); });
    // Three nodes joined in a triangle by dotted lines.
    r.add("point.3.connected.trianglepath.dotted", [](double w) {
        StrokeStyle dotted = StrokeStyle::rounded(w * 0.8);
        dotted.dashes = {0.01, 0.09};
        const Path edges = Path::polyline(std::initializer_list<Point>{{0.2, 0.22}, {0.8, 0.22}, {0.5, 0.78}}, true)
                               .strokedCopy(dotted);
        return merged({edges, disc({0.2, 0.22}, 0.11), disc({0.8, 0.22}, 0.11), disc({0.5, 0.78}, 0.11)});
    });
    r.add("house", [](double w) {
        return merged({polyline({{0.08, 0.5}, {0.5, 0.88}, {0.92, 0.5}}, w),
                       polyline({{0.2, 0.58}, {0.2, 0.1}, {0.8, 0.1}, {0.8, 0.58}}, w),
                       polyline({{0.42, 0.1}, {0.42, 0.36}, {0.58, 0.36}, {0.58, 0.1}}, w)});
    });
    // A router: a box with lights and an antenna with waves.
    r.add("wifi.router", [](double w) {
        Path inner;
        inner.addArc({0.72, 0.62}, 0.12, more_detail_symbols::kPi * 0.15, more_detail_symbols::kPi * 0.85,
                     ArcDirection::counterClockwise);
        Path outer;
        outer.addArc({0.72, 0.62}, 0.24, more_detail_symbols::kPi * 0.15, more_detail_symbols::kPi * 0.85,
                     ArcDirection::counterClockwise);
        const StrokeStyle style = StrokeStyle::rounded(w * 0.9);
        return merged({cut(Path::roundedRect({0.06, 0.12, 0.88, 0.26}, 0.07),
                           {disc({0.2, 0.25}, 0.035), disc({0.32, 0.25}, 0.035), disc({0.44, 0.25}, 0.035)}),
                       line({0.72, 0.38}, {0.72, 0.6}, w), inner.strokedCopy(style), outer.strokedCopy(style)});
    });
}

} // namespace qelvane::gfx::symboldrawings
