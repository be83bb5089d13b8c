#include "UI/Snapshots/GlyphsSheet.h"
#include "Toolkit/Views/ManualAnimationClock.h"
#include "UI/Snapshots/SheetParts.h"

#include "Core/Runtime/VirtualMainLoop.h"
#include "Core/Util/RasterLock.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Graphics/SymbolRegistry.h"
#include "Toolkit/Layers/LayerHost.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/Components/BatteryGlyph.h"
#include "UI/DesignSystem/Components/FanGlyph.h"
#include "UI/DesignSystem/Components/FanLayerDrawing.h"
#include "UI/DesignSystem/Components/ProcessIcon.h"
#include "UI/DesignSystem/ProcessIconCache.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/DesignSystem/ThemeTypography.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qelvane {

namespace {

using namespace views;
namespace Typography = Theme::Typography;

using sheet::kMargin;
using sheet::label;
using sheet::section;

View cell(View content, const std::string& caption, double width = 66)
{
    return VStack(HAlign::center, 6, {std::move(content), label(caption)}).frame(width, std::nullopt);
}

View batteries(double width, double height)
{
    std::vector<View> cells;
    for (int percent : {-5, 0, 10, 11, 20, 21, 50, 140})
        cells.push_back(cell(View(BatteryGlyph{percent, false, width, height}).frame(std::nullopt, 24),
                             std::to_string(percent) + "%"));
    for (int percent : {5, 60})
        cells.push_back(cell(View(BatteryGlyph{percent, true, width, height}).frame(std::nullopt, 24),
                             std::to_string(percent) + "%, on AC"));
    return HStack(VAlign::top, 2, Children(std::move(cells)));
}

// The spinning fan's layer at a moment of its turn: a host on a manual media clock.
View spinningFan(double rps, double size, views::ColorPair color, bool dark, double seconds, double scale)
{
    return CanvasView([=](gfx::Canvas& canvas, Size frame) {
               VirtualMainLoop loop;
               auto clock = std::make_shared<views::ManualAnimationClock>(10);
               layers::LayerHost host(loop, clock);
               FanLayerDrawing fan(host);
               host.setOnLayout([&fan](gfx::Size s) { fan.layout(s); });
               host.setBackingScale(scale);
               fan.update({rps, size, color, dark});
               host.setSize({frame.width, frame.height});
               clock->advanceBy(seconds);
               host.render(canvas);
           })
        .frame(size + 2, size + 2);
}

// Drawn stand-ins for program icons, so that the sheet looks the same on every machine: a tinted tile
// with a symbol for two programs, a grey one as the generic executable icon.
struct SheetIconSource final : ProcessIconSource {
    bool fileExists(const std::string& path) override { return path.starts_with("/opt/sheet/"); }
    std::string resolvedPath(const std::string& path) override { return path; }
    std::optional<gfx::Image> programIcon(const std::string& path, ProcessIconFallback fallback) override
    {
        if (path == "/opt/sheet/editor")
            return tile(gfx::Color::hex(0x4F7CFF), gfx::Color::hex(0x2A4FD6), "bolt.fill");
        if (path == "/opt/sheet/viewer")
            return tile(gfx::Color::hex(0xFF9F43), gfx::Color::hex(0xE8590C), "star.fill");
        return fallback == ProcessIconFallback::generic ? genericIcon() : std::nullopt;
    }
    std::optional<gfx::Image> genericIcon() override
    {
        return tile(gfx::Color::hex(0xB8BCC6), gfx::Color::hex(0x7D828F), "chevron.right");
    }
    static std::optional<gfx::Image> tile(gfx::Color top, gfx::Color bottom, const char* symbol)
    {
        return RasterLock::run([&]() -> std::optional<gfx::Image> {
            auto image = gfx::Image::createForPoints({64, 64}, 1);
            if (!image)
                return std::nullopt;
            gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
            const gfx::Path shape = gfx::Path::continuousRoundedRect({4, 4, 56, 56}, 13);
            canvas.fillPath(shape, gfx::LinearGradient{gfx::Gradient::twoColors(top, bottom), {32, 4}, {32, 60}});
            if (const auto path = gfx::SymbolRegistry::shared().path(symbol, 30, {32, 32}, gfx::FontWeight::bold, true))
                canvas.fillPath(*path, gfx::Color::white());
            return image;
        });
    }
};

ProcessIconCache& sheetIcons()
{
    static SheetIconSource source;
    static SystemClock clock;
    static ProcessIconCache cache(source, clock);
    return cache;
}

View icons()
{
    std::vector<View> cells;
    struct Item {
        std::optional<std::string> path;
        const char* caption;
    };
    for (const Item& item : std::vector<Item>{{"/opt/sheet/editor", "entry icon"},
                                              {"/opt/sheet/viewer", "entry icon"},
                                              {"/opt/sheet/tool", "generic"},
                                              {"/missing/tool", "no file"},
                                              {std::nullopt, "no path"}}) {
        for (double size : {16.0, 24.0, 32.0})
            cells.push_back(cell(View(ProcessIcon{item.path, size, ProcessIconFallback::generic, &sheetIcons()})
                                     .frame(std::nullopt, 34, Alignment::bottom()),
                                 size == 16 ? item.caption : std::to_string(int(size)) + " pt", 48));
    }
    std::vector<View> first(cells.begin(), cells.begin() + 9), second(cells.begin() + 9, cells.end());
    return VStack(HAlign::leading, 14,
                  {HStack(VAlign::bottom, 8, Children(std::move(first))),
                   HStack(VAlign::bottom, 8, Children(std::move(second)))});
}

} // namespace

View GlyphsSheet::body(Ctx& cx) const
{
    const bool dark = cx.env<ColorSchemeKey>() == ColorScheme::dark;
    const double scale = cx.env<DisplayScaleKey>();
    const views::ColorPair fanInk = Theme::Palette::heat().ink;

    std::vector<View> stillFans;
    for (double size : {12.0, 14.0, 18.0, 24.0})
        stillFans.push_back(cell(View(FanGlyph{0, size, fanInk}), std::to_string(int(size)) + " pt"));
    stillFans.push_back(cell(View(FanGlyph{2400, 14, Theme::Palette::cpu().ink}), "2400 rpm"));
    std::vector<View> spinning;
    for (double t : {0.0, 0.05, 0.1, 0.15, 0.2})
        spinning.push_back(cell(spinningFan(2.4, 24, fanInk, dark, t, scale), std::to_string(int(t * 1000)) + " ms"));

    return VStack(
               HAlign::leading, 26,
               {
                   VStack(HAlign::leading, 2,
                          {
                              Text("Glyphs").font(Typography::greeting()).foregroundStyle(Hierarchy::primary),
                              label(dark ? "dark appearance" : "light appearance"),
                          }),
                   section("Battery",
                           "30 × 14 (card): critical to 10 %, warn to 20 %, green above or while charging; -5 % draws "
                           "as 0 and 140 % as 100",
                           {batteries(30, 14)}),
                   section("Battery, small and large", "20 × 10 and 44 × 20", {batteries(20, 10), batteries(44, 20)}),
                   section("Fan, still", "the symbol turned by 18°, framed at size + 2 (captures never spin)",
                           {HStack(VAlign::bottom, 12, Children(std::move(stillFans)))}),
                   section("Fan, spinning", "2400 rpm: 2.4 turns a second, clockwise, one bitmap turned by its layer",
                           {HStack(VAlign::bottom, 12, Children(std::move(spinning)))}),
                   section("Process icons",
                           "64 px bitmaps from the icon cache; the gear tile without a path or an icon", {icons()}),
               })
        .padding(kMargin)
        .frame(width, std::nullopt, Alignment::topLeading())
        .background(Shape::rect().fill(Theme::Surface::snapshotMaterial()));
}

} // namespace qelvane
