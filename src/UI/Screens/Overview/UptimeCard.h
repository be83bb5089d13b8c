#pragma once

#include "Metrics/Models/CPUMetrics.h"
#include "Metrics/Models/SystemInfo.h"
#include "Toolkit/Views/View.h"
#include "Model/Overview/OverviewCardKind.h"

#include <optional>
#include <string>
#include <vector>

namespace qelvane {

// The card in the battery's slot on a machine without a battery: how long it has run and since when, the
// system and model, and on the larger sizes the load averages and the process and thread counts. Opens no
// detail.
struct UptimeCard {
    CardContext context;

    struct Fact {
        std::string label;
        std::string value;
        bool operator==(const Fact&) const = default;
    };

    // `modelName`, else `model`.
    static std::string machineName(const SystemInfo& system);
    // The OS line without its kernel part ("Debian GNU/Linux 12 (6.1.0-18-amd64)" → "Debian GNU/Linux 12");
    // the machine name when there is none.
    static std::string osText(const SystemInfo& system);
    // "Debian GNU/Linux 12 · ThinkPad X1".
    static std::string osLine(const SystemInfo& system);
    // "0.52  0.61  0.70", only with exactly three averages.
    static std::optional<std::string> loadText(const std::vector<double>& loadAvg);
    // "since Mon 9:41 AM" (the boot time in the user's locale and zone), else "Load 0.52", else none.
    static std::optional<std::string> sinceText(const SystemInfo& system, const CPUMetrics& cpu);
    // The same with the boot time formatted in a named locale and zone (tests).
    static std::optional<std::string> sinceText(const SystemInfo& system, const CPUMetrics& cpu,
                                                const std::string& locale, const std::string& zone);
    // Makes the user's formatter for the boot time ahead of its first use: finding the locale's pattern
    // takes milliseconds that the first opening would otherwise wait on.
    static void prepare();
    // System, Model, Chip, Load, Processes and Threads, each when known.
    static std::vector<Fact> facts(const SystemInfo& system, const CPUMetrics& cpu);
    // How many facts the large card shows: four when it is short, six otherwise.
    static std::size_t factLimit(const CardContext& context);
    // "Uptime, 1d 1h".
    static std::string spokenLabel(const SystemInfo& system);

    bool operator==(const UptimeCard&) const = default;
    views::View body(views::Ctx& cx) const;

    // What the card shows inside its surface, rebuilt by a sample without the surface around it.
    struct Content {
        CardContext context;
        bool operator==(const Content&) const = default;
        views::View body(views::Ctx& cx) const;
    };
};

} // namespace qelvane
