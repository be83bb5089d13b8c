#include "UI/Screens/Weather/WeatherChip.h"

#include "Model/AppModel.h"
#include "Toolkit/Views/Accessibility.h"
#include "Toolkit/Views/ContentTransition.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "Toolkit/Views/Transaction.h"
#include "UI/DesignSystem/FrozenAnimation.h"
#include "UI/DesignSystem/LayoutQA.h"
#include "UI/DesignSystem/ThemeMotion.h"
#include "UI/DesignSystem/ThemeShadow.h"
#include "UI/DesignSystem/ThemeStatus.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Common/OverviewCard.h"
#include "UI/Screens/Weather/CappedWidth.h"
#include "UI/Screens/Common/WeatherGlyph.h"

namespace qelvane {

using namespace views;

View WeatherChip::badgeView(const std::optional<WeatherChipModel::Badge>& badge)
{
    if (!badge)
        return View();
    const gfx::Font bold = Theme::Typography::chipBadge();
    switch (badge->kind) {
    case WeatherChipModel::Badge::Kind::stale:
        return HStack(VAlign::center, 2,
                      {Symbol("clock").font(Theme::Typography::symbol(8, gfx::FontWeight::bold)),
                       Text(badge->age).font(Theme::Typography::chipAge())})
            .foregroundStyle(Hierarchy::secondary)
            .padding(EdgeInsets{0, 4, 0, 4})
            .frame(std::nullopt, 14)
            .background(Shape::capsule().fill(Theme::Surface::controlFill()));
    case WeatherChipModel::Badge::Kind::offline:
        return Symbol("wifi.slash").font(bold).foregroundStyle(Hierarchy::secondary);
    case WeatherChipModel::Badge::Kind::error:
        return Symbol("exclamationmark.triangle.fill").font(bold).foregroundStyle(Theme::Status::warn());
    case WeatherChipModel::Badge::Kind::loading:
        return Symbol("ellipsis").font(bold).foregroundStyle(Hierarchy::tertiary);
    }
    return View();
}

WeatherChip::Look WeatherChip::look(bool hovered, bool reduceMotion)
{
    return {hovered ? 0.03 : 0.0, hovered && !reduceMotion ? 1.03 : 1.0};
}

View WeatherChip::body(Ctx& cx, Local& local) const
{
    const bool reduceMotion = cx.env<ReduceMotionKey>();
    const Look shown = look(local.hovered.get(), reduceMotion);
    Children items;
    items.add(View(WeatherGlyph{model.symbol, 12, gfx::FontWeight::medium}).frame(16, std::nullopt));
    if (model.temperature)
        items.add(Text(*model.temperature)
                      .font(Theme::Typography::chipTemperature())
                      .foregroundStyle(Hierarchy::primary)
                      .contentTransition(ContentTransition::numericText(false))
                      .fixedSize()
                      .layoutPriority(2));
    if (!compact)
        items.add(cappedWidth(placeWidth,
                              Text(model.place)
                                  .font(Theme::Typography::label())
                                  .foregroundStyle(Hierarchy::secondary)
                                  .lineLimit(1)
                                  .truncationMode(Truncation::tail)));
    if (model.badge)
        items.add(badgeView(model.badge).fixedSize().layoutPriority(2));

    const Theme::ShadowStyle& shadow = Theme::Shadow::raised();
    Observable<bool>* hover = &local.hovered;
    const std::optional<Animation> change = FrozenAnimation::whileCapturing(reduceMotion ? Theme::Motion::fade()
                                                                                         : Theme::Motion::smooth());
    return HStack(VAlign::center, 4, std::move(items))
        .fixedSize(Axes::horizontal)
        .padding(EdgeInsets{0, 6, 0, 8})
        .frame(std::nullopt, compact ? compactHeight : height)
        .background(
            Shape::capsule().fill(Theme::Surface::raisedFill()).shadow(shadow.color, shadow.radius, 0, shadow.y))
        .overlay(Shape::capsule().strokeBorder(Theme::Surface::hairline(), 0.5))
        .brightness(shown.brightness)
        .scaleEffect(shown.scale)
        .contentShape(Shape::capsule())
        .onTapGesture([action = action] { action(); })
        .onHover([hover](bool inside) {
            withAnimation(inside ? Theme::Motion::hover() : Theme::Motion::hoverOut(),
                          [hover, inside] { hover->set(inside); });
        })
        .help("Weather in " + model.place)
        .accessibilityElement()
        .accessibilityLabel(model.accessibility)
        .accessibilityAddTraits(AccessibilityTraits::isButton)
        .animation(change, model);
}

void HeaderWeatherChip::toggleDetail(AppModel& model, bool reduceMotion)
{
    PanelNavigation& navigation = model.navigation();
    if (navigation.tab.peek() == PanelTab::overview && navigation.detail.peek() == MetricDetail::weather) {
        withAnimation(FrozenAnimation::whileCapturing(reduceMotion ? Theme::Motion::fade() : Theme::Motion::hero()),
                      [&navigation] { navigation.detail.set(std::nullopt); });
        return;
    }
    if (navigation.tab.peek() != PanelTab::overview)
        withAnimation(Theme::Motion::snappy(), [&navigation] { navigation.show(PanelTab::overview); });
    openDetail(MetricDetail::weather, model, reduceMotion);
}

std::optional<View> HeaderWeatherChip::make(Ctx& cx, AppModel& model, bool compact, std::function<void()> open)
{
    const Date now = cx.env<DisplayDateKey>().value_or(model.clock().now());
    const std::optional<WeatherChipModel> chip = WeatherChipModel::make(
        model.weather(), model.settings().monitoring.temperatureUnit.get(), now);
    if (!chip)
        return std::nullopt;
    const View shown = WeatherChip{*chip, compact, std::move(open)};
    return compact ? shown : layoutQAFrame(shown, "weather.chip");
}

View HeaderWeatherChip::body(Ctx& cx) const
{
    AppModel* model = cx.env<AppModelKey>();
    if (!model)
        return View();
    const bool reduceMotion = cx.env<ReduceMotionKey>();
    std::optional<View> chip = make(cx, *model, compact, [model, reduceMotion] { toggleDetail(*model, reduceMotion); });
    return chip ? std::move(*chip) : View();
}

} // namespace qelvane
