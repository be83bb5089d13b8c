#include "UI/Snapshots/ShopWidgetsSheet.h"
#include "Toolkit/Views/ManualAnimationClock.h"
#include "UI/Snapshots/SheetParts.h"

#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/Components/CoinPill.h"
#include "UI/DesignSystem/Components/FishCoin.h"
#include "UI/DesignSystem/Components/Pill.h"
#include "UI/DesignSystem/Components/ShopPricePill.h"
#include "UI/DesignSystem/Components/ShopRarityBadge.h"
#include "UI/DesignSystem/Components/ShopRing.h"
#include "UI/DesignSystem/Components/ShopConfetti.h"
#include "UI/DesignSystem/Components/ShopOutlineLayers.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Toolkit/Layers/LayerHost.h"
#include "Toolkit/Views/Graphic.h"
#include "UI/DesignSystem/ThemeShopTokens.h"
#include "UI/DesignSystem/ThemeCoin.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeStatus.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/DesignSystem/ThemeTypography.h"

#include <algorithm>
#include <string>
#include <type_traits>
#include <vector>

namespace qelvane {

namespace {

using namespace views;
namespace Typography = Theme::Typography;

using sheet::kMargin;
using sheet::label;
using sheet::section;

View captioned(View content, const std::string& caption)
{
    return VStack(HAlign::leading, 6, {std::move(content), label(caption)});
}

View row(std::vector<View> items, double spacing = 20)
{
    return HStack(VAlign::top, spacing, Children(std::move(items)));
}

std::vector<gfx::Color> resolvedAll(const std::vector<views::ColorPair>& pairs, bool dark)
{
    std::vector<gfx::Color> out;
    for (const auto& p : pairs)
        out.push_back(p.resolve(dark ? ColorScheme::dark : ColorScheme::light));
    return out;
}

// A layer-drawn outline as it stands when built: its host on a still media clock, drawn once.
template<class Drawing>
View stillLayers(typename Drawing::Props props)
{
    return CanvasView([props](gfx::Canvas& canvas, Size size) {
        VirtualMainLoop loop;
        auto clock = std::make_shared<views::ManualAnimationClock>(10);
        layers::LayerHost host(loop, clock);
        Drawing drawing = [&] {
            if constexpr (std::is_same_v<Drawing, ShopCountdownRingLayerDrawing>)
                return Drawing(host, [] { return Date::fromUnixSeconds(1'800'000'000); });
            else
                return Drawing(host);
        }();
        host.setOnLayout([&drawing](gfx::Size s) { drawing.layout(s); });
        drawing.update(props);
        host.setSize({size.width, size.height});
        host.render(canvas);
    });
}

} // namespace

View ShopWidgetsSheet::body(Ctx& cx) const
{
    const bool dark = cx.env<ColorSchemeKey>() == ColorScheme::dark;

    std::vector<View> coins;
    for (double s : {9.0, 12.0, 14.0, 20.0, 28.0, 56.0})
        coins.push_back(captioned(View(FishCoin{s}), std::to_string(int(s)) + " pt"));
    coins.push_back(captioned(View(FishCoin{28, 0.35}).opacity(0.8), "28 pt, saturation 0.35"));

    const View pills = row({
        captioned(View(Pill{"Normal", Theme::Palette::memory().soft, Theme::Palette::memory().ink}), "text only"),
        captioned(View(Pill{"Charging", Theme::Palette::battery().soft, Theme::Palette::battery().ink, "bolt.fill",
                            Theme::Palette::battery().base}),
                  "dot, symbol, text"),
        captioned(View(Pill{"A long status that never truncates", Theme::Surface::controlFill(), Hierarchy::secondary}),
                  "long"),
        captioned(View(CoinPill{1250, 0}), "coin pill 1,250"),
        captioned(View(CoinAmountPill{1250, false}), "amount"),
        captioned(View(CoinAmountPill{-5, true}), "-5 dimmed"),
    });

    using Kind = ShopPricePill::Kind;
    const View prices = row({
        captioned(View(ShopPricePill{Kind::price(1500, true)}), "affordable"),
        captioned(View(ShopPricePill{Kind::price(1500, false)}), "not affordable"),
        captioned(View(ShopPricePill{Kind::locked("30 days")}), "streak lock"),
        captioned(View(ShopPricePill{Kind::locked("Night Owl")}), "achievement lock"),
        captioned(View(ShopPricePill{Kind::equipped()}), "equipped"),
        captioned(View(ShopPricePill{Kind::owned()}), "owned"),
    });

    std::vector<View> compact, full;
    for (Rarity r : {Rarity::starter, Rarity::common, Rarity::rare, Rarity::epic, Rarity::legendary, Rarity::secret}) {
        compact.push_back(View(ShopRarityBadge{RarityStyle::of(r), true}));
        full.push_back(View(ShopRarityBadge{RarityStyle::of(r), false}));
    }
    const View badges = VStack(
        HAlign::leading, 10,
        {
            captioned(HStack(VAlign::center, 10, Children(std::move(compact))), "compact: symbol only, 14 pt"),
            captioned(HStack(VAlign::center, 10, Children(std::move(full))),
                      "full, 16 pt; legendary ink runs into pink"),
        });

    std::vector<View> rings;
    const std::vector<views::ColorPair> coinArc{Theme::Coin::face(), Theme::Coin::edge()};
    for (const auto& [v, caption] : std::vector<std::pair<double, std::string>>{
             {-0.3, "-0.3: track only"}, {0.005, "0.005: a dot"}, {0.5, "0.5"}, {1.4, "1.4: full"}})
        rings.push_back(
            captioned(View(ShopRing{v, coinArc, Theme::Surface::markTrack(), 44, 5, [] { return View(FishCoin{16}); }}),
                      caption));
    rings.push_back(captioned(View(ShopRing{0.7, {Theme::Palette::gpu().base}, Theme::Surface::markTrack(), 44, 5}),
                              "0.7, one colour"));

    // The detail page's celebration frozen at 0.45 s: coins from the wallet up to the stage, confetti over them.
    const std::vector<views::ColorPair> confettiColors{Theme::Coin::face(), Theme::Palette::memory().base,
                                                       Theme::Palette::gpu().base, Theme::Palette::disk().base};
    const View celebration = ZStack({
                                        Shape::roundedRect(14).fill(Theme::Surface::controlFill()),
                                        View(ShopCoinStream{.t = 0.45,
                                                            .from = {60, 270},
                                                            .to = {188, 90},
                                                            .count = 10,
                                                            .interval = 0.06,
                                                            .flight = 0.7,
                                                            .lift = 50,
                                                            .coinSize = 14}),
                                        View(ShopConfetti{.t = 0.45,
                                                          .origin = {188, 150},
                                                          .colors = confettiColors,
                                                          .count = 44,
                                                          .seed = 7,
                                                          .speedLow = 260,
                                                          .speedHigh = 420,
                                                          .scale = 1}),
                                    })
                                 .frame(376, 300);

    const Date deadlineNow = Date::fromUnixSeconds(1'800'000'000);
    const auto countdown = [&](double left, double size) {
        std::vector<views::ColorPair> cpu = Theme::Palette::cpu().gradient;
        std::reverse(cpu.begin(), cpu.end());
        return stillLayers<ShopCountdownRingLayerDrawing>(
                   {deadlineNow.addingSeconds(left), 30, resolvedAll(cpu, dark),
                    Theme::Palette::cpu().soft.resolve(dark ? ColorScheme::dark : ColorScheme::light),
                    size > 20 ? 4 : 2.5})
            .frame(size, size);
    };
    const View outlines = row(
        {
            captioned(ZStack({Shape::roundedRect(14).fill(Theme::Surface::controlFill()),
                              stillLayers<ShopHoloStrokeLayerDrawing>(
                                  {resolvedAll(Theme::ShopTokens::holo(), dark), 14, 1.2})})
                          .frame(120, 150),
                      "holo, 1.2 pt, pi/5"),
            captioned(
                ZStack({Shape::roundedRect(14).fill(Theme::Surface::controlFill()),
                        stillLayers<ShopHoloStrokeLayerDrawing>({resolvedAll(Theme::ShopTokens::holo(), dark), 14, 3})})
                    .frame(120, 150),
                "3 pt"),
            captioned(
                HStack(VAlign::center, 12,
                       {countdown(30, 14), countdown(15, 14), countdown(15, 36), countdown(10, 36), countdown(-1, 36)}),
                "countdown: 30, 15; 15, 10, past"),
            captioned(stillLayers<ShopPulseRingLayerDrawing>(
                          {Theme::Coin::face().resolve(dark ? ColorScheme::dark : ColorScheme::light), 2, {3, 2.2}})
                          .frame(16, 16),
                      "pulse ring at 0.4"),
        },
        28);

    return VStack(HAlign::leading, 26,
                  {
                      VStack(HAlign::leading, 2,
                             {
                                 Text("Shop widgets").font(Typography::greeting()).foregroundStyle(Hierarchy::primary),
                                 label(dark ? "dark appearance" : "light appearance"),
                             }),
                      section("Fish coin", "disc, rim s/14 (at least 1), fish, shine arc",
                              {HStack(VAlign::bottom, 20, Children(std::move(coins)))}),
                      section("Pills", "20 pt capsule; coin pill 24 pt raised; amount pill 22 pt", {pills}),
                      section("Price pill", "every kind, 22 pt", {prices}),
                      section("Rarity badge", "per rarity", {badges}),
                      section("Progress ring", "44 pt, 5 pt line; clockwise from twelve o'clock",
                              {row(std::move(rings), 28)}),
                      section("Celebration", "44 confetti pieces and 10 coins frozen at 0.45 s", {celebration}),
                      section("Outlines", "layer-drawn, as built (a still media clock)", {outlines}),
                  })
        .padding(kMargin)
        .frame(width, std::nullopt, Alignment::topLeading())
        .background(Shape::rect().fill(Theme::Surface::snapshotMaterial()));
}

} // namespace qelvane
