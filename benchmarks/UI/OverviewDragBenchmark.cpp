// One pointer move of a card drag on the Overview grid in edit mode at 2x (target under 4 ms): the drag
// target search, the session's writes, the grid's evaluation and the repaint of what changed. The pointer
// swings between two slots, so every other move reorders. Also counts the timers the loop holds beyond
// the model's own while no card is dragged (target: none). Arguments: whether every other move reorders,
// and whether the damage is painted (without, the search, the writes and the evaluation alone). The
// host's animations run on the loop's clock, which stands still between moves once the lift has settled:
// what is timed is the move's own work, the same in every run (the jiggle's frames have their own
// benchmark, BM_OverviewWobbleFrame).

#include "Model/AppModel.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Metrics/Providers/MetricsFixture.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Views/Host.h"
#include "Toolkit/Views/LoopAnimationClock.h"
#include "Toolkit/Views/PointerMonitorKey.h"
#include "UI/DesignSystem/FrameClock.h"
#include "UI/DesignSystem/LoopDateClock.h"
#include "UI/DesignSystem/UIRuntime.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Common/OverviewCardKeys.h"
#include "UI/Screens/Overview/BentoActions.h"
#include "Model/Overview/LayoutOps.h"
#include "Model/Overview/LayoutStore.h"
#include "Model/Overview/OverviewCardRegistry.h"
#include "UI/Screens/Overview/LayoutEditKeys.h"
#include "UI/Screens/Overview/OverviewScreen.h"
#include "UI/Screens/Root/OverviewCardViews.h"

#include "CompositingFloor.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace overview_drag_benchmark {

using namespace qelvane;
using namespace qelvane::views;

// The points a damage region covers.
double overviewDragArea(const std::vector<Rect>& region)
{
    double a = 0;
    for (const Rect& r : region)
        a += r.width * r.height;
    return a;
}

constexpr Size kGrid{352, 700};

// A monitor the benchmark feeds by hand.
class HandMonitor final : public EventMonitor {
public:
    explicit HandMonitor(Handler* slot, Handler handler) : m_slot(slot) { *m_slot = std::move(handler); }
    ~HandMonitor() override { *m_slot = {}; }

private:
    Handler* m_slot;
};

struct Grid {
    VirtualMainLoop loop;
    LoopDateClock wall{loop};
    FrameClock frames{loop, std::make_shared<views::LoopAnimationClock>(loop), {.epoch = wall.epoch()}};
    std::unique_ptr<AppModel> model;
    LayoutEditSession session;
    EventMonitor::Handler pointer;
    std::unique_ptr<Host> host;
    std::optional<gfx::Image> image = gfx::Image::createForPoints(kGrid, 2);

    Grid()
    {
        gfx::ensureGuiApplication();
        const std::vector<std::string> settings{"-general.hasCompletedOnboarding", "true"};
        model = AppModel::snapshot(MetricsFixture::normal, loop, settings);
        model->settings().layout.overview.set(OverviewCardRegistry::defaultLayout());
        model->navigation().editingLayout.set(true);
        EventMonitor::Handler* slot = &pointer;
        const PointerMonitorInstaller monitors{[slot](EventMonitor::Handler h) -> std::unique_ptr<EventMonitor> {
                                                   return std::make_unique<HandMonitor>(slot, std::move(h));
                                               },
                                               this};
        host = std::make_unique<Host>(View(OverviewScreen{}),
                                      Env()
                                          .with<AppModelKey>(model.get())
                                          .with<OverviewCardViewsKey>(&OverviewCardViews::make)
                                          .with<LayoutSessionOverrideKey>(&session)
                                          .with<PointerMonitorKey>(monitors)
                                          .with<UIRuntimeKey>(UIRuntime::on(loop, frames)));
        host->setClock(std::make_shared<views::LoopAnimationClock>(loop, 60));
        settle();
        paint({0, 0, kGrid.width, kGrid.height});
        host->takeDamage();
    }
    ~Grid() { host.reset(); }
    void settle()
    {
        for (int i = 0; i < 8; ++i) {
            host->update(kGrid);
            if (!host->needsUpdate())
                return;
        }
    }
    void paint(const Rect& damage)
    {
        gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
        canvas.clipToRect(damage);
        host->draw(canvas);
    }

    void paint(const std::vector<Rect>& damage)
    {
        // Each rectangle on its own and rounded out to whole points, as the panel's widget paints them.
        std::vector<Rect> whole;
        for (const Rect& r : damage) {
            const double x0 = std::floor(r.minX()), y0 = std::floor(r.minY());
            whole.push_back({x0, y0, std::ceil(r.maxX()) - x0, std::ceil(r.maxY()) - y0});
        }
        gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
        host->draw(canvas, whole);
    }
    GridFrame frameOf(const std::string& id)
    {
        const OverviewLayout layout = LayoutStore(model->settings()).layout();
        MetricsStore* metrics = &model->metrics();
        const LayoutOps::Availability available = [metrics](const std::string& card) {
            const OverviewCardKind* kind = OverviewCardRegistry::kind(card);
            return kind && kind->available(*metrics);
        };
        return *LayoutOps::trialPacking(LayoutOps::visibleOrder(layout, available), layout, available,
                                        OverviewCardRegistry::all())
                    .frame(id);
    }
    void move(GridPoint p)
    {
        InputEvent e;
        e.kind = InputEvent::Kind::pointerMove;
        e.position = {session.bentoOrigin.x + p.x, session.bentoOrigin.y + p.y};
        pointer(e);
    }
};

void BM_OverviewDragMove(benchmark::State& state)
{
    Grid grid;
    const std::size_t modelTimers = grid.loop.pendingTimerCount();
    const GridFrame cpu = grid.frameOf("cpu");
    const GridPoint memory = grid.frameOf("memory").centre();
    BentoPacker::Result result;
    const BentoActions actions = BentoActions::make(
        {.session = &grid.session, .model = grid.model.get(), .result = result});
    actions.drag("cpu", {cpu.centre(), cpu.centre()}, cpu);
    grid.settle();
    // The lift (plates, scale, shadow) comes to rest before the moves are timed.
    grid.loop.advanceBy(durationFromSeconds(1));
    grid.settle();
    grid.paint(grid.host->takeDamageRegion());
    bool there = false;
    const bool reorder = state.range(0) != 0;
    const bool paint = state.range(1) != 0;
    // One swing first: the shadows of the swollen card are blurred once per host, not per move.
    for (const GridPoint p : {reorder ? memory : GridPoint{cpu.midX() + 6, cpu.midY()}, cpu.centre()}) {
        grid.move(p);
        grid.settle();
        grid.paint(grid.host->takeDamageRegion());
    }
    double damaged = 0;
    for (auto _ : state) {
        there = !there;
        const GridPoint near{cpu.midX() + (there ? 6 : 0), cpu.midY()};
        grid.move(reorder ? (there ? memory : cpu.centre()) : near);
        grid.settle();
        const std::vector<Rect> d = grid.host->takeDamageRegion();
        damaged += overviewDragArea(d);
        if (paint)
            grid.paint(d);
    }
    state.counters["damage"] = damaged / static_cast<double>(state.iterations());
    actions.endDrag("cpu");
    grid.loop.advanceBy(durationFromSeconds(1));
    grid.settle();
    state.counters["timersAtRest"] = static_cast<double>(grid.loop.pendingTimerCount()) -
        static_cast<double>(modelTimers);
    bench::reportFloor(state);
}
BENCHMARK(BM_OverviewDragMove)
    ->Args({1, 1})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({0, 0})
    ->ArgNames({"reorder", "paint"})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

} // namespace overview_drag_benchmark
