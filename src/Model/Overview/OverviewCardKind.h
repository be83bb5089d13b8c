#pragma once

#include "Core/Settings/CardSize.h"
#include "Metrics/Models/HistoryKey.h"
#include "Model/Overview/GridGeometry.h"

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qelvane {

class MetricsStore;

// What a card view is given; the screen fills it.
struct CardContext {
    CardSize size = CardSize::small;
    std::int64_t rank = 0; // index in the packing's reading order
    bool playEntrance = false;
    double height = 0; // of the card's frame, in points
    bool operator==(const CardContext&) const = default;
};

// One kind of Overview card, as data: how it is listed, which sizes it takes and how many cells each
// covers, whether a fresh layout shows it and whether this computer can show it. Colours are named
// ("cpu", "netUp", "qelReport", …); the UI maps a name to its MetricColor. The functions read only the
// metrics store. View factories are attached by the UI.
struct OverviewCardKind {
    using Caption = std::function<std::string(const MetricsStore&)>;
    using Test = std::function<bool(const MetricsStore&)>;

    // A substitute card shown in the kind's place while `isActive` holds.
    struct StandIn {
        std::string title;
        std::string symbol;
        std::string color;
        Caption trayCaption;
        Test isActive;
    };

    std::string id;
    std::string title;
    std::string symbol;
    std::string color;
    std::vector<CardSize> sizes;
    CardSize defaultSize = CardSize::small;
    std::map<CardSize, GridSpan> spanOverrides;
    bool defaultVisible = true;
    std::optional<HistoryKey> trayPreview;
    Caption trayCaption; // none: the tray shows the preview
    std::optional<StandIn> standIn;
    Test isAvailable; // none: always

    // Columns × rows of each size unless a kind overrides it.
    static GridSpan standardSpan(CardSize size);

    GridSpan span(CardSize size) const;
    bool available(const MetricsStore& metrics) const { return !isAvailable || isAvailable(metrics); }
    bool supports(CardSize size) const;
    // The substitute's face when `standingIn` and the kind has one: its title, symbol, colour and caption,
    // no tray preview; everything else (id, sizes, spans) stays.
    OverviewCardKind face(bool standingIn) const;
    // The face to show now.
    OverviewCardKind face(const MetricsStore& metrics) const;
    bool isStandingIn(const MetricsStore& metrics) const;
};

} // namespace qelvane
