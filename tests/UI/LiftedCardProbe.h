#pragma once

#include "Toolkit/Graphics/Image.h"
#include "Model/Overview/GridGeometry.h"

#include <cmath>
#include <optional>
#include <vector>

namespace qelvane::uitest {

// The middle of the selection ring a lifted card wears, as drawn in `image`, in points from its top-left
// corner: the ring's straight edges are the only long runs of the accent colour in a row or a column. None
// unless both horizontal edges and both vertical edges show (a card half under the tab bar has no top edge).
inline std::optional<GridPoint> liftedRingCentre(const gfx::Image& image, const gfx::Color& accent, int minRun = 120)
{
    const int width = image.widthPx(), height = image.heightPx();
    std::vector<bool> inked(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const gfx::Color c = image.pixel(x, height - 1 - y);
            inked[static_cast<std::size_t>(y) * width + x] =
                c.a > 0.8 && std::abs(c.r - accent.r) + std::abs(c.g - accent.g) + std::abs(c.b - accent.b) < 0.16;
        }
    const auto longest = [&](int fixed, bool row) {
        int run = 0, best = 0;
        for (int i = 0; i < (row ? width : height); ++i) {
            const bool on = row ? inked[static_cast<std::size_t>(fixed) * width + i]
                                : inked[static_cast<std::size_t>(i) * width + fixed];
            run = on ? run + 1 : 0;
            best = std::max(best, run);
        }
        return best;
    };
    // The first and last line of a long run, when those lines form exactly two bands a stroke thick.
    const auto edges = [&](int count, bool row) -> std::optional<std::pair<int, int>> {
        std::vector<int> lines;
        for (int i = 0; i < count; ++i)
            if (longest(i, row) >= minRun)
                lines.push_back(i);
        if (lines.empty())
            return std::nullopt;
        int bands = 1;
        for (std::size_t i = 1; i < lines.size(); ++i)
            bands += lines[i] - lines[i - 1] > 1;
        if (bands != 2 || lines.back() - lines.front() < 2 * minRun / 3)
            return std::nullopt;
        return std::pair{lines.front(), lines.back()};
    };
    const auto rows = edges(height, true);
    const auto columns = edges(width, false);
    if (!rows || !columns)
        return std::nullopt;
    const double scale = image.scale();
    return GridPoint{(columns->first + columns->second + 1) / 2.0 / scale, (rows->first + rows->second + 1) / 2.0 / scale};
}

} // namespace qelvane::uitest
