#include "Debug/PerfSnapshots.h"
#include "Debug/TickerCheck.h"

#include "Core/Util/Format.h"
#include "Core/Util/JSONOutput.h"
#include "Core/Util/RasterLock.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Views/ImageRenderer.h"
#include "UI/DesignSystem/Components/TickerLayout.h"
#include "UI/DesignSystem/Components/TickerLayerDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qelvane {

namespace ticker_check_rest {

views::ColorScheme schemeOf(SnapshotAppearance appearance)
{
    return appearance == SnapshotAppearance::dark ? views::ColorScheme::dark : views::ColorScheme::light;
}

FormatParts plain(std::string text, double value) { return {std::move(text), "", value}; }

} // namespace ticker_check_rest

gfx::Color TickerCheck::background(SnapshotAppearance appearance)
{
    return appearance == SnapshotAppearance::dark ? gfx::Color{0.17, 0.17, 0.19, 1} : gfx::Color{0.98, 0.98, 0.99, 1};
}

const std::vector<TickerCheck::Case>& TickerCheck::restCases()
{
    static const std::vector<Case> cases = {
        {heroCard(), Format::percentParts(0.34)},
        {heroDetail(), Format::scaledParts(13'314'398'617.6, 1024).parts},
        {heroDetail(), Format::temperatureParts(61.5, TemperatureUnit::celsius)},
        {small(), Format::scaledParts(19'542'101'196.8, 1024).parts},
        {rate(), Format::rateParts(1'258'291.2, false)},
        {io(), Format::rateParts(962'560, false)},
        {coin(), ticker_check_rest::plain(Format::grouped(1250), 1250)},
        {label(), ticker_check_rest::plain("21%", 21)},
    };
    return cases;
}

nlohmann::json TickerCheck::statistics(int max, double mean, double over8)
{
    return {{"maxChannelDiff", max},
            {"meanChannelDiff", JSONOutput::roundedDecimal(mean, 3)},
            {"pixelsOver8", JSONOutput::roundedDecimal(over8, 5)}};
}

std::optional<gfx::Image> TickerCheck::wholeLine(const Spec& spec, const FormatParts& parts,
                                                 SnapshotAppearance appearance)
{
    TickerStyle style;
    style.size = spec.size;
    style.weight = spec.weight;
    style.spacing = Ticker::defaultGap(parts.unit, spec.size);
    style.rolls = false;
    style.rounded = spec.design == gfx::FontDesign::rounded;
    style.tracking = spec.tracking.value_or(spec.size < 24 ? -0.2 : -0.3);
    style.opacity = spec.opacity;
    const auto& font = style.numberFont();
    const TickerLayout layout = TickerLayout::make(parts, style);

    const views::ColorScheme scheme = ticker_check_rest::schemeOf(appearance);
    const views::Env env = views::Env().with<views::ColorSchemeKey>(scheme);
    gfx::Color number = spec.color ? spec.color->resolve(scheme)
                                   : views::Style(views::Hierarchy::primary).resolveColor(env);
    const gfx::Color unit = views::Style(views::Hierarchy::secondary).resolveColor(env);
    number = number.scaledAlpha(spec.opacity);

    const double ascent = std::ceil(font.ascender), descent = std::ceil(-font.descender);
    const int w = static_cast<int>((std::ceil(layout.width) + 2) * 2);
    const int h = static_cast<int>((ascent + descent + 1) * 2);
    auto image = gfx::Image::create(w, h, 2);
    if (!image)
        return std::nullopt;
    // The old line was a layer of its own: its text was drawn into clear pixels and the layer composited over
    // the background, as the glyph layers are. Text drawn straight onto opaque pixels blends with the
    // raster's text gamma instead, a difference of blending, not of where the glyphs sit.
    auto ink = gfx::Image::create(w, h, 2);
    if (!ink)
        return std::nullopt;
    RasterLock::run([&] {
        ink->fill(gfx::Color{0, 0, 0, 0});
        {
            gfx::RasterCanvas canvas(*ink, gfx::CanvasOrientation::yDown);
            // The baseline sits ceil(−descender) + 1 above the bottom edge, as the glyph layers put it.
            const double baseline = ascent;
            canvas.drawText(parts.text, font.font.withTracking(style.tracking), number, {0, baseline});
            if (!layout.unit.empty())
                canvas.drawText(parts.unit, style.unitFont().font.withTracking(0), unit,
                                {layout.unit.front().x, baseline});
        }
        image->fill(background(appearance));
        gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
        canvas.drawImage(*ink, {0, 0, ink->sizePoints().width, ink->sizePoints().height});
    });
    return image;
}

std::optional<gfx::Image> TickerCheck::staticRow(const Spec& spec, const FormatParts& parts,
                                                 SnapshotAppearance appearance)
{
    const views::View view = views::View(spec.ticker(parts)).padding(4).fixedSize();
    auto text = views::ImageRenderer(view).colorScheme(ticker_check_rest::schemeOf(appearance)).scale(2).render();
    if (!text)
        return std::nullopt;
    auto image = gfx::Image::create(text->widthPx(), text->heightPx(), 2);
    if (!image)
        return std::nullopt;
    RasterLock::run([&] {
        image->fill(background(appearance));
        gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
        canvas.drawImage(*text, {0, 0, text->sizePoints().width, text->sizePoints().height});
    });
    return image;
}

std::optional<TickerCheck::PixelBox> TickerCheck::inkBox(const gfx::Image& image, const gfx::Color& background)
{
    const auto bytes = PerfSnapshots::pixels(image);
    if (!bytes)
        return std::nullopt;
    const int r = static_cast<int>(background.r * 255), g = static_cast<int>(background.g * 255),
              b = static_cast<int>(background.b * 255);
    const int w = image.widthPx(), h = image.heightPx();
    int minX = w, minY = h, maxX = -1, maxY = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::size_t i =
                (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4;
            const int d = std::abs((*bytes)[i] - r) + std::abs((*bytes)[i + 1] - g) + std::abs((*bytes)[i + 2] - b);
            if (d > 24) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    if (maxX < 0)
        return std::nullopt;
    return PixelBox{minX, minY, maxX - minX + 1, maxY - minY + 1};
}

std::pair<gfx::Image, gfx::Image> TickerCheck::alignOnInk(const gfx::Image& a, const gfx::Image& b,
                                                          const gfx::Color& background)
{
    const auto boxA = inkBox(a, background), boxB = inkBox(b, background);
    if (!boxA || !boxB)
        return {a, b};
    const int w = std::max(boxA->width, boxB->width) + 8, h = std::max(boxA->height, boxB->height) + 8;
    const auto place = [&](const gfx::Image& image, const PixelBox& box) -> gfx::Image {
        auto canvasImage = gfx::Image::create(w, h, 1);
        if (!canvasImage)
            return image;
        RasterLock::run([&] {
            canvasImage->fill(background);
            gfx::RasterCanvas canvas(*canvasImage, gfx::CanvasOrientation::yDown);
            canvas.drawImage(image, {4.0 - box.x, 4.0 - box.y, double(image.widthPx()), double(image.heightPx())});
        });
        return *canvasImage;
    };
    return {place(a, *boxA), place(b, *boxB)};
}

std::optional<TickerCheck::CaseResult> TickerCheck::compareCase(const Case& c, SnapshotAppearance appearance,
                                                                const CaseImages& images)
{
    if (!images.live || !images.line || !images.text)
        return std::nullopt;
    const gfx::Color bg = background(appearance);
    const auto [alignedLive, alignedText] = alignOnInk(*images.live, *images.text, bg);
    const auto d1 = PerfSnapshots::difference(*images.live, *images.line, 8);
    const auto d2 = PerfSnapshots::difference(alignedLive, alignedText, 1);
    CaseResult result;
    result.row = {{"case", c.spec.name + " " + c.parts.joined()},
                  {"appearance", std::string(rawValue(appearance))},
                  {"vsWholeLine", statistics(d1.max, d1.mean, d1.over8)},
                  {"vsViewText", statistics(d2.max, d2.mean, d2.over8)}};
    result.sheetRow = {*images.live, *images.line};
    if (d1.image)
        result.sheetRow.push_back(*d1.image);
    result.sheetRow.push_back(alignedText);
    result.label = c.spec.name + "  " + c.parts.joined();
    return result;
}

TickerCheck::Rest TickerCheck::rest(MainLoop& loop, const Pump& pump, SnapshotAppearance appearance)
{
    Rest out;
    std::vector<std::vector<gfx::Image>> sheetRows;
    std::vector<std::string> labels;
    for (const Case& c : restCases()) {
        Harness harness(loop, pump, c.spec, c.parts, appearance, false);
        CaseImages images{harness.frame(background(appearance)), wholeLine(c.spec, c.parts, appearance),
                          staticRow(c.spec, c.parts, appearance)};
        auto result = compareCase(c, appearance, images);
        if (!result)
            continue;
        out.rows.push_back(std::move(result->row));
        sheetRows.push_back(std::move(result->sheetRow));
        labels.push_back(std::move(result->label));
    }
    out.image = grid(sheetRows, labels, restHeader, appearance);
    return out;
}

} // namespace qelvane
