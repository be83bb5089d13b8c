// One frame of the mascot detail page's celebration layer at 2x on a 376 x 400 canvas: 44 confetti
// pieces and 10 coins (the coin drawn once and stamped), at moments across the burst. Target: under 1 ms.

#include "Core/Util/RasterLock.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Graphics/Image.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "UI/DesignSystem/Components/ShopConfetti.h"

#include <benchmark/benchmark.h>

namespace shop_celebration_benchmark {

using namespace qelvane;

void BM_ShopCelebrationFrame(benchmark::State& state)
{
    gfx::ensureGuiApplication();
    auto image = gfx::Image::createForPoints({376, 400}, 2);
    const std::vector<gfx::Color> colors{gfx::Color::rgb8(255, 200, 61), gfx::Color::rgb8(255, 120, 180),
                                         gfx::Color::rgb8(140, 146, 255), gfx::Color::rgb8(47, 214, 195)};
    ShopConfetti confetti{.origin = {188, 170}, .count = 44, .seed = 7, .speedLow = 260, .speedHigh = 420, .scale = 1};
    ShopCoinStream coins{
        .from = {60, 360}, .to = {188, 120}, .count = 10, .interval = 0.06, .flight = 0.7, .lift = 50, .coinSize = 14};
    int frame = 0;
    for (auto _ : state) {
        // Moments from 0.1 s to 0.7 s, where both layers are busiest.
        const double t = 0.1 + 0.6 * double(frame++ % 31) / 30;
        confetti.t = coins.t = t;
        RasterLock::run([&] {
            image->fill(gfx::Color::clear());
            gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
            coins.render(canvas, views::ColorScheme::light);
            confetti.draw(canvas, colors);
        });
    }
}
BENCHMARK(BM_ShopCelebrationFrame)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

} // namespace shop_celebration_benchmark
