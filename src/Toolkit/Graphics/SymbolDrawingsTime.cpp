#include "Toolkit/Graphics/SymbolDrawings.h"
#include "Toolkit/Graphics/SymbolDrawingPieces.h"

// The symbols of time: clocks, the timer, the hourglass and the calendar.
namespace qelvane::gfx::symboldrawings {

void addTimeSymbols(SymbolRegistry& r)
{
    r.add("clock.fill", [](double w) {
        return cut(disc({0.5, 0.5}, 0.46), {polyline({{0.5, 0.76}, {0.5, 0.5}, {0.68, 0.4}}, w)});
    });
    r.add("timer", [](double w) {
        return merged({ring({0.5, 0.45}, 0.36, w), line({0.5, 0.45}, {0.64, 0.6}, w), line({0.5, 0.81}, {0.5, 0.92}, w),
                       line({0.42, 0.92}, {0.58, 0.92}, w)});
    });
    addFitted(r, "clock.badge.exclamationmark", [](double w) {
        Path face = merged({ring({0.42, 0.5}, 0.34, w), polyline({{0.42, 0.7}, {0.42, 0.5}, {0.56, 0.42}}, w)});
        Path badge = disc({0.78, 0.72}, 0.2);
        return merged({face.subtracted(disc({0.78, 0.72}, 0.24)),
                       cut(badge, {line({0.78, 0.8}, {0.78, 0.7}, w), disc({0.78, 0.62}, w * 0.6)})});
    });
    addFitted(r, "calendar", [](double w) {
        Path frame = Path::roundedRect({0.1, 0.1, 0.8, 0.76}, 0.1).strokedCopy(StrokeStyle::rounded(w));
        Path top = Path::roundedRect({0.1, 0.64, 0.8, 0.22}, 0.08);
        std::vector<Path> days;
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 3; ++col)
                days.push_back(disc({0.3 + col * 0.2, 0.46 - row * 0.18}, w * 0.8));
        Path all = merged({frame, top, line({0.3, 0.82}, {0.3, 0.94}, w), line({0.7, 0.82}, {0.7, 0.94}, w)});
        for (const Path& d : days)
            all = merged({all, d});
        return all;
    });
    r.add("hourglass", [](double w) { return hourglass(w); });
    r.add("clock", [](double w) {
        return merged({ring({0.5, 0.5}, 0.42, w), polyline({{0.5, 0.76}, {0.5, 0.5}, {0.68, 0.4}}, w)});
    });
    // A clock inside a turning arrow.
    r.add("clock.arrow.circlepath", [](double w) {
        return merged(
            {turningArrow(-pi * 0.1, pi * 1.35, 0.34, w), polyline({{0.5, 0.7}, {0.5, 0.5}, {0.64, 0.42}}, w)});
    });
}

} // namespace qelvane::gfx::symboldrawings
