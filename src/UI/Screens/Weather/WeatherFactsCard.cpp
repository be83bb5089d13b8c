#include "UI/Screens/Weather/WeatherFactsCard.h"

#include "Core/Util/Format.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/Screens/Common/DetailBlocks.h"
#include "Weather/Model/WeatherFormat.h"

namespace qelvane {

using namespace views;

std::array<WeatherFactsCard::Fact, 3> WeatherFactsCard::facts() const
{
    const std::optional<WeatherFacts> f = report.facts(now);
    std::array<Fact, 3> out{Fact{"thermometer.medium", "Feels like", std::nullopt},
                            Fact{"humidity", "Humidity", std::nullopt}, Fact{"wind", "Wind", std::nullopt}};
    if (!f)
        return out;
    if (f->apparentC)
        out[0].value = Format::temperatureParts(*f->apparentC, unit).text + "°";
    if (f->humidity)
        out[1].value = std::to_string(*f->humidity) + "%";
    if (f->windKmh) {
        std::string wind = WeatherFormat::wind(*f->windKmh, WeatherFormat::usesImperialWind());
        if (f->windDirection)
            wind += " " + WeatherFormat::compass(*f->windDirection);
        out[2].value = wind;
    }
    return out;
}

std::optional<std::string> WeatherFactsCard::trailing() const
{
    const std::optional<WeatherFacts> f = report.facts(now);
    if (f && f->fromForecast)
        return "Forecast";
    return std::nullopt;
}

View WeatherFactsCard::fact(const std::string& symbol, const std::string& title,
                            const std::optional<std::string>& value)
{
    return HStack(VAlign::center, 5,
                  {Symbol(symbol)
                       .font(Theme::Typography::symbol(10, gfx::FontWeight::medium))
                       .foregroundStyle(Hierarchy::secondary)
                       .frame(13, std::nullopt),
                   Text(title).font(Theme::Typography::label()).foregroundStyle(Hierarchy::secondary).lineLimit(1),
                   Spacer(2),
                   Text(value.value_or("\u2013")).font(Theme::Typography::pill().withTabularDigits()).lineLimit(1)})
        .frame(std::nullopt, 24);
}

View WeatherFactsCard::body(Ctx&) const
{
    Children rows;
    const std::array<Fact, 3> all = facts();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (i > 0)
            rows.add(View(RowDivider{}).id("divider" + std::to_string(i)));
        rows.add(fact(all[i].symbol, all[i].title, all[i].value).id(static_cast<int>(i)));
    }
    return View(DetailSection{.title = "Details",
                              .trailing = trailing(),
                              .index = 3,
                              .padding = 12,
                              .content = VStack(HAlign::center, 0, std::move(rows))
                                             .frame(View::Flex{.maxWidth = kInfinity,
                                                               .maxHeight = kInfinity,
                                                               .alignment = Alignment::top()})})
        .frame(View::Flex{.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::top()});
}

} // namespace qelvane
