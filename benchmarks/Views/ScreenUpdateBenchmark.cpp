// Re-evaluating, laying out and repainting a panel-sized screen of about 200 views after one
// observed change (the damaged area, as the live host does), its parts, a full repaint, and
// the cost of an update when nothing changed.

#include "Core/Runtime/Observable.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/Host.h"
#include "Toolkit/Views/Semantics.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <functional>

namespace screen_update_benchmark {

using namespace qelvane;
using namespace qelvane::views;

constexpr int kCards = 8;
constexpr Size kPanel{420, 760};

struct Reading {
    Observable<double> load{0.4};
};

// A card of about 24 views that reads one observable value.
struct Card {
    const Reading* reading;
    std::string title;
    bool operator==(const Card&) const = default;

    View body(Ctx&) const
    {
        const double v = reading->load.get();
        char pct[16];
        std::snprintf(pct, sizeof pct, "%.0f%%", v * 100);
        const ColorPair accent{gfx::Color::rgb8(52, 120, 246), gfx::Color::rgb8(90, 156, 255)};
        const Shape card = Shape::roundedRect(14);
        return VStack(HAlign::leading, 6,
                      {
                          HStack(VAlign::center, 6,
                                 {Symbol("gearshape.fill").foregroundStyle(accent),
                                  Text(title).font(gfx::Font::rounded(13, gfx::FontWeight::semibold)), Spacer(),
                                  Text(pct).monospacedDigit().foregroundStyle(Hierarchy::secondary)}),
                          HStack(VAlign::center, 10,
                                 {
                                     ZStack({Shape::circle().stroke(accent.opacity(0.2), 5),
                                             Shape::circle()
                                                 .trim(0, v)
                                                 .stroke(accent, gfx::StrokeStyle::rounded(5))
                                                 .rotationEffect(-1.5707963)})
                                         .frame(40, 40),
                                     VStack(HAlign::leading, 2,
                                            {Text("user 12%").font(gfx::Font::system(11)),
                                             Text("system 8%")
                                                 .font(gfx::Font::system(11))
                                                 .foregroundStyle(Hierarchy::secondary)}),
                                 }),
                          ZStack(Alignment::leading(),
                                 {Shape::capsule().fill(accent.opacity(0.18)),
                                  Shape::capsule().fill(accent).frame(160 * v, std::nullopt)})
                              .frame(std::nullopt, 6),
                          HStack(VAlign::center, 8,
                                 {Symbol("bolt.fill"), Symbol("wifi"), Spacer(),
                                  Text("Top process").lineLimit(1).font(gfx::Font::system(10))}),
                      })
            .padding(12)
            .frame({.maxWidth = kInfinity, .alignment = Alignment::topLeading()})
            .background(ZStack({card.fill(ColorPair(gfx::Color::grey(1, 0.62), gfx::Color::grey(1, 0.065)))
                                    .shadow(gfx::Color::rgb8(46, 51, 112, 0.08), 10, 0, 3),
                                card.strokeBorder(gfx::Color::grey(1, 0.9), 0.5)}));
    }
};

struct Screen {
    const std::array<Reading, kCards>* readings;
    bool operator==(const Screen&) const = default;
    View body(Ctx&) const
    {
        std::vector<View> cards;
        for (int i = 0; i < kCards; ++i)
            cards.push_back(View(Card{&(*readings)[i], "Card " + std::to_string(i)}).id(i));
        return VStack(HAlign::leading, 10, cards)
            .padding(14)
            .background(Shape::rect().fill(gfx::Color::rgb8(236, 239, 246)));
    }
};

std::size_t countNodes(const Node& n)
{
    std::size_t c = 1;
    for (const auto& ch : n.children())
        c += countNodes(*ch);
    return c;
}

// The screen, laid out once, with its readings.
struct Panel {
    std::array<Reading, kCards> readings;
    Host host{Screen{&readings}};
    int changes = 0;
    Panel()
    {
        gfx::ensureGuiApplication();
        host.update(kPanel);
    }
    // One observed change: the load of one card flips.
    void change() { readings[3].load.set((changes++ % 2) ? 0.4 : 0.75); }
};

void BM_OneChangeReevaluateLayoutPaint(benchmark::State& state)
{
    Panel panel;
    Host& host = panel.host;
    auto image = gfx::Image::createForPoints(kPanel, 2);
    // As the live host does: repaint only the damaged area.
    const auto frame = [&] {
        host.update(kPanel);
        const Rect damage = host.takeDamage();
        gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
        canvas.clipToRect(damage);
        canvas.clearRect(damage);
        host.draw(canvas);
    };
    frame();
    for (auto _ : state) {
        panel.change();
        frame();
    }
    state.counters["nodes"] = static_cast<double>(countNodes(*host.root()));
    state.counters["shadowBlurs"] = static_cast<double>(host.shadowCache().misses());
    host.resetStats();
    panel.change();
    host.update(kPanel);
    state.counters["bodiesPerChange"] = static_cast<double>(host.stats().bodies);
    state.counters["mountsPerChange"] = static_cast<double>(host.stats().mounts);
    state.counters["measuresPerChange"] = static_cast<double>(host.stats().measures);
}
BENCHMARK(BM_OneChangeReevaluateLayoutPaint)->Unit(benchmark::kMicrosecond);

// The parts apart: re-evaluation and layout, then painting the whole panel.
void BM_OneChangeReevaluateAndLayout(benchmark::State& state)
{
    Panel panel;
    for (auto _ : state) {
        panel.change();
        panel.host.update(kPanel);
    }
}
BENCHMARK(BM_OneChangeReevaluateAndLayout)->Unit(benchmark::kMicrosecond);

void BM_PaintWholePanel(benchmark::State& state)
{
    Panel panel;
    auto image = gfx::Image::createForPoints(kPanel, 2);
    for (auto _ : state) {
        gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
        panel.host.draw(canvas);
    }
}
BENCHMARK(BM_PaintWholePanel)->Unit(benchmark::kMicrosecond);

// Input on the laid-out panel: the deepest view under the pointer, across a grid of points
// (one per iteration), and the pointer moving over it without a press (hover tracking).
void BM_HitTestPanel(benchmark::State& state)
{
    Panel panel;
    int i = 0;
    for (auto _ : state) {
        const Point p{5.0 + (i * 37) % 410, 5.0 + (i * 53) % 750};
        ++i;
        benchmark::DoNotOptimize(panel.host.hitTest(p));
    }
}
BENCHMARK(BM_HitTestPanel);

void BM_PointerMoveOverPanel(benchmark::State& state)
{
    Panel panel;
    InputEvent e;
    e.kind = InputEvent::Kind::pointerMove;
    int i = 0;
    for (auto _ : state) {
        e.position = {5.0 + (i * 37) % 410, 5.0 + (i * 53) % 750};
        ++i;
        benchmark::DoNotOptimize(panel.host.handle(e));
    }
}
BENCHMARK(BM_PointerMoveOverPanel);

// The accessibility tree of the whole panel, built only while a client reads it.
void BM_SemanticsOfPanel(benchmark::State& state)
{
    Panel panel;
    std::size_t elements = 0;
    for (auto _ : state) {
        auto tree = semanticsOf(panel.host);
        elements = tree.size();
        benchmark::DoNotOptimize(tree);
    }
    state.counters["elements"] = static_cast<double>(elements);
}
BENCHMARK(BM_SemanticsOfPanel)->Unit(benchmark::kMicrosecond);

// What the live host does while nothing changes: it is not even asked to update.
void BM_IdleHasNothingToDo(benchmark::State& state)
{
    Panel panel;
    for (auto _ : state)
        benchmark::DoNotOptimize(panel.host.needsUpdate());
    state.counters["needsUpdate"] = panel.host.needsUpdate() ? 1 : 0;
}
BENCHMARK(BM_IdleHasNothingToDo);

} // namespace screen_update_benchmark

BENCHMARK_MAIN();
