/*
 * Turns a table of frozen onboarding states into scenes in light and dark. Each scene owns a
 * holder, and each render drops the holder's model, makes a new one from the run's fixture and
 * hands it to the view together with the scene's state. The holder keeps that model alive after
 * the render function has returned, since the view gets a bare pointer.
 */
#include "UI/Snapshots/OnboardingScenes.h"

#include "App/Model/AppModel.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Metrics/Providers/MetricsFixture.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Onboarding/OnboardingView.h"

#include <memory>

namespace qelvane {

namespace {

struct OnboardingScene {
    const char* name;
    OnboardingSnapshotState state;
};

// The model of the render in progress; the next render of the scene replaces it.
struct SceneModel {
    VirtualMainLoop loop;
    std::unique_ptr<AppModel> model;
};

} // namespace

std::vector<SnapshotScene> OnboardingScenes::scenes(const SnapshotContext& context)
{
    // Pages count from 0, so "onboarding-1" has 0; the outro scenes stay on page 2 and their last
    // value is the time in the name, 0.65 for t650.
    const std::vector<OnboardingScene> list{
        {"onboarding-1-meet", {0, 0.35, std::nullopt, std::nullopt}},
        {"onboarding-2-speed", {1, 0.62, std::nullopt, std::nullopt}},
        {"onboarding-3-gift", {2, 0.35, std::nullopt, std::nullopt}},
        {"onboarding-3-gift-open", {2, 0.35, 0.55, std::nullopt}},
        {"onboarding-2-speed-zoomies", {1, 0.95, std::nullopt, std::nullopt}},
        {"onboarding-2-speed-nap", {1, 0.02, std::nullopt, std::nullopt}},
        {"onboarding-4-outro-t300", {2, 0.35, 2.0, 0.3}},
        {"onboarding-4-outro-t650", {2, 0.35, 2.0, 0.65}},
        {"onboarding-4-outro-t1200", {2, 0.35, 2.0, 1.2}},
    };
    std::vector<SnapshotScene> scenes;
    const MetricsFixture fixture = context.fixture;
    for (const OnboardingScene& scene : list) {
        auto held = std::make_shared<SceneModel>();
        scenes.push_back(SnapshotScene::view(scene.name, std::nullopt, {SnapshotAppearance::light, SnapshotAppearance::dark},
                                             [scene, held, fixture](SnapshotAppearance) {
                                                 // Without this the old model would still exist while
                                                 // the new one is made on the same loop, as
                                                 // assignment frees it only afterwards.
                                                 held->model.reset();
                                                 held->model = AppModel::snapshot(fixture, held->loop, {});
                                                 return views::View(OnboardingView{})
                                                     .environment<AppModelKey>(held->model.get())
                                                     .environment<OnboardingSnapshotStateKey>(scene.state);
                                             }));
    }
    return scenes;
}

} // namespace qelvane
