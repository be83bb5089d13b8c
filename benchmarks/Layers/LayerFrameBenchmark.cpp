// Rendering one frame of a sky-sized layer tree (376 × 200 pt at 2×) of 200 layers with 20 running
// animations, the same tree with nothing running, and the frames a still tree asks for (none).

#include "Core/Runtime/VirtualMainLoop.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Layers/BasicAnimation.h"
#include "Toolkit/Layers/KeyframeAnimation.h"
#include "Toolkit/Layers/LayerHost.h"
#include "Toolkit/Layers/LayerRenderer.h"
#include "Toolkit/Views/LoopAnimationClock.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <numbers>

using namespace qelvane;
using namespace qelvane::layers;

namespace {

constexpr gfx::Size kFrame{376, 200};
constexpr double kScale = 2;
constexpr int kAnimated = 20;

gfx::Image sprite()
{
    auto image = gfx::Image::create(32, 32, 2);
    {
        gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
        canvas.fillPath(gfx::Path::ellipse({2, 2, 12, 12}), gfx::Color{1, 0.95, 0.6, 0.9});
    }
    return *image;
}

// 1 root, 9 hosts, 10 gradient bands, 60 sprites, 60 rounded cards, 60 shapes: 200 layers.
std::shared_ptr<Layer> buildTree(bool animate)
{
    auto root = Layer::make();
    root->model().anchorPoint = {0, 0};
    root->model().bounds = {0, 0, kFrame.width, kFrame.height};
    root->model().backgroundColor = gfx::Color::hex(0x1B2A4A);
    const gfx::Image art = sprite();
    int animations = 0;
    auto animateNext = [&](Layer& layer, int i) {
        if (!animate || animations >= kAnimated)
            return;
        ++animations;
        if (i % 2 == 0) {
            BasicAnimation drift("position.x");
            drift.fromValue = layer.model().position.x;
            drift.toValue = layer.model().position.x - 120;
            drift.timing.duration = 3 + i % 5;
            drift.timing.repeatCount = MediaTiming::forever;
            drift.timing.beginTime = 1;
            layer.addAnimation("drift", drift);
        } else {
            KeyframeAnimation twinkle("opacity");
            for (int k = 0; k <= 16; ++k)
                twinkle.values.push_back(0.4 + 0.6 * (0.5 + 0.5 * std::sin(2 * std::numbers::pi * k / 16)));
            twinkle.timing.duration = 2.5;
            twinkle.timing.repeatCount = MediaTiming::forever;
            twinkle.timing.beginTime = 1;
            layer.addAnimation("twinkle", twinkle);
        }
    };

    std::vector<std::shared_ptr<Layer>> hosts;
    for (int h = 0; h < 9; ++h) {
        auto host = Layer::make();
        host->setFrame({0, 0, kFrame.width, kFrame.height});
        host->timeBase = {0, 0.5 + 0.1 * h, 1};
        root->addSublayer(host);
        hosts.push_back(host);
    }
    for (int i = 0; i < 10; ++i) {
        auto band = Layer::make(LayerKind::gradient);
        band->setFrame({0, 20.0 * i, kFrame.width, 20});
        band->model().colors = {gfx::Color::hex(0x2B4A7A), gfx::Color::hex(0x4A6FA5, 0.6)};
        hosts[0]->addSublayer(band);
    }
    for (int i = 0; i < 60; ++i) {
        auto star = Layer::make();
        star->setFrame({std::fmod(37.0 * i, kFrame.width - 16), std::fmod(23.0 * i, kFrame.height - 16), 16, 16});
        star->model().contents = art;
        star->model().contentsScale = 2;
        hosts[1 + i % 3]->addSublayer(star);
        animateNext(*star, i);
    }
    for (int i = 0; i < 60; ++i) {
        auto card = Layer::make();
        card->setFrame({std::fmod(53.0 * i, kFrame.width - 30), std::fmod(31.0 * i, kFrame.height - 12), 30, 12});
        card->model().backgroundColor = gfx::Color::hex(0x8FB3E0, 0.5);
        card->model().cornerRadius = 4;
        hosts[4 + i % 2]->addSublayer(card);
        animateNext(*card, i + 1);
    }
    for (int i = 0; i < 60; ++i) {
        auto shape = Layer::make(LayerKind::shape);
        shape->setFrame({std::fmod(71.0 * i, kFrame.width - 20), std::fmod(17.0 * i, kFrame.height - 20), 20, 20});
        shape->model().path = gfx::Path::ellipse({2, 2, 16, 16});
        shape->model().fillColor = gfx::Color::hex(0xF2C14E, 0.7);
        shape->model().strokeColor = gfx::Color::white();
        shape->model().lineWidth = 1;
        hosts[6 + i % 3]->addSublayer(shape);
    }
    return root;
}

int countLayers(const Layer& layer)
{
    int n = 1;
    for (const auto& child : layer.sublayers())
        n += countLayers(*child);
    return n;
}

void renderFrames(benchmark::State& state, bool animate)
{
    gfx::ensureGuiApplication();
    const auto root = buildTree(animate);
    auto image = gfx::Image::createForPoints(kFrame, kScale);
    double t = 10;
    for (auto _ : state) {
        image->fill(gfx::Color::clear());
        gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
        LayerRenderer::render(*root, canvas, t);
        t += 1.0 / 60;
    }
    state.counters["layers"] = countLayers(*root);
}

void BM_Frame200Layers20Animations(benchmark::State& state) { renderFrames(state, true); }
void BM_Frame200LayersStill(benchmark::State& state) { renderFrames(state, false); }

// Ten virtual seconds of a host holding the still tree: no frame is asked for.
void BM_StillTreeFramesRequested(benchmark::State& state)
{
    using namespace std::chrono_literals;
    double frames = 0;
    for (auto _ : state) {
        VirtualMainLoop loop{1s};
        LayerHost host(loop, std::make_shared<views::LoopAnimationClock>(loop));
        host.root()->addSublayer(buildTree(false));
        int count = 0;
        host.setOnFrame([&] { ++count; });
        loop.advanceBy(10s);
        frames = count;
    }
    state.counters["frames"] = frames;
}

} // namespace

BENCHMARK(BM_Frame200Layers20Animations)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame200LayersStill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StillTreeFramesRequested)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
