#include "UI/Screens/Overview/NetworkCard.h"

#include "Model/AppModel.h"
#include "Core/Util/Format.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Style.h"
#include "Toolkit/Views/Text.h"
#include "Toolkit/Views/TextLayout.h"
#include "UI/DesignSystem/Components/Pill.h"
#include "UI/DesignSystem/Components/Sparkline.h"
#include "UI/DesignSystem/Components/Ticker.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Common/CardHeader.h"
#include "UI/Screens/Common/CardPieces.h"
#include "UI/Screens/Common/MetricReadings.h"
#include "UI/Screens/Common/OverviewCard.h"
#include "UI/Screens/Common/OverviewCardAccessibility.h"
#include "UI/Screens/Common/ReturnReveal.h"

#include <cmath>
#include <limits>

namespace qelvane {

using namespace views;

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
const char* const kDash = "\u2013";

} // namespace

std::string NetworkCard::spokenLabel(const NetworkMetrics& network)
{
    return "Network, down " + Format::rateParts(network.downBps, false).joined() + ", up " +
        Format::rateParts(network.upBps, false).joined();
}

NetworkCard::Rates NetworkCard::rates(const NetworkMetrics& network, bool bits)
{
    return {Format::rateParts(network.downBps, bits), Format::rateParts(network.upBps, bits)};
}

std::string NetworkCard::rateCaption(const std::string& title, std::optional<std::uint64_t> total)
{
    return total ? title + " " + Format::bytes(static_cast<double>(*total)) : title;
}

std::int64_t NetworkCard::chartPoints(CardSize size)
{
    switch (size) {
    case CardSize::small: return 30;
    case CardSize::medium: return 48;
    case CardSize::wide: return 90;
    case CardSize::large: return 120;
    }
    return 30;
}

bool NetworkCard::showsFacts(const CardContext& context) { return !CardPieces::isShortLarge(context); }

View RateTicker::body(Ctx&) const
{
    return HStack(VAlign::firstTextBaseline, 3,
                  {
                      Symbol(symbol)
                          .font(Theme::Typography::symbol(size * 0.7, gfx::FontWeight::bold))
                          .foregroundStyle(color.base),
                      Ticker{.parts = parts, .opacity = 1}.withFont(Theme::Typography::number(size)),
                  });
}

std::vector<NetworkFacts::Fact> NetworkFacts::facts(const NetworkMetrics& net)
{
    std::vector<Fact> out{
        {"Interface", net.interface.value_or(kDash)},
        {"Local IP", net.localIP.value_or(kDash)},
        {"Router", net.router.value_or(kDash)},
    };
    if (net.wifi && net.wifi->txRateMbps) {
        const double rate = *net.wifi->txRateMbps;
        // Truncated toward zero; a rate no link could have reads 0.
        const std::int64_t whole = std::isfinite(rate) && std::fabs(rate) < 9.2e18 ? static_cast<std::int64_t>(rate)
                                                                                   : 0;
        out.push_back({"Link", std::to_string(whole) + " Mbps"});
    }
    return out;
}

View NetworkFacts::body(Ctx&) const
{
    const std::vector<Fact> all = facts(net);
    std::vector<View> rows;
    for (std::size_t i = 0; i < all.size(); i += 2) {
        std::vector<View> cells;
        for (std::size_t j = i; j < std::min(i + 2, all.size()); ++j) {
            const Fact& f = all[j];
            cells.push_back(HStack(VAlign::center, 5,
                                   {
                                       Text(f.label).foregroundStyle(Hierarchy::tertiary),
                                       Spacer(2),
                                       Text(f.value)
                                           .font(Theme::Typography::interfaceAddress())
                                           .foregroundStyle(Hierarchy::secondary)
                                           .lineLimit(1)
                                           .truncationMode(Truncation::middle),
                                   })
                                .frame(View::Flex{.maxWidth = inf})
                                .id(Key(f.label)));
        }
        if (cells.size() == 1)
            cells.push_back(View(Shape::rect().fill(views::ColorPair(gfx::Color::clear())))
                                .frame(View::Flex{.maxWidth = inf})
                                .frame(std::nullopt, 1));
        rows.push_back(HStack(VAlign::center, 16, Children(std::move(cells)))
                           .frame(std::nullopt, 13)
                           .id(Key(static_cast<int>(i / 2))));
    }
    return VStack(HAlign::leading, 3, Children(std::move(rows))).font(Theme::Typography::micro());
}

View NetworkCard::Content::body(Ctx& cx) const
{
    AppModel* model = cx.env<AppModelKey>();
    if (!model)
        return View();
    MetricsStore& store = model->metrics();
    const NetworkMetrics& net = store.network();
    const bool bits = model->settings().monitoring.networkUnit.get() == NetworkUnit::bits;
    const double interval = model->settings().monitoring.updateInterval.get();
    const Rates shown = rates(net, bits);
    const FormatParts& downParts = shown.down;
    const FormatParts& upParts = shown.up;
    const StatusLevel status = net.online ? StatusLevel::ok : StatusLevel::warn;
    const MetricColor& pillColor = net.online ? Theme::Palette::netDown() : Theme::Palette::diskWrite();

    const View header = CardHeader{.metric = MetricDetail::network,
                                   .symbol = "network",
                                   .title = "Network",
                                   .color = &Theme::Palette::netDown(),
                                   .status = status,
                                   .hideOkDot = true};
    auto down = [&](double size) { return View(RateTicker{"arrow.down", downParts, Theme::Palette::netDown(), size}); };
    auto up = [&](double size) { return View(RateTicker{"arrow.up", upParts, Theme::Palette::netUp(), size}); };
    auto pill = [&](bool compact) {
        return View(Pill{.text = MetricReadings::interfaceText(net, compact),
                         .background = pillColor.soft,
                         .foreground = pillColor.ink,
                         .symbol = MetricReadings::interfaceSymbol(net),
                         .dot = std::nullopt});
    };
    auto mirrored = [&](double minHeight) {
        const std::int64_t n = chartPoints(context.size);
        auto line = [&](HistoryKey key, const MetricColor& color, bool hanging) {
            return View(Sparkline{.samples = store.history(key).sparkline(n),
                                  .color = color,
                                  .maxValue = std::nullopt,
                                  .floor = 65536,
                                  .mirrored = hanging,
                                  .lineWidth = 1.5,
                                  .showsDot = true,
                                  .fillOpacity = 0.35,
                                  .scrollDuration = interval,
                                  .autoRange = true});
        };
        return returnReveal(VStack(HAlign::leading, 0,
                                   {
                                       line(HistoryKey::netDown, Theme::Palette::netDown(), false),
                                       Shape::rect().fill(Theme::Surface::hairline()).frame(std::nullopt, 0.5),
                                       line(HistoryKey::netUp, Theme::Palette::netUp(), true),
                                   })
                                .composesFramesTogether())
            .frame(View::Flex{.minHeight = minHeight, .maxHeight = inf});
    };
    auto rateBlock = [&](View ticker, const std::string& title, std::optional<std::uint64_t> total) {
        return VStack(HAlign::leading, 1,
                      {
                          ticker,
                          Text(rateCaption(title, total))
                              .font(Theme::Typography::micro())
                              .foregroundStyle(Hierarchy::tertiary)
                              .monospacedDigit(),
                      });
    };

    View content;
    switch (context.size) {
    case CardSize::small:
        content = VStack(HAlign::leading, 6,
                         {
                             header,
                             returnReveal(VStack(HAlign::leading, 1, {down(14), up(14)})),
                             mirrored(12),
                         });
        break;
    case CardSize::medium:
        content = VStack(HAlign::leading, 8,
                         {
                             HStack(VAlign::center, 6, {header.fixedSize(), Spacer(2), returnReveal(pill(true))}),
                             returnReveal(VStack(HAlign::leading, 2, {down(18), up(18)})),
                             mirrored(24),
                         });
        break;
    case CardSize::wide:
        content = VStack(HAlign::leading, 6,
                         {
                             HStack(VAlign::center, 8,
                                    {header.fixedSize(), Spacer(4),
                                     returnReveal(HStack(VAlign::center, 8, {down(15), up(15), pill(true)}))}),
                             mirrored(26),
                         });
        break;
    case CardSize::large:
        content = VStack(HAlign::leading, 8,
                         {
                             HStack(VAlign::center, 8, {header.fixedSize(), Spacer(4), returnReveal(pill(false))}),
                             returnReveal(HStack(VAlign::top, 16,
                                                 {
                                                     rateBlock(down(24), "Received", net.totalDownBytes),
                                                     rateBlock(up(24), "Sent", net.totalUpBytes),
                                                     Spacer(0),
                                                 })),
                             mirrored(24),
                             when(showsFacts(context), returnReveal(NetworkFacts{net})),
                         });
        break;
    }

    return content;
}

View NetworkCard::body(Ctx& cx) const
{
    AppModel* model = cx.env<AppModelKey>();
    if (!model)
        return View();
    return overviewCardAccessibility(OverviewCard{.metric = MetricDetail::network,
                                                  .rank = context.rank,
                                                  .playEntrance = context.playEntrance,
                                                  .alert = std::nullopt,
                                                  .content = Content{context}},
                                     MetricDetail::network, spokenLabel(model->metrics().network()));
}

} // namespace qelvane
