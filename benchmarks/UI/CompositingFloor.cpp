// The compositing floor itself, and its two near relations: a full-panel stamp at a fractional offset
// (a slide between pixels) and a scaled one (a morph), each at 2x.

#include "CompositingFloor.h"

#include "Toolkit/Graphics/HeadlessGui.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <vector>

namespace qelvane::bench {

namespace compositing_floor {

constexpr int kWidth = 752;
constexpr int kHeight = 1280;

QImage panelImage(QRgb fill)
{
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

enum class Stamp { over, fractional, scaled };

void composite(QImage& target, const QImage& under, const QImage& over, Stamp stamp)
{
    QPainter painter(&target);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, under);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    switch (stamp) {
    case Stamp::over: painter.drawImage(0, 0, over); break;
    case Stamp::fractional: painter.drawImage(QPointF(0.37, 0), over); break;
    case Stamp::scaled:
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(8, 12.5, kWidth * 0.97, kHeight * 0.97), over);
        break;
    }
}

struct Images {
    QImage target = panelImage(0xFF000000u);
    QImage under = panelImage(0xFF202830u);
    QImage over = panelImage(0x80406080u);
};

} // namespace compositing_floor

double compositingFloorMs()
{
    using namespace compositing_floor;
    static const double floor = [] {
        gfx::ensureGuiApplication();
        Images images;
        std::vector<double> runs;
        for (int i = 0; i < 60; ++i) {
            const auto start = std::chrono::steady_clock::now();
            composite(images.target, images.under, images.over, Stamp::over);
            runs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        std::nth_element(runs.begin(), runs.begin() + runs.size() / 2, runs.end());
        return runs[runs.size() / 2];
    }();
    return floor;
}

void reportFloor(benchmark::State& state) { state.counters["floorMs"] = compositingFloorMs(); }

namespace compositing_floor {

void BM_CompositingFloor(benchmark::State& state)
{
    gfx::ensureGuiApplication();
    Images images;
    const auto stamp = static_cast<Stamp>(state.range(0));
    for (auto _ : state) {
        composite(images.target, images.under, images.over, stamp);
        benchmark::DoNotOptimize(images.target.constBits());
    }
    reportFloor(state);
}
// 0: one image over another; 1: the top one at a fractional offset; 2: scaled.
BENCHMARK(BM_CompositingFloor)->ArgName("stamp")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace compositing_floor

} // namespace qelvane::bench
