#include "UI/Screens/Details/NetworkDetail.h"

#include "Model/AppModel.h"
#include "Core/Net/PublicIPLookup.h"
#include "Core/Util/Format.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/Input.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "Toolkit/Views/TextField.h"
#include "Toolkit/Views/Transaction.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Transition.h"
#include "UI/DesignSystem/Components/HistoryChart.h"
#include "UI/DesignSystem/Components/Pill.h"
#include "UI/DesignSystem/Components/ProgressSpinner.h"
#include "UI/DesignSystem/Components/QelButton.h"
#include "UI/DesignSystem/Components/Ticker.h"
#include "UI/DesignSystem/StatusLevel.h"
#include "UI/DesignSystem/ThemeMotion.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Common/DetailBlocks.h"
#include "UI/Screens/Common/MetricReadings.h"

#include <cmath>
#include <limits>

namespace qelvane {

using namespace views;

void NetworkDetail::Session::lookUpPublicIP(HttpTransport* transport, HttpRequest request)
{
    publicIP.set(PublicIPState::loading());
    if (!transport) {
        withAnimation(Theme::Motion::fade(), [&] {
            publicIP.set(PublicIPState::failed(std::string(PublicIPLookup::kNoConnectionText)));
        });
        return;
    }
    PublicIPLookup::ask(
        *transport,
        [weak = weak_from_this()](PublicIPLookup::Outcome answer) {
            const auto self = weak.lock();
            if (!self)
                return; // the page is gone
            withAnimation(Theme::Motion::fade(), [&] {
                self->publicIP.set(answer.address ? PublicIPState::loaded(*answer.address)
                                                  : PublicIPState::failed(answer.failure));
            });
        },
        std::move(request));
}

void NetworkDetail::Session::copy(const std::string& label, const std::string& value, MainLoop& loop)
{
    Clipboard::setText(value);
    withAnimation(Theme::Motion::snappy(), [&] { copied.set(label); });
    // Only the latest click's timer clears the mark, so it stays 1.2 s after the last click.
    m_copyTimer = loop.postAfter(copiedFor, [weak = weak_from_this(), label, click = ++m_copyClicks] {
        const auto self = weak.lock();
        if (!self || self->m_copyClicks != click || self->copied.peek() != label)
            return;
        withAnimation(Theme::Motion::fade(), [&] { self->copied.set(std::nullopt); });
    });
}

std::optional<std::string> NetworkDetail::signalQuality(const std::optional<WiFiInfo>& wifi)
{
    if (!wifi || !wifi->rssi)
        return std::nullopt;
    const std::int64_t rssi = *wifi->rssi;
    if (rssi >= -55)
        return "Excellent";
    if (rssi >= -67)
        return "Good";
    if (rssi >= -75)
        return "Fair";
    return "Weak";
}

std::string NetworkDetail::interfaceRowText(const NetworkMetrics& network)
{
    std::string text = network.interface.value_or("");
    if (network.online) {
        if (!text.empty())
            text += ", ";
        text += MetricReadings::interfaceText(network, false);
    }
    return text.empty() ? "Not connected" : text;
}

std::optional<std::string> NetworkDetail::linkRateText(double mbps)
{
    const double whole = std::trunc(mbps);
    if (!std::isfinite(whole) || std::fabs(whole) >= 9.2e18)
        return std::nullopt;
    return std::to_string(static_cast<std::int64_t>(whole)) + " Mbps";
}

std::string NetworkDetail::tickLabel(double tick, double downloadMax, double uploadMax, bool bits)
{
    if (tick > 0.5)
        return Format::rateParts(downloadMax, bits).joined();
    if (tick < -0.5)
        return Format::rateParts(uploadMax, bits).joined();
    return "0";
}

std::vector<std::string> NetworkDetail::rowLabels(const NetworkMetrics& network)
{
    std::vector<std::string> labels{"Interface"};
    if (network.vpnInterface)
        labels.push_back("VPN");
    if (network.localIP)
        labels.push_back("Local IP");
    labels.push_back("Public IP");
    if (network.router)
        labels.push_back("Router");
    if (network.wifi && network.wifi->txRateMbps && linkRateText(*network.wifi->txRateMbps))
        labels.push_back("Link rate");
    if (network.totalDownBytes)
        labels.push_back("Received since boot");
    if (network.totalUpBytes)
        labels.push_back("Sent since boot");
    return labels;
}

View BigRate::body(Ctx&) const
{
    return VStack(
        HAlign::leading, 2,
        {HStack(VAlign::center, 4,
                {Symbol(symbol).font(Theme::Typography::symbol(10, gfx::FontWeight::heavy)).foregroundStyle(color.base),
                 Text(title).font(Theme::Typography::label()).foregroundStyle(Hierarchy::secondary)}),
         Ticker{.parts = parts}.withFont(Theme::Typography::networkRate())});
}

namespace network_detail {

// The value of a copy row: a click copies it and shows "Copied" beside it for a moment.
View networkCopyValue(const std::string& label, const std::string& value, bool copied,
                      const std::shared_ptr<NetworkDetail::Session>& session, MainLoop* loop)
{
    Children items;
    items.add(when(copied,
                   View(Pill{.text = "Copied",
                             .background = statusSoft(StatusLevel::ok),
                             .foreground = statusInk(StatusLevel::ok),
                             .symbol = std::nullopt,
                             .dot = std::nullopt})
                       .transition(Transition::opacity().combined(Transition::scale(0.8)))));
    items.add(Text(value).font(Theme::Typography::machine()).foregroundStyle(Hierarchy::primary));
    std::weak_ptr<NetworkDetail::Session> weak = session;
    return HStack(VAlign::center, 6, std::move(items))
        .contentShape(Shape::rect())
        .onTapGesture([weak, label, value, loop] {
            if (const auto s = weak.lock(); s && loop)
                s->copy(label, value, *loop);
        })
        .help("Copy " + value)
        .accessibilityAddTraits(AccessibilityTraits::isButton);
}

} // namespace network_detail

View NetworkDetail::body(Ctx& cx, Local& local) const
{
    AppModel* model = cx.env<AppModelKey>();
    if (!model)
        return VStack({});
    const MetricsStore& store = model->metrics();
    const NetworkMetrics& net = store.network();
    const bool bits = model->settings().monitoring.networkUnit.get() == NetworkUnit::bits;
    const ChartHistory down = chartHistory(store, HistoryKey::netDown, range, model->clock().now());
    const ChartHistory up = chartHistory(store, HistoryKey::netUp, range, model->clock().now());
    const double downMax = niceMax(down.values, downloadFloor);
    const double upMax = niceMax(up.values, uploadFloor);
    const MetricColor& pillColor = net.online ? Theme::Palette::netDown() : Theme::Palette::diskWrite();

    Children pills;
    pills.add(Pill{.text = MetricReadings::interfaceText(net, false),
                   .background = pillColor.soft,
                   .foreground = pillColor.ink,
                   .symbol = MetricReadings::interfaceSymbol(net),
                   .dot = std::nullopt});
    if (const auto quality = signalQuality(net.wifi))
        pills.add(Pill{.text = *quality + " signal",
                       .background = Theme::Surface::controlFill(),
                       .foreground = Hierarchy::secondary,
                       .symbol = "dot.radiowaves.left.and.right",
                       .dot = std::nullopt});
    const View heroBlock = DetailHero{
        MetricDetail::network,
        VStack(
            HAlign::leading, 8,
            {HStack(VAlign::firstTextBaseline, 16,
                    {BigRate{"arrow.down", "Download", Format::rateParts(net.downBps, bits), Theme::Palette::netDown()},
                     BigRate{"arrow.up", "Upload", Format::rateParts(net.upBps, bits), Theme::Palette::netUp()}}),
             HStack(VAlign::center, 6, std::move(pills))})};

    HistoryChart chart;
    chart.series = {
        ChartSeries{"down", "Down", down.values, Theme::Palette::netDown(), ChartSeries::Style::area, false, downMax},
        ChartSeries{"up", "Up", up.values, Theme::Palette::netUp(), ChartSeries::Style::area, true, upMax}};
    chart.step = down.step;
    chart.window = HistoryRanges::window(range);
    chart.yDomain = {-1, 1};
    chart.yTicks = {-1, 0, 1};
    chart.format = [bits](double v) { return Format::rateParts(v, bits).joined(); };
    chart.height = 120;
    chart.tickLabel = [downMax, upMax, bits](double t) { return tickLabel(t, downMax, upMax, bits); };
    const View chartSection = DetailSection{
        .title = std::nullopt,
        .trailing = std::nullopt,
        .index = 0,
        .padding = 12,
        .content = VStack(HAlign::center, 8,
                          {std::move(chart),
                           HStack(VAlign::center, 12,
                                  {LegendChip{"Download, above", Theme::Palette::netDown().base},
                                   LegendChip{"Upload, below", Theme::Palette::netUp().base}})})};

    Session& session = *local.session;
    MainLoop* loop = &model->loop();
    HttpTransport* http = model->http();
    const std::optional<std::string> copied = session.copied.get();
    const PublicIPState publicIP = session.publicIP.get();

    View publicIPView;
    std::weak_ptr<Session> weak = local.session;
    // A mirror or a test server in place of the public service (QELVANE_PUBLIC_IP_URL).
    auto lookUp = [weak, http, request = PublicIPLookup::configuredRequest(model->qa().lookup())] {
        if (const auto s = weak.lock())
            s->lookUpPublicIP(http, request);
    };
    switch (publicIP.phase) {
    case PublicIPState::Phase::hidden:
        publicIPView = QelButton::plain(Theme::Palette::netDown(), Text("Show"), lookUp);
        break;
    case PublicIPState::Phase::loading: publicIPView = ProgressSpinner{ProgressSpinner::Size::small}; break;
    case PublicIPState::Phase::loaded:
        publicIPView = Text(publicIP.text)
                           .font(Theme::Typography::machine())
                           .foregroundStyle(Hierarchy::primary)
                           .contextMenu({MenuItem::item("Copy", [text = publicIP.text] { Clipboard::setText(text); })});
        break;
    case PublicIPState::Phase::failed:
        // The reason stands before the button, so a refusal is not taken for a passing hiccup.
        publicIPView = HStack(VAlign::center, 6,
                              {Text(publicIP.text)
                                   .font(Theme::Typography::micro())
                                   .foregroundStyle(Hierarchy::tertiary)
                                   .lineLimit(1)
                                   .truncationMode(Truncation::middle),
                               QelButton::plain(Theme::Palette::netDown(), Text("Try again"), lookUp)});
        break;
    }

    auto copyRow = [&](const std::string& label, const std::string& value, const std::string& symbol) {
        return InfoRow{label, symbol,
                       network_detail::networkCopyValue(label, value, copied == label, local.session, loop)};
    };

    // Each divider goes with the row below it, so a missing row leaves none behind.
    Children rows;
    rows.add(InfoRow::text("Interface", interfaceRowText(net), "point.3.connected.trianglepath.dotted", false));
    auto next = [&](View row) {
        rows.add(RowDivider{});
        rows.add(std::move(row));
    };
    if (net.vpnInterface)
        next(InfoRow::text("VPN", *net.vpnInterface, "lock.shield", true));
    if (net.localIP)
        next(copyRow("Local IP", *net.localIP, "house"));
    next(InfoRow{"Public IP", "globe", publicIPView});
    if (net.router)
        next(copyRow("Router", *net.router, "wifi.router"));
    if (net.wifi && net.wifi->txRateMbps)
        if (const auto rate = linkRateText(*net.wifi->txRateMbps))
            next(InfoRow::text("Link rate", *rate, "speedometer", false));
    if (net.totalDownBytes)
        next(InfoRow::text("Received since boot", Format::bytes(static_cast<double>(*net.totalDownBytes)),
                           "arrow.down.circle", false));
    if (net.totalUpBytes)
        next(InfoRow::text("Sent since boot", Format::bytes(static_cast<double>(*net.totalUpBytes)), "arrow.up.circle",
                           false));
    const View connection = DetailSection{.title = "Connection",
                                          .trailing = std::nullopt,
                                          .index = 1,
                                          .padding = 12,
                                          .content = VStack(HAlign::center, 0, std::move(rows))};

    return VStack(HAlign::leading, 8, {heroBlock, chartSection, connection});
}

} // namespace qelvane
