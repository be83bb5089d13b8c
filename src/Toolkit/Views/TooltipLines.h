#pragma once

#include <functional>
#include <string>

namespace qelvane::views {

// A tooltip wider than a comfortable reading line is broken between words into lines of at most
// `maxWidth` (as `width` measures a piece of text); line breaks already in the text stay. A word wider
// than the line stands alone on its line rather than being cut.
std::string tooltipLines(const std::string& text, double maxWidth, const std::function<double(const std::string&)>& width);

// The widest line a tooltip gets, in points.
inline constexpr double kTooltipLineWidth = 340;

} // namespace qelvane::views
