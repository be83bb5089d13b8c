#include "UI/Screens/Root/LayoutFitCheck.h"

#include "Model/AppModel.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Core/Util/JSONOutput.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Host.h"
#include "Toolkit/Views/Node.h"
#include "Toolkit/Views/Text.h"
#include "UI/Screens/AppModelKey.h"
#include "Model/Overview/OverviewCardRegistry.h"
#include "UI/Screens/Common/OverviewCardKeys.h"
#include "UI/Screens/Root/OverviewCardViews.h"
#include "UI/Screens/Weather/WeatherCard.h"
#include "UI/Screens/Weather/WeatherCardState.h"
#include "Weather/Snapshots/WeatherFixtures.h"

#include <charconv>
#include <functional>

namespace qelvane {

namespace layout_fit_check {

std::string decimalText(double value)
{
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    std::string text(buffer, error == std::errc() ? end : buffer);
    if (text.find('.') == std::string::npos)
        text += ".0";
    return text;
}

} // namespace layout_fit_check

std::vector<std::string> LayoutFitCheck::cutTexts(const views::Node& root, double width)
{
    std::vector<std::string> out;
    const std::function<void(const views::Node&)> visit = [&](const views::Node& node) {
        // A choice not taken sits at an empty frame, showing nothing of what it last held.
        if (node.parent() && (node.frame().width <= 0 || node.frame().height <= 0))
            return;
        const views::Rect frame = node.windowFrame();
        // Drawn past the card's sides, a text is clipped even when whole.
        const bool outside = frame.x < -0.5 || frame.x + frame.width > width + 0.5;
        if (std::optional<std::string> text = views::cutText(node))
            out.push_back(*text);
        else if (std::optional<std::string> whole = views::textOf(node); whole && outside)
            out.push_back(*whole);
        for (const auto& child : node.children())
            visit(*child);
    };
    visit(root);
    return out;
}

bool LayoutFitCheck::cutByDesign(const std::string& kind, CardSize size, const std::string& text)
{
    WeatherCardState noPlace;
    noPlace.kind = WeatherCardState::Kind::noPlace;
    const auto texts = WeatherCard::emptyTexts(noPlace);
    return kind == "weather" && size == CardSize::wide && texts && text == texts->detail;
}

nlohmann::json LayoutFitCheck::Row::json() const
{
    const auto r1 = [](double v) { return JSONOutput::roundedDecimal(v, 1); };
    return {{"kind", kind},
            {"size", std::string(rawValue(size))},
            {"fixture", std::string(MetricsFixtures::rawValue(fixture))},
            {"slot", {slot.width, slot.height}},
            {"minHeight", r1(minHeight)},
            {"atSlot", r1(atSlot)},
            {"slack", r1(slot.height - minHeight)},
            {"cut", cut},
            {"fits", fits()}};
}

std::string LayoutFitCheck::Row::failure() const
{
    if (atSlot <= slot.height + 0.5 && !cut.empty())
        return kind + " " + std::string(rawValue(size)) + " (" + std::string(MetricsFixtures::rawValue(fixture)) +
            ") cuts \"" + cut.front() + "\"";
    return kind + " " + std::string(rawValue(size)) + " (" + std::string(MetricsFixtures::rawValue(fixture)) +
        ") needs " + layout_fit_check::decimalText(minHeight) + " pt > " + layout_fit_check::decimalText(slot.height);
}

const std::vector<MetricsFixture>& LayoutFitCheck::fixtures()
{
    static const std::vector<MetricsFixture> list{
        MetricsFixture::normal,     MetricsFixture::desktop, MetricsFixture::stress, MetricsFixture::hot,
        MetricsFixture::lowBattery, MetricsFixture::idle,    MetricsFixture::offline};
    return list;
}

LayoutFitCheck::Slot LayoutFitCheck::slot(const OverviewCardKind& kind, CardSize size)
{
    const GridSpan span = kind.span(size);
    return {GridMetrics::width(span.cols), GridMetrics::height(span.rows)};
}

void LayoutFitCheck::prepareWeather(AppModel& model, MetricsFixture fixture)
{
    if (fixture == MetricsFixture::normal)
        return;
    const Date now = MetricsFixtures::referenceDate();
    WeatherStore& store = model.weather();
    AppSettings& settings = model.settings();
    using Status = WeatherStore::Status;
    const auto set = [&](const WeatherLocation& where, std::optional<WeatherReport> r, Status status) {
        settings.weather.location.set(where);
        store.stage().report().set(std::move(r));
        store.stage().status().set(status);
    };
    // The forecasts the live card and the layout scenes show: day time, wind 12 km/h, fetched 240 s ago.
    const auto report = [&](WeatherCondition condition, const WeatherLocation& where) {
        return WeatherFixtures::report(condition, WeatherFixtures::Sun::day, now, where, std::nullopt, 12, 240);
    };
    switch (fixture) {
    case MetricsFixture::desktop:
        set(WeatherFixtures::reykjavik(), report(WeatherCondition::snow, WeatherFixtures::reykjavik()), Status::idle());
        break;
    case MetricsFixture::stress:
        set(WeatherFixtures::london(), report(WeatherCondition::rain, WeatherFixtures::london()), Status::idle());
        break;
    case MetricsFixture::hot:
        set(WeatherFixtures::hanoi(), report(WeatherCondition::clear, WeatherFixtures::hanoi()), Status::idle());
        break;
    case MetricsFixture::lowBattery:
        set(WeatherFixtures::tokyo(), report(WeatherCondition::thunderstorm, WeatherFixtures::tokyo()),
            Status::idle());
        settings.monitoring.temperatureUnit.set(TemperatureUnit::fahrenheit);
        break;
    case MetricsFixture::idle: set(WeatherFixtures::tokyo(), std::nullopt, Status::loading()); break;
    case MetricsFixture::offline:
        set(WeatherFixtures::tokyo(), std::nullopt, Status::failed(WeatherError::offline()));
        break;
    default: break;
    }
    store.stage().failureCount().set(0);
    store.stage().nextRefresh().set(std::nullopt);
}

LayoutFitCheck::Row LayoutFitCheck::measure(AppModel& model, const OverviewCardKind& kind, CardSize size,
                                            MetricsFixture fixture)
{
    const Slot s = slot(kind, size);
    const CardContext context{size, 0, false, s.height};
    const views::View card = OverviewCardViews::make(kind.face(model.metrics()), context);
    const views::Env env = views::Env()
                               .with<AppModelKey>(&model)
                               .with<views::IsSnapshotKey>(true)
                               .with<views::AnimatesLiveKey>(false)
                               .with<views::DisplayScaleKey>(2)
                               .with<views::DisplayDateKey>(MetricsFixtures::referenceDate())
                               .with<CardFitProbeKey>(true);
    Row row{kind.id, size, fixture, s, 0, 0};
    views::Host host(card, env);
    row.minHeight = host.update(views::Proposal{s.width, 0.0}).height;
    row.atSlot = host.update(views::Proposal{s.width, s.height}).height;
    if (views::Node* root = host.root())
        for (std::string& text : cutTexts(*root, s.width))
            if (!cutByDesign(kind.id, size, text))
                row.cut.push_back(std::move(text));
    return row;
}

std::vector<LayoutFitCheck::Row> LayoutFitCheck::rows(AppModel& model, MetricsFixture fixture,
                                                      const std::vector<OverviewCardKind>& kinds)
{
    std::vector<Row> out;
    for (const OverviewCardKind& kind : kinds) {
        if (!kind.available(model.metrics()))
            continue;
        for (CardSize size : kind.sizes)
            out.push_back(measure(model, kind, size, fixture));
    }
    return out;
}

std::vector<LayoutFitCheck::Row> LayoutFitCheck::run()
{
    gfx::ensureGuiApplication(); // measuring text needs the application object
    std::vector<Row> all;
    for (MetricsFixture fixture : fixtures()) {
        VirtualMainLoop loop;
        auto model = AppModel::snapshot(fixture, loop, {}, std::nullopt, {}, ShellStatus::snapshot());
        prepareWeather(*model, fixture);
        for (Row& row : rows(*model, fixture, OverviewCardRegistry::all()))
            all.push_back(std::move(row));
    }
    return all;
}

nlohmann::json LayoutFitCheck::section(std::vector<std::string>& failures)
{
    nlohmann::json out = nlohmann::json::array();
    for (const Row& row : run()) {
        if (!row.fits())
            failures.push_back(row.failure());
        out.push_back(row.json());
    }
    return out;
}

} // namespace qelvane
