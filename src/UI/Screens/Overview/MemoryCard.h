#pragma once

#include "Metrics/Models/MemoryMetrics.h"
#include "Toolkit/Views/View.h"
#include "UI/DesignSystem/StatusLevel.h"
#include "Model/Overview/OverviewCardKind.h"

#include <string>
#include <vector>

namespace qelvane {

// The memory Overview card: the used share as a jar, used of total, the pressure, swap, the split of used
// memory and its history, as the size allows.
struct MemoryCard {
    CardContext context;

    static StatusLevel level(MemoryPressure pressure);
    // "OK", "high", "critical".
    static std::string pressureWord(MemoryPressure pressure);
    // "No swap used" or "Swap 1.25 GB".
    static std::string swapLine(std::uint64_t swapUsed);
    static double usedShare(const MemoryMetrics& memory);
    // "Memory, 12.3 GB of 16 GB, Pressure OK".
    static std::string spokenLabel(const MemoryMetrics& memory);
    struct JarSize {
        double width = 0;
        double height = 0;
        bool operator==(const JarSize&) const = default;
    };
    static JarSize jarSize(const CardContext& context);

    bool operator==(const MemoryCard&) const = default;
    views::View body(views::Ctx& cx) const;

    // What the card shows inside its surface, rebuilt by a sample without the surface around it.
    struct Content {
        CardContext context;
        bool operator==(const Content&) const = default;
        views::View body(views::Ctx& cx) const;
    };
};

} // namespace qelvane
