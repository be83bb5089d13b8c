#pragma once

#include "Toolkit/Graphics/Color.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace qelvane {

// The ink of the tray icon on the panel it sits on. What the panel shows behind the icon decides when it is
// known (the pixels an X11 tray drew there): the tray's own foreground colour (_NET_SYSTEM_TRAY_COLORS,
// which GTK trays take from their theme) when it stands out from them at least 3:1, else black or white,
// whichever stands out more. Without the pixels, the tray's foreground colour; without that, the desktop's
// light or dark preference. A StatusNotifierItem is told no colours: there the pixels are the panel's own,
// read from the screen in the strip it reserves (typical()). Plain C++, so it can be tested alone.
namespace TrayInk {

inline double luminance(const gfx::Color& c)
{
    const auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

inline double contrast(const gfx::Color& a, const gfx::Color& b)
{
    const double x = luminance(a), y = luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

inline constexpr double kLeastContrast = 3.0;

inline gfx::Color choose(std::optional<gfx::Color> background, std::optional<gfx::Color> trayForeground,
                         gfx::Color desktopInk)
{
    if (!background)
        return trayForeground ? trayForeground->withAlpha(1) : desktopInk;
    if (trayForeground && contrast(*trayForeground, *background) >= kLeastContrast)
        return trayForeground->withAlpha(1);
    return contrast(gfx::Color::black(), *background) >= contrast(gfx::Color::white(), *background)
        ? gfx::Color::black()
        : gfx::Color::white();
}

// The colour most of a panel shows, from its pixels (0x00RRGGBB): near colours count together, so a
// gradient or dithered fill still wins over the task buttons, words and icons on it; the mean of the winning
// group. Nothing without pixels.
inline std::optional<gfx::Color> typical(const std::vector<std::uint32_t>& pixels)
{
    if (pixels.empty())
        return std::nullopt;
    const auto group = [](std::uint32_t p) { return ((p >> 12) & 0xf00) | ((p >> 8) & 0xf0) | ((p >> 4) & 0xf); };
    std::vector<int> counts(4096, 0);
    for (const std::uint32_t p : pixels)
        ++counts[group(p)];
    const std::uint32_t winner = std::uint32_t(std::max_element(counts.begin(), counts.end()) - counts.begin());
    std::array<double, 3> sum{};
    for (const std::uint32_t p : pixels)
        if (group(p) == winner)
            sum[0] += (p >> 16) & 0xff, sum[1] += (p >> 8) & 0xff, sum[2] += p & 0xff;
    const double n = double(counts[winner]) * 255;
    return gfx::Color{sum[0] / n, sum[1] / n, sum[2] / n, 1};
}

} // namespace TrayInk
} // namespace qelvane
