// Listing the weather scene catalogue: every header scene and every chip of the chip sheet builds its model
// (two AppModels each, 74 in all) while the list is made, so `--list-scenes` pays for them. Target: under 1 s.

#include "Model/AppModel.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "UI/Snapshots/Weather/WeatherSnapshots.h"

#include <benchmark/benchmark.h>

namespace weather_snapshots_benchmark {

using namespace qelvane;

void BM_WeatherSnapshotsScenes(benchmark::State& state)
{
    gfx::ensureGuiApplication();
    VirtualMainLoop loop;
    const auto run = AppModel::snapshot(MetricsFixture::normal, loop, {});
    const SnapshotContext context{*run, MetricsFixture::normal};
    for (auto _ : state) {
        std::vector<SnapshotScene> scenes = WeatherSnapshots::scenes(context);
        benchmark::DoNotOptimize(scenes.data());
    }
}
BENCHMARK(BM_WeatherSnapshotsScenes)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace weather_snapshots_benchmark
