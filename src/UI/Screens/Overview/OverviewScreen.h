#pragma once

#include "Core/Navigation/MetricDetail.h"
#include "Core/Runtime/MainLoop.h"
#include "Core/Runtime/Observable.h"
#include "Toolkit/Views/MatchedGeometryRegistry.h"
#include "Toolkit/Views/View.h"
#include "Model/Overview/CardAvailability.h"
#include "Model/Overview/BentoPacker.h"
#include "UI/Screens/Overview/Layout/DragTargetSearch.h"
#include "Core/Settings/OverviewLayout.h"
#include "UI/Screens/Overview/Layout/LayoutEditSession.h"
#include "Model/Overview/OverviewCardKind.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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

    // The grid's own reduce-motion flag counts like the system's.
    static bool reducesMotion(bool system, bool forcedByGrid);
    // A drag scrolls the page at its edges only while editing live, once the session has its autoscroller.
    static bool scrollsAtEdges(bool editing, bool snapshot, bool hasAutoscroller);
    // The holes of the packed grid, each outlined while editing.
    static std::vector<GridRect> gaps(const BentoPacker::Result& result);
    // How a card moves in a drag's staggered reflow: its delay (none under reduce motion) and layer; a card
    // the reflow leaves alone moves at once on layer 0.
    struct CellMotion {
        double delay = 0;
        double layer = 0;
        bool operator==(const CellMotion&) const = default;
    };
    static CellMotion cellMotion(const std::string& id, const std::map<std::string, DragTargetSearch::Reflow>& reflow,
                                 bool reduceMotion);
    // The identities that let an outline come and go with its place: "gap.col.row.cols.rows" and
    // "drop.x.y.w.h".
    static std::string gapKey(const GridRect& gap);
    static std::string dropKey(const GridFrame& landing);
    // Depths of the pieces around the cards: the gap outlines and the drop placeholder lie below them, the
    // resize ghost above.
    static constexpr double gapDepth = -2;
    static constexpr double dropDepth = -1;
    static constexpr double resizeGhostDepth = 4;
    // The column's bottom padding: 6 pt under the tray while editing, else none.
    static double bottomPadding(bool editing);
    // Keys reach the grid first while editing live.
    static bool takesKeys(bool editing, bool snapshot);
    // The cards' frames are recorded while editing with no drag or resize running.
    static bool recordsFrames(bool editing, bool interacting);
    // Leaving the page ends edit mode, except in a still.
    static bool leavingEndsEditing(bool snapshot, bool editing);

    bool operator==(const OverviewScreen&) const = default;
    views::View body(views::Ctx& cx, Local& local) const;
};

} // namespace qelvane
