#include "UI/Screens/Overview/UptimeCard.h"

#include "Model/AppModel.h"
#include "Core/Runtime/Calendar.h"
#include "Core/Util/Format.h"
#include "Toolkit/Views/Containers.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Style.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Common/CardHeader.h"
#include "UI/Screens/Common/CardPieces.h"
#include "UI/Screens/Common/OverviewCard.h"
#include "UI/Screens/Common/OverviewCardAccessibility.h"
#include "Weather/Model/WeatherFormat.h"

#include <functional>
#include <limits>

namespace qelvane {

using namespace views;

namespace uptime_card {

// The boot time's date template: weekday, hour and minutes.
constexpr std::string_view kSinceTemplate = "EEEjmm";

std::string trimmedCopy(const std::string& s)
{
    const std::size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

std::optional<std::string> since(const SystemInfo& system, const CPUMetrics& cpu,
                                 const std::function<std::string(Date)>& format)
{
    if (system.bootDate)
        return "since " + format(*system.bootDate);
    if (cpu.loadAvg.size() == 3)
        return "Load " + Format::fixed(cpu.loadAvg[0], 2);
    return std::nullopt;
}

} // namespace uptime_card

std::string UptimeCard::machineName(const SystemInfo& system) { return system.modelName.value_or(system.model); }

std::string UptimeCard::osText(const SystemInfo& system)
{
    std::string line = uptime_card::trimmedCopy(system.osVersion);
    if (line.empty())
        return machineName(system);
    // The kernel release rides at the end in parentheses.
    if (line.back() == ')') {
        const std::size_t open = line.rfind(" (");
        if (open != std::string::npos && open > 0)
            line = uptime_card::trimmedCopy(line.substr(0, open));
    }
    return line;
}

std::string UptimeCard::osLine(const SystemInfo& system) { return osText(system) + " \u00B7 " + machineName(system); }

std::optional<std::string> UptimeCard::loadText(const std::vector<double>& loadAvg)
{
    if (loadAvg.size() != 3)
        return std::nullopt;
    return Format::fixed(loadAvg[0], 2) + "  " + Format::fixed(loadAvg[1], 2) + "  " + Format::fixed(loadAvg[2], 2);
}

std::optional<std::string> UptimeCard::sinceText(const SystemInfo& system, const CPUMetrics& cpu)
{
    return uptime_card::since(system, cpu, [](Date boot) {
        return WeatherFormat::string(boot, uptime_card::kSinceTemplate, Calendar::current());
    });
}

void UptimeCard::prepare()
{
    (void)WeatherFormat::string(Date::now(), uptime_card::kSinceTemplate, Calendar::current());
}

std::optional<std::string> UptimeCard::sinceText(const SystemInfo& system, const CPUMetrics& cpu,
                                                 const std::string& locale, const std::string& zone)
{
    const Calendar calendar = Calendar::named(zone).value_or(Calendar::utc());
    return uptime_card::since(system, cpu, [&](Date boot) {
        return WeatherFormat::string(boot, uptime_card::kSinceTemplate, calendar, locale);
    });
}

std::vector<UptimeCard::Fact> UptimeCard::facts(const SystemInfo& system, const CPUMetrics& cpu)
{
    std::vector<Fact> out{{"System", osText(system)}, {"Model", machineName(system)}};
    if (system.chip) {
        std::string chip = CardPieces::chipName(*system.chip);
        const std::string vendor = "Apple ";
        for (std::size_t at = chip.find(vendor); at != std::string::npos; at = chip.find(vendor, at))
            chip.erase(at, vendor.size());
        out.push_back({"Chip", chip});
    }
    if (const std::optional<std::string> load = loadText(cpu.loadAvg))
        out.push_back({"Load", *load});
    if (cpu.processCount)
        out.push_back({"Processes", Format::grouped(*cpu.processCount)});
    if (cpu.threadCount)
        out.push_back({"Threads", Format::grouped(*cpu.threadCount)});
    return out;
}

std::size_t UptimeCard::factLimit(const CardContext& context)
{
    return context.height > 0 && context.height < 200 ? 4 : 6;
}

std::string UptimeCard::spokenLabel(const SystemInfo& system)
{
    return "Uptime, " + Format::duration(system.uptimeSec);
}

View UptimeCard::Content::body(Ctx& cx) const
{
    AppModel* model = cx.env<AppModelKey>();
    if (!model)
        return View();
    const MetricsStore& store = model->metrics();
    const SystemInfo& system = store.system();
    const CPUMetrics& cpu = store.cpu();
    constexpr double inf = std::numeric_limits<double>::infinity();
    const std::string uptime = Format::duration(system.uptimeSec);
    const std::optional<std::string> since = sinceText(system, cpu);
    const std::optional<std::string> load = loadText(cpu.loadAvg);

    const View header = CardHeader{.metric = std::nullopt,
                                   .symbol = "clock.fill",
                                   .title = "Uptime",
                                   .color = &Theme::Palette::netUp(),
                                   .status = std::nullopt,
                                   .hideOkDot = false};
    auto duration = [&](const gfx::Font& font) { return Text(uptime).font(font).monospacedDigit().lineLimit(1); };
    auto sinceLine = [&] {
        View line = Text(since.value_or(""))
                        .font(Theme::Typography::label())
                        .foregroundStyle(Hierarchy::secondary)
                        .lineLimit(1)
                        .minimumScaleFactor(0.8);
        if (since && !system.bootDate)
            line = line.monospacedDigit();
        return when(since.has_value(), line);
    };
    // Too long for the card, the line gives up the machine name (the facts and the help still have it).
    auto osLineText = [&] {
        return ViewThatFits(Axes::horizontal, {Text(osLine(system)), Text(osText(system)).minimumScaleFactor(0.8)})
            .font(Theme::Typography::micro())
            .foregroundStyle(Hierarchy::tertiary)
            .lineLimit(1);
    };

    View content;
    switch (context.size) {
    case CardSize::small:
        content = VStack(
            HAlign::leading, 4,
            {
                header.padding(EdgeInsets{0, 0, 2, 0}),
                duration(Theme::Typography::cardNumberSmall())
                    .frame(View::Flex{.maxWidth = inf,
                                      .minHeight = 22,
                                      .maxHeight = 22,
                                      .alignment = Alignment{HAlign::leading, VAlign::center}}),
                sinceLine(),
                Text(osText(system))
                    .font(Theme::Typography::micro())
                    .foregroundStyle(Hierarchy::tertiary)
                    .lineLimit(1)
                    .minimumScaleFactor(0.8)
                    .help(machineName(system))
                    .frame(View::Flex{
                        .maxWidth = inf, .maxHeight = inf, .alignment = Alignment{HAlign::leading, VAlign::bottom}}),
            });
        break;
    case CardSize::medium:
        content = VStack(
            HAlign::leading, 6,
            {
                header,
                duration(Theme::Typography::cardNumber())
                    .frame(View::Flex{.maxWidth = inf,
                                      .minHeight = 30,
                                      .maxHeight = 30,
                                      .alignment = Alignment{HAlign::leading, VAlign::center}}),
                sinceLine(),
                Spacer(0),
                when(load.has_value(),
                     HStack(VAlign::center, 5,
                            {
                                Text("Load").foregroundStyle(Hierarchy::tertiary),
                                Text(load.value_or("")).foregroundStyle(Hierarchy::secondary).monospacedDigit(),
                            })
                         .font(Theme::Typography::micro())),
                osLineText(),
            });
        break;
    case CardSize::wide:
        content = HStack(
            VAlign::top, 12,
            {
                VStack(HAlign::leading, 4, {header.fixedSize(), duration(Theme::Typography::cardNumber())}),
                Spacer(8),
                VStack(HAlign::trailing, 3,
                       {
                           sinceLine(),
                           osLineText(),
                           when(load.has_value(),
                                Text("Load " + load.value_or(""))
                                    .font(Theme::Typography::micro())
                                    .monospacedDigit()
                                    .foregroundStyle(Hierarchy::tertiary)),
                       }),
            });
        break;
    case CardSize::large: {
        std::vector<Fact> shown = facts(system, cpu);
        if (shown.size() > factLimit(context))
            shown.resize(factLimit(context));
        std::vector<View> rows;
        for (std::size_t i = 0; i < shown.size(); i += 2) {
            std::vector<View> cells;
            for (std::size_t j = i; j < std::min(i + 2, shown.size()); ++j) {
                cells.push_back(HStack(VAlign::center, 0,
                                       {
                                           Text(shown[j].label).foregroundStyle(Hierarchy::tertiary),
                                           Spacer(2),
                                           Text(shown[j].value)
                                               .monospacedDigit()
                                               .foregroundStyle(Hierarchy::secondary)
                                               .lineLimit(1)
                                               .minimumScaleFactor(0.8),
                                       })
                                    .frame(View::Flex{.maxWidth = inf})
                                    .id(Key(shown[j].label)));
            }
            if (cells.size() == 1)
                cells.push_back(View(Shape::rect().fill(views::ColorPair(gfx::Color::clear())))
                                    .frame(View::Flex{.maxWidth = inf, .maxHeight = 1}));
            rows.push_back(HStack(VAlign::center, 16, Children(std::move(cells)))
                               .frame(std::nullopt, 13)
                               .id(Key(static_cast<int>(i / 2))));
        }
        content = VStack(
            HAlign::leading, 8,
            {
                header,
                HStack(VAlign::firstTextBaseline, 8, {duration(Theme::Typography::uptimeDuration()), sinceLine()}),
                VStack(HAlign::leading, 4, Children(std::move(rows))).font(Theme::Typography::micro()),
                Spacer(0),
            });
        break;
    }
    }

    return content;
}

View UptimeCard::body(Ctx& cx) const
{
    AppModel* model = cx.env<AppModelKey>();
    if (!model)
        return View();
    return overviewCardAccessibility(OverviewCard{.metric = std::nullopt,
                                                  .rank = context.rank,
                                                  .playEntrance = context.playEntrance,
                                                  .alert = std::nullopt,
                                                  .content = Content{context}},
                                     std::nullopt, spokenLabel(model->metrics().system()));
}

} // namespace qelvane
