#include "UI/Snapshots/DesignSystemSheet.h"

#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/ColorMath.h"
#include "UI/DesignSystem/ThemeCoin.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeShadow.h"
#include "UI/DesignSystem/ThemeSky.h"
#include "UI/DesignSystem/ThemeStatus.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/Snapshots/SheetParts.h"

#include <cstdio>
#include <string>
#include <vector>

namespace qelvane {

namespace {

using namespace views;
namespace Typography = Theme::Typography;

using sheet::kMargin;
constexpr double kLabelWidth = 96;

using sheet::label;

View sectionTitle(const std::string& text)
{
    return Text(text).font(Typography::title()).foregroundStyle(Hierarchy::primary);
}

// A filled rounded square with a hairline edge, so that faint fills still show their bounds.
View chip(const Style& fill, double width = 56, double height = 32)
{
    const Shape shape = Shape::roundedRect(6);
    return ZStack({shape.fill(fill), shape.strokeBorder(Theme::Surface::panelBorder(), 0.5)}).frame(width, height);
}

View swatch(const std::string& name, const Style& fill, double width = 56)
{
    return VStack(HAlign::leading, 3, {chip(fill, width), label(name)});
}

std::string hex(const RGBAColor& c)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", int(c.r * 255 + 0.5), int(c.g * 255 + 0.5), int(c.b * 255 + 0.5));
    return text;
}

// Many thin slices, each the sampled colour: shows the gradient exactly as `sample` computes it.
View sampledBar(const std::vector<ColorStop>& stops, bool hue, double height)
{
    return CanvasView([stops, hue](gfx::Canvas& canvas, Size size) {
               const int slices = 120;
               for (int i = 0; i < slices; ++i) {
                   const RGBAColor c = sample(stops, (i + 0.5) / slices, hue);
                   const double x0 = size.width * i / slices;
                   const double x1 = size.width * (i + 1) / slices;
                   canvas.fillRect({x0, 0, x1 - x0 + 0.5, size.height}, gfx::Color{c.r, c.g, c.b, c.a});
               }
           })
        .frame(std::nullopt, height)
        .clipShape(Shape::roundedRect(5));
}

std::vector<ColorStop> evenColorStops(const std::vector<RGBAColor>& colors)
{
    std::vector<ColorStop> stops;
    for (std::size_t i = 0; i < colors.size(); ++i)
        stops.push_back({colors.size() > 1 ? double(i) / double(colors.size() - 1) : 0, colors[i]});
    return stops;
}

View section(const std::string& title, Children rows)
{
    std::vector<View> all{sectionTitle(title)};
    for (View& v : std::move(rows).take())
        all.push_back(std::move(v));
    return VStack(HAlign::leading, 10, Children(std::move(all)));
}

View metricRow(const std::string& name, const MetricColor& color)
{
    return HStack(
        VAlign::center, 12,
        {
            Text(name)
                .font(Typography::label())
                .foregroundStyle(Hierarchy::primary)
                .frame(kLabelWidth, std::nullopt, Alignment::leading()),
            chip(color.base, 44, 24),
            chip(color.soft, 44, 24),
            Text("42%")
                .font(Typography::bodyEmphasis())
                .foregroundStyle(color.ink)
                .frame(44, 24)
                .background(Shape::roundedRect(6).fill(color.soft)),
            sampledBar(color.gradientStops.empty() ? std::vector<ColorStop>{} : evenColorStops(color.gradientStops),
                       false, 24),
        });
}

View metricColours()
{
    const std::vector<std::pair<const char*, const MetricColor*>> metrics{
        {"cpu", &Theme::Palette::cpu()},
        {"gpu", &Theme::Palette::gpu()},
        {"memory", &Theme::Palette::memory()},
        {"disk", &Theme::Palette::disk()},
        {"diskBarLight", &Theme::Palette::diskBarLight()},
        {"readOnlyBar", &Theme::Palette::readOnlyBar()},
        {"diskWrite", &Theme::Palette::diskWrite()},
        {"netDown", &Theme::Palette::netDown()},
        {"netUp", &Theme::Palette::netUp()},
        {"battery", &Theme::Palette::battery()},
        {"heat", &Theme::Palette::heat()},
        {"cpuUser", &Theme::Palette::cpuUser()},
    };
    Children rows;
    rows.add(HStack(VAlign::center, 12,
                    {Spacer(0).frame(kLabelWidth, 1), label("base").frame(44, std::nullopt),
                     label("soft").frame(44, std::nullopt), label("ink").frame(44, std::nullopt), label("gradient"),
                     Spacer()}));
    for (const auto& [name, color] : metrics)
        rows.add(metricRow(name, *color));
    rows.add(HStack(VAlign::center, 12,
                    {Text("wired")
                         .font(Typography::label())
                         .foregroundStyle(Hierarchy::primary)
                         .frame(kLabelWidth, std::nullopt, Alignment::leading()),
                     chip(Theme::Palette::wired().dynamic(), 44, 24), Spacer()}));
    return section("Metric colours", std::move(rows));
}

View heatColours(bool dark)
{
    const std::vector<ColorStop>& stops = dark ? Theme::Palette::heatStops() : Theme::Palette::heatStopsLight();
    std::vector<View> samples;
    for (double load : {0.0, 0.15, 0.3, 0.45, 0.55, 0.65, 0.75, 0.85, 0.95, 1.0}) {
        const RGBAColor c = sample(stops, Theme::Palette::heatPosition(load));
        samples.push_back(swatch(std::to_string(int(load * 100 + 0.5)) + "%", qelvane::ColorPair{c, c}.dynamic(), 56));
    }
    return section(std::string("Heat (") + (dark ? "heatStops" : "heatStopsLight") + "), sampled at loads",
                   {sampledBar(stops, false, 20), HStack(VAlign::top, 10, Children(std::move(samples)))});
}

View statusColours()
{
    struct Level {
        const char* name;
        const qelvane::ColorPair* fill;
        const qelvane::ColorPair* ink;
    };
    const std::vector<Level> levels{{"ok", &Theme::Status::okPair(), &Theme::Status::okInk()},
                                    {"warn", &Theme::Status::warnPair(), &Theme::Status::warnInk()},
                                    {"critical", &Theme::Status::criticalPair(), &Theme::Status::criticalInk()}};
    std::vector<View> cells;
    for (const Level& level : levels) {
        const views::ColorPair fill = level.fill->dynamic();
        cells.push_back(VStack(HAlign::leading, 3,
                               {
                                   HStack(VAlign::center, 6,
                                          {
                                              chip(fill, 44, 28),
                                              Text(std::string(level.name) + " ink")
                                                  .font(Typography::pill())
                                                  .foregroundStyle(level.ink->dynamic())
                                                  .padding(EdgeInsets{4, 8, 4, 8})
                                                  .background(Shape::capsule().fill(fill.opacity(0.18))),
                                          }),
                                   label(std::string(level.name) + "Pair, " + level.name + "Ink"),
                               }));
    }
    return section("Status", {HStack(VAlign::top, 28, Children(std::move(cells)))});
}

View surfaceColours()
{
    const std::vector<std::pair<const char*, const views::ColorPair*>> surfaces{
        {"panelTint", &Theme::Surface::panelTint()},
        {"cardFill", &Theme::Surface::cardFill()},
        {"cardFillHover", &Theme::Surface::cardFillHover()},
        {"raisedFill", &Theme::Surface::raisedFill()},
        {"cardStrokeTop", &Theme::Surface::cardStrokeTop()},
        {"cardStrokeTopHover", &Theme::Surface::cardStrokeTopHover()},
        {"cardStrokeBottom", &Theme::Surface::cardStrokeBottom()},
        {"hairline", &Theme::Surface::hairline()},
        {"panelBorder", &Theme::Surface::panelBorder()},
        {"track", &Theme::Surface::track()},
        {"markTrack", &Theme::Surface::markTrack()},
        {"controlFill", &Theme::Surface::controlFill()},
        {"controlFillHover", &Theme::Surface::controlFillHover()},
        {"snapshotMaterial", &Theme::Surface::snapshotMaterial()},
    };
    std::vector<View> first, second;
    for (std::size_t i = 0; i < surfaces.size(); ++i)
        (i < 7 ? first : second).push_back(swatch(surfaces[i].first, *surfaces[i].second, 88));
    return section(
        "Surfaces (over the snapshot material)",
        {HStack(VAlign::top, 12, Children(std::move(first))), HStack(VAlign::top, 12, Children(std::move(second)))});
}

View coinColours()
{
    const View coin = ZStack({
                                 Shape::circle().fill(Theme::Coin::face()),
                                 Shape::circle().strokeBorder(Theme::Coin::edge(), 2.5),
                                 Shape::circle().fill(Theme::Coin::shine()).frame(9, 9).offset(-6, -6),
                             })
                          .frame(32, 32);
    return section(
        "Coin",
        {HStack(VAlign::center, 12,
                {
                    swatch("face " + hex(Theme::Coin::faceRGBA()), Theme::Coin::face(), 76),
                    swatch("edge " + hex(Theme::Coin::edgeRGBA()), Theme::Coin::edge(), 76),
                    swatch("shine " + hex(Theme::Coin::shineRGBA()), Theme::Coin::shine(), 76),
                    swatch("ink", Theme::Coin::ink(), 56),
                    swatch("buttonInk", Theme::Coin::buttonInk(), 56),
                    HStack(VAlign::center, 6,
                           {coin, Text("1,250").font(Typography::coin()).foregroundStyle(Theme::Coin::ink())}),
                    Text("Adopt")
                        .font(Typography::pill())
                        .foregroundStyle(Theme::Coin::buttonInk())
                        .padding(EdgeInsets{5, 12, 5, 12})
                        .background(Shape::capsule().fill(Theme::Coin::face())),
                })});
}

View skyRow(const std::string& name, const Theme::SkyPalette& p)
{
    const auto c = [](const RGBAColor& color) { return qelvane::ColorPair{color, color}.dynamic(); };
    const View preview =
        VStack(
            HAlign::leading, 0,
            {
                Shape::rect().fill(LinearGradient{{{c(p.topRGBA), 0}, {c(p.horizonRGBA), 1}}}).frame(std::nullopt, 26),
                Shape::rect().fill(c(p.farRGBA)).frame(std::nullopt, 6),
                Shape::rect().fill(c(p.nearRGBA)).frame(std::nullopt, 6),
                Shape::rect().fill(c(p.groundRGBA)).frame(std::nullopt, 6),
            })
            .frame(120, 44)
            .clipShape(Shape::roundedRect(6));
    return HStack(VAlign::center, 12,
                  {
                      Text(name)
                          .font(Typography::label())
                          .foregroundStyle(Hierarchy::primary)
                          .frame(kLabelWidth, std::nullopt, Alignment::leading()),
                      preview,
                      swatch("top", c(p.topRGBA), 60),
                      swatch("horizon", c(p.horizonRGBA), 60),
                      swatch("far", c(p.farRGBA), 60),
                      swatch("near", c(p.nearRGBA), 60),
                      swatch("ground", c(p.groundRGBA), 60),
                  });
}

View skyColours()
{
    const auto c = [](const RGBAColor& color) { return qelvane::ColorPair{color, color}.dynamic(); };
    return section("Sky palettes",
                   {
                       skyRow("dawn (5-7)", Theme::Sky::dawn()),
                       skyRow("day (8-16)", Theme::Sky::day()),
                       skyRow("dusk (17-19)", Theme::Sky::dusk()),
                       skyRow("night", Theme::Sky::night()),
                       HStack(VAlign::top, 12,
                              {
                                  Text("weather")
                                      .font(Typography::label())
                                      .foregroundStyle(Hierarchy::primary)
                                      .frame(kLabelWidth, std::nullopt, Alignment::leading()),
                                  swatch("heatwaveTop", c(Theme::Sky::heatwaveTopRGBA()), 80),
                                  swatch("heatwaveHorizon", c(Theme::Sky::heatwaveHorizonRGBA()), 80),
                                  swatch("stormTop", c(Theme::Sky::stormTopRGBA()), 80),
                                  swatch("stormHorizon", c(Theme::Sky::stormHorizonRGBA()), 80),
                              }),
                   });
}

std::string describe(const gfx::Font& font)
{
    static const char* const weights[] = {"ultralight", "thin", "light", "regular", "medium",
                                          "semibold",   "bold", "heavy", "black"};
    std::string text = std::to_string(int(font.size)) + " pt " + weights[int(font.weight)];
    if (font.design == gfx::FontDesign::rounded)
        text += " rounded";
    if (font.design == gfx::FontDesign::monospaced)
        text += " monospaced";
    if (font.digits == gfx::DigitSpacing::tabular)
        text += ", tabular digits";
    return text;
}

View typography()
{
    const std::vector<std::tuple<const char*, const gfx::Font*, const char*>> fonts{
        {"heroNumber", &Typography::heroNumber(), "1,234.5"},
        {"cardNumber", &Typography::cardNumber(), "37% 1,210 MB"},
        {"cardNumberSmall", &Typography::cardNumberSmall(), "4.2 GB/s 61°"},
        {"greeting", &Typography::greeting(), "Good evening"},
        {"title", &Typography::title(), "Memory pressure"},
        {"body", &Typography::body(), "Your computer is calm"},
        {"bodyEmphasis", &Typography::bodyEmphasis(), "Quit process"},
        {"label", &Typography::label(), "Updated 2 min ago"},
        {"micro", &Typography::micro(), "PER CORE 0123456789"},
        {"machine", &Typography::machine(), "pid 4021 /usr/bin/qelvane"},
        {"coin", &Typography::coin(), "1,250 Fish"},
        {"pill", &Typography::pill(), "Update ready"},
        {"segmentedTab", &Typography::segmentedTab(), "Overview"},
    };
    Children rows;
    for (const auto& [name, font, sampleText] : fonts) {
        rows.add(HStack(VAlign::center, 12,
                        {
                            VStack(HAlign::leading, 1,
                                   {
                                       Text(name).font(Typography::label()).foregroundStyle(Hierarchy::primary),
                                       label(describe(*font)),
                                   })
                                .frame(250, std::nullopt, Alignment::leading()),
                            Text(sampleText).font(*font).foregroundStyle(Hierarchy::primary).lineLimit(1),
                            Spacer(),
                        }));
    }
    return section("Typography", std::move(rows));
}

View shadowCard(const std::string& name, const Theme::ShadowStyle& shadow)
{
    const Shape shape = Shape::roundedRect(14);
    return VStack(
        HAlign::center, 6,
        {
            ZStack({
                       shape.fill(Theme::Surface::cardFill()).shadow(shadow.color, shadow.radius, 0, shadow.y),
                       shape.strokeBorder(Theme::Surface::cardStrokeTop(), 0.5),
                       Text(name).font(Typography::bodyEmphasis()).foregroundStyle(Hierarchy::primary),
                   })
                .frame(150, 80),
            label("radius " + std::to_string(int(shadow.radius)) + ", y " + std::to_string(int(shadow.y))),
        });
}

View shadows()
{
    return section("Shadows",
                   {HStack(VAlign::top, 40,
                           {
                               shadowCard("card", Theme::Shadow::card()),
                               shadowCard("raised", Theme::Shadow::raised()),
                               shadowCard("cardHover", Theme::Shadow::cardHover()),
                           })
                        .padding(EdgeInsets{8, 16, 18, 16})});
}

} // namespace

View DesignSystemSheet::body(Ctx& cx) const
{
    const bool dark = cx.env<ColorSchemeKey>() == ColorScheme::dark;
    return VStack(HAlign::leading, 26,
                  {
                      VStack(HAlign::leading, 2,
                             {
                                 Text("Design system").font(Typography::greeting()).foregroundStyle(Hierarchy::primary),
                                 label(dark ? "dark appearance" : "light appearance"),
                             }),
                      metricColours(),
                      heatColours(dark),
                      statusColours(),
                      surfaceColours(),
                      coinColours(),
                      skyColours(),
                      typography(),
                      shadows(),
                  })
        .padding(kMargin)
        .frame(width, std::nullopt, Alignment::topLeading())
        .background(Shape::rect().fill(Theme::Surface::snapshotMaterial()));
}

} // namespace qelvane
