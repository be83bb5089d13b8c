#include "UI/Snapshots/TickerSheets.h"

#include "Core/Runtime/VirtualMainLoop.h"
#include "Core/Util/Format.h"
#include "Toolkit/Layers/LayerHost.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/ManualAnimationClock.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/Components/Ticker.h"
#include "UI/DesignSystem/Components/TickerLayerDrawing.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/DesignSystem/UIRuntime.h"
#include "UI/Snapshots/SheetParts.h"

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
using sheet::label;

View sectionTitle(const std::string& text)
{
    return Text(text).font(Typography::title()).foregroundStyle(Hierarchy::primary);
}

View card(View content)
{
    const Shape shape = Shape::roundedRect(10);
    return content.padding(EdgeInsets{8, 12, 8, 12})
        .background(
            ZStack({shape.fill(Theme::Surface::cardFill()), shape.strokeBorder(Theme::Surface::hairline(), 0.5)}));
}

View tickerSheet(const std::string& title, const std::string& subtitle, double width, std::vector<View> sections)
{
    std::vector<View> rows{VStack(HAlign::leading, 2,
                                  {
                                      Text(title).font(Typography::greeting()).foregroundStyle(Hierarchy::primary),
                                      label(subtitle),
                                  })};
    for (View& s : sections)
        rows.push_back(std::move(s));
    return VStack(HAlign::leading, 22, Children(std::move(rows)))
        .padding(kMargin)
        .frame(width, std::nullopt, Alignment::topLeading())
        .background(Shape::rect().fill(Theme::Surface::snapshotMaterial()));
}

FormatParts parts(std::string text, std::string unit = {})
{
    const double value = std::stod(text);
    return {std::move(text), std::move(unit), value};
}

std::string seconds(double t) { return Format::fixed(t, 2) + " s"; }

// One frame of a change: a ticker view on a layer host of its own, shown at the surface's scale and
// appearance, handed `from` then `to` at media time 0 and drawn `t` seconds later.
struct TickerFilmFrame {
    FormatParts from;
    FormatParts to;
    TickerStyle style;
    double t = 0;

    bool operator==(const TickerFilmFrame&) const = default;

    struct Local {
        VirtualMainLoop loop;
        std::shared_ptr<views::ManualAnimationClock> clock = std::make_shared<views::ManualAnimationClock>(0);
        std::unique_ptr<layers::LayerHost> host;
        std::unique_ptr<TickerLayerDrawing> view;
        ~Local() { view.reset(); }
    };

    View body(Ctx& cx, Local& local) const
    {
        if (!local.host) {
            local.host = std::make_unique<layers::LayerHost>(local.loop, local.clock);
            local.view = std::make_unique<TickerLayerDrawing>(*local.host, local.loop);
            local.view->setBackingScale(cx.env<DisplayScaleKey>());
            local.view->setColorScheme(cx.env<ColorSchemeKey>());
            local.view->update(from, style, Ticker::kDefaultDuration);
            local.view->setShown(true);
            local.view->update(to, style, Ticker::kDefaultDuration);
            local.clock->setTime(t);
        }
        const double width =
            std::ceil(std::max(TickerLayout::make(from, style).width, TickerLayout::make(to, style).width)) + 2;
        layers::LayerHost* host = local.host.get();
        return CanvasView([host](gfx::Canvas& canvas, Size size) {
                   host->setSize(size);
                   host->render(canvas);
               })
            .frame(width, TickerLayerDrawing::height(style));
    }
};

View filmRow(const std::string& title, const FormatParts& from, const FormatParts& to, const TickerStyle& style)
{
    std::vector<View> frames;
    for (double t : {0.0, 0.08, 0.16, 0.3})
        frames.push_back(
            VStack(HAlign::leading, 4,
                   {
                       label(seconds(t)),
                       card(View(TickerFilmFrame{from, to, style, t}).frame(108, std::nullopt, Alignment::leading())),
                   }));
    return VStack(HAlign::leading, 6,
                  {
                      Text(title).font(Typography::bodyEmphasis()).foregroundStyle(Hierarchy::primary),
                      HStack(VAlign::top, 12, Children(std::move(frames))),
                  });
}

// The live column's runtime: a loop and a clock that never move, so the layers show their rest.
UIRuntime stillRuntime()
{
    static VirtualMainLoop loop;
    static const auto clock = std::make_shared<views::ManualAnimationClock>(0);
    return UIRuntime{&loop, nullptr, clock};
}

View staticTicker(const Ticker& t) { return View(t).environment<AnimatesLiveKey>(false); }
View liveTicker(const Ticker& t)
{
    return View(t).environment<AnimatesLiveKey>(true).environment<UIRuntimeKey>(stillRuntime());
}

View comparisonRow(const Ticker& ticker)
{
    Ticker red = ticker;
    red.color = views::ColorPair(gfx::Color{0.92, 0.16, 0.16, 0.7});
    red.unitColor = red.color;
    Ticker blue = ticker;
    blue.color = views::ColorPair(gfx::Color{0.1, 0.36, 1, 0.7});
    blue.unitColor = blue.color;
    const std::string size = Format::general(ticker.size) + " pt";
    const auto cell = [](View v) { return v.frame(190, std::nullopt, Alignment::leading()); };
    return HStack(VAlign::center, 12,
                  {
                      label(size).frame(44, std::nullopt, Alignment::leading()),
                      cell(card(staticTicker(ticker))),
                      cell(card(liveTicker(ticker))),
                      cell(card(ZStack(Alignment::topLeading(), {staticTicker(red), liveTicker(blue)}))),
                  });
}

} // namespace

View TickerFilmSheet::body(Ctx& cx) const
{
    const bool dark = cx.env<ColorSchemeKey>() == ColorScheme::dark;
    const TickerStyle plain = Ticker{.size = 32, .weight = gfx::FontWeight::semibold}.style();
    const TickerStyle cpu = Ticker{.parts = parts("9", "%"),
                                   .size = 32,
                                   .weight = gfx::FontWeight::semibold,
                                   .color = Theme::Palette::cpu().base,
                                   .design = gfx::FontDesign::rounded}
                                .style();
    const TickerStyle memory = Ticker{.parts = parts("1.2", "MB"),
                                      .size = 32,
                                      .weight = gfx::FontWeight::semibold,
                                      .color = Theme::Palette::memory().base}
                                   .style();
    return tickerSheet(
        "Ticker film strip", std::string(dark ? "dark" : "light") + " appearance, 0.25 s changes at 32 pt", width,
        {
            sectionTitle("Changes"),
            filmRow("42 \u2192 43: the 3 rises in, the 2 rises away, the 4 stays", parts("42"), parts("43"), plain),
            filmRow("9 \u2192 10 %: two new digits roll in, the unit moves by a cross-fade", parts("9", "%"),
                    parts("10", "%"), cpu),
            filmRow("1.2 MB \u2192 1.2 GB: a new unit, every glyph cross-fades in place", parts("1.2", "MB"),
                    parts("1.2", "GB"), memory),
        });
}

View TickerStaticLiveSheet::body(Ctx& cx) const
{
    const bool dark = cx.env<ColorSchemeKey>() == ColorScheme::dark;
    struct Row {
        FormatParts parts;
        double size;
        gfx::FontDesign design;
        gfx::FontWeight weight;
    };
    const Row rows[] = {
        {parts("87", "%"), 11, gfx::FontDesign::system, gfx::FontWeight::medium},
        {parts("1.2", "GB"), 18, gfx::FontDesign::system, gfx::FontWeight::semibold},
        {parts("1024", "KB/s"), 18, gfx::FontDesign::rounded, gfx::FontWeight::semibold},
        {parts("42", "%"), 24, gfx::FontDesign::rounded, gfx::FontWeight::semibold},
        {parts("21.5", "\u00B0C"), 24, gfx::FontDesign::system, gfx::FontWeight::semibold},
        {parts("12480"), 24, gfx::FontDesign::rounded, gfx::FontWeight::bold},
        {parts("63", "%"), 40, gfx::FontDesign::rounded, gfx::FontWeight::semibold},
        {parts("3.7", "TB"), 40, gfx::FontDesign::system, gfx::FontWeight::semibold},
    };
    std::vector<View> table{
        HStack(VAlign::center, 12,
               {
                   label("size").frame(44, std::nullopt, Alignment::leading()),
                   label("static").frame(190, std::nullopt, Alignment::leading()),
                   label("live (layers at rest)").frame(190, std::nullopt, Alignment::leading()),
                   label("both: static red, live blue").frame(190, std::nullopt, Alignment::leading()),
               })};
    for (const Row& r : rows)
        table.push_back(
            comparisonRow(Ticker{.parts = r.parts, .size = r.size, .weight = r.weight, .design = r.design}));
    return tickerSheet("Ticker: static and live", std::string(dark ? "dark" : "light") + " appearance", width,
                       {VStack(HAlign::leading, 8, Children(std::move(table)))});
}

} // namespace qelvane
