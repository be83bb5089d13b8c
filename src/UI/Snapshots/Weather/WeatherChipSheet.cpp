#include "UI/Snapshots/Weather/WeatherSnapshots.h"

#include "Model/AppModel.h"
#include "Core/Runtime/Calendar.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Style.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/Screens/Common/PanelBackground.h"
#include "UI/Screens/Weather/WeatherChip.h"
#include "Weather/Snapshots/WeatherFixtures.h"

namespace qelvane {

namespace weather_chip_sheet {

// The chip the header would show for a store in this state, at the reference date.
std::optional<WeatherChipModel> chip(std::optional<WeatherReport> report, std::optional<WeatherLocation> place,
                                     WeatherStore::Status status, TemperatureUnit unit)
{
    WeatherSnapshots::Setup setup{.status = status};
    if (place)
        setup.place = WeatherSnapshots::PlaceChoice(std::move(place));
    const auto held = WeatherSnapshots::model(std::move(report), setup);
    return WeatherChipModel::make(held->app->weather(), unit, MetricsFixtures::referenceDate());
}

WeatherReport fixture(WeatherCondition condition, WeatherFixtures::Sun sun, const WeatherLocation& place,
                      double fetchedAgo)
{
    return WeatherFixtures::report(condition, sun, MetricsFixtures::referenceDate(), place, std::nullopt, 12,
                                   fetchedAgo);
}

} // namespace weather_chip_sheet

std::vector<WeatherSnapshots::ChipRow> WeatherSnapshots::chipRows()
{
    using namespace weather_chip_sheet;
    using C = WeatherCondition;
    using Sun = WeatherFixtures::Sun;
    using Status = WeatherStore::Status;
    const WeatherLocation longName{.id = 7,
                                   .name = "Llanfairpwllgwyngyll",
                                   .region = "Wales",
                                   .country = "United Kingdom",
                                   .countryCode = "GB",
                                   .latitude = 53.22,
                                   .longitude = -4.2,
                                   .timezone = Calendar::current().zoneId()};
    const auto& hanoi = WeatherFixtures::hanoi();
    const auto c = TemperatureUnit::celsius;
    return {
        {"Fresh", chip(fixture(C::partlyCloudy, Sun::day, hanoi, 240), std::nullopt, Status::idle(), c)},
        {"Fahrenheit",
         chip(fixture(C::clear, Sun::night, WeatherFixtures::tokyo(), 240), std::nullopt, Status::idle(),
              TemperatureUnit::fahrenheit)},
        {"Rain", chip(fixture(C::rain, Sun::day, WeatherFixtures::london(), 240), std::nullopt, Status::idle(), c)},
        {"Snow, long name", chip(fixture(C::snow, Sun::day, longName, 240), std::nullopt, Status::idle(), c)},
        {"Stale (2 h)", chip(fixture(C::overcast, Sun::day, hanoi, 7320), std::nullopt, Status::idle(), c)},
        {"Offline",
         chip(fixture(C::drizzle, Sun::day, hanoi, 3000), std::nullopt, Status::failed(WeatherError::offline()), c)},
        {"Error",
         chip(fixture(C::fog, Sun::day, hanoi, 240), std::nullopt, Status::failed(WeatherError::server(500)), c)},
        {"Loading", chip(std::nullopt, WeatherFixtures::reykjavik(), Status::loading(), c)},
    };
}

SnapshotScene WeatherSnapshots::chipSheet()
{
    using namespace views;
    // Made once, with the list: both appearances show the same chips.
    std::vector<ChipRow> rows = chipRows();
    return SnapshotScene::view(
        "weather-chips", std::nullopt, {SnapshotAppearance::light, SnapshotAppearance::dark},
        [rows = std::move(rows)](SnapshotAppearance) {
            Children lines;
            for (std::size_t i = 0; i < rows.size(); ++i) {
                Children line;
                line.add(Text(rows[i].label)
                             .font(Theme::Typography::label())
                             .foregroundStyle(Hierarchy::secondary)
                             .frame(110, std::nullopt, Alignment::leading()));
                if (rows[i].chip) {
                    line.add(View(WeatherChip{*rows[i].chip, false, {}}));
                    line.add(View(WeatherChip{*rows[i].chip, true, {}}));
                }
                line.add(Spacer(0));
                lines.add(HStack(VAlign::center, kDefaultSpacing, std::move(line)).id(static_cast<int>(i)));
            }
            return VStack(HAlign::leading, 10, std::move(lines))
                .padding(16)
                .frame(376, std::nullopt)
                .background(View(PanelBackground{}));
        });
}

} // namespace qelvane
