#include "UI/Screens/Common/WeatherGlyph.h"

#include "Toolkit/Graphics/Canvas.h"
#include "Toolkit/Graphics/SymbolRegistry.h"
#include "Toolkit/Views/Accessibility.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Graphic.h"
#include "UI/DesignSystem/ColorWord.h"
#include "UI/DesignSystem/ThemeTypography.h"

#include <algorithm>

namespace qelvane {

using namespace views;

namespace {

views::ColorPair glyphPair(std::uint32_t light, std::uint32_t dark)
{
    return views::ColorPair(colorFromWord(light), colorFromWord(dark));
}

// Lower layers of a hierarchical symbol: primary, secondary, tertiary.
constexpr double glyphHierarchyOpacity[] = {1.0, 0.5, 0.3};

} // namespace

const views::ColorPair& WeatherGlyph::cloud()
{
    static const views::ColorPair c = glyphPair(0x9AA5BC, 0xD3DBEA);
    return c;
}
const views::ColorPair& WeatherGlyph::sun()
{
    static const views::ColorPair c = glyphPair(0xFFB800, 0xFFB800);
    return c;
}
const views::ColorPair& WeatherGlyph::moon()
{
    static const views::ColorPair c = glyphPair(0x7C83F0, 0xB8BCFF);
    return c;
}
const views::ColorPair& WeatherGlyph::rain()
{
    static const views::ColorPair c = glyphPair(0x2E8FE0, 0x5CC2FF);
    return c;
}
const views::ColorPair& WeatherGlyph::snow()
{
    static const views::ColorPair c = glyphPair(0x7FB8E8, 0xBFE3FF);
    return c;
}
const views::ColorPair& WeatherGlyph::bolt()
{
    static const views::ColorPair c = glyphPair(0xFFC23D, 0xFFC23D);
    return c;
}

WeatherGlyph::Style WeatherGlyph::style(const std::string& s)
{
    const auto is = [&s](std::initializer_list<const char*> names) {
        return std::any_of(names.begin(), names.end(), [&s](const char* n) { return s == n; });
    };
    const auto palette = [](std::vector<views::ColorPair> colors) { return Style{Mode::palette, std::move(colors)}; };
    if (is({"sun.max.fill", "sunrise", "sunset", "sunrise.fill", "sunset.fill"}))
        return {Mode::multicolour, {}};
    if (is({"moon.fill", "moon.stars.fill"}))
        return palette({moon(), sun()});
    if (is({"cloud.sun.fill"}))
        return palette({cloud(), sun()});
    if (is({"cloud.moon.fill"}))
        return palette({cloud(), moon()});
    if (is({"cloud.sun.rain.fill"}))
        return palette({cloud(), sun(), rain()});
    if (is({"cloud.moon.rain.fill"}))
        return palette({cloud(), moon(), rain()});
    if (is({"cloud.rain.fill", "cloud.heavyrain.fill", "cloud.drizzle.fill"}))
        return palette({cloud(), rain()});
    if (is({"cloud.snow.fill"}))
        return palette({cloud(), snow()});
    if (is({"cloud.bolt.rain.fill"}))
        return palette({cloud(), bolt(), rain()});
    if (is({"cloud.fog.fill"}))
        return palette({cloud(), cloud().opacity(0.7)});
    if (is({"cloud.fill", "cloud"}))
        return {Mode::monochrome, {cloud()}};
    return {Mode::hierarchical, {}};
}

View WeatherGlyph::body(Ctx& cx) const
{
    const Style look = style(symbol);
    const gfx::SymbolRegistry& registry = gfx::SymbolRegistry::shared();
    View glyph;
    if (look.mode == Mode::monochrome) {
        glyph = Symbol(symbol)
                    .foregroundStyle(views::Style(look.colors.front()))
                    .font(Theme::Typography::symbol(size, weight));
    } else if (look.mode == Mode::hierarchical && !registry.hasLayers(symbol)) {
        glyph = Symbol(symbol).foregroundStyle(Hierarchy::secondary).font(Theme::Typography::symbol(size, weight));
    } else {
        // Layered drawing: the palette's colour per layer (the last one repeats), the sun's own yellow
        // for the multicolour symbols, the secondary style fading down the layers otherwise.
        const bool dark = cx.env<ColorSchemeKey>() == ColorScheme::dark;
        std::vector<gfx::Color> colors;
        if (look.mode == Mode::palette) {
            for (const views::ColorPair& c : look.colors)
                colors.push_back(dark ? c.dark : c.light);
        } else if (look.mode == Mode::multicolour) {
            // The sun in its own yellow; a horizon and an arrow beneath it in the text colour.
            colors.push_back(sun().light);
            colors.push_back(dark ? gfx::Color{1, 1, 1, 0.85} : gfx::Color{0, 0, 0, 0.85});
        } else {
            const views::ColorPair secondary = dark ? views::ColorPair(gfx::Color{1, 1, 1, 0.55})
                                                    : views::ColorPair(gfx::Color{0, 0, 0, 0.5});
            for (double k : glyphHierarchyOpacity)
                colors.push_back((dark ? secondary.dark : secondary.light).scaledAlpha(k));
        }
        glyph = CanvasView([symbol = symbol, weight = weight, colors](gfx::Canvas& canvas, Size box) {
            const gfx::SymbolRegistry& r = gfx::SymbolRegistry::shared();
            const double side = std::min(box.width, box.height);
            const gfx::Point centre{box.width / 2, box.height / 2};
            const bool yDown = canvas.orientation() == gfx::CanvasOrientation::yDown;
            if (auto layers = r.layerPaths(symbol, side, centre, weight, yDown)) {
                for (std::size_t i = 0; i < layers->size(); ++i)
                    canvas.fillPath((*layers)[i], colors[std::min(i, colors.size() - 1)]);
            } else {
                r.draw(canvas, symbol, side, centre, colors.front(), weight);
            }
        });
    }
    return glyph.frame(size, size).accessibilityHidden(true);
}

} // namespace qelvane
