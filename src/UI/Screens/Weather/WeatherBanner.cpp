#include "UI/Screens/Weather/WeatherBanner.h"

#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/Components/FormButton.h"
#include "UI/DesignSystem/ThemeStatus.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/Screens/Weather/WeatherStyle.h"
#include "Weather/Model/WeatherFormat.h"
#include "Weather/Store/WeatherStore.h"

#include <algorithm>

namespace qelvane {

using namespace views;

std::string WeatherBanner::retryText(const std::optional<Date>& nextRefresh, Date now)
{
    if (!nextRefresh)
        return "retrying soon";
    const double wait = std::max(nextRefresh->secondsSince(now), 0.0);
    if (wait < 90)
        return "retrying shortly";
    return "retrying in " + std::to_string(WeatherFormat::roundedInteger(wait / 60)) + " min";
}

std::optional<WeatherBanner> WeatherBanner::make(WeatherStore& store, Date now)
{
    const std::optional<WeatherReport> report = store.currentReport();
    if (!report)
        return std::nullopt;
    const double age = std::max(now.secondsSince(report->fetchedAt), 0.0);
    const WeatherStore::Status status = store.status().get();
    WeatherStore* target = &store;
    if (status.kind == WeatherStore::Status::Kind::failed && status.error) {
        const Action<> retry = [target] { target->retryNow(); };
        if (status.error->kind() == WeatherError::Kind::offline)
            return WeatherBanner{"wifi.slash", "Offline \u00B7 showing the forecast from " + WeatherFormat::age(age),
                                 Hierarchy::secondary, retry};
        return WeatherBanner{"exclamationmark.triangle.fill",
                             status.error->message() + " \u00B7 " + retryText(store.nextRefresh().get(), now),
                             Theme::Status::warn(), retry};
    }
    if (age >= 3600)
        return WeatherBanner{"clock", "Updated " + WeatherFormat::age(age), Hierarchy::secondary, {}};
    return std::nullopt;
}

View WeatherBanner::body(Ctx&) const
{
    Children items;
    items.add(Symbol(symbol).font(Theme::Typography::symbol(11, gfx::FontWeight::semibold)).foregroundStyle(tint));
    items.add(Text(text)
                  .font(Theme::Typography::label())
                  .foregroundStyle(Hierarchy::secondary)
                  .lineLimit(1)
                  .minimumScaleFactor(0.9));
    items.add(Spacer(6));
    if (retry) {
        items.add(FormButton{.variant = FormButton::Variant::plain(WeatherStyle::color().ink),
                             .large = false,
                             .fullWidth = false,
                             .label = Text("Try again").font(Theme::Typography::pill()),
                             .action = retry});
    }
    return HStack(VAlign::center, 6, std::move(items))
        .padding(EdgeInsets{0, 12, 0, 12})
        .frame(std::nullopt, height)
        .background(Shape::roundedRect(radius).fill(Theme::Surface::controlFill()));
}

} // namespace qelvane
