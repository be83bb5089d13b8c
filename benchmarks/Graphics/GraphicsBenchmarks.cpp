// Costs of the drawing operations a mascot frame and an interface repaint lean on.

#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Graphics/Image.h"
#include "Toolkit/Graphics/Path.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Graphics/SymbolRegistry.h"
#include "Toolkit/Graphics/Text.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <malloc.h>
#include <thread>
#include <vector>

using namespace qelvane::gfx;

namespace {

// A closed outline like a tapered limb: 25 samples down one side and back up the other.
Path limbOutline()
{
    std::vector<Point> left, right;
    for (int i = 0; i <= 24; ++i) {
        const double t = i / 24.0, x = 6 * t, y = 1.5 * std::sin(t * 3), w = 0.9 - 0.5 * t;
        left.push_back({x, y + w});
        right.push_back({x, y - w});
    }
    Path p;
    p.addLines(left);
    p.addArc({6, 1.5 * std::sin(3.0)}, 0.4, 1.57, -1.57, ArcDirection::clockwise);
    for (auto it = right.rbegin(); it != right.rend(); ++it)
        p.lineTo(*it);
    p.close();
    return p;
}

void unionOfTwoSmallCircles(benchmark::State& state)
{
    const Path a = Path::circle({0, 0}, 1.2), b = Path::circle({1.4, 0.5}, 1.0);
    for (auto _ : state)
        benchmark::DoNotOptimize(a.united(b));
}
BENCHMARK(unionOfTwoSmallCircles);

// The exact outline of the same union, made only when edges are needed (an uncovered stroke, even-odd).
void outlineOfTwoSmallCircles(benchmark::State& state)
{
    const Path u = Path::circle({0, 0}, 1.2).united(Path::circle({1.4, 0.5}, 1.0));
    for (auto _ : state)
        benchmark::DoNotOptimize(u.outline());
}
BENCHMARK(outlineOfTwoSmallCircles);

// A limb sticker as the painter draws it: overlapping parts outlined then filled, at 44 points 2x.
void stickerOfOverlappingParts(benchmark::State& state)
{
    const Path parts[] = {limbOutline(), Path::circle({0, 0}, 1.2), Path::ellipse({5, -1, 2.5, 1.6})};
    const Path leg = Path::unionOf(parts).transformed(
        AffineTransform::scaling(4, 4).then(AffineTransform::translation(10, 20)));
    for (auto _ : state) {
        Image frame = *Image::create(88, 88, 2);
        RasterCanvas c(frame);
        c.strokePath(leg.edgesAsDrawn(), Color::black(), StrokeStyle::rounded(1));
        c.fillPath(leg, Color{1, 0.6, 0.2, 1});
        benchmark::DoNotOptimize(frame.premultipliedPixel(0, 0));
    }
}
BENCHMARK(stickerOfOverlappingParts);

void normalizeLimb(benchmark::State& state)
{
    const Path limb = limbOutline();
    for (auto _ : state)
        benchmark::DoNotOptimize(limb.normalized());
}
BENCHMARK(normalizeLimb);

void strokedCopy(benchmark::State& state)
{
    Path ear;
    ear.moveTo({0, 0});
    ear.quadTo({1, 3}, {2, 0});
    for (auto _ : state)
        benchmark::DoNotOptimize(ear.strokedCopy(StrokeStyle::rounded(0.3)));
}
BENCHMARK(strokedCopy);

// A menu-bar frame: 30 × 18 points at 2x, about thirty fills, a few clears and one clipped pass.
void mascotLikeFrame(benchmark::State& state)
{
    std::vector<Path> parts;
    for (int i = 0; i < 30; ++i)
        parts.push_back(Path::ellipse({2.0 + (i % 10) * 2.5, 2.0 + (i / 10) * 4.0, 3, 2.5}));
    const Path limb = limbOutline().transformed(AffineTransform::translation(8, 4));
    for (auto _ : state) {
        Image frame = *Image::create(60, 36, 2);
        RasterCanvas c(frame);
        for (const Path& p : parts)
            c.fillPath(p, Color::black());
        c.save();
        c.setBlendMode(BlendMode::clear);
        c.strokePath(limb, Color::black(), StrokeStyle::rounded(0.5));
        c.restore();
        c.save();
        c.clipOutside(parts[3]);
        c.fillPath(limb, Color::black());
        c.restore();
        benchmark::DoNotOptimize(frame.premultipliedPixel(0, 0));
    }
}
BENCHMARK(mascotLikeFrame);

// The panel's body as an opening's first frame fills it: a 376 × 520 rounded rectangle under a group alpha, on
// a thread that has drawn nothing yet and after the heap was trimmed, as the thread kept for frames is after
// each close and purge (its grid and scratch bitmap are new).
void panelBodyOnANewThread(benchmark::State& state)
{
    Image target = *Image::create(376, 520, 1);
    for (auto _ : state) {
        state.PauseTiming();
        ::malloc_trim(0);
        state.ResumeTiming();
        std::thread thread([&target] {
            RasterCanvas c(target);
            c.setAlpha(0.95);
            c.beginTransparencyLayer();
            c.fillPath(Path::continuousRoundedRect({0.5, 0.5, 375, 519}, 16), Color{0.1, 0.12, 0.16, 0.9});
            c.endTransparencyLayer();
        });
        thread.join();
    }
    benchmark::DoNotOptimize(target.premultipliedPixel(100, 100));
}
BENCHMARK(panelBodyOnANewThread)->Unit(benchmark::kMicrosecond);

// A colour frame's glow: a transparency layer with a blurred shadow on a 120 × 72 pixel image.
void shadowedLayer(benchmark::State& state)
{
    for (auto _ : state) {
        Image frame = *Image::create(120, 72, 2);
        RasterCanvas c(frame);
        c.setShadow({{0, 0}, 6, Color{0.5, 0.8, 1, 0.8}});
        c.setAlpha(0.95);
        c.beginTransparencyLayer();
        c.fillPath(Path::ellipse({10, 6, 30, 20}), Color::white());
        c.fillPath(Path::ellipse({20, 10, 20, 16}), Color{0.9, 0.9, 1, 1});
        c.endTransparencyLayer();
        benchmark::DoNotOptimize(frame.premultipliedPixel(0, 0));
    }
}
BENCHMARK(shadowedLayer);

// The same glow on a group that moves every frame (a pose of an animation): its shadow is blurred anew each
// time, where an unchanged group gets the shadow it had.
void shadowedLayerMoving(benchmark::State& state)
{
    int frame = 0;
    for (auto _ : state) {
        const double dx = (frame++ % 64) * 0.25;
        Image image = *Image::create(120, 72, 2);
        RasterCanvas c(image);
        c.setShadow({{0, 0}, 6, Color{0.5, 0.8, 1, 0.8}});
        c.setAlpha(0.95);
        c.beginTransparencyLayer();
        c.fillPath(Path::ellipse({10 + dx, 6, 30, 20}), Color::white());
        c.fillPath(Path::ellipse({20 + dx, 10, 20, 16}), Color{0.9, 0.9, 1, 1});
        c.endTransparencyLayer();
        benchmark::DoNotOptimize(image.premultipliedPixel(0, 0));
    }
}
BENCHMARK(shadowedLayerMoving);

// A large colour frame's edges drawn outside overlapping parts: twenty small transparency layers (an
// outline stroke, the parts cleared) on a 440 × 264 pixel image, each layer begun plain (0: a bitmap of
// the whole canvas) or bounded to its edge (1).
void edgeLayersOnALargeFrame(benchmark::State& state)
{
    const bool bounded = state.range(0) == 1;
    const Path limb = limbOutline();
    for (auto _ : state) {
        Image frame = *Image::create(440, 264, 2);
        RasterCanvas c(frame);
        for (int i = 0; i < 20; ++i) {
            const Path edge = limb.transformed(AffineTransform::translation(10 + (i % 5) * 40, 10 + (i / 5) * 28));
            const Path over = Path::circle(edge.controlPointBounds().center(), 2);
            if (bounded)
                c.beginBoundedTransparencyLayer(edge.controlPointBounds().insetBy(-1, -1));
            else
                c.beginTransparencyLayer();
            c.strokePath(edge, Color::black(), StrokeStyle::rounded(0.5));
            c.setBlendMode(BlendMode::clear);
            c.fillPath(over, Color::black());
            c.endTransparencyLayer();
        }
        benchmark::DoNotOptimize(frame.premultipliedPixel(0, 0));
    }
}
BENCHMARK(edgeLayersOnALargeFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void measureTabularText(benchmark::State& state)
{
    ensureGuiApplication();
    const Font font = Font::rounded(24, FontWeight::semibold).withTabularDigits();
    for (auto _ : state)
        benchmark::DoNotOptimize(Text::measure("CPU 42 %", font));
}
BENCHMARK(measureTabularText);

void drawCachedSymbol(benchmark::State& state)
{
    Image img = *Image::create(64, 64, 2);
    const SymbolRegistry& registry = SymbolRegistry::shared();
    for (auto _ : state) {
        RasterCanvas c(img);
        registry.draw(c, "cloud.sun.rain.fill", 24, {16, 16}, Color::black());
    }
}
BENCHMARK(drawCachedSymbol);

} // namespace

BENCHMARK_MAIN();
