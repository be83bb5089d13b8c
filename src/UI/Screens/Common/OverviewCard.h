#pragma once

#include "Core/Navigation/MetricDetail.h"
#include "Core/Runtime/Observable.h"
#include "Toolkit/Views/View.h"
#include "UI/DesignSystem/StatusLevel.h"

#include <optional>
#include <string>

namespace qelvane {

class AppModel;

// The container of one Overview card. With a `metric` the whole card is a button that opens that detail
// with the hero morph (its surface is the hero "card.<key>"); without one it is a plain card with no
// hover. The first appearance with `playEntrance` staggers in by `rank`; coming back from a detail, every
// other card settles in from 97 % while the returned-from card's header fades in (`ReturnReveal`).
// Reads the model, Reduce Motion and `OverviewReturningKey` from the environment. Cards pass their readings
// in as a component of their own (`CPUCard::Content`): a card compares equal while that component's
// properties do, so a sample rebuilds the readings and not the button, surface and entrance around them.
struct OverviewCard {
    std::optional<MetricDetail> metric;
    std::int64_t rank = 0;
    bool playEntrance = false;
    std::optional<StatusLevel> alert;
    views::View content;

    // When a card of this rank starts its entrance, in seconds.
    static constexpr double entranceDelay(std::int64_t rank) { return 0.04 + 0.028 * static_cast<double>(rank); }
    // Whether the content is told it is the card returned from (`CardReturningKey`).
    static bool isReturning(std::optional<MetricDetail> metric, std::optional<MetricDetail> returning,
                            bool reduceMotion);
    // Whether the card plays the others' return settle.
    static bool playsReturnSettle(std::optional<MetricDetail> metric, std::optional<MetricDetail> returning,
                                  bool reduceMotion);

    struct Local {
        Observable<bool> focused{false}; // the card's button holds the keyboard's focus
    };

    bool operator==(const OverviewCard& o) const
    {
        return metric == o.metric && rank == o.rank && playEntrance == o.playEntrance && alert == o.alert &&
            content.sameAs(o.content);
    }
    views::View body(views::Ctx& cx, Local& local) const;
};

// The card's surface: the content inset by 12 pt and stretched to the cell (keeping its own minimum while
// `CardFitProbeKey` is set) over a `CardBackground` of radius 14 with the alert tint, highlighted while
// hovered; with an `id` the background is the hero "card.<id>".
struct CardChrome {
    std::optional<std::string> id;
    std::optional<StatusLevel> alert;
    views::View content;

    static constexpr double inset = 12;
    static constexpr double radius = 14;

    bool operator==(const CardChrome& o) const { return id == o.id && alert == o.alert && content.sameAs(o.content); }
    views::View body(views::Ctx& cx) const;
};

// Opens the metric's detail screen: the navigation's detail is set inside the hero animation (the fade
// under Reduce Motion), frozen while hero frames are captured.
void openDetail(MetricDetail metric, AppModel& model, bool reduceMotion);

} // namespace qelvane
