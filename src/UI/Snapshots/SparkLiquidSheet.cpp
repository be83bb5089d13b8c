#include "Core/Util/Format.h"
#include "Toolkit/Views/ManualAnimationClock.h"
#include "UI/Snapshots/SparkLiquidSheet.h"
#include "UI/Snapshots/SheetParts.h"

#include "Core/Runtime/VirtualMainLoop.h"
#include "Toolkit/Layers/LayerHost.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/Components/LiquidGauge.h"
#include "UI/DesignSystem/Components/LiquidLayerDrawing.h"
#include "UI/DesignSystem/Components/Sparkline.h"
#include "UI/DesignSystem/Components/SparklineLayerDrawing.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/DesignSystem/ThemeTypography.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace qelvane {

namespace {

using namespace views;
namespace Typography = Theme::Typography;

using sheet::kMargin;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

using sheet::label;
using sheet::section;

View captioned(View content, double w, double h, const std::string& caption)
{
    return VStack(HAlign::leading, 6, {std::move(content).frame(w, h), label(caption)});
}

// A slowly wandering history: the same every time.
std::vector<double> wave(int n, double base, double swing, double phase)
{
    std::vector<double> v;
    for (int i = 0; i < n; ++i)
        v.push_back(base + swing * std::sin(0.45 * i + phase) + 0.4 * swing * std::sin(1.3 * i + 2 * phase));
    return v;
}

View spark(Sparkline s, const std::string& caption) { return captioned(View(std::move(s)), 160, 40, caption); }

View stillSparklines()
{
    const MetricColor& cpu = Theme::Palette::cpu();
    std::vector<double> gaps = wave(30, 40, 18, 0.3);
    for (int i : {9, 10, 11, 20})
        gaps[i] = nan;
    gaps.back() = nan;
    return VStack(
        HAlign::leading, 14,
        {
            HStack(VAlign::top, 20,
                   {
                       spark({.samples = wave(30, 40, 18, 0), .color = cpu, .maxValue = 100}, "plain, 0 to 100"),
                       spark({.samples = wave(30, 40, 18, 1),
                              .color = Theme::Palette::gpu(),
                              .maxValue = 100,
                              .showsDot = true},
                             "with dot"),
                       spark({.samples = wave(30, 42, 1.5, 2),
                              .color = Theme::Palette::memory(),
                              .maxValue = 100,
                              .showsDot = true,
                              .autoRange = true},
                             "auto range over its ghost"),
                       spark({.samples = gaps, .color = Theme::Palette::disk(), .maxValue = 100, .showsDot = true},
                             "gaps, newest missing"),
                   }),
            HStack(
                VAlign::top, 20,
                {
                    VStack(HAlign::leading, 0,
                           {
                               View(Sparkline{
                                        .samples = wave(30, 5, 3, 0.5), .color = Theme::Palette::netDown(), .floor = 1})
                                   .frame(160, 20),
                               View(Sparkline{.samples = wave(30, 3, 2, 2.5),
                                              .color = Theme::Palette::netUp(),
                                              .floor = 1,
                                              .mirrored = true})
                                   .frame(160, 20),
                               label("mirrored pair: down over up").padding(EdgeInsets{6, 0, 0, 0}),
                           }),
                    spark({.samples = {}, .color = cpu}, "no samples: nothing"),
                    spark({.samples = wave(30, 0.5, 0.3, 1.2), .color = cpu, .lineWidth = 2, .fillOpacity = 0.35},
                          "growing scale, line 2"),
                }),
        });
}

View jar(double level, StatusLevel pressure, const std::string& caption)
{
    return captioned(View(LiquidGauge{.level = level, .color = Theme::Palette::memory(), .pressure = pressure}), 56, 72,
                     caption);
}

View stillJars()
{
    std::vector<View> rows;
    for (StatusLevel p : {StatusLevel::ok, StatusLevel::warn, StatusLevel::critical}) {
        const char* name = p == StatusLevel::ok ? "ok" : p == StatusLevel::warn ? "warn" : "critical";
        std::vector<View> cells;
        for (double v : {0.0, 0.3, 0.6, 0.9}) {
            cells.push_back(jar(v, p, name + (" " + Format::general(v))));
        }
        rows.push_back(HStack(VAlign::top, 18, Children(std::move(cells))));
    }
    return VStack(HAlign::leading, 14, Children(std::move(rows)));
}

// The layer-drawn sparkline 0, 1/4, 1/2 and 3/4 of the way through a slide of one second (media clock).
View liveSlide(double seconds, bool dark)
{
    const MetricColor& color = Theme::Palette::cpu();
    const View drawing = CanvasView([seconds, dark, &color](gfx::Canvas& canvas, Size size) {
        VirtualMainLoop loop;
        auto clock = std::make_shared<views::ManualAnimationClock>(10);
        layers::LayerHost host(loop, clock);
        SparklineLayerDrawing view(host);
        host.setOnLayout([&view](gfx::Size s) { view.layout(s); });
        host.setSize({size.width, size.height});
        std::vector<double> samples = wave(13, 40, 20, 0.8);
        SparklineLayerDrawing::Config config{samples,
                                             SparkScale{0, 100, std::nullopt},
                                             dark ? color.basePair.dark : color.basePair.light,
                                             false,
                                             1.5,
                                             true,
                                             0.22,
                                             1};
        view.update(config);
        clock->advanceBy(1);
        samples.erase(samples.begin());
        samples.push_back(75);
        config.samples = samples;
        view.update(config);
        clock->advanceBy(seconds);
        host.render(canvas);
    });
    return captioned(drawing, 160, 40, "slide at " + Format::general(seconds) + " s");
}

// A live jar at a moment: shown settled at `from`, then given `to` under `pressure`, drawn `seconds` later.
// The live water takes its colours from the metric's light member in both appearances; the glass follows the scheme.
View liveJar(double from, double to, StatusLevel pressure, double seconds, const std::string& caption)
{
    const MetricColor& color = Theme::Palette::memory();
    const View water = CanvasView([=, &color](gfx::Canvas& canvas, Size size) {
        VirtualMainLoop loop;
        auto clock = std::make_shared<views::ManualAnimationClock>(10);
        layers::LayerHost host(loop, clock);
        LiquidLayerDrawing view(host, std::nullopt);
        host.setOnLayout([&view](gfx::Size s) { view.layout(s); });
        view.update(from, color, StatusLevel::ok);
        host.setSize({size.width, size.height});
        view.layerTree().bubbles->seed = 7;
        clock->advanceBy(1);
        view.update(to, color, pressure);
        clock->advanceBy(seconds);
        host.render(canvas);
    });
    return captioned(View(JarGlass{color, water, false}), 100, 100, caption);
}

} // namespace

View SparkLiquidSheet::body(Ctx& cx) const
{
    const bool dark = cx.env<ColorSchemeKey>() == ColorScheme::dark;
    std::vector<View> slides;
    for (double t : {0.0, 0.25, 0.5, 0.75})
        slides.push_back(liveSlide(t, dark));
    std::vector<View> jars{
        liveJar(0.5, 0.5, StatusLevel::ok, 0.0, "ok 0.5, wave phase 0"),
        liveJar(0.5, 0.5, StatusLevel::ok, 1.4, "ok 0.5, 1.4 s on"),
        liveJar(0.5, 0.6, StatusLevel::warn, 0.2, "0.5 to 0.6, warn, 0.2 s"),
        liveJar(0.6, 0.6, StatusLevel::critical, 2.0, "critical 0.6, bubbles at 2 s"),
        liveJar(0.8, 0.8, StatusLevel::critical, 3.0, "critical 0.8, 3 s"),
    };
    return VStack(
               HAlign::leading, 26,
               {
                   VStack(HAlign::leading, 2,
                          {
                              Text("Sparklines and liquid gauge")
                                  .font(Typography::greeting())
                                  .foregroundStyle(Hierarchy::primary),
                              label(dark ? "dark appearance" : "light appearance"),
                          }),
                   section("Still sparklines", "160 × 40 pt, line 1.5, fill 0.22", {stillSparklines()}),
                   section("Live slide", "the layer-drawn sparkline sliding one step over 1 s after a new sample (75)",
                           {HStack(VAlign::top, 20, Children(std::move(slides)))}),
                   section("Still jars", "memory, 56 × 72 pt: 0, 0.3, 0.6, 0.9 for ok, warn and critical",
                           {stillJars()}),
                   section("Live jars", "100 × 100 pt, layer-drawn water at fixed media times, emitter seed 7",
                           {HStack(VAlign::top, 18, Children(std::move(jars)))}),
               })
        .padding(kMargin)
        .frame(width, std::nullopt, Alignment::topLeading())
        .background(Shape::rect().fill(Theme::Surface::snapshotMaterial()));
}

} // namespace qelvane
