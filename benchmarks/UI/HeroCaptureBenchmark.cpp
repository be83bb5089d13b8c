// One transition frame capture of the snapshot catalogue: the whole panel settled for a second of frames,
// the change made inside a frozen animation, 0.6 s more of frames, then the panel drawn at 2x. A card
// morph and a drag reflow frame; the target is under 0.5 s each. Mascot frame lists are shared between the
// captures' models, as in a snapshot run.

#include "Mascot/Render/MascotSharedFrames.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "UI/Snapshots/HeroFrameSnapshots.h"
#include "UI/Snapshots/OverviewDragScenes.h"

#include <benchmark/benchmark.h>

#include <any>

namespace hero_capture_benchmark {

using namespace qelvane;

void drawImageScene(benchmark::State& state, const SnapshotScene& scene)
{
    gfx::ensureGuiApplication();
    MascotSharedFrames::setEnabled(true);
    const auto& draw = std::get<SnapshotScene::ImageContent>(scene.content).draw;
    for (auto _ : state) {
        std::any image = draw(SnapshotAppearance::light);
        if (!image.has_value())
            state.SkipWithError("no image");
        benchmark::DoNotOptimize(image);
    }
}

void BM_HeroFrameCapture(benchmark::State& state)
{
    drawImageScene(state, HeroFrameSnapshots::scene(HeroFrameSnapshots::Direction::open, MetricDetail::memory, 0.1));
}
BENCHMARK(BM_HeroFrameCapture)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DragFrameCapture(benchmark::State& state)
{
    drawImageScene(state, OverviewDragScenes::dragScene(0.12, 0, false, ""));
}
BENCHMARK(BM_DragFrameCapture)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace hero_capture_benchmark
