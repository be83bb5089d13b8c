#include "UI/Snapshots/ReportOnboardingScenes.h"

#include "Model/AppModel.h"
#include "Metrics/Providers/MetricsFixture.h"
#include "Toolkit/Views/Stack.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/QelReport/QelReportCard.h"
#include "UI/Screens/QelReport/QelReportShareCard.h"
#include "UI/Screens/Common/PanelBackground.h"
#include "UI/Screens/Root/PanelRootView.h"
#include "UI/Snapshots/SecondaryScreenSnapshots.h"

#include <memory>

namespace qelvane {

namespace report_onboarding_scenes {

using Persona = SecondaryScreenSnapshots::Persona;
using Owned = SecondaryScreenSnapshots::OwnedModel;

const std::vector<SnapshotAppearance> kBoth{SnapshotAppearance::light, SnapshotAppearance::dark};

// A persona's report detail on a model kept for the run; each render puts the navigation back on it.
SnapshotScene reportDetail(std::string name, Persona persona, MetricsFixture fixture)
{
    auto kept = std::make_shared<Owned>(SecondaryScreenSnapshots::model(persona, fixture));
    return SnapshotScene::view(std::move(name), std::nullopt, kBoth, [kept](SnapshotAppearance) {
        AppModel& model = **kept;
        PanelNavigation& nav = model.navigation();
        nav.show(PanelTab::overview);
        nav.detail.set(MetricDetail::qelReport);
        nav.editingLayout.set(false);
        return views::View(PanelRootView{})
            .environment<AppModelKey>(&model)
            .environment<SnapshotViewportKey>(std::nullopt);
    });
}

} // namespace report_onboarding_scenes

std::vector<SnapshotScene> ReportOnboardingScenes::scenes(const SnapshotContext& context)
{
    using namespace report_onboarding_scenes;
    const MetricsFixture fixture = context.fixture;
    std::vector<SnapshotScene> list;
    list.push_back(reportDetail("panel-detail-qelreport-new", Persona::newUser, fixture));
    list.push_back(reportDetail("panel-detail-qelreport-rich", Persona::rich, fixture));

    // The three wide cards, each over its own persona's model, rebuilt at every render.
    auto cardModels = std::make_shared<std::vector<Owned>>();
    list.push_back(
        SnapshotScene::view("qelreport-cards", std::nullopt, kBoth, [cardModels, fixture](SnapshotAppearance) {
            cardModels->clear();
            views::Children cards;
            for (Persona persona : {Persona::newUser, Persona::demo, Persona::rich}) {
                cardModels->push_back(SecondaryScreenSnapshots::model(persona, fixture));
                cards.add(views::View(QelReportCard{CardContext{
                                          .size = CardSize::wide, .rank = 0, .playEntrance = false, .height = 0}})
                              .environment<AppModelKey>(cardModels->back().app.get()));
            }
            return views::VStack(views::HAlign::center, 8, std::move(cards))
                .padding(12)
                .frame(376, std::nullopt)
                .background(PanelBackground{});
        }));

    // Postcards: the reference afternoon in light, 23:00 of the same day in dark. The model stays in the
    // environment for the render: the card draws its runner with the model's mascot renderer.
    for (auto [suffix, persona] : {std::pair{"", Persona::demo}, std::pair{"-rich", Persona::rich}}) {
        auto slot = std::make_shared<std::unique_ptr<Owned>>();
        list.push_back(SnapshotScene::view(
            std::string("qelreport-share") + suffix, std::nullopt, kBoth,
            [slot, persona, fixture](SnapshotAppearance appearance) {
                slot->reset();
                *slot = std::make_unique<Owned>(SecondaryScreenSnapshots::model(persona, fixture));
                AppModel& model = ***slot;
                const QelReport report = QelReport::make(model.shop(), model.clock().now());
                const Date reference = MetricsFixtures::referenceDate();
                const Date date = appearance == SnapshotAppearance::dark ? reference.addingSeconds(30'600) : reference;
                return views::View(QelReportShareCard{report, date}).padding(12).environment<AppModelKey>(&model);
            }));
    }

    const std::vector<std::pair<const char*, OnboardingSnapshotState>> moments{
        {"onboarding-2-speed-zoomies", {1, 0.95, std::nullopt, std::nullopt}},
        {"onboarding-2-speed-nap", {1, 0.02, std::nullopt, std::nullopt}},
        {"onboarding-4-outro-t300", {2, 0.35, 2.0, 0.3}},
        {"onboarding-4-outro-t650", {2, 0.35, 2.0, 0.65}},
        {"onboarding-4-outro-t1200", {2, 0.35, 2.0, 1.2}},
    };
    for (const auto& [name, state] : moments)
        list.push_back(SecondaryScreenSnapshots::onboarding(name, state, fixture));
    return list;
}

} // namespace qelvane
