/*
 * Freezes two edit gestures, a corner resize and a card drag, by writing the gesture's state into
 * a LayoutEditSession instead of playing input. Each render makes a new model and session, finds
 * the card's packed frame in that model's layout and derives the rest of the gesture from it. The
 * resize scene returns a view and so keeps both objects in shared holders; the drag scenes pass a
 * Capture to HeroFrameSnapshots and return its result while both are still locals.
 */
#include "UI/Snapshots/OverviewDragScenes.h"

#include "Model/AppModel.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Metrics/Providers/MetricsFixture.h"
#include "Toolkit/Graphics/Canvas.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Host.h"
#include "Toolkit/Views/ImageRenderer.h"
#include "Toolkit/Views/ManualAnimationClock.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Transaction.h"
#include "UI/DesignSystem/ThemeMotion.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/DesignSystem/UIRuntime.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Overview/Layout/DragTargetSearch.h"
#include "UI/Screens/Overview/Layout/LayoutEditSession.h"
#include "Model/Overview/LayoutOps.h"
#include "Model/Overview/LayoutStore.h"
#include "Model/Overview/OverviewCardRegistry.h"
#include "UI/Screens/Overview/LayoutEditKeys.h"
#include "UI/Screens/Overview/OverviewScreen.h"
#include "UI/Screens/Root/PanelRootView.h"
#include "UI/Snapshots/HeroFrameSnapshots.h"

#include <cmath>
#include <cstdio>
#include <memory>

namespace qelvane {

using namespace views;

namespace overview_drag_scenes {

const std::vector<SnapshotAppearance> LD{SnapshotAppearance::light, SnapshotAppearance::dark};
const std::vector<SnapshotAppearance> L{SnapshotAppearance::light};

// Where the dragged card's centre is held, in the grid's space.
constexpr GridPoint dragPoint{96, 58};

VirtualMainLoop& sceneLoop()
{
    static VirtualMainLoop loop;
    return loop;
}

std::unique_ptr<AppModel> makeModel()
{
    const std::vector<std::string> args{"-general.hasCompletedOnboarding", "true"};
    return AppModel::snapshot(MetricsFixture::normal, sceneLoop(), args);
}

// Unknown ids count as unavailable. The returned function keeps a pointer to the model's metrics
// store, so it must not outlive the model.
LayoutOps::Availability availabilityOf(AppModel& model)
{
    MetricsStore* metrics = &model.metrics();
    return [metrics](const std::string& id) {
        const OverviewCardKind* kind = OverviewCardRegistry::kind(id);
        return kind && kind->available(*metrics);
    };
}

// The packed frame of a card in the model's layout; zero when it is not packed.
GridFrame startFrame(const std::string& id, AppModel& model)
{
    const OverviewLayout layout = LayoutStore(model.settings(), availabilityOf(model)).layout();
    const LayoutOps::Availability available = availabilityOf(model);
    // A card's place follows from the cards packed with it, so the whole visible order is packed
    // to find one frame.
    const BentoPacker::Result r = LayoutOps::trialPacking(LayoutOps::visibleOrder(layout, available), layout, available,
                                                          OverviewCardRegistry::all());
    return r.frame(id).value_or(GridFrame{});
}

std::unique_ptr<LayoutEditSession> frozenSession(double jiggle, std::optional<std::string> selected)
{
    auto s = std::make_unique<LayoutEditSession>();
    s->frozenJiggleTime.set(jiggle);
    s->selectedID.set(std::move(selected));
    return s;
}

View panelRoot(AppModel& model, LayoutEditSession* session)
{
    model.navigation().show(PanelTab::overview);
    model.navigation().editingLayout.set(true);
    return View(PanelRootView{}).environment<AppModelKey>(&model).environment<LayoutSessionOverrideKey>(session);
}

} // namespace overview_drag_scenes

// The gpu card's corner held 48 pt right and 52 pt down: the ghost, the size pill and the snapped card.
SnapshotScene OverviewDragScenes::resizeScene()
{
    using namespace overview_drag_scenes;
    auto model = std::make_shared<std::unique_ptr<AppModel>>();
    auto session = std::make_shared<std::unique_ptr<LayoutEditSession>>();
    return SnapshotScene::view("panel-overview-edit-resize", std::nullopt, LD, [model, session](SnapshotAppearance) {
        *model = makeModel();
        *session = frozenSession(0.19, std::nullopt);
        LayoutEditSession& s = **session;
        const GridFrame frame = startFrame("gpu", **model);
        s.resizeID.set("gpu");
        s.resizeStartFrame.set(frame);
        // The same (48, 52) goes into the translation here and into the size below, so the two
        // must change together: a 100 by 100 frame would be snapped from 148 by 152.
        s.resizeTranslation.set({48, 52});
        s.resizeSize.set(LayoutOps::snappedSize("gpu", frame.width + 48, frame.height + 52, CardSize::small, 8,
                                                OverviewCardRegistry::all()));
        return panelRoot(**model, &s);
    });
}

GridFrame OverviewDragScenes::startFrame(const std::string& id, AppModel& model)
{
    // The qualified name matters: a plain startFrame here would find this member first and call
    // itself without end. The calls in resizeScene and dragCapture do find this member, which
    // passes them on.
    return overview_drag_scenes::startFrame(id, model);
}

LayoutOps::Order OverviewDragScenes::dropOrder(AppModel& model, GridPoint point)
{
    using namespace overview_drag_scenes;
    const OverviewLayout layout = LayoutStore(model.settings(), availabilityOf(model)).layout();
    // The point serves as both the card's centre and the pointer, which fits dragCapture, where
    // the card is grabbed at its centre.
    return DragTargetSearch::search({.layout = layout,
                                     .dragged = "battery",
                                     .liveOrder = std::nullopt,
                                     .liftedCentre = point,
                                     .pointer = point,
                                     .available = availabilityOf(model)});
}

// Splits the gesture in two: `setup` lifts the card and `change` sets only the drop order, so it
// is the reorder that the reflow animation carries. Both keep a bare pointer to the session, and
// the Capture one to the model, so the two have to last until the capture is done.
HeroFrameSnapshots::Capture OverviewDragScenes::dragCapture(double t, double tilt, bool pulse,
                                                            SnapshotAppearance appearance, AppModel& model,
                                                            LayoutEditSession& session)
{
    using namespace overview_drag_scenes;
    const GridFrame frame = startFrame("battery", model);
    LayoutEditSession* s = &session;
    return {.setup =
                [s, frame, tilt, pulse](AppModel& m) {
                    m.navigation().show(PanelTab::overview);
                    m.navigation().editingLayout.set(true);
                    s->dragID.set("battery");
                    s->dragStartFrame.set(frame);
                    s->dragGrab.set(frame.centre());
                    // Brings the frame's centre to dragPoint: a card centred on (200, 150) would
                    // get (96 - 200, 58 - 150) = (-104, -92).
                    s->dragTranslation.set({dragPoint.x - frame.midX(), dragPoint.y - frame.midY()});
                    s->dragTilt.set(tilt);
                    s->dragPulse.set(pulse);
                },
            .change =
                [s](AppModel& m) {
                    LayoutOps::Order best = dropOrder(m, dragPoint);
                    // Written only when it differs, so an order already in place causes no second
                    // change.
                    if (s->dragOrder.peek() != std::optional(best))
                        s->dragOrder.set(std::move(best));
                },
            .t = t,
            .appearance = appearance,
            .animation = Theme::Motion::reflow(),
            .session = s,
            .model = &model};
}

// The choice of appearances compares `t` in whole milliseconds, as 0.12 * 1000 need not come out
// as exactly 120. 0.04 gives 40 and light alone, while the "-tilt" frame at 0.6 gets both through
// its suffix.
SnapshotScene OverviewDragScenes::dragScene(double t, double tilt, bool pulse, const std::string& suffix)
{
    using namespace overview_drag_scenes;
    // Light and dark at 0.12 s and for the tilted frame, light alone otherwise.
    const bool both = std::lround(t * 1000) == 120 || !suffix.empty();
    return SnapshotScene::image(
        HeroFrameSnapshots::frameName("panel-overview-edit-drag", t, suffix), both ? LD : L, 2,
        [t, tilt, pulse](std::optional<SnapshotAppearance> appearance) {
            // Both are made anew per render, because the capture writes the drag into them.
            std::unique_ptr<AppModel> model = makeModel();
            const std::unique_ptr<LayoutEditSession> session = frozenSession(0.27, "battery");
            return HeroFrameSnapshots::capture(
                dragCapture(t, tilt, pulse, appearance.value_or(SnapshotAppearance::light), *model, *session));
        });
}

std::vector<SnapshotScene> OverviewDragScenes::scenes()
{
    std::vector<SnapshotScene> scenes;
    scenes.push_back(resizeScene());
    for (const double t : {0.0, 0.04, 0.12, 0.6})
        scenes.push_back(dragScene(t, 0, false, ""));
    // Also at 0.6 s, so the suffix is what keeps its name apart from the last frame of the loop.
    scenes.push_back(dragScene(0.6, 3, true, "-tilt"));
    return scenes;
}

} // namespace qelvane
