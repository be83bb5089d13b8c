/*
 * Makes scenes of the panel root from rows of navigation state, then appends the motion film
 * strips after them. The scenes work on the caller's model, which must outlive them.
 */
#include "UI/Snapshots/PanelSheets.h"
#include "UI/Snapshots/PanelMotionSheet.h"

#include "Model/AppModel.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Root/PanelRootView.h"

namespace qelvane {

namespace {

// The navigation values one scene needs, plus the viewport it passes down through the environment.
struct PanelState {
    const char* name;
    PanelTab tab;
    std::optional<MetricDetail> detail;
    bool editing = false;
    std::optional<SnapshotViewport> viewport;
};

} // namespace

std::vector<SnapshotScene> PanelSheets::scenes(AppModel& model)
{
    const std::vector<PanelState> states{};
    std::vector<SnapshotScene> scenes;
    for (const PanelState& state : states) {
        scenes.push_back(SnapshotScene::view(state.name, std::nullopt,
                                             {SnapshotAppearance::light, SnapshotAppearance::dark},
                                             [&model, state](SnapshotAppearance) {
                                                 // All three values are written at render time,
                                                 // because scenes on one model would otherwise
                                                 // inherit each other's page. The row is captured by
                                                 // copy, since the table ends with the function.
                                                 PanelNavigation& nav = model.navigation();
                                                 nav.tab.set(state.tab);
                                                 nav.detail.set(state.detail);
                                                 nav.editingLayout.set(state.editing);
                                                 return views::View(PanelRootView{})
                                                     .environment<AppModelKey>(&model)
                                                     .environment<SnapshotViewportKey>(state.viewport);
                                             }));
    }
    // The returned list lives until the loop ends, so its scenes can be moved out.
    for (SnapshotScene& scene : PanelMotionSheet::scenes(model))
        scenes.push_back(std::move(scene));
    return scenes;
}

} // namespace qelvane
