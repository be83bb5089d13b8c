#include "UI/Snapshots/OverviewDragScenes.h"

#include "App/Model/AppModel.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Metrics/Providers/MetricsFixture.h"
#include "Platform/Graphics/Canvas.h"
#include "Platform/Views/Graphic.h"
#include "Platform/Views/Ctx.h"
#include "Platform/Views/EnvironmentKeys.h"
#include "Platform/Views/Host.h"
#include "Platform/Views/ImageRenderer.h"
#include "Platform/Views/ManualAnimationClock.h"
#include "Platform/Views/Shape.h"
#include "Platform/Views/Transaction.h"
#include "UI/DesignSystem/ThemeMotion.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/DesignSystem/UIRuntime.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Overview/Layout/DragTargetSearch.h"
#include "UI/Screens/Overview/Layout/LayoutEditSession.h"
#include "UI/Screens/Overview/Layout/LayoutOps.h"
#include "UI/Screens/Overview/Layout/LayoutStore.h"
#include "UI/Screens/Overview/Layout/OverviewCardRegistry.h"
#include "UI/Screens/Overview/LayoutEditKeys.h"
#include "UI/Screens/Overview/OverviewScreen.h"
#include "UI/Screens/Root/PanelRootView.h"

#include <cmath>
#include <cstdio>
#include <memory>

namespace qelvane {

using namespace views;

namespace {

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
    const OverviewLayout layout = LayoutStore(model.settings()).layout();
    const LayoutOps::Availability available = availabilityOf(model);
    const BentoPacker::Result r =
        LayoutOps::trialPacking(LayoutOps::visibleOrder(layout, available), layout, available, OverviewCardRegistry::all());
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

// One moment of the reflow a drag starts: the battery card lifted with its centre on the drag point,
// the live order changed inside the reflow animation, the animation clock held `t` seconds later.
struct DragFrame {
    double t = 0;
    double tilt = 0;
    bool pulse = false;
    bool operator==(const DragFrame&) const = default;

    struct Local {
        std::unique_ptr<AppModel> model;
        std::unique_ptr<LayoutEditSession> session;
        std::shared_ptr<ManualAnimationClock> clock = std::make_shared<ManualAnimationClock>(0);
        std::unique_ptr<Host> host;
        std::optional<gfx::Image> image;
        Size size;
    };

    View body(Ctx& cx, Local& local) const
    {
        if (!local.host) {
            local.model = makeModel();
            local.session = frozenSession(0.27, "battery");
            AppModel& model = *local.model;
            LayoutEditSession& s = *local.session;
            const GridFrame frame = startFrame("battery", model);
            View root = panelRoot(model, &s);
            s.dragID.set("battery");
            s.dragStartFrame.set(frame);
            s.dragGrab.set(frame.centre());
            s.dragTranslation.set({dragPoint.x - frame.midX(), dragPoint.y - frame.midY()});
            s.dragTilt.set(tilt);
            s.dragPulse.set(pulse);
            const Env env = Env()
                                .with<ColorSchemeKey>(cx.env<ColorSchemeKey>())
                                .with<DisplayScaleKey>(cx.env<DisplayScaleKey>())
                                .with<DisplayDateKey>(cx.env<DisplayDateKey>())
                                .with<IsSnapshotKey>(true)
                                .with<AnimatesLiveKey>(false)
                                .with<UIRuntimeKey>(cx.env<UIRuntimeKey>());
            local.host = std::make_unique<Host>(std::move(root), env);
            local.host->setClock(local.clock);
            local.size = local.host->update(Proposal{});
            // The drop order for the drag point, as the drag target search finds it.
            const OverviewLayout layout = LayoutStore(model.settings()).layout();
            const LayoutOps::Order best = DragTargetSearch::search(
                {.layout = layout, .dragged = "battery", .liveOrder = std::nullopt, .liftedCentre = dragPoint, .pointer = dragPoint,
                 .available = availabilityOf(model)});
            withAnimation(Theme::Motion::reflow(), [&] { s.dragOrder.set(best); });
            local.host->update(Proposal::of(local.size));
            local.clock->setTime(t);
            local.image = ImageRenderer::render(*local.host, Proposal::of(local.size), cx.env<DisplayScaleKey>());
        }
        const std::optional<gfx::Image>* image = &local.image;
        return CanvasView([image](gfx::Canvas& canvas, Size size) {
                   if (*image)
                       canvas.drawImage(**image, gfx::Rect{0, 0, size.width, size.height});
               })
            .frame(local.size.width, local.size.height);
    }
};

std::string frameName(double t, const std::string& suffix)
{
    char text[64];
    std::snprintf(text, sizeof text, "panel-overview-edit-drag-t%03d", static_cast<int>(std::lround(t * 1000)));
    return text + suffix;
}

SnapshotScene dragScene(double t, double tilt, bool pulse, const std::string& suffix, std::vector<SnapshotAppearance> appearances)
{
    return SnapshotScene::view(frameName(t, suffix), std::nullopt, std::move(appearances),
                               [t, tilt, pulse](SnapshotAppearance) { return View(DragFrame{t, tilt, pulse}); });
}

// The gpu card's corner held 48 pt right and 52 pt down: the ghost, the size pill and the snapped card.
SnapshotScene resizeScene()
{
    auto model = std::make_shared<std::unique_ptr<AppModel>>();
    auto session = std::make_shared<std::unique_ptr<LayoutEditSession>>();
    return SnapshotScene::view("panel-overview-edit-resize", std::nullopt, LD, [model, session](SnapshotAppearance) {
        *model = makeModel();
        *session = frozenSession(0.19, std::nullopt);
        LayoutEditSession& s = **session;
        const GridFrame frame = startFrame("gpu", **model);
        s.resizeID.set("gpu");
        s.resizeStartFrame.set(frame);
        s.resizeTranslation.set({48, 52});
        s.resizeSize.set(LayoutOps::snappedSize("gpu", frame.width + 48, frame.height + 52, CardSize::small, 8,
                                                OverviewCardRegistry::all()));
        return panelRoot(**model, &s);
    });
}

} // namespace

std::vector<SnapshotScene> OverviewDragScenes::scenes()
{
    std::vector<SnapshotScene> scenes;
    scenes.push_back(resizeScene());
    for (const double t : {0.0, 0.04, 0.12, 0.6})
        scenes.push_back(dragScene(t, 0, false, "", t == 0.12 ? LD : L));
    scenes.push_back(dragScene(0.6, 3, true, "-tilt", LD));
    return scenes;
}

} // namespace qelvane
