#pragma once

#include "Toolkit/Graphics/Font.h"
#include "Toolkit/Views/Geometry.h"

#include <optional>
#include <string>
#include <vector>

namespace qelvane::views {

enum class Truncation { tail, middle, head };
enum class TextAlignment { leading, center, trailing };

struct TextParams {
    gfx::Font font{};
    std::optional<int> lineLimit{};
    Truncation truncation = Truncation::tail;
    double minimumScaleFactor = 1;
    bool operator==(const TextParams&) const = default;
};

// Text broken into lines for an offer: words wrap at spaces (long words at characters),
// explicit line breaks are kept, the last allowed line is truncated, and a single line that
// is too wide (or, where lines wrap, a word wider than the line) first shrinks down to the
// minimum scale. An unset width never wraps.
struct TextLayout {
    struct Line {
        std::string text;
        double width = 0;
    };
    std::vector<Line> lines;
    gfx::Font font; // after any shrinking
    double ascent = 0;
    double lineHeight = 0;
    Size size;

    static TextLayout make(const std::string& text, const TextParams& params, std::optional<double> maxWidth,
                           std::optional<double> maxHeight);
    // How many lines an offer's height leaves room for (at least one; an unbounded height caps nothing
    // beyond the params' limit): the only way the height shapes the layout.
    static std::size_t lineLimit(const TextParams& params, std::optional<double> maxHeight);
};

// The text cut to fit `maxWidth` with "…" at the end, the middle or the start.
std::string truncateText(const std::string& text, const gfx::Font& font, double maxWidth, Truncation mode);

} // namespace qelvane::views
