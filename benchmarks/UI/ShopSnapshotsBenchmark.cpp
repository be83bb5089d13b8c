// The economy's scene catalogue listed once: eight demo shops, nine panel models and a 30-day simulation
// are built on every call (target under 0.5 s).

#include "Model/AppModel.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Metrics/Providers/MetricsFixture.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "UI/Snapshots/Shop/ShopSnapshots.h"

#include <benchmark/benchmark.h>

namespace shop_snapshots_benchmark {

using namespace qelvane;

void BM_ShopSnapshotsScenes(benchmark::State& state)
{
    gfx::ensureGuiApplication();
    VirtualMainLoop loop;
    std::unique_ptr<AppModel> model = AppModel::snapshot(MetricsFixture::normal, loop, {});
    const SnapshotContext context{*model, MetricsFixture::normal};
    for (auto _ : state) {
        std::vector<SnapshotScene> scenes = ShopSnapshots::scenes(context);
        benchmark::DoNotOptimize(scenes.data());
    }
}
BENCHMARK(BM_ShopSnapshotsScenes)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace shop_snapshots_benchmark
