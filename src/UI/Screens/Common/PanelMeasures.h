#pragma once

namespace qelvane {

// The panel's measures in points, which the pages below the root lay themselves out by: its width and the
// heights of the chrome around a page (full or compact header, tab bar, bottom padding, footer strip).
namespace PanelMeasures {

constexpr double kCompactHeader = 56;
constexpr double kFullHeader = 128;
constexpr double kTabBar = 44;
constexpr double kBottomPadding = 12;
constexpr double kFooter = 32;
constexpr double kWidth = 376;

} // namespace PanelMeasures

} // namespace qelvane
