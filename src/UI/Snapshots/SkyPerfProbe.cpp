#include "UI/Snapshots/SkyPerfProbe.h"

#include "Model/AppModel.h"
#include "Core/Util/Format.h"
#include "Toolkit/Views/ImageRenderer.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Sky/SkyScene.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <numeric>

namespace qelvane {

std::string SkyPerfProbe::line(const std::string& name, std::vector<double> durations)
{
    if (durations.size() > static_cast<std::size_t>(warmUp))
        durations.erase(durations.begin(), durations.begin() + warmUp);
    else
        durations.clear();
    std::sort(durations.begin(), durations.end());
    const double count = static_cast<double>(durations.size());
    const double mean = durations.empty() ? 0 : std::accumulate(durations.begin(), durations.end(), 0.0) / count;
    const double p95 = durations.empty() ? 0 : durations[static_cast<std::size_t>(std::floor(count * 0.95))];
    return "sky-perf " + name + ": mean " + Format::fixed(mean, 2) + " ms, p95 " + Format::fixed(p95, 2) +
        " ms per @2x frame (ImageRenderer)\n";
}

void SkyPerfProbe::runIfRequested(AppModel& model, const QaSwitches& qa)
{
    if (!qa.has("QELVANE_SKY_PERF"))
        return;
    const std::array<std::pair<const char*, SkyConditions::Preset>, 2> cases{
        {{"calm", SkyConditions::Preset::calm}, {"storm", SkyConditions::Preset::storm}}};
    for (const auto& [name, preset] : cases) {
        std::vector<double> durations;
        durations.reserve(frames);
        for (int i = 0; i < frames; ++i) {
            SkyScene scene;
            scene.conditions = SkyConditions::preset(SkyPhase::night, preset);
            scene.mascot = "cat";
            scene.mood = MascotMood::running;
            scene.frozen = SkyScene::Frozen{5 + i / 30.0, 600 + 4.0 * i, (i % 30) / 30.0};
            views::ImageRenderer renderer(views::View(scene),
                                          views::Env().with<AppModelKey>(&model).with<views::IsSnapshotKey>(true));
            renderer.proposal({376.0, 128.0}).scale(2);
            const auto before = std::chrono::steady_clock::now();
            (void)renderer.render();
            const auto after = std::chrono::steady_clock::now();
            durations.push_back(std::chrono::duration<double, std::milli>(after - before).count());
        }
        std::fputs(line(name, std::move(durations)).c_str(), stderr);
    }
}

} // namespace qelvane
