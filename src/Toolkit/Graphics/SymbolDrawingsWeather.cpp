#include "Toolkit/Graphics/SymbolDrawings.h"
#include "Toolkit/Graphics/SymbolDrawingPieces.h"

// The symbols of the sky and the weather: sun, moon, clouds with rain, snow, fog and storm, sunrise and sunset, humidity, wind, the place pin and sleep.
namespace qelvane::gfx::symboldrawings {

void addWeatherSymbols(SymbolRegistry& r)
{
    r.add("sun.max.fill", [](double w) { return sun({0.5, 0.5}, 0.2, 0.3, 0.44, w); });
    r.add("moon.fill", [](double) { return crescent({0.46, 0.5}, 0.4); });
    addLayered(r, "moon.stars.fill", [](double) {
        return std::vector<Path>{crescent({0.4, 0.42}, 0.36),
                                 merged({weatherSparkle({0.76, 0.78}, 0.13), weatherSparkle({0.86, 0.46}, 0.08)})};
    });
    r.add("cloud.fill", [](double) { return cloud({0.04, 0.2, 0.92, 0.6}); });
    addLayered(r, "cloud.sun.fill", [](double w) {
        return frontAndBehind(cloud({0.04, 0.1, 0.8, 0.52}), sun({0.62, 0.62}, 0.15, 0.22, 0.3, w * 0.9), 0.05);
    });
    addLayered(r, "cloud.moon.fill", [](double) {
        return frontAndBehind(cloud({0.04, 0.1, 0.8, 0.52}), crescent({0.66, 0.64}, 0.28), 0.05);
    });
    addLayered(r, "cloud.rain.fill", [](double w) { return std::vector<Path>{upperCloud(), streaks(3, 0.16, w)}; });
    addLayered(r, "cloud.heavyrain.fill", [](double w) {
        return std::vector<Path>{upperCloud(), streaks(4, 0.26, w)};
    });
    addLayered(r, "cloud.drizzle.fill", [](double w) {
        return std::vector<Path>{upperCloud(),
                                 dots({{0.3, 0.26}, {0.5, 0.2}, {0.7, 0.26}, {0.4, 0.08}, {0.6, 0.08}}, w * 0.6)};
    });
    addLayered(r, "cloud.snow.fill", [](double w) {
        return std::vector<Path>{upperCloud(),
                                 dots({{0.28, 0.26}, {0.5, 0.26}, {0.72, 0.26}, {0.39, 0.1}, {0.61, 0.1}}, w * 0.8)};
    });
    addLayered(r, "cloud.fog.fill", [](double w) {
        return std::vector<Path>{cloud({0.08, 0.36, 0.84, 0.56}),
                                 merged({line({0.12, 0.24}, {0.88, 0.24}, w), line({0.2, 0.08}, {0.8, 0.08}, w)})};
    });
    addLayered(r, "cloud.bolt.rain.fill", [](double w) {
        const Path bolt = roundedPolygon(
            {{0.56, 0.4}, {0.4, 0.16}, {0.52, 0.16}, {0.46, 0.0}, {0.64, 0.24}, {0.52, 0.24}}, 0.02);
        const Path cut = bolt.strokedCopy(StrokeStyle::rounded(0.08));
        return std::vector<Path>{upperCloud().subtracted(cut), bolt, streaks(2, 0.14, w).subtracted(cut)};
    });
    addLayered(r, "cloud.sun.rain.fill", [](double w) {
        std::vector<Path> top = frontAndBehind(cloud({0.04, 0.36, 0.78, 0.44}),
                                               sun({0.66, 0.72}, 0.12, 0.17, 0.22, w * 0.8), 0.04);
        top.push_back(streaks(3, 0.16, w));
        return top;
    });
    addLayered(r, "cloud.moon.rain.fill", [](double w) {
        std::vector<Path> top = frontAndBehind(cloud({0.04, 0.36, 0.78, 0.44}), crescent({0.68, 0.74}, 0.22), 0.04);
        top.push_back(streaks(3, 0.16, w));
        return top;
    });
    r.add("moon.zzz", [](double w) {
        const Path moon = cut(disc({0.4, 0.42}, 0.32), {disc({0.58, 0.58}, 0.26)});
        return merged({stroked(moon, w), zed({0.66, 0.92}, 0.14, w * 0.8), zed({0.8, 0.7}, 0.1, w * 0.7)});
    });
    addFitted(r, "moon.zzz.fill", [](double w) {
        Path moon = disc({0.42, 0.4}, 0.34).subtracted(disc({0.6, 0.56}, 0.28));
        return merged({moon, polyline({{0.62, 0.92}, {0.86, 0.92}, {0.62, 0.66}, {0.86, 0.66}}, w)});
    });
    addFitted(r, "thermometer.sun.fill", [](double w) {
        Path stem = merged({Path::roundedRect({0.2, 0.28, 0.16, 0.62}, 0.08), disc({0.28, 0.2}, 0.14)});
        std::vector<Path> rays;
        Path sun = disc({0.72, 0.66}, 0.12);
        for (int i = 0; i < 8; ++i) {
            const double a = i * pi / 4;
            sun = merged({sun,
                          line({0.72 + 0.18 * std::cos(a), 0.66 + 0.18 * std::sin(a)},
                               {0.72 + 0.25 * std::cos(a), 0.66 + 0.25 * std::sin(a)}, w)});
        }
        return merged({stem, sun});
    });
    r.add("cloud", [](double w) { return cloudOutline({0.08, 0.22, 0.84, 0.56}, w); });
    r.add("cloud.sun", [](double w) {
        const Path front = cloud({0.04, 0.12, 0.78, 0.5});
        std::vector<Path> rays{ring({0.64, 0.64}, 0.13, w)};
        for (int i = 0; i < 8; ++i) {
            const double a = i * pi / 4;
            if (a > pi * 0.95 && a < pi * 1.8)
                continue; // hidden behind the cloud
            rays.push_back(line({0.64 + 0.2 * std::cos(a), 0.64 + 0.2 * std::sin(a)},
                                {0.64 + 0.28 * std::cos(a), 0.64 + 0.28 * std::sin(a)}, w * 0.9));
        }
        const Path sun = Path::unionOf(rays).subtracted(front.strokedCopy(StrokeStyle::rounded(0.1)));
        return merged({sun, weatherStroked(front, w)});
    });
    addLayered(r, "sunrise", [](double w) { return wdSunEvent(true, false, w); });
    addLayered(r, "sunrise.fill", [](double w) { return wdSunEvent(true, true, w); });
    addLayered(r, "sunset", [](double w) { return wdSunEvent(false, false, w); });
    addLayered(r, "sunset.fill", [](double w) { return wdSunEvent(false, true, w); });
    r.add("exclamationmark.icloud", [](double w) {
        return merged({wdStroked(cloud({0.1, 0.18, 0.8, 0.6}), w), line({0.5, 0.6}, {0.5, 0.42}, w * 1.1),
                       disc({0.5, 0.3}, w * 0.7)});
    });
    r.add("mappin.and.ellipse", [](double w) {
        Path ground = Path::ellipse({0.16, 0.1, 0.68, 0.2});
        const Path head = disc({0.5, 0.7}, 0.2);
        const Path pin = merged({cut(head, {disc({0.5, 0.7}, 0.07)}), line({0.5, 0.52}, {0.5, 0.2}, w * 1.1)});
        return merged({wdStroked(ground, w).subtracted(Path::rect({0.4, 0.14, 0.2, 0.2})), pin});
    });
    r.add("location.fill", [](double) {
        return roundedPolygon({{0.9, 0.9}, {0.08, 0.52}, {0.46, 0.5}, {0.5, 0.1}}, 0.04);
    });
    r.add("humidity", [](double w) {
        const Path drop = wdDrop({0.22, 0.06, 0.56, 0.86});
        Path wave;
        wave.moveTo({0.32, 0.36});
        wave.cubicTo({0.4, 0.44}, {0.46, 0.28}, {0.54, 0.36});
        wave.cubicTo({0.6, 0.42}, {0.64, 0.36}, {0.68, 0.34});
        return cut(drop, {wdStroked(wave, w * 0.9)});
    });
    r.add("wind", [](double w) {
        return merged({wdWindLine(0.08, 0.62, 0.62, 0.12, w), wdWindLine(0.08, 0.78, 0.44, 0.1, w),
                       line({0.16, 0.26}, {0.56, 0.26}, w)});
    });
}

} // namespace qelvane::gfx::symboldrawings
