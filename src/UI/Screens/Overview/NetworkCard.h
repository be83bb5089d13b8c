#pragma once

#include "Core/Util/FormatParts.h"
#include "Metrics/Models/NetworkMetrics.h"
#include "Toolkit/Views/View.h"
#include "UI/DesignSystem/MetricColor.h"
#include "Model/Overview/OverviewCardKind.h"

#include <optional>
#include <string>
#include <vector>

namespace qelvane {

// The network Overview card: download and upload rates, a mirrored history (down above, up below a
// shared baseline), the connection as a pill and, in the large size, totals since boot and a few facts.
// Visible rates follow the network unit setting; the history and the spoken label are always bytes.
struct NetworkCard {
    CardContext context;

    // The visible download and upload rates, in bits or bytes per second.
    struct Rates {
        FormatParts down;
        FormatParts up;
        bool operator==(const Rates&) const = default;
    };
    static Rates rates(const NetworkMetrics& network, bool bits);
    // "Network, down 1.5 MB/s, up 0 KB/s".
    static std::string spokenLabel(const NetworkMetrics& network);
    // "Received", or "Received 1.21 GB" with a total.
    static std::string rateCaption(const std::string& title, std::optional<std::uint64_t> total);
    // Points of history per size: 30, 48, 90, 120.
    static std::int64_t chartPoints(CardSize size);
    // The large card leaves its facts out when it is short.
    static bool showsFacts(const CardContext& context);

    bool operator==(const NetworkCard&) const = default;
    views::View body(views::Ctx& cx) const;

    // What the card shows inside its surface, rebuilt by a sample without the surface around it.
    struct Content {
        CardContext context;
        bool operator==(const Content&) const = default;
        views::View body(views::Ctx& cx) const;
    };
};

// An arrow beside a rolling rate.
struct RateTicker {
    std::string symbol;
    FormatParts parts;
    MetricColor color{0, 0, 0, 0, {}};
    double size = 13;

    bool operator==(const RateTicker& o) const
    {
        return symbol == o.symbol && parts == o.parts && color.basePair == o.color.basePair && size == o.size;
    }
    views::View body(views::Ctx& cx) const;
};

// Interface, local address, router and Wi-Fi link rate, two to a row.
struct NetworkFacts {
    NetworkMetrics net;

    struct Fact {
        std::string label;
        std::string value;
        bool operator==(const Fact&) const = default;
    };
    // The facts in order; "Link" only with a Wi-Fi rate.
    static std::vector<Fact> facts(const NetworkMetrics& net);

    bool operator==(const NetworkFacts&) const = default;
    views::View body(views::Ctx& cx) const;
};

} // namespace qelvane
