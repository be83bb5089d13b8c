#pragma once

#include "Core/Util/FormatParts.h"
#include "Toolkit/Views/View.h"
#include "Model/Overview/OverviewCardKind.h"
#include "UI/Screens/QelReport/QelReport.h"

#include <string>
#include <vector>

namespace qelvane {

// The Qel Report's Overview card: today's distance, the lifetime distance, progress toward the next
// milestone (a bar on the small size, the running track on the others) and a comparison fact. Its bar or
// track is the hero "gauge.qelReport" that grows into the detail page's track.
struct QelReportCard {
    CardContext context;

    // Today's share of the way to the next milestone, within 0...1.
    static double progress(const QelReport& report);
    // The next milestone's flag: "5 km".
    static std::string flag(const QelReport& report);
    // A large card under 200 pt: the smaller track and no facts.
    static bool isCompact(const CardContext& context);
    // The track's first sweep waits 0.15 s, after the card's own entrance when that plays.
    static double sweepDelay(const CardContext& context);
    // The large card's facts: the first three, none when compact.
    static std::vector<QelReport::FunFact> listedFacts(const QelReport& report, const CardContext& context);
    // "Qel Report. Mochi ran 3.2 km today. <featured fact or to-go text>".
    static std::string spokenLabel(const QelReport& report);
    // "12.3 km lifetime".
    static std::string lifetimeText(const QelReport& report);
    // The unit's size beside a number: 0.58 × size, whole points.
    static double unitSize(double size);

    bool operator==(const QelReportCard&) const = default;
    views::View body(views::Ctx& cx) const;

    // What the card shows inside its surface, rebuilt without the surface around it.
    struct Content {
        CardContext context;
        bool operator==(const Content&) const = default;
        views::View body(views::Ctx& cx) const;
    };
};

// A thin bar toward a milestone with its flag at the end; the fill never shrinks below a 6 pt dot.
struct MilestoneBar {
    double progress = 0;
    std::string flag;

    // The fill's width in a bar `width` wide.
    static double fillWidth(double width, double progress);

    bool operator==(const MilestoneBar&) const = default;
    views::View body(views::Ctx& cx) const;
};

} // namespace qelvane
