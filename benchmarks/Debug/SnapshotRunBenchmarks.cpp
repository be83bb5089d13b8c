// A whole --snapshot run over a synthetic catalogue the size of the mascot catalogue: 95 image scenes of
// mascot-sheet size, each drawn fresh, then blank-checked, PNG-encoded and written by the writer's
// workers while the main thread draws the next one. The slot count is the argument: 1 shows drawing and
// encoding barely overlapping, the default (processors - 1, at least 2) the real run.

#include "Model/AppModel.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Debug/BlankCheck.h"
#include "Debug/SnapshotRunner.h"
#include "Toolkit/Graphics/Path.h"
#include "Toolkit/Graphics/RasterCanvas.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <unistd.h>

using namespace qelvane;

namespace {

constexpr int kScenes = 95;

// A sheet of twelve rounded "frames" with soft figures on a transparent ground, like a mascot pose sheet.
std::optional<gfx::Image> drawSheet(int seed)
{
    auto image = gfx::Image::create(1200, 800, 2);
    if (!image)
        return std::nullopt;
    gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
    for (int frame = 0; frame < 12; ++frame) {
        const double x = 10 + (frame % 4) * 148.0;
        const double y = 10 + (frame / 4) * 128.0;
        canvas.fillPath(gfx::Path::roundedRect({x, y, 140, 120}, 14), gfx::Color::grey(0.95, 0.9));
        for (int part = 0; part < 14; ++part) {
            const double angle = (seed * 13 + frame * 7 + part) * 0.37;
            const gfx::Rect blob{x + 70 + 40 * std::cos(angle) - 12, y + 60 + 30 * std::sin(angle) - 9, 24, 18};
            canvas.fillPath(gfx::Path::ellipse(blob),
                            gfx::Color(0.2 + 0.05 * (part % 10), 0.4, 0.8 - 0.04 * (frame % 10), 0.85));
        }
    }
    return image;
}

SnapshotRegistry syntheticRegistry()
{
    return SnapshotRegistry({{"MascotSnapshots", [](const SnapshotContext&) {
                                  std::vector<SnapshotScene> scenes;
                                  for (int i = 0; i < kScenes; ++i)
                                      scenes.push_back(SnapshotScene::image(
                                          "mascot-sheet-" + std::to_string(i), {}, 2,
                                          [i](std::optional<SnapshotAppearance>) { return drawSheet(i); }));
                                  return scenes;
                              }}});
}

class DrawingRenderer final : public SceneRendering {
public:
    std::optional<gfx::Image> render(const SnapshotScene& scene, std::optional<SnapshotAppearance> appearance) override
    {
        return scene.drawImage<gfx::Image>(appearance);
    }
};

void wholeRunOfMascotSizedCatalogue(benchmark::State& state)
{
    const auto folder = std::filesystem::temp_directory_path() / ("qelvane-bench-" + std::to_string(::getpid()));
    const SnapshotRegistry registry = syntheticRegistry();
    VirtualMainLoop loop;
    DrawingRenderer renderer;
    const auto slots = static_cast<std::size_t>(state.range(0) > 0 ? state.range(0) : PNGWriter::defaultSlotCount());
    for (auto _ : state) {
        std::ostringstream out;
        std::ostringstream err;
        SnapshotRunner runner({.registry = registry,
                               .makeModel = [&loop](MetricsFixture fixture) -> std::shared_ptr<AppModel> {
                                   return AppModel::snapshot(fixture, loop, {});
                               },
                               .renderer = renderer,
                               .app = "Qelvane",
                               .out = out,
                               .err = err,
                               .writeSlots = slots});
        if (runner.run(folder, MetricsFixture::normal, {}) != 0)
            state.SkipWithError("the run failed");
    }
    state.counters["slots"] = static_cast<double>(slots);
    state.counters["scenes"] = kScenes;
    std::filesystem::remove_all(folder);
}
// 0 stands for the default slot count of this machine.
BENCHMARK(wholeRunOfMascotSizedCatalogue)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

// The parts of one scene, for reading the figures above.
void drawOneSheet(benchmark::State& state)
{
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(drawSheet(i++));
}
BENCHMARK(drawOneSheet)->Unit(benchmark::kMillisecond);

void encodeOneSheet(benchmark::State& state)
{
    const gfx::Image sheet = *drawSheet(3);
    for (auto _ : state)
        benchmark::DoNotOptimize(sheet.encodePng());
}
BENCHMARK(encodeOneSheet)->Unit(benchmark::kMillisecond);

// The full-size blank scan of a transparent sheet: its worst case, every pixel read.
void blankScanOfEmptySheet(benchmark::State& state)
{
    const gfx::Image empty = *gfx::Image::create(1200, 800, 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(isBlank(empty));
}
BENCHMARK(blankScanOfEmptySheet)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
