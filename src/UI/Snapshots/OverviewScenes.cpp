/*
 * Lists the whole-panel scenes, mostly as rows of a table. The first scene draws the run's own
 * model; the others are Panels that panel() turns into render functions: make a model from the
 * fixture, apply the configure step if there is one, then let panelRoot() set the navigation and
 * wrap the root view in its environment. Those models are new at each render, but a row's edit
 * session is made once, when the list is built, and shared by its renders.
 */
#include "UI/Snapshots/OverviewScenes.h"

#include "App/Model/AppModel.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Metrics/Providers/MetricsFixture.h"
#include "Platform/Views/EnvironmentKeys.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Overview/Layout/LayoutEditSession.h"
#include "UI/Screens/Overview/LayoutEditKeys.h"
#include "UI/Screens/Root/PanelRootView.h"

#include <functional>
#include <memory>

namespace qelvane {

namespace {

using Configure = std::function<void(AppModel&)>;

const std::vector<SnapshotAppearance> LD{SnapshotAppearance::light, SnapshotAppearance::dark};
const std::vector<SnapshotAppearance> L{SnapshotAppearance::light};
const std::vector<SnapshotAppearance> D{SnapshotAppearance::dark};

// The loop every scene model is bound to; nothing is started on it.
VirtualMainLoop& sceneLoop()
{
    static VirtualMainLoop loop;
    return loop;
}

OverviewLayout layoutOf(std::initializer_list<OverviewLayout::Card> cards)
{
    OverviewLayout layout;
    layout.cards = cards;
    return layout;
}

OverviewLayout customLayout()
{
    using S = CardSize;
    return layoutOf({{"cpu", S::large, false}, {"memory", S::medium, false}, {"gpu", S::medium, false},
                     {"network", S::wide, false}, {"heat", S::small, false}, {"battery", S::small, false},
                     {"qelreport", S::small, false}, {"disk", S::wide, true}});
}

OverviewLayout trayLayout()
{
    using S = CardSize;
    return layoutOf({{"cpu", S::medium, false}, {"memory", S::medium, false}, {"network", S::wide, false},
                     {"heat", S::small, false}, {"battery", S::small, false}, {"disk", S::small, false},
                     {"gpu", S::small, true}, {"qelreport", S::wide, true}});
}

OverviewLayout gapsLayout()
{
    using S = CardSize;
    return layoutOf({{"cpu", S::medium, false}, {"memory", S::medium, false}, {"network", S::wide, false},
                     {"gpu", S::medium, false}, {"heat", S::small, false}, {"battery", S::small, false},
                     {"disk", S::wide, false}, {"qelreport", S::wide, false}});
}

Configure storing(OverviewLayout layout)
{
    // The step owns a copy of the layout, so it can be run again on the new model of each render.
    return [layout](AppModel& model) { model.settings().layout.overview.set(layout); };
}

// A frozen edit session: the wobble held at `jiggle`, `selected` selected.
std::shared_ptr<LayoutEditSession> session(std::optional<double> jiggle, std::optional<std::string> selected)
{
    // An empty `jiggle` holds no wobble time, as in the reduce-motion row. The session is shared
    // so that copies of a Panel refer to the same one.
    auto s = std::make_shared<LayoutEditSession>();
    s->frozenJiggleTime.set(jiggle);
    s->selectedID.set(std::move(selected));
    return s;
}

// The defaults describe the plain panel, so a row names only what differs. Rows use designated
// initialisers, which C++ accepts only in declaration order: moving a field here means moving it
// in the rows too.
struct Panel {
    const char* name;
    std::vector<SnapshotAppearance> appearances = LD;
    bool editing = false;
    bool reduceMotion = false;
    MetricsFixture fixture = MetricsFixture::normal;
    Configure configure{};
    std::shared_ptr<LayoutEditSession> session{};
    std::optional<SnapshotViewport> viewport{};
};

views::View panelRoot(AppModel& model, bool editing, bool reduceMotion, LayoutEditSession* session,
                      std::optional<SnapshotViewport> viewport)
{
    // Both are set at each render, since the run's model comes from outside and may have been left
    // on another tab or in edit mode.
    model.navigation().show(PanelTab::overview);
    model.navigation().editingLayout.set(editing);
    // The display date is pinned to the fixtures' reference date so that the pictures do not
    // change with the day they are made. The model and session go in as bare pointers, which the
    // caller keeps alive.
    return views::View(PanelRootView{})
        .environment<AppModelKey>(&model)
        .environment<LayoutSessionOverrideKey>(session)
        .environment<SnapshotViewportKey>(viewport)
        .environment<LayoutForceReduceMotionKey>(reduceMotion)
        .environment<views::DisplayDateKey>(MetricsFixtures::referenceDate());
}

// A scene on a model of its own, made anew at each render and kept until the next.
SnapshotScene panel(Panel p)
{
    // Holds the model past the return of the render function, whose view only points to it.
    // Capturing `p` by value does the same for the session.
    auto model = std::make_shared<std::unique_ptr<AppModel>>();
    return SnapshotScene::view(p.name, std::nullopt, p.appearances, [p, model](SnapshotAppearance) {
        const std::vector<std::string> args{"-general.hasCompletedOnboarding", "true"};
        *model = AppModel::snapshot(p.fixture, sceneLoop(), args);
        // Comes before panelRoot(), so that the view is built on a model that already has its
        // layout and settings.
        if (p.configure)
            p.configure(**model);
        return panelRoot(**model, p.editing, p.reduceMotion, p.session.get(), p.viewport);
    });
}

} // namespace

std::vector<SnapshotScene> OverviewScenes::scenes(AppModel& context)
{
    // The first scene keeps a reference to `context`, which must outlive the list.
    std::vector<SnapshotScene> scenes;
    // The run's own model, so --fixture changes it.
    scenes.push_back(SnapshotScene::view("panel-overview", std::nullopt, LD, [&context](SnapshotAppearance) {
        return panelRoot(context, false, false, nullptr, std::nullopt);
    }));
    const std::pair<const char*, MetricsFixture> fixtures[] = {
        {"panel-overview-stress", MetricsFixture::stress}, {"panel-overview-hot", MetricsFixture::hot},
        {"panel-overview-panic", MetricsFixture::panic},   {"panel-overview-idle", MetricsFixture::idle},
        {"panel-overview-lowBattery", MetricsFixture::lowBattery}, {"panel-overview-offline", MetricsFixture::offline},
        {"panel-overview-desktop", MetricsFixture::desktop},
    };
    for (const auto& [name, fixture] : fixtures)
        scenes.push_back(panel({.name = name, .fixture = fixture}));

    auto landed = session(0.15, "heat");
    landed->landedID.set("heat");
    // The short windows are 216 high: offset 180 shows 180 to 396 and offset 368 shows 368 to 584.
    // `moreBelow` is written by hand, not worked out from the content, so a change in the grid's
    // height means checking the last offset and its flag again. The desktop tray row hides the
    // battery through the monitoring settings, whereas the other configured rows store a layout.
    const Panel rows[] = {
        {.name = "panel-overview-custom", .configure = storing(customLayout())},
        {.name = "panel-overview-gaps", .configure = storing(gapsLayout())},
        {.name = "panel-overview-edit", .editing = true, .session = session(0.11, std::nullopt)},
        {.name = "panel-overview-edit-selected", .appearances = L, .editing = true, .session = session(0.11, "network")},
        {.name = "panel-overview-edit-reducemotion", .appearances = L, .editing = true, .reduceMotion = true,
         .session = session(std::nullopt, std::nullopt)},
        {.name = "panel-overview-edit-tray", .editing = true, .configure = storing(trayLayout()), .session = session(0.31, std::nullopt)},
        {.name = "panel-overview-edit-custom", .appearances = L, .editing = true, .configure = storing(customLayout()),
         .session = session(0.23, std::nullopt)},
        {.name = "panel-overview-edit-gaps", .editing = true, .configure = storing(gapsLayout()), .session = session(0.17, std::nullopt)},
        {.name = "panel-overview-edit-landed", .editing = true, .session = landed},
        {.name = "panel-overview-edit-desktop-tray", .appearances = L, .editing = true, .fixture = MetricsFixture::desktop,
         .configure = [](AppModel& m) { m.settings().monitoring.hiddenCards.set({"battery"}); },
         .session = session(0.31, std::nullopt)},
        {.name = "panel-overview-short", .viewport = SnapshotViewport{.height = 216, .offset = 0, .moreBelow = true}},
        {.name = "panel-overview-short-scrolled", .appearances = L,
         .viewport = SnapshotViewport{.height = 216, .offset = 180, .moreBelow = true}},
        {.name = "panel-overview-short-bottom", .appearances = D,
         .viewport = SnapshotViewport{.height = 216, .offset = 368, .moreBelow = false}},
    };
    for (const Panel& row : rows)
        scenes.push_back(panel(row));
    return scenes;
}

} // namespace qelvane
