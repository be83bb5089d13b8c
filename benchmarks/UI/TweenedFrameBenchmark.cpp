// One frame of the shared frame clock while 20 eased values run: the tick, the re-evaluation of every
// easing view and the repaint of what changed, on a panel-sized screen at 2x. The target is under 1 ms.

#include "Core/Runtime/Observable.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Views/Host.h"
#include "Toolkit/Views/LoopAnimationClock.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/FrameClock.h"
#include "UI/DesignSystem/LoopDateClock.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/DesignSystem/Tweened.h"
#include "UI/DesignSystem/UIRuntime.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace tweened_frame_benchmark {

using namespace qelvane;
using namespace qelvane::views;

// Mounts a column of twenty rows, each easing toward its own share of one observable target, and
// times what the host does for each simulated step of 1/30 s. Both clocks hang on a virtual loop,
// so time moves only when the benchmark advances it. The first benchmark settles the screen,
// changes the target to start the easing, then times tick, update and, if asked, repaint. The
// second leaves the target alone and times the same step with nothing easing.
constexpr Size kPanel{376, 560};
constexpr int kEasing = 20;

// A card row: a label, a percentage and a capacity bar, all drawn from one eased value.
View row(int index, double value)
{
    char percent[16];
    std::snprintf(percent, sizeof percent, "%.1f%%", value);
    // Keeps the bar inside its track even if the value leaves 0 to 100. A value of 50 gives 0.5,
    // and half of 376 - 24 = 352 points is a bar 176 wide; the 24 is the padding of 12 on both
    // sides of the screen.
    const double fraction = std::clamp(value / 100, 0.0, 1.0);
    return VStack(HAlign::leading, 4,
                  {
                      HStack(VAlign::center, 8,
                             {
                                 Text("Core " + std::to_string(index)).font(Theme::Typography::label()),
                                 Spacer(),
                                 Text(percent).font(Theme::Typography::label()).monospacedDigit(),
                             }),
                      ZStack(Alignment::leading(),
                             {
                                 Shape::capsule().fill(Theme::Surface::track()),
                                 Shape::capsule()
                                     .fill(Theme::Palette::cpu().base)
                                     .frame((kPanel.width - 24) * fraction, std::nullopt),
                             })
                          .frame(std::nullopt, 6),
                  });
}

struct Screen {
    // Not owned, so the observable must outlive the host. Equality compares this pointer, not the
    // number behind it: two screens on one target are equal whatever its value.
    const Observable<double>* target;
    bool operator==(const Screen&) const = default;
    View body(Ctx&) const
    {
        std::vector<View> rows;
        for (int i = 0; i < kEasing; ++i) {
            // Row i eases to target * (0.5 + 0.025 * i), so a target of 90 sends row 0 to 45 and
            // row 19 to 87.75. The lambda copies i because it is called after the loop has moved
            // on.
            rows.push_back(View(Tweened{.value = target->get() * (0.5 + 0.025 * i),
                                        .duration = 3600, // eases through the whole run
                                        .content = [i](double v) { return row(i, v); }}));
        }
        return VStack(HAlign::leading, 6, Children(std::move(rows))).padding(12);
    }
};

void BM_TweenedFrame(benchmark::State& state)
{
    gfx::ensureGuiApplication();
    VirtualMainLoop loop;
    LoopDateClock wall(loop);
    FrameClock clock(loop, std::make_shared<views::LoopAnimationClock>(loop), {.epoch = wall.epoch()});
    Observable<double> target{10};
    Host host(View(Screen{&target}), Env().with<UIRuntimeKey>(UIRuntime::on(loop, clock)));
    // Updates until the host is content, but at most four times, since running easings could keep
    // asking for more.
    const auto settle = [&] {
        for (int i = 0; i < 4 && host.needsUpdate(); ++i)
            host.update(kPanel);
    };
    // Mounts the rows at the old target first, so that the change to 90 has a value to ease from.
    settle();
    target.set(90);
    settle();
    // One subscriber per row shows that all twenty are easing; with fewer, the loop would time a
    // partly idle screen.
    if (clock.subscribers() != kEasing)
        state.SkipWithError("the views are not easing");
    auto image = gfx::Image::createForPoints(kPanel, 2);
    {
        gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
        host.draw(canvas);
    }
    // Drops the damage of mounting and settling, which the full draw above has already painted, so
    // the first timed frame reports only its own.
    host.takeDamage();
    const std::size_t bodies = host.stats().bodies;

    const bool repaint = state.range(0) != 0;
    for (auto _ : state) {
        loop.advanceBy(durationFromSeconds(1.0 / 30)); // the frame timer ticks
        host.update(kPanel);
        // Taken in both variants, so they differ only by the painting and damage does not pile up
        // over the frames.
        const Rect damage = host.takeDamage();
        if (!repaint)
            continue;
        gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
        // The image keeps the pixels of earlier frames, so only the damaged area needs painting.
        // The canvas is new each frame and carries no older clip.
        canvas.clipToRect(damage);
        host.draw(canvas);
    }
    state.counters["bodiesPerFrame"] = static_cast<double>(host.stats().bodies - bodies) /
        static_cast<double>(state.iterations());
    state.counters["subscribers"] = static_cast<double>(clock.subscribers());
}
// Argument 1: tick, re-evaluation and repaint (the whole frame); 0: without the repaint.
BENCHMARK(BM_TweenedFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The same screen at rest: a frame of nothing (no subscriber, no timer).
void BM_TweenedAtRest(benchmark::State& state)
{
    gfx::ensureGuiApplication();
    VirtualMainLoop loop;
    LoopDateClock wall(loop);
    FrameClock clock(loop, std::make_shared<views::LoopAnimationClock>(loop), {.epoch = wall.epoch()});
    Observable<double> target{10};
    Host host(View(Screen{&target}), Env().with<UIRuntimeKey>(UIRuntime::on(loop, clock)));
    host.update(kPanel);
    for (auto _ : state) {
        loop.advanceBy(durationFromSeconds(1.0 / 30));
        // The same check a resting screen would face each step: without a pending change only the
        // loop's advance and this test are timed.
        if (host.needsUpdate())
            host.update(kPanel);
    }
    state.counters["pendingTimers"] = static_cast<double>(loop.pendingTimerCount());
}
BENCHMARK(BM_TweenedAtRest)->Unit(benchmark::kMicrosecond);

} // namespace tweened_frame_benchmark

BENCHMARK_MAIN();
