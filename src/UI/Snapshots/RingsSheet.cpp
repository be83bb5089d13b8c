#include "Core/Util/Format.h"
#include "Toolkit/Views/ManualAnimationClock.h"
#include "UI/Snapshots/RingsSheet.h"
#include "UI/Snapshots/SheetParts.h"

#include "Core/Runtime/VirtualMainLoop.h"
#include "Toolkit/Layers/LayerHost.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/Components/RingGauge.h"
#include "UI/DesignSystem/Components/RingLayerDrawing.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/DesignSystem/ThemeTypography.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace qelvane {

namespace {

using namespace views;
namespace Typography = Theme::Typography;

constexpr double kRingsSheetMargin = 24;
const Thresholds kRingThresholds{0.7, 0.9, false};

using sheet::section;

std::string percent(double v) { return Format::general(v * 100) + "%"; }

// One still gauge with its value in the middle and a caption below.
View stillRing(double value, const MetricColor& color, double diameter, double lineWidth,
               std::optional<Thresholds> thresholds, const std::string& caption)
{
    RingGauge gauge;
    gauge.value = value;
    gauge.color = color;
    gauge.diameter = diameter;
    gauge.lineWidth = lineWidth;
    gauge.thresholds = thresholds;
    gauge.center = Text(percent(value < 0       ? 0
                                    : value > 1 ? 1
                                                : value))
                       .font(diameter >= 60 ? Typography::label() : Typography::micro())
                       .foregroundStyle(Hierarchy::primary);
    return VStack(HAlign::center, 6,
                  {View(std::move(gauge)).frame(diameter + 24, diameter + 24), sheet::label(caption)});
}

View stillRow(const MetricColor& color, std::optional<Thresholds> thresholds, double diameter, double lineWidth)
{
    std::vector<View> cells;
    for (double v : {0.0, 0.01, 0.3, 0.75, 0.95})
        cells.push_back(stillRing(v, color, diameter, lineWidth, thresholds, percent(v)));
    return HStack(VAlign::top, 16, Children(std::move(cells)));
}

// The layer-drawn ring at a moment of its own animation: a host on a manual media clock, updated at 0
// and drawn at `seconds`.
struct LiveFrame {
    double value = 0;
    double from = 0; // the ring shows this value first, settled
    std::optional<double> sweep; // a sweep from 0 instead
    double seconds = 0;
    double diameter = 60;
    double lineWidth = 6;
    bool dark = false;
};

View liveRing(const LiveFrame& frame, const std::string& caption)
{
    const MetricColor& color = Theme::Palette::cpu();
    const View ring = CanvasView([frame, &color](gfx::Canvas& canvas, Size size) {
        VirtualMainLoop loop;
        auto clock = std::make_shared<views::ManualAnimationClock>(10);
        layers::LayerHost host(loop, clock);
        RingLayerDrawing ring(host, frame.sweep);
        host.setOnLayout([&ring](gfx::Size s) { ring.layout(s); });
        RingLayerDrawing::Config config;
        config.color = color;
        config.lineWidth = frame.lineWidth;
        config.thresholds = kRingThresholds;
        config.dark = frame.dark;
        if (!frame.sweep) {
            host.setSize({size.width, size.height});
            config.value = frame.from;
            ring.update(config);
            clock->advanceBy(5);
        }
        config.value = frame.value;
        ring.update(config);
        host.setSize({size.width, size.height});
        clock->advanceBy(frame.seconds);
        host.render(canvas);
    });
    return VStack(HAlign::center, 6,
                  {
                      ring.frame(frame.diameter, frame.diameter).padding(12),
                      sheet::label(caption),
                  });
}

} // namespace

View RingsSheet::body(Ctx& cx) const
{
    const bool dark = cx.env<ColorSchemeKey>() == ColorScheme::dark;
    const MetricColor& cpu = Theme::Palette::cpu();
    const MetricColor& memory = Theme::Palette::memory();
    std::vector<View> sweep;
    for (double t : {0.0, 0.1, 0.2, 0.4, 0.8})
        sweep.push_back(liveRing({.value = 0.75, .sweep = 0.0, .seconds = t, .dark = dark},
                                 "sweep " + std::to_string(int(t * 1000)) + " ms"));
    std::vector<View> moves;
    for (double t : {0.0, 0.05, 0.125, 0.25})
        moves.push_back(liveRing({.value = 0.95, .from = 0.3, .sweep = {}, .seconds = t, .dark = dark},
                                 "0.3 to 0.95, " + std::to_string(int(t * 1000)) + " ms"));
    const std::vector<View> breathing{
        // The breath follows the media clock (the sheet's rings start at 10 s): 16.8 s is 7 whole breaths.
        liveRing({.value = 0.95, .from = 0.95, .sweep = {}, .seconds = 1.8, .dark = dark},
                 "breathing, smallest (0.68)"),
        liveRing({.value = 0.95, .from = 0.95, .sweep = {}, .seconds = 2.4, .dark = dark}, "breathing, half way"),
        liveRing({.value = 0.95, .from = 0.95, .sweep = {}, .seconds = 3.0, .dark = dark}, "breathing, largest (1.0)"),
        liveRing({.value = 0.5, .from = 0.5, .sweep = {}, .seconds = 1, .dark = dark},
                 dark ? "at rest (0.84)" : "at rest (0.68)"),
    };
    return VStack(HAlign::leading, 26,
                  {
                      VStack(HAlign::leading, 2,
                             {
                                 Text("Ring gauge").font(Typography::greeting()).foregroundStyle(Hierarchy::primary),
                                 sheet::label(dark ? "dark appearance" : "light appearance"),
                             }),
                      section("Still rings", "cpu, 60 pt, line 6, warn 0.7, critical 0.9: 0, 0.01, 0.3, 0.75, 0.95",
                              {stillRow(cpu, kRingThresholds, 60, 6)}),
                      section("Without thresholds", "cpu, 60 pt, line 6: no warming, no breathing",
                              {stillRow(cpu, std::nullopt, 60, 6)}),
                      section("Small", "memory, 40 pt, line 6 (cap 0.0281 of a turn), warn 0.7, critical 0.9",
                              {stillRow(memory, kRingThresholds, 40, 6)}),
                      section("Live sweep", "the layer-drawn ring sweeping from 0 to 0.75 over 0.8 s",
                              {HStack(VAlign::top, 12, Children(std::move(sweep)))}),
                      section("Live move", "an eased move from 0.3 to 0.95 over 0.25 s",
                              {HStack(VAlign::top, 12, Children(std::move(moves)))}),
                      section("Breathing glow", "critical (0.95): the glow breathes 0.68 to 1 over 1.2 s each way",
                              {HStack(VAlign::top, 12, Children(std::vector<View>(breathing)))}),
                  })
        .padding(kRingsSheetMargin)
        .frame(width, std::nullopt, Alignment::topLeading())
        .background(Shape::rect().fill(Theme::Surface::snapshotMaterial()));
}

} // namespace qelvane
