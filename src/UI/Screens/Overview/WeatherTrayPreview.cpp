#include "UI/Screens/Overview/WeatherTrayPreview.h"

#include "Model/AppModel.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Stack.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Common/WeatherGlyph.h"
#include "Weather/Model/WeatherCondition.h"
#include "Weather/Store/WeatherStore.h"

namespace qelvane {

using namespace views;

std::vector<std::string> WeatherTrayPreview::symbols(const std::optional<WeatherReport>& report, Date now)
{
    std::vector<std::string> out;
    if (report) {
        const std::vector<WeatherReport::Hour> next = report->upcomingHours(now, 10);
        for (std::size_t i = 0; i < next.size() && i <= 8; i += 2)
            out.push_back(std::string(WeatherConditions::symbol(next[i].code, next[i].isDay)));
    }
    if (out.empty())
        out = {"sun.max.fill", "cloud.sun.fill", "cloud.fill", "cloud.rain.fill", "cloud.moon.fill"};
    if (out.size() > 5)
        out.resize(5);
    return out;
}

View WeatherTrayPreview::body(Ctx& cx) const
{
    AppModel* model = cx.env<AppModelKey>();
    const Date now = cx.env<DisplayDateKey>().value_or(model ? model->clock().now() : Date::now());
    const std::vector<std::string> shown = symbols(model ? model->weather().currentReport() : std::nullopt, now);
    Children glyphs;
    for (std::size_t i = 0; i < shown.size(); ++i)
        glyphs.add(View(WeatherGlyph{shown[i], 11, gfx::FontWeight::medium})
                       .frame(View::Flex{.maxWidth = kInfinity})
                       .id(static_cast<int>(i)));
    return HStack(VAlign::center, 0, std::move(glyphs));
}

} // namespace qelvane
