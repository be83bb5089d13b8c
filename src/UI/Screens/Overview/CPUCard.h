#pragma once

#include "Metrics/Models/CPUMetrics.h"
#include "Metrics/Models/ProcessMetrics.h"
#include "Toolkit/Views/View.h"
#include "UI/DesignSystem/MetricColor.h"
#include "UI/DesignSystem/StatusLevel.h"
#include "Model/Overview/OverviewCardKind.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qelvane {

// The processor's Overview card: load ring, rolling percentage and history in every size; the split into
// user and system time, the busiest process, load averages, top processes and the per-core strip as the
// size allows.
struct CPUCard {
    CardContext context;

    // Warn from 0.7, critical from 0.9 (the ring's thresholds too).
    static StatusLevel level(double total);
    // "CPU, 42 percent, normal".
    static std::string spokenLabel(const CPUMetrics& cpu);
    // A process's share of the whole machine: "31%" from 9.5 % up, "5.0%" below; a core count of 0 or 1
    // counts as one core.
    static std::string shareText(const ProcessRow& row, std::int64_t cores);
    // "Load 2.31 · 1.87 · 1.64", only with exactly three averages.
    static std::optional<std::string> loadText(const std::vector<double>& loadAvg);
    // Ring diameter and line width per size (the short large card draws a smaller ring).
    struct RingSize {
        double diameter = 0;
        double lineWidth = 0;
        bool operator==(const RingSize&) const = default;
    };
    static RingSize ringSize(const CardContext& context);

    bool operator==(const CPUCard&) const = default;
    views::View body(views::Ctx& cx) const;

    // What the card shows inside its surface, rebuilt by a sample without the surface around it.
    struct Content {
        CardContext context;
        bool operator==(const Content&) const = default;
        views::View body(views::Ctx& cx) const;
    };
};

// The busiest process: its display name, its share and the tooltip; none without processes.
struct CPUCulprit {
    std::string name;
    std::string share;
    std::string help;
    bool operator==(const CPUCulprit&) const = default;

    static std::optional<CPUCulprit> of(const ProcessMetrics& processes, std::int64_t cores);
};

// The display name of a process: the title, then " (tag)" when there is a tag.
std::string processDisplayText(const std::string& name);

// The three busiest processes by CPU share or by memory, as a small column.
struct TopProcessColumn {
    bool byMemory = false;
    MetricColor color{0, 0, 0, 0, {}};

    struct Slot {
        std::string name; // the display name, "Sampling…" in an empty first slot, else " "
        std::string value; // empty without a process
        std::string help; // the raw process name
        bool empty = true;
        bool operator==(const Slot&) const = default;
    };
    static std::array<Slot, 3> slots(const ProcessMetrics& processes, bool byMemory, std::int64_t cores);
    static constexpr double barOpacity(int index) { return 1 - 0.28 * index; }

    // The palette's colours follow from its base pair; the rows come from the store, read in the body.
    bool operator==(const TopProcessColumn& o) const
    {
        return byMemory == o.byMemory && color.basePair == o.color.basePair;
    }
    views::View body(views::Ctx& cx) const;
};

// The per-core heat strip of the large CPU card.
struct CoreStrip {
    CPUMetrics cpu;

    // "P 8" (a thin space after a one-letter title), "Cores 10".
    static std::string label(const std::string& title, std::size_t count);

    bool operator==(const CoreStrip&) const = default;
    views::View body(views::Ctx& cx) const;
};

} // namespace qelvane
