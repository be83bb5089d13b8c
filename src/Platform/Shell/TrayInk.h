#pragma once

#include "Toolkit/Graphics/Color.h"

#include <cmath>
#include <optional>

namespace qelvane {

// The ink of the tray icon on the panel it sits on. What the panel shows behind the icon decides when it is
// known (the pixels an X11 tray drew there): the tray's own foreground colour (_NET_SYSTEM_TRAY_COLORS,
// which GTK trays take from their theme) when it stands out from them at least 3:1, else black or white,
// whichever stands out more. Without the pixels, the tray's foreground colour; without that, the desktop's
// light or dark preference. Plain C++, so it can be tested alone.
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

} // namespace TrayInk
} // namespace qelvane
