#pragma once

#include "Metrics/Models/CPUMetrics.h"
#include "Metrics/Models/SystemInfo.h"
#include "Toolkit/Views/Style.h"
#include "Toolkit/Views/View.h"
#include "UI/Screens/Details/HistoryRange.h"

#include <string>
#include <utility>
#include <vector>

namespace qelvane {

// The CPU detail body: the load ring and shares, the user and system chart, the cores (or the load
// averages alone) with the counts, and the busiest processes.
struct CPUDetail {
    HistoryRange range = HistoryRange::oneMinute;

    bool operator==(const CPUDetail&) const = default;
    views::View body(views::Ctx& cx) const;

    // "Apple M2 Pro, 12 cores (8P + 4E)"; the chip only when known, the kinds only when any is known.
    static std::string chipLine(const SystemInfo& system, const CPUMetrics& cpu);
    // The clusters the cores section draws: Performance then Efficiency when both kinds are there, else
    // "All cores"; none without per-core data.
    static std::vector<std::pair<std::string, std::vector<double>>> clusters(const CPUMetrics& cpu);
};

// One share of the hero: a swatch, the title and the value.
struct LegendValue {
    std::string title;
    std::string value;
    views::ColorPair color;

    bool operator==(const LegendValue&) const = default;
    views::View body(views::Ctx& cx) const;
};

// Per-core bars grouped in clusters side by side, a hairline between clusters, each with its name (and
// its average when wide enough) above and each core's percentage below.
struct CoreClusters {
    std::vector<std::pair<std::string, std::vector<double>>> clusters;
    double gap = 4;
    double divider = 13;
    double barHeight = 44;

    static constexpr double minBarWidth = 4;
    static constexpr double averageMinWidth = 70; // a cluster must be wider than this to show its average

    bool operator==(const CoreClusters&) const = default;
    views::View body(views::Ctx& cx) const;

    double height() const { return barHeight + 36; }
    double barWidth(double width) const;
    double clusterWidth(std::size_t count, double barWidth) const;
    // "Performance average 37%, Efficiency average 12%".
    std::string accessibilityLabel() const;
    // Each core's load in the order the bars show them: "Core 1 40%, Core 2 35%".
    std::string accessibilityValue() const;
};

} // namespace qelvane
