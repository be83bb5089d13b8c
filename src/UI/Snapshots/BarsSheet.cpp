#include "Core/Util/Format.h"
#include "Toolkit/Views/ManualAnimationClock.h"
#include "UI/Snapshots/BarsSheet.h"
#include "UI/Snapshots/SheetParts.h"

#include "Core/Runtime/VirtualMainLoop.h"
#include "Toolkit/Layers/LayerHost.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/Components/CapacityBar.h"
#include "UI/DesignSystem/Components/HeatStrip.h"
#include "UI/DesignSystem/Components/LevelCellsLayerDrawing.h"
#include "UI/DesignSystem/Components/StackedBar.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/DesignSystem/ThemeTypography.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace qelvane {

namespace {

using namespace views;
namespace Typography = Theme::Typography;

using sheet::kMargin;
const Thresholds kDiskThresholds{0.85, 0.95, false};

using sheet::label;
using sheet::section;

View captioned(View content, const std::string& caption)
{
    return VStack(HAlign::leading, 6, {std::move(content), label(caption)});
}

std::string barsSheetNumber(double v) { return Format::general(v); }

views::ColorPair pairOf(const qelvane::ColorPair& c) { return views::ColorPair(c.light, c.dark); }

std::vector<BarSegment> memorySegments(bool hatchedTail)
{
    const MetricColor& memory = Theme::Palette::memory();
    return {
        {"app", "App memory", 0.38, memory.base, false, "6.1 GB"},
        {"wired", "Wired", 0.17, pairOf(Theme::Palette::wired()), false, "2.7 GB"},
        {"compressed", "Compressed", 0.12, Theme::Palette::cpu().base, hatchedTail, "1.9 GB"},
        {"cached", "Cached files", 0.16, Theme::Palette::disk().base, true, "2.6 GB"},
    };
}

// Loads that look like a busy machine: a few hot cores, most moderate, one idle.
std::vector<double> loadsFor(int cores, double phase = 0)
{
    std::vector<double> loads;
    for (int i = 0; i < cores; ++i) {
        const double wave = 0.5 + 0.45 * std::sin(phase + i * 1.7);
        loads.push_back(i == cores - 1 ? 0.0 : std::round(wave * 100) / 100);
    }
    return loads;
}

// The layer-drawn cells at a moment of a move: a host on a manual media clock, settled on `from`,
// given `to` and drawn `seconds` later.
View cellsFrame(const std::vector<double>& from, const std::vector<double>& to, double seconds, bool dark)
{
    return CanvasView([from, to, seconds, dark](gfx::Canvas& canvas, Size size) {
        VirtualMainLoop loop;
        auto clock = std::make_shared<views::ManualAnimationClock>(10);
        layers::LayerHost host(loop, clock);
        LevelCellsLayerDrawing cells(host);
        host.setOnLayout([&cells](gfx::Size s) { cells.layout(s); });
        host.setSize({size.width, size.height});
        cells.setDark(dark);
        const auto config = [dark](const std::vector<double>& loads) {
            LevelCellsLayerDrawing::Config c;
            for (double load : loads)
                c.cells.push_back({clampedLoad(load), CoreBars::color(load, dark), Theme::Surface::markTrack()});
            c.spacing = 3;
            c.radius = 3;
            c.minLength = 2;
            c.bottomAlpha = CoreBars::bottomFade(dark);
            c.cellWidth = 8;
            return c;
        };
        cells.update(config(from));
        clock->advanceBy(5);
        cells.update(config(to));
        clock->advanceBy(seconds);
        host.render(canvas);
    });
}

} // namespace

View BarsSheet::body(Ctx& cx, Local& local) const
{
    const bool dark = cx.env<ColorSchemeKey>() == ColorScheme::dark;
    const MetricColor& disk = dark ? Theme::Palette::disk() : Theme::Palette::diskBarLight();
    const views::ColorPair track = Theme::Surface::markTrack();

    const View stacked = HStack(
        VAlign::top, 32,
        {
            VStack(
                HAlign::leading, 14,
                {
                    captioned(View(StackedBar{.segments = memorySegments(false),
                                              .track = track,
                                              .height = 10,
                                              .hovered = HoveredSegment{&local.hovered}}),
                              "solid, cached hatched, \"wired\" hovered (lifted 2 pt)"),
                    captioned(View(StackedBar{.segments = memorySegments(true), .track = track, .height = 10}),
                              "compressed and cached hatched, no binding"),
                    captioned(View(StackedBar{.segments = {{"a", "A", 0.5, Theme::Palette::cpu().base, false, ""},
                                                           {"b", "B", 0.5, Theme::Palette::gpu().base, true, ""},
                                                           {"c", "C", 0.25, Theme::Palette::memory().base, false, ""}},
                                              .track = track,
                                              .height = 10}),
                              "fractions summing to 1.25: scaled to 0.8"),
                    captioned(View(StackedBar{.segments = {{"a", "A", 0.3, Theme::Palette::cpu().base, false, ""},
                                                           {"b", "B", 0.2, Theme::Palette::gpu().base, true, ""}},
                                              .track = track,
                                              .height = 10}),
                              "fractions summing to 0.5: the track shows"),
                })
                .frame(320, std::nullopt),
            captioned(View(StackedBarLegend{.segments = memorySegments(false), .hovered = local.hovered.get()})
                          .frame(240, std::nullopt),
                      "legend, 22 pt rows, the hovered one on the card's hover fill"),
        });

    std::vector<View> capacity;
    for (double v : {0.0, 0.02, 0.5, 0.8, 0.93, 1.0})
        capacity.push_back(captioned(
            View(CapacityBar{.value = v, .color = disk, .height = 8, .thresholds = kDiskThresholds}).frame(220, 8),
            barsSheetNumber(v)));
    std::vector<View> capacityLeft(capacity.begin(), capacity.begin() + 3),
        capacityRight(capacity.begin() + 3, capacity.end());
    const View capacityRows = HStack(
        VAlign::top, 40,
        {
            VStack(HAlign::leading, 12, Children(std::move(capacityLeft))),
            VStack(HAlign::leading, 12, Children(std::move(capacityRight))),
            captioned(View(CapacityBar{.value = 0.6, .color = Theme::Palette::cpu(), .height = 14}).frame(160, 14),
                      "cpu, 14 pt, no thresholds"),
        });

    std::vector<View> strips;
    for (int cores : {4, 10, 16})
        strips.push_back(captioned(
            View(HeatStrip{.loads = loadsFor(cores), .height = 22, .spacing = 2}).frame(cores == 4 ? 120 : 200, 22),
            std::to_string(cores) + " cores"));
    strips.push_back(captioned(View(HeatStrip{.loads = {0, 0.3, 0.6, 1.4, -0.2},
                                              .colors = std::vector<RGBAColor>{{0.55, 0.57, 0.62, 1}},
                                              .height = 22,
                                              .spacing = 2})
                                   .frame(140, 22),
                               "own first colour; 0 .. 1.4, -0.2"));

    const View coreBars = HStack(
        VAlign::bottom, 32,
        {
            captioned(View(CoreBars{.loads = loadsFor(10, 1), .barWidth = 6, .height = 40, .spacing = 2}),
                      "10 cores, 6 pt, spacing 2: 78 pt"),
            captioned(View(CoreBars{.loads = loadsFor(16, 2), .barWidth = 8, .height = 48, .spacing = 3}),
                      "16 cores, 8 pt, spacing 3"),
            captioned(View(CoreBars{.loads = {0, 0.25, 0.5, 0.75, 1, 1.4}, .barWidth = 10, .height = 48, .spacing = 4}),
                      "0 to 1.4"),
        });

    const std::vector<double> before{0.1, 0.8, 0.4, 0.95, 0.2, 0.6};
    const std::vector<double> after{0.7, 0.3, 0.4, 0.15, 0.9, 0.6};
    std::vector<View> film;
    for (double t : {0.0, 0.1, 0.25})
        film.push_back(captioned(cellsFrame(before, after, t, dark).frame(63, 48),
                                 std::to_string(int(std::lround(t * 1000))) + " ms"));

    return VStack(HAlign::leading, 26,
                  {
                      VStack(HAlign::leading, 2,
                             {
                                 Text("Bars").font(Typography::greeting()).foregroundStyle(Hierarchy::primary),
                                 label(dark ? "dark appearance" : "light appearance"),
                             }),
                      section("Stacked bar", "memory parts, 10 pt, 1.5 pt gaps, capsule ends", {stacked}),
                      section("Capacity bar", "disk, 8 pt, warn 0.85, critical 0.95", {capacityRows}),
                      section("Heat strip", "cells share the width; 1.5 pt minimum fill",
                              {HStack(VAlign::top, 20, Children(std::move(strips)))}),
                      section("Core bars", "fixed bar width, 2 pt minimum fill, light colours capped at luminance 0.17",
                              {coreBars}),
                      section("Level cells",
                              "the layer-drawn cells moving to new loads over 0.25 s (cell 3 and 6 unchanged)",
                              {HStack(VAlign::top, 24, Children(std::move(film)))}),
                  })
        .padding(kMargin)
        .frame(width, std::nullopt, Alignment::topLeading())
        .background(Shape::rect().fill(Theme::Surface::snapshotMaterial()));
}

} // namespace qelvane
