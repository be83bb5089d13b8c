#include "UI/Screens/Weather/WeatherDetail.h"

#include "Core/Navigation/PanelNavigation.h"
#include "Model/AppModel.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "Toolkit/Views/Transaction.h"
#include "UI/DesignSystem/Components/CardBackground.h"
#include "UI/DesignSystem/Components/FormButton.h"
#include "UI/DesignSystem/FrozenAnimation.h"
#include "UI/DesignSystem/ThemeMotion.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Common/DetailBlocks.h"
#include "UI/Screens/Weather/WeatherBanner.h"
#include "UI/Screens/Weather/WeatherDailyCard.h"
#include "UI/Screens/Weather/WeatherFactsCard.h"
#include "UI/Screens/Weather/WeatherHero.h"
#include "UI/Screens/Weather/WeatherHourlyCard.h"
#include "UI/Screens/Weather/WeatherStyle.h"
#include "UI/Screens/Weather/WeatherSunCard.h"
#include "Weather/Store/WeatherStore.h"

namespace qelvane {

using namespace views;

namespace {

// The frame of the no-place and waiting cards.
View weatherNoteCard(Children items)
{
    return CardSurface{.padding = 12, .highlighted = false}.apply(VStack(HAlign::center, 8, std::move(items))
                                                                      .frame(View::Flex{.maxWidth = kInfinity})
                                                                      .padding(EdgeInsets{20, 0, 20, 0}));
}

View weatherButton(FormButton::Variant variant, const std::string& title, Action<> action)
{
    return FormButton{
        .variant = variant, .large = false, .fullWidth = false, .label = Text(title), .action = std::move(action)};
}

} // namespace

WeatherDetail::State WeatherDetail::state(const WeatherStore& store)
{
    if (!store.settings().location.get())
        return State::noPlace;
    if (!store.currentReport())
        return State::waiting;
    return State::ready;
}

double WeatherDetail::reveal(std::optional<double> revealOverride, bool revealed, bool isSnapshot, bool reduceMotion)
{
    if (revealOverride)
        return *revealOverride;
    return revealed || isSnapshot || reduceMotion ? 1 : 0;
}

WeatherDetail::Waiting WeatherDetail::waiting(const WeatherLocation& place, const std::optional<WeatherError>& error)
{
    if (!error)
        return {"cloud.sun", "Checking the sky over " + place.name + "\u2026", std::nullopt};
    const std::string title = "Couldn't load the weather for " + place.name;
    if (error->kind() == WeatherError::Kind::offline)
        return {"wifi.slash", title, "You're offline. Qelvane will try again when you're back."};
    return {"exclamationmark.icloud", title, error->message() + ". Qelvane will try again shortly."};
}

void WeatherDetail::chooseCity(AppModel& model)
{
    withAnimation(Theme::Motion::snappy(), [&model] {
        model.navigation().scrollTarget.set(std::string(PanelNavigation::settingsWeatherKey));
        model.navigation().show(PanelTab::settings);
    });
}

View WeatherDetail::body(Ctx& cx, Local& local) const
{
    AppModel* model = cx.env<AppModelKey>();
    if (!model)
        return VStack({});
    const bool isSnapshot = cx.env<IsSnapshotKey>();
    const bool reduceMotion = cx.env<ReduceMotionKey>();
    const Date now = cx.env<DisplayDateKey>().value_or(model->clock().now());
    const double r = reveal(cx.env<WeatherRevealOverrideKey>(), local.revealed.get(), isSnapshot, reduceMotion);
    WeatherStore& store = model->weather();
    const TemperatureUnit unit = model->settings().monitoring.temperatureUnit.get();

    Children content;
    const std::optional<WeatherLocation> place = store.settings().location.get();
    const std::optional<WeatherReport> report = store.currentReport();
    if (!place) {
        content.add(weatherNoteCard(
            {Symbol("mappin.and.ellipse").font(Theme::Typography::symbol(28)).foregroundStyle(Hierarchy::tertiary),
             Text(noPlaceText)
                 .font(Theme::Typography::body())
                 .foregroundStyle(Hierarchy::secondary)
                 .multilineTextAlignment(TextAlignment::center)
                 .fixedSize(Axes::vertical),
             weatherButton(FormButton::Variant::primary(Theme::Palette::cpu()), "Choose a city",
                           [model] { chooseCity(*model); })}));
    } else if (!report) {
        const WeatherStore::Status status = store.status().get();
        const std::optional<WeatherError> error = status.kind == WeatherStore::Status::Kind::failed ? status.error
                                                                                                    : std::nullopt;
        const Waiting shown = waiting(*place, error);
        Children items;
        View icon = Symbol(shown.symbol).font(Theme::Typography::symbol(30));
        items.add(error ? icon.foregroundStyle(Hierarchy::secondary)
                        : icon.foregroundStyle(WeatherStyle::color().base));
        items.add(
            Text(shown.title).font(Theme::Typography::bodyEmphasis()).multilineTextAlignment(TextAlignment::center));
        if (shown.detail) {
            items.add(Text(*shown.detail)
                          .font(Theme::Typography::label())
                          .foregroundStyle(Hierarchy::secondary)
                          .multilineTextAlignment(TextAlignment::center)
                          .fixedSize(Axes::vertical));
            WeatherStore* target = &store;
            items.add(weatherButton(FormButton::Variant::secondary(), "Try again", [target] { target->retryNow(); }));
        }
        content.add(weatherNoteCard(std::move(items)));
    } else {
        content.add(WeatherHero{*report, *place, unit, now});
        if (const std::optional<WeatherBanner> banner = WeatherBanner::make(store, now))
            content.add(sectionEntrance(View(*banner), 0));
        content.add(WeatherHourlyCard{*report, unit, now, r, !isSnapshot && !reduceMotion});
        content.add(WeatherDailyCard{*report, unit, now, r});
        content.add(HStack(VAlign::top, 8, {WeatherSunCard{*report, now, r}, WeatherFactsCard{*report, unit, now}})
                        .fixedSize(Axes::vertical));
        content.add(HStack(VAlign::center, 4,
                           {Symbol("info.circle").font(Theme::Typography::symbol(9, gfx::FontWeight::semibold)),
                            Text(credit).lineLimit(1)})
                        .font(Theme::Typography::micro())
                        .foregroundStyle(Hierarchy::tertiary)
                        .padding(EdgeInsets{2, 4, 0, 4}));
    }

    Observable<bool>* revealed = &local.revealed;
    return VStack(HAlign::leading, 8, std::move(content)).onAppear([revealed, isSnapshot, reduceMotion] {
        if (revealed->peek() || isSnapshot || reduceMotion)
            return;
        withAnimation(FrozenAnimation::whileCapturing(Animation::easeOut(0.6).delay(0.26)),
                      [revealed] { revealed->set(true); });
    });
}

} // namespace qelvane
