// Live tickers: one changed digit (layout and glyph-cache hits) under 50 µs; a frame of 12 rolling tickers
// drawn at 2x under 1 ms; a ticker at rest asks for no frames.

#include "Core/Runtime/VirtualMainLoop.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Layers/LayerHost.h"
#include "Toolkit/Views/ManualAnimationClock.h"
#include "UI/DesignSystem/Components/Ticker.h"
#include "UI/DesignSystem/Components/TickerGlyphCache.h"
#include "UI/DesignSystem/Components/TickerLayerDrawing.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace ticker_benchmark {

using namespace qelvane;

FormatParts megabytes(int value) { return {std::to_string(value), "MB", double(value)}; }

// One ticker shown at 2x on a virtual loop, its animations on a clock that moves with the loop.
struct LiveTicker {
    VirtualMainLoop& loop;
    std::shared_ptr<views::ManualAnimationClock> clock;
    layers::LayerHost host;
    TickerLayerDrawing view;

    LiveTicker(VirtualMainLoop& l, std::shared_ptr<views::ManualAnimationClock> c)
        : loop(l), clock(std::move(c)), host(loop, clock), view(host, loop)
    {
        view.setBackingScale(2);
        view.setShown(true);
    }
};

void BM_TickerOneChangedDigit(benchmark::State& state)
{
    gfx::ensureGuiApplication();
    VirtualMainLoop loop;
    auto clock = std::make_shared<views::ManualAnimationClock>(1);
    LiveTicker ticker(loop, clock);
    const TickerStyle style = Ticker{.size = 24, .weight = gfx::FontWeight::semibold}.style();
    // Warm the layouts and the glyph bitmaps of the ten values.
    for (int i = 0; i < 10; ++i)
        ticker.view.update(megabytes(1240 + i), style, 0.25);
    const auto misses = TickerGlyphCache::misses();
    int i = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ticker.view.update(megabytes(1240 + (++i % 10)), style, 0.25);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        // The roll ends and the sweep pools the old glyph, outside the timing.
        clock->advanceBy(0.3);
        loop.advanceBy(durationFromSeconds(0.3));
    }
    state.counters["glyphMisses"] = double(TickerGlyphCache::misses() - misses);
    state.counters["pool"] = double(ticker.view.pool().size());
}
BENCHMARK(BM_TickerOneChangedDigit)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A panel-sized frame at 2x holding 12 tickers, each rolling every digit (a long roll, so every frame
// is mid-roll): the layers of all twelve drawn at the frame's media time.
void BM_TwelveRollingTickersFrame(benchmark::State& state)
{
    gfx::ensureGuiApplication();
    VirtualMainLoop loop;
    auto clock = std::make_shared<views::ManualAnimationClock>(1);
    std::vector<std::unique_ptr<LiveTicker>> tickers;
    const TickerStyle big =
        Ticker{.size = 32, .weight = gfx::FontWeight::semibold, .design = gfx::FontDesign::rounded}.style();
    const TickerStyle small = Ticker{.size = 24, .weight = gfx::FontWeight::semibold}.style();
    for (int i = 0; i < 12; ++i) {
        auto t = std::make_unique<LiveTicker>(loop, clock);
        const TickerStyle& style = i % 3 == 0 ? big : small;
        t->view.update(megabytes(1111 * (1 + i % 8)), style, 3600);
        t->view.update(megabytes(1111 * (1 + i % 8) + 1111), style, 3600);
        t->host.setSize({120, TickerLayerDrawing::height(style)});
        tickers.push_back(std::move(t));
    }
    auto image = gfx::Image::createForPoints({376, 560}, 2);
    for (auto _ : state) {
        clock->advanceBy(1.0 / 60);
        image->fill(gfx::Color::clear());
        gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
        for (std::size_t i = 0; i < tickers.size(); ++i) {
            canvas.save();
            canvas.concat(gfx::AffineTransform::translation(12 + 180 * double(i % 2), 12 + 44 * double(i / 2)));
            tickers[i]->host.render(canvas);
            canvas.restore();
        }
    }
    std::size_t layers = 0;
    for (const auto& t : tickers)
        layers += t->view.number().size() + t->view.unit().size() + t->view.leaving().size();
    state.counters["glyphLayers"] = double(layers);
}
BENCHMARK(BM_TwelveRollingTickersFrame)->Unit(benchmark::kMicrosecond);

// A ticker at rest handed the same value each sample: nothing changes and no frame is asked for.
void BM_TickerAtRest(benchmark::State& state)
{
    gfx::ensureGuiApplication();
    VirtualMainLoop loop;
    auto clock = std::make_shared<views::ManualAnimationClock>(1);
    LiveTicker ticker(loop, clock);
    const TickerStyle style = Ticker{.size = 24}.style();
    ticker.view.update(megabytes(512), style, 0.25);
    loop.advanceBy(durationFromSeconds(1));
    double framesAsked = 0;
    for (auto _ : state) {
        ticker.view.update(megabytes(512), style, 0.25);
        clock->advanceBy(1.0 / 60);
        loop.advanceBy(durationFromSeconds(1.0 / 60));
        framesAsked += ticker.host.isRequestingFrames() ? 1 : 0;
    }
    state.counters["framesAsked"] = framesAsked;
}
BENCHMARK(BM_TickerAtRest)->Unit(benchmark::kMicrosecond);

} // namespace ticker_benchmark
