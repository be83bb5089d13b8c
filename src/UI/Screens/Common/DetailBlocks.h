#pragma once

#include "Core/Navigation/MetricDetail.h"
#include "Toolkit/Views/Style.h"
#include "Toolkit/Views/View.h"

#include <optional>
#include <string>

namespace qelvane {

// The blocks every detail page is built of.

// The page's top block: the content inset 14 pt on a card of radius 14 that grows out of the metric's
// Overview card ("card.<metric>"), rising 6 pt into place after 0.2 s.
struct DetailHero {
    MetricDetail metric = MetricDetail::cpu;
    views::View content;

    static constexpr double inset = 14;
    static constexpr double radius = 14;

    bool operator==(const DetailHero& o) const
    {
        return metric == o.metric && content.descPtr() == o.content.descPtr();
    }
    views::View body(views::Ctx& cx) const;
};

// A card of the page: an optional header (title, and a short note at the trailing end) over the content,
// entering after the blocks before it (`index`).
struct DetailSection {
    std::optional<std::string> title;
    std::optional<std::string> trailing;
    int index = 0;
    double padding = 12;
    views::View content;

    bool operator==(const DetailSection& o) const
    {
        return title == o.title && trailing == o.trailing && index == o.index && padding == o.padding &&
            content.descPtr() == o.content.descPtr();
    }
    views::View body(views::Ctx& cx) const;
};

// The one-shot entrance of a page's `index`-th block: the section spring after 0.22 + 0.04 × index s,
// rising 10 pt.
namespace SectionEntrance {
constexpr double delay(int index) { return 0.22 + 0.04 * index; }
inline constexpr double rise = 10;
} // namespace SectionEntrance
views::View sectionEntrance(views::View content, int index);

// A label with an optional symbol, and a trailing view that keeps its room before the label does.
struct InfoRow {
    std::string label;
    std::optional<std::string> symbol;
    views::View trailing;

    static constexpr double minHeight = 32;

    // The trailing view as a value text: monospaced with `mono`, else emphasised, with monospaced digits.
    static InfoRow text(std::string label, std::string value, std::optional<std::string> symbol = std::nullopt,
                        bool mono = false);

    bool operator==(const InfoRow& o) const
    {
        return label == o.label && symbol == o.symbol && trailing.descPtr() == o.trailing.descPtr();
    }
    views::View body(views::Ctx& cx) const;
};

// A figure over its label, taking the width offered.
struct StatCell {
    std::string value;
    std::string label;
    bool emphasized = false;

    bool operator==(const StatCell&) const = default;
    views::View body(views::Ctx& cx) const;
};

// A centred note where a block has nothing to show.
struct EmptyNote {
    std::string text;
    std::optional<std::string> symbol;

    bool operator==(const EmptyNote&) const = default;
    views::View body(views::Ctx& cx) const;
};

// An 8 pt swatch and its title.
struct LegendChip {
    std::string title;
    views::ColorPair color;

    bool operator==(const LegendChip&) const = default;
    views::View body(views::Ctx& cx) const;
};

// A hairline between rows.
struct RowDivider {
    static constexpr double thickness = 0.5;
    bool operator==(const RowDivider&) const = default;
    views::View body(views::Ctx& cx) const;
};

} // namespace qelvane
