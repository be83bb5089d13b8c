#pragma once

#include "Core/Snapshot/SnapshotContext.h"
#include "Model/Overview/BentoPacker.h"
#include "Model/Overview/LayoutOps.h"
#include "UI/Snapshots/HeroFrameSnapshots.h"

#include <string>
#include <vector>

namespace qelvane {

class AppModel;
class LayoutEditSession;

// The Overview's edit gestures frozen mid-way: a corner resize with its ghost and size pill, and a card
// drag seen at moments of the reflow it starts (the lifted card, its tilt and pulse, the drop slot).
struct OverviewDragScenes {
    // The resize scene, then the five drag frames.
    static std::vector<SnapshotScene> scenes();
    static SnapshotScene resizeScene();
    // "panel-overview-edit-drag-t<ms><suffix>": the battery card lifted with its centre on (96, 58), the
    // drop order changed inside the reflow animation held `t` seconds in, captured on the live panel.
    static SnapshotScene dragScene(double t, double tilt, bool pulse, const std::string& suffix);
    // The capture behind a drag frame, over the caller's model and session (a fresh session holding the
    // frozen jiggle and the battery card's selection), which it drives.
    static HeroFrameSnapshots::Capture dragCapture(double t, double tilt, bool pulse, SnapshotAppearance appearance,
                                                   AppModel& model, LayoutEditSession& session);

    // A card's packed frame in the model's layout; zero when it is not packed.
    static GridFrame startFrame(const std::string& id, AppModel& model);
    // The visible order with the battery card moved to the place that scores best for `point`; staying
    // put earns a 10-point bonus and equal scores keep the earlier place.
    static LayoutOps::Order dropOrder(AppModel& model, GridPoint point);
};

} // namespace qelvane
