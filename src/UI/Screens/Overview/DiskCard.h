#pragma once

#include "Core/Util/FormatParts.h"
#include "Metrics/Models/DiskMetrics.h"
#include "Toolkit/Views/View.h"
#include "UI/DesignSystem/MetricColor.h"
#include "UI/DesignSystem/StatusLevel.h"
#include "Model/Overview/OverviewCardKind.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qelvane {

// The disk card: how full the startup volume is (a bar turning warn at 85 % and critical at 95 %), the
// free space, the read and write rates, their mirrored history and, on the large size, the next other
// volumes. Draws nothing before the first volume is known.
struct DiskCard {
    CardContext context;

    // Used bytes (never below 0) and their fraction of the total (0 for a total below 1).
    static std::int64_t usedBytes(const VolumeInfo& volume);
    static double usedFraction(const VolumeInfo& volume);
    // The root volume's level: critical from 95 % used, warn from 85 %.
    static StatusLevel level(const VolumeInfo& root);
    // A rate's parts: "–" KB/s while there is no finite rate.
    static FormatParts rateParts(std::optional<double> bytesPerSecond);
    // Every volume but the root ones, in their order.
    static std::vector<VolumeInfo> otherVolumes(const DiskMetrics& disks);
    // "+2" (the root counts in the list).
    static std::string countText(std::size_t volumeCount);
    // "+1 volume", "+3 volumes".
    static std::string countWords(std::size_t volumeCount);
    // The small card's title: the root's name up to 9 characters, else "Disk".
    static std::string smallTitle(const std::string& name);
    // "182 GB free" (decimal units).
    static std::string freeLine(const VolumeInfo& volume);
    // "System, 312 GB of 494 GB used".
    static std::string spokenLabel(const VolumeInfo& root);
    // How many other volumes the large card lists: one when it is short, else two.
    static std::size_t listedVolumes(const CardContext& context);

    bool operator==(const DiskCard&) const = default;
    views::View body(views::Ctx& cx) const;

    // What the card shows inside its surface, rebuilt by a sample without the surface around it.
    struct Content {
        CardContext context;
        bool operator==(const Content&) const = default;
        views::View body(views::Ctx& cx) const;
    };
};

// The large disk card's other volumes: symbol, name, a small bar and the used-of-total figure per row, or
// "No other volumes mounted". Read-only volumes draw their bar grey, without thresholds.
struct VolumeList {
    std::vector<VolumeInfo> volumes;

    bool operator==(const VolumeList&) const = default;
    views::View body(views::Ctx& cx) const;
};

// A small grey capsule with a short text.
struct MiniChip {
    std::string text;

    bool operator==(const MiniChip&) const = default;
    views::View body(views::Ctx& cx) const;
};

// A rate readout: a colour dot on the baseline, the label and the rolling rate.
struct IOTicker {
    std::string label;
    FormatParts parts;
    const MetricColor* color = nullptr; // lives as long as the theme

    bool operator==(const IOTicker&) const = default;
    views::View body(views::Ctx& cx) const;
};

} // namespace qelvane
