#include "Debug/ReleaseSnapshots.h"

#include "Model/AppInfo.h"
#include "Model/AppModel.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Debug/Release/DMGArt.h"
#include "Debug/Release/StatusMenuPreview.h"
#include "Debug/UpdateSheets.h"
#include "Metrics/Providers/MetricsFixture.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "UI/DesignSystem/SkyPhase.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Header/HeaderView.h"
#include "UI/Sky/SkyConditions.h"
#include "UI/Screens/Common/PanelBackground.h"
#include "UI/Screens/Root/PanelRootView.h"
#include "Weather/Snapshots/WeatherFixtures.h"
#include "Weather/Store/WeatherStore.h"

#include <functional>
#include <memory>

namespace qelvane {

namespace release_snapshots {

using Phase = UpdateStatus::Phase;

const std::vector<SnapshotAppearance> kBoth{SnapshotAppearance::light, SnapshotAppearance::dark};
const std::vector<SnapshotAppearance> kLight{SnapshotAppearance::light};

// The model of the render in progress, dropped before the next render of the scene builds its own.
struct Held {
    std::unique_ptr<VirtualMainLoop> loop;
    std::unique_ptr<AppModel> model;

    AppModel& renew()
    {
        model.reset();
        loop = std::make_unique<VirtualMainLoop>();
        model = AppModel::snapshot(MetricsFixture::normal, *loop, {});
        return *model;
    }
    ~Held() { model.reset(); }
};

WhatsNew current() { return ReleaseSnapshots::whatsNew(AppInfo::current().version); }

SnapshotScene panel(std::string name, PanelTab tab, std::function<void(UpdateStatus&)> configure)
{
    return SnapshotScene::view(
        std::move(name), std::nullopt, kBoth,
        [held = std::make_shared<Held>(), tab, configure = std::move(configure)](SnapshotAppearance) {
            AppModel& model = held->renew();
            model.navigation().show(tab);
            configure(model.updates());
            return views::View(PanelRootView{}).environment<AppModelKey>(&model);
        });
}

SnapshotScene whatsNewHeader(std::string name, SkyPhase phase)
{
    return SnapshotScene::view(
        std::move(name), std::nullopt, kLight, [held = std::make_shared<Held>(), phase](SnapshotAppearance) {
            AppModel& model = held->renew();
            model.navigation().show(PanelTab::overview);
            model.updates().setWhatsNew(current());
            return views::View(
                       HeaderView{.compact = false,
                                  .conditionsOverride = SkyConditions::preset(phase, SkyConditions::Preset::calm)})
                .frame(376, std::nullopt)
                .background(PanelBackground{})
                .environment<AppModelKey>(&model)
                .environment<views::DisplayDateKey>(ReleaseSnapshots::headerDate(phase));
        });
}

// The Overview with What's New over day-time rain in London, the reference date held as now in both
// appearances.
SnapshotScene weatherPanel(std::string name)
{
    return SnapshotScene::view(
        std::move(name), std::nullopt, kBoth, [held = std::make_shared<Held>()](SnapshotAppearance) {
            AppModel& model = held->renew();
            model.navigation().show(PanelTab::overview);
            const Date now = MetricsFixtures::referenceDate();
            model.settings().weather.location.set(WeatherFixtures::london());
            model.weather().stage().report().set(WeatherFixtures::report(WeatherCondition::rain, WeatherFixtures::Sun::day, now,
                                                                 WeatherFixtures::london(), std::nullopt, 12, 240));
            model.weather().stage().status().set(WeatherStore::Status::idle());
            model.weather().stage().failureCount().set(0);
            model.weather().stage().nextRefresh().set(std::nullopt);
            model.updates().setWhatsNew(current());
            return views::View(PanelRootView{})
                .environment<AppModelKey>(&model)
                .environment<views::DisplayDateKey>(now);
        });
}

} // namespace release_snapshots

UpdateSheetState ReleaseSnapshots::updateCue()
{
    const Date now = MetricsFixtures::referenceDate();
    return UpdateSheetState{.isAvailable = true,
                            .phase = UpdateStatus::Phase::available("0.2.0"),
                            .lastCheck = now.addingSeconds(-600),
                            .automaticallyChecks = true,
                            .automaticallyDownloads = false,
                            .progress = std::nullopt,
                            .needsAttention = true};
}

UpdateSheetState ReleaseSnapshots::downloading()
{
    return UpdateSheetState{.isAvailable = true,
                            .phase = UpdateStatus::Phase::downloading("0.2.0"),
                            .lastCheck = MetricsFixtures::referenceDate(),
                            .automaticallyChecks = true,
                            .automaticallyDownloads = false,
                            .progress = 0.42,
                            .needsAttention = false};
}

WhatsNew ReleaseSnapshots::whatsNew(const std::string& version)
{
    return WhatsNew{version, ReleaseNotes::bundled(version).value_or(ReleaseNotes::fallback(version))};
}

Date ReleaseSnapshots::headerDate(SkyPhase phase)
{
    const Date reference = MetricsFixtures::referenceDate();
    switch (phase) {
    case SkyPhase::dawn: return reference.addingSeconds(-8 * 3600);
    case SkyPhase::day: return reference;
    case SkyPhase::dusk: return reference.addingSeconds(4 * 3600);
    case SkyPhase::night: return reference.addingSeconds(8.5 * 3600);
    }
    return reference;
}

std::vector<SnapshotScene> ReleaseSnapshots::scenes(const SnapshotContext&)
{
    using namespace release_snapshots;
    const auto sheet = [](UpdateSheetState state) { return [state](UpdateStatus& updates) { state.apply(updates); }; };
    std::vector<SnapshotScene> scenes;
    scenes.push_back(
        SnapshotScene::view("release-settings-updates", SnapshotSize{376, 2160}, kBoth, [](SnapshotAppearance) {
            const Date now = MetricsFixtures::referenceDate();
            return UpdatesSheet::make(now).environment<views::DisplayDateKey>(now);
        }));
    scenes.push_back(SnapshotScene::view("release-update-cues", SnapshotSize{376, 452}, kBoth, [](SnapshotAppearance) {
        const Date now = MetricsFixtures::referenceDate();
        return UpdateCuesSheet::make(now).environment<views::DisplayDateKey>(now);
    }));
    scenes.push_back(panel("release-panel-update-cue", PanelTab::overview, sheet(updateCue())));
    scenes.push_back(panel("release-panel-downloading", PanelTab::settings, sheet(downloading())));
    scenes.push_back(whatsNewHeader("release-whatsnew-header-day", SkyPhase::day));
    scenes.push_back(whatsNewHeader("release-whatsnew-header-night", SkyPhase::night));
    scenes.push_back(panel("release-panel-whatsnew", PanelTab::overview,
                           [](UpdateStatus& updates) { updates.setWhatsNew(current()); }));
    scenes.push_back(weatherPanel("release-panel-whatsnew-weather"));
    scenes.push_back(panel("release-panel-whatsnew-sheet", PanelTab::overview, [](UpdateStatus& updates) {
        updates.setWhatsNew(current());
        updates.setShowingWhatsNew(true);
    }));
    scenes.push_back(SnapshotScene::view("release-statusmenu-updates", SnapshotSize{520, 236}, kBoth,
                                         [](SnapshotAppearance) { return views::View(StatusMenuPreview{}); }));
    const auto background = [](SnapshotAppearance) { return views::View(DMGBackground{}); };
    SnapshotScene oneX = SnapshotScene::view("release-dmg-background-1x", SnapshotSize{660, 480}, kLight, background);
    oneX.scale = 1;
    scenes.push_back(std::move(oneX));
    scenes.push_back(SnapshotScene::view("release-dmg-background-2x", SnapshotSize{660, 480}, kLight, background));
    scenes.push_back(SnapshotScene::view("release-dmg-window", SnapshotSize{660, 480}, kLight,
                                         [](SnapshotAppearance) { return views::View(DMGWindowPreview{}); }));
    return scenes;
}

} // namespace qelvane
