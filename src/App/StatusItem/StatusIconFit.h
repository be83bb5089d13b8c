#pragma once

#include <algorithm>
#include <cmath>

namespace qelvane {

// Whole pixels of a square tray icon.
struct IconPixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const IconPixelRect&) const = default;
};

// Where a mascot frame of `width` x `height` (any unit) goes in a square icon of `side` pixels: its height
// maps to the square's height, a frame wider than tall is narrowed to the square's width instead, the
// proportions are kept and the picture is centred on whole pixels. Empty for an empty frame or square.
inline IconPixelRect fitIconFrame(double width, double height, int side)
{
    if (!(width > 0) || !(height > 0) || side <= 0 || !std::isfinite(width) || !std::isfinite(height))
        return {};
    const double scale = std::min(side / height, side / width);
    const int w = std::clamp(static_cast<int>(std::lround(width * scale)), 1, side);
    const int h = std::clamp(static_cast<int>(std::lround(height * scale)), 1, side);
    return {(side - w) / 2, (side - h) / 2, w, h};
}

} // namespace qelvane
