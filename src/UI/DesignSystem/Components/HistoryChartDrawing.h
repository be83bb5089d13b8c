#pragma once

#include "Platform/Graphics/Canvas.h"
#include "Platform/Views/EnvironmentKeys.h"
#include "UI/DesignSystem/Components/ChartPainter.h"
#include "UI/DesignSystem/Components/HistoryChart.h"

#include <optional>

namespace qelvane {

// The colours a history chart draws with, resolved for one appearance.
struct HistoryChartLook {
    views::ColorScheme scheme = views::ColorScheme::light;
    gfx::Color hairline, track, primaryLabel, secondaryLabel, tertiaryLabel, raisedFill, shadow;
    double shadowRadius = 0, shadowY = 0;

    static HistoryChartLook resolve(views::ColorScheme scheme);
};

// Draws the chart with its plot in `bounds` (its fixed height, below the top padding), then the hover
// layer for `hoverX` (seconds before now) when it snaps to a point; the callout rises above `bounds`.
void drawHistoryChart(gfx::Canvas& canvas, const HistoryChart& chart, const HistoryChartLook& look,
                      const gfx::Rect& bounds, std::optional<double> hoverX);

// The callout's size for a chart, and the room above the chart (its top padding included) that it and its
// shadow may take.
gfx::Size historyChartCalloutSize(const HistoryChart& chart, const std::vector<HistoryChart::CalloutRow>& rows,
                                  const std::string& age);
double historyChartHeadroom(const HistoryChart& chart);

// The plot frame and scales of a chart drawn in `bounds`.
chart::Scales historyChartScales(const HistoryChart& chart, const gfx::Rect& bounds);

} // namespace qelvane
