/*
 * Builds one scene per detail page and variant, each a function that yields a view when rendered.
 * The first four scenes borrow the caller's model, which therefore has to outlive them; the others
 * carry an EditedModel that builds its model at the first render and keeps it. Either way page()
 * points the navigation at the wanted detail before it makes the view, because several scenes
 * share a model and each has to replace what the last one left.
 */
#include "UI/Snapshots/MoreDetailScenes.h"

#include "App/Model/AppModel.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Metrics/Providers/MetricsFixture.h"
#include "Platform/Views/EnvironmentKeys.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Root/PanelRootView.h"

#include <functional>
#include <memory>

namespace qelvane {

using namespace views;

namespace more_detail_scenes {

const std::vector<SnapshotAppearance> kLightAndDark{SnapshotAppearance::light, SnapshotAppearance::dark};

// A model of its own for a scene: the fixture's sample changed by `edit`, made on the first render and
// kept with the scene.
struct EditedModel {
    // The model is made on this loop, so the loop is declared first: members are destroyed in
    // reverse order, and the model goes before the loop does. Held on the heap, the pair keeps its
    // address when ownership moves.
    struct Made {
        VirtualMainLoop loop;
        std::unique_ptr<AppModel> model;
    };
    MetricsFixture fixture = MetricsFixture::normal;
    std::function<void(MetricsSnapshot&)> edit;
    MetricKinds kinds = MetricKinds::all;
    // Copies of an EditedModel share this outer pointer, so a model built through one copy shows
    // up in the others, even those copied before the first render. A separately initialised
    // EditedModel gets a holder of its own.
    std::shared_ptr<std::unique_ptr<Made>> made = std::make_shared<std::unique_ptr<Made>>();

    AppModel& get() const
    {
        if (!*made) {
            // Stored in the holder only once complete: if the edit throws, the holder stays empty
            // and the next call starts over.
            auto m = std::make_unique<Made>();
            m->model = AppModel::snapshot(fixture, m->loop, {});
            if (edit) {
                // The edit changes a copy of the sample, which apply() then hands back to the
                // store with `kinds`; each edit below sets that to the kind it changes.
                MetricsSnapshot sample = m->model->metrics().snapshot();
                edit(sample);
                m->model->metrics().apply(std::move(sample), kinds, true);
            }
            *made = std::move(m);
        }
        return *(*made)->model;
    }
};

View page(AppModel& model, MetricDetail detail)
{
    PanelNavigation& nav = model.navigation();
    nav.show(PanelTab::overview);
    nav.detail.set(detail);
    nav.editingLayout.set(false);
    return View(PanelRootView{}).environment<AppModelKey>(&model).environment<SnapshotViewportKey>(std::nullopt);
}

SnapshotScene sceneOf(const char* name, EditedModel model, MetricDetail detail,
                      std::vector<SnapshotAppearance> appearances = kLightAndDark)
{
    return SnapshotScene::view(name, std::nullopt, std::move(appearances),
                               [model = std::move(model), detail](SnapshotAppearance) { return page(model.get(), detail); });
}

} // namespace more_detail_scenes

std::vector<SnapshotScene> MoreDetailScenes::scenes(AppModel& model)
{
    using namespace more_detail_scenes;
    std::vector<SnapshotScene> scenes;
    for (const auto& [name, detail] : {std::pair{"panel-detail-network", MetricDetail::network},
                                       std::pair{"panel-detail-disk", MetricDetail::disk},
                                       std::pair{"panel-detail-battery", MetricDetail::battery},
                                       std::pair{"panel-detail-heat", MetricDetail::heat}})
        scenes.push_back(SnapshotScene::view(name, std::nullopt, kLightAndDark,
                                             [&model, detail](SnapshotAppearance) { return page(model, detail); }));

    // One stress model for both pages.
    const EditedModel stress{.fixture = MetricsFixture::stress, .edit = nullptr};
    scenes.push_back(sceneOf("panel-detail-heat-stress", stress, MetricDetail::heat));
    scenes.push_back(sceneOf("panel-detail-battery-stress", stress, MetricDetail::battery));
    scenes.push_back(sceneOf("panel-detail-battery-desktop", EditedModel{.fixture = MetricsFixture::desktop, .edit = nullptr},
                             MetricDetail::battery, {SnapshotAppearance::light}));
    EditedModel plugged{.edit = [](MetricsSnapshot& s) {
                            if (!s.battery)
                                return;
                            // Set together so the sample does not contradict itself: full and
                            // plugged in, hence not charging, with no remaining time left over
                            // from the fixture.
                            s.battery->percent = 100;
                            s.battery->charging = false;
                            s.battery->pluggedIn = true;
                            s.battery->fullyCharged = true;
                            s.battery->watts = 0;
                            s.battery->systemWatts = 24.3;
                            s.battery->adapterWatts = 96;
                            s.battery->timeRemainingMin.reset();
                        },
                        .kinds = MetricKinds::battery};
    scenes.push_back(sceneOf("panel-detail-battery-plugged", plugged, MetricDetail::battery, {SnapshotAppearance::light}));

    EditedModel diskImage{.edit = [](MetricsSnapshot& s) {
                              VolumeInfo image;
                              image.name = "Ubuntu 24.04 Installer";
                              image.path = "/media/user/Ubuntu 24.04 Installer";
                              // 180 MB free of 12.4 GB leaves the volume about 98.5 % full; it is
                              // appended after the fixture's own volumes.
                              image.totalBytes = 12'400'000'000;
                              image.availableBytes = 180'000'000;
                              image.isRemovable = true;
                              image.isReadOnly = true;
                              s.disks.volumes.push_back(image);
                          },
                          .kinds = MetricKinds::volumes};
    scenes.push_back(sceneOf("panel-detail-disk-dmg", diskImage, MetricDetail::disk));
    EditedModel vpn{.edit = [](MetricsSnapshot& s) { s.network.vpnInterface = "tun0"; }, .kinds = MetricKinds::network};
    scenes.push_back(sceneOf("panel-detail-network-vpn", vpn, MetricDetail::network));
    return scenes;
}

} // namespace qelvane
