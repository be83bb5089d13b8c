// One animation frame of a panel-sized screen of about 200 views while three of them move:
// what a frame costs (the damage of what moved, repainted; no build, no layout).

#include "Core/Runtime/Observable.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Views/Host.h"
#include "Toolkit/Views/ManualAnimationClock.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"

#include <benchmark/benchmark.h>

namespace animation_frame_benchmark {

using namespace qelvane;
using namespace qelvane::views;

// Lays out a column of forty rows, sets a few of them sliding sideways without end, and times the
// clock step, the host update and the repaint of the damaged area. A single observable flag starts
// the movement before the timed loop; after that only the clock changes. The counters give the
// average number of body evaluations and measurements per frame.
constexpr Size kPanel{420, 760};

struct Screen {
    const Observable<bool>* shifted;
    bool operator==(const Screen&) const = default;
    View body(Ctx&) const
    {
        std::vector<View> rows;
        for (int i = 0; i < 40; ++i) {
            // Rows 0, 13, 26 and 39 move by 60 points once the flag is set; the others keep an
            // offset of 0.
            const double dx = (i % 13 == 0 && shifted->get()) ? 60 : 0;
            rows.push_back(HStack(VAlign::center, 8,
                                  {
                                      Shape::circle().fill(gfx::Color::hex(0x4C7BF4)).frame(12, 12),
                                      Text("Process " + std::to_string(i)),
                                      Spacer(),
                                      Text(std::to_string(i * 7 % 100) + "%"),
                                  })
                               .offset(dx, 0)
                               .frame(std::nullopt, 18));
        }
        return VStack(HAlign::leading, 0, {std::move(rows)}).padding(12);
    }
};

void BM_AnimationFrame(benchmark::State& state)
{
    gfx::ensureGuiApplication();
    Observable<bool> shifted{false};
    auto clock = std::make_shared<ManualAnimationClock>();
    Host host(Screen{&shifted});
    host.setClock(clock);
    // Mounts the rows unshifted, so the flag change below has a position to animate from.
    host.update(kPanel);
    host.takeDamage();
    // Repeats forever, so the rows are still moving however many iterations are run.
    withAnimation(Animation::easeInOut(1).repeatForever(true), [&] { shifted.set(true); });
    host.update(kPanel);
    auto image = gfx::Image::createForPoints(kPanel, 2);
    // Read after the update that answered the flag change, so its evaluations and measurements
    // stay out of the per-frame averages.
    const std::size_t bodies = host.stats().bodies, measures = host.stats().measures;
    for (auto _ : state) {
        clock->advanceBy(1.0 / 30);
        host.update(kPanel);
        const Rect damage = host.takeDamage();
        gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
        // Limits painting to what moved; the rest of the image is left as it was.
        canvas.clipToRect(damage);
        host.draw(canvas);
    }
    state.counters["bodiesPerFrame"] = static_cast<double>(host.stats().bodies - bodies) /
        static_cast<double>(state.iterations());
    state.counters["measuresPerFrame"] = static_cast<double>(host.stats().measures - measures) /
        static_cast<double>(state.iterations());
}
BENCHMARK(BM_AnimationFrame)->Unit(benchmark::kMicrosecond);

} // namespace animation_frame_benchmark
