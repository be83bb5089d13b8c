#pragma once

#include "Core/Settings/TemperatureUnit.h"
#include "Metrics/Models/BatteryMetrics.h"
#include "Toolkit/Views/View.h"
#include "UI/DesignSystem/StatusLevel.h"
#include "Model/Overview/OverviewCardKind.h"

#include <string>
#include <vector>

namespace qelvane {

// The battery card: the charge as a glyph and a rolling percentage, the time to full or empty, the power
// flowing, battery facts, Low Power on the large size and the charge's history. Draws nothing without a
// battery.
struct BatteryCard {
    CardContext context;

    struct Fact {
        std::string label;
        std::string value;
        bool operator==(const Fact&) const = default;
    };
    struct GlyphSize {
        double width = 0;
        double height = 0;
        bool operator==(const GlyphSize&) const = default;
    };

    // On battery power only: critical at 10 % and below, warn at 20 % and below; ok while charging or
    // plugged in.
    static StatusLevel level(const BatteryMetrics& battery);
    // "battery.100percent.bolt" while charging, else "battery.75percent".
    static std::string headerSymbol(const BatteryMetrics& battery);
    // Health, Cycles, Temp and Adapter (only when plugged in), each when known.
    static std::vector<Fact> facts(const BatteryMetrics& battery, TemperatureUnit unit);
    // How many facts a size shows.
    static std::size_t factLimit(CardSize size);
    // "Battery, 80 percent, 2h 10m left".
    static std::string spokenLabel(const BatteryMetrics& battery);
    // The glyph per size; the short large card draws it smaller.
    static GlyphSize glyphSize(const CardContext& context);

    bool operator==(const BatteryCard&) const = default;
    views::View body(views::Ctx& cx) const;

    // What the card shows inside its surface, rebuilt by a sample without the surface around it.
    struct Content {
        CardContext context;
        bool operator==(const Content&) const = default;
        views::View body(views::Ctx& cx) const;
    };
};

// The battery slot of the Overview: the battery card while the machine has a battery, else the uptime card.
struct BatteryOrUptimeCard {
    CardContext context;

    bool operator==(const BatteryOrUptimeCard&) const = default;
    views::View body(views::Ctx& cx) const;
};

} // namespace qelvane
