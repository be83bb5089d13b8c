#include "Platform/Graphics/SymbolDrawings.h"
#include "Platform/Graphics/SymbolShapes.h"

#include <cmath>
#include <numbers>

namespace qelvane::gfx::symboldrawings {

using namespace symbolshapes;

namespace {

constexpr double pi = std::numbers::pi;

Path sun(Point c, double core, double rayFrom, double rayTo, double w) {
    std::vector<Path> parts{disc(c, core)};
    for (int i = 0; i < 8; ++i) {
        const double a = i * pi / 4;
        parts.push_back(line({c.x + rayFrom * std::cos(a), c.y + rayFrom * std::sin(a)},
                             {c.x + rayTo * std::cos(a), c.y + rayTo * std::sin(a)}, w));
    }
    return Path::unionOf(parts);
}

Path crescent(Point c, double r) {
    return disc(c, r).subtracted(disc({c.x + 0.55 * r, c.y + 0.4 * r}, 0.85 * r));
}

Path sparkle(Point c, double r) {
    Path p;
    p.moveTo({c.x + r, c.y});
    for (int k = 0; k < 4; ++k) {
        const double a = k * pi / 2;
        p.quadTo({c.x + 0.28 * r * std::cos(a + pi / 4), c.y + 0.28 * r * std::sin(a + pi / 4)},
                 {c.x + r * std::cos(a + pi / 2), c.y + r * std::sin(a + pi / 2)});
    }
    p.close();
    return p;
}

// The cloud of the weather symbols that show something falling below it.
Path upperCloud() { return cloud({0.08, 0.42, 0.84, 0.5}); }

// Slanted streaks under the cloud, `count` of them, each `length` long.
Path streaks(int count, double length, double w) {
    std::vector<Path> parts;
    for (int i = 0; i < count; ++i) {
        const double x = 0.3 + i * (0.44 / std::max(1, count - 1));
        parts.push_back(line({x, 0.32}, {x - 0.4 * length, 0.32 - length}, w));
    }
    return Path::unionOf(parts);
}

Path dots(std::initializer_list<Point> centres, double r) {
    std::vector<Path> parts;
    for (Point c : centres) parts.push_back(disc(c, r));
    return Path::unionOf(parts);
}

// A shape in front of another, with a clear margin cut into the one behind.
Path inFront(const Path& front, const Path& behind, double margin) {
    return merged({behind.subtracted(front.strokedCopy(StrokeStyle::rounded(2 * margin))), front});
}

}  // namespace

void addWeatherSymbols(SymbolRegistry& r) {
    r.add("sun.max.fill", [](double w) { return sun({0.5, 0.5}, 0.2, 0.3, 0.44, w); });
    r.add("moon.fill", [](double) { return crescent({0.46, 0.5}, 0.4); });
    r.add("moon.stars.fill", [](double) {
        return merged({crescent({0.4, 0.42}, 0.36), sparkle({0.76, 0.78}, 0.13), sparkle({0.86, 0.46}, 0.08)});
    });
    r.add("cloud.fill", [](double) { return cloud({0.04, 0.2, 0.92, 0.6}); });
    r.add("cloud.sun.fill", [](double w) {
        return inFront(cloud({0.04, 0.1, 0.8, 0.52}), sun({0.62, 0.62}, 0.15, 0.22, 0.3, w * 0.9), 0.05);
    });
    r.add("cloud.moon.fill", [](double) {
        return inFront(cloud({0.04, 0.1, 0.8, 0.52}), crescent({0.66, 0.64}, 0.28), 0.05);
    });
    r.add("cloud.rain.fill", [](double w) { return merged({upperCloud(), streaks(3, 0.16, w)}); });
    r.add("cloud.heavyrain.fill", [](double w) { return merged({upperCloud(), streaks(4, 0.26, w)}); });
    r.add("cloud.drizzle.fill", [](double w) {
        return merged({upperCloud(), dots({{0.3, 0.26}, {0.5, 0.2}, {0.7, 0.26}, {0.4, 0.08}, {0.6, 0.08}}, w * 0.6)});
    });
    r.add("cloud.snow.fill", [](double w) {
        return merged({upperCloud(), dots({{0.28, 0.26}, {0.5, 0.26}, {0.72, 0.26}, {0.39, 0.1}, {0.61, 0.1}}, w * 0.8)});
    });
    r.add("cloud.fog.fill", [](double w) {
        return merged({cloud({0.08, 0.36, 0.84, 0.56}), line({0.12, 0.24}, {0.88, 0.24}, w), line({0.2, 0.08}, {0.8, 0.08}, w)});
    });
    r.add("cloud.bolt.rain.fill", [](double w) {
        const Path bolt = roundedPolygon({{0.56, 0.4}, {0.4, 0.16}, {0.52, 0.16}, {0.46, 0.0}, {0.64, 0.24}, {0.52, 0.24}}, 0.02);
        return merged({inFront(bolt, merged({upperCloud(), streaks(2, 0.14, w)}), 0.04)});
    });
    r.add("cloud.sun.rain.fill", [](double w) {
        const Path top = inFront(cloud({0.04, 0.36, 0.78, 0.44}), sun({0.66, 0.72}, 0.12, 0.17, 0.22, w * 0.8), 0.04);
        return merged({top, streaks(3, 0.16, w)});
    });
    r.add("cloud.moon.rain.fill", [](double w) {
        const Path top = inFront(cloud({0.04, 0.36, 0.78, 0.44}), crescent({0.68, 0.74}, 0.22), 0.04);
        return merged({top, streaks(3, 0.16, w)});
    });
}

}  // namespace qelvane::gfx::symboldrawings
