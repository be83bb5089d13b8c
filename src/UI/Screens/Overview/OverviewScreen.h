#pragma once

#include "Core/Navigation/MetricDetail.h"
#include "Core/Runtime/MainLoop.h"
#include "Core/Runtime/Observable.h"
#include "Toolkit/Views/MatchedGeometryRegistry.h"
#include "Toolkit/Views/View.h"
#include "UI/Screens/Overview/CardAvailability.h"
#include "UI/Screens/Overview/Layout/BentoPacker.h"
#include "Core/Settings/OverviewLayout.h"
#include "UI/Screens/Overview/Layout/LayoutEditSession.h"
#include "UI/Screens/Common/OverviewCardKind.h"

#include <functional>
#include <memory>
#include <optional>

namespace qelvane {

class AppModel;

// The panel's Overview page: the grid of cards packed from the stored layout, and in edit mode the hint
// above it, dashed outlines in its holes and the add-cards tray below it. It keeps nothing that persists:
// each evaluation resolves, packs and places every card; edits go through `BentoActions`, transient
// editing state lives in a `LayoutEditSession` (its own, or `LayoutSessionOverrideKey`'s).
struct OverviewScreen {
    bool playEntrance = false;
    std::optional<MetricDetail> returning;
    // The detail just closed, when the grid comes back from it: its card takes the focus.
    std::optional<MetricDetail> focusReturn;

    struct Local {
        LayoutEditSession ownSession;
        Observable<std::optional<CardAvailability>> availability;
        Observable<bool> keyboardFocus{false};
        views::Namespace trayNamespace = views::Namespace::make();
        ScopedTimer frameRecord;
        // The page's scroll view as the edge autoscroller sees it, and the session it was given to.
        std::unique_ptr<BentoAutoscroller::Scroller> scroller;
        LayoutEditSession* scrollerSession = nullptr;
        std::function<void()> pendingRecord; // run at once when the view goes before the record is due
        ~Local();
    };

    static constexpr double frameRecordDelay = 0.8;

    // The layout as an interaction shows it: the live order of a drag, then the snap size of a resize.
    static OverviewLayout displayed(const OverviewLayout& layout, const LayoutEditSession& session);
    // The grid's height for `rows`, kept down to the bottom of a lifted or resized card's start frame.
    static double gridHeight(std::int64_t rows, const LayoutEditSession& session);
    // The hidden, available cards of the stored layout, in stored order, as displayed.
    static std::vector<OverviewCardKind> trayKinds(const OverviewLayout& stored, const CardAvailability& availability);
    // Records the cards' window frames (and where their grips and badges sit) and logs
    // "layout frame <id> x y w h" for each; nothing while the debug log is off.
    static void logFrames(const BentoPacker::Result& result, GridPoint origin);

    bool operator==(const OverviewScreen&) const = default;
    views::View body(views::Ctx& cx, Local& local) const;
};

} // namespace qelvane
