#include "UI/Screens/Root/PanelTabBar.h"

#include "Model/AppModel.h"
#include "Core/Runtime/ShellLog.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "Toolkit/Views/Transaction.h"
#include "Toolkit/Views/Transition.h"
#include "Shop/Model/Catalog.h"
#include "UI/DesignSystem/LayoutQA.h"
#include "UI/DesignSystem/MetricColor.h"
#include "UI/DesignSystem/ThemeCoin.h"
#include "UI/DesignSystem/ThemeMotion.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeShadow.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/Screens/AppModelKey.h"

#include <array>

namespace qelvane {

using namespace views;

namespace {

struct TabRow {
    PanelTab tab;
    const char* title;
    const char* symbol;
    const char* help; // names the tab's shortcut
};

constexpr std::array<TabRow, 3> kTitledTabs{{
    {PanelTab::overview, "Overview", "gauge.with.dots.needle.67percent", "Overview (Ctrl+1)"},
    {PanelTab::processes, "Processes", "list.bullet.rectangle.portrait", "Processes (Ctrl+2)"},
    {PanelTab::shop, "Shop", "bag.fill", "Shop (Ctrl+3)"},
}};

constexpr double kBarHeight = 44;
constexpr double kCapsuleHeight = 30;
constexpr double kIconOnlyWidth = 34;

View badgeDot(bool badge, const std::optional<views::ColorPair>& tint)
{
    if (!badge)
        return View();
    if (tint) {
        return Shape::circle()
            .fill(*tint)
            .overlay(Shape::circle().strokeBorder(Theme::Surface::raisedFill(), 1))
            .frame(7, 7)
            .offset(3.5, -2.5)
            .transition(Transition::scale(0.00001).combined(Transition::opacity()));
    }
    return Shape::circle()
        .fill(Theme::Coin::face())
        .overlay(Shape::circle().strokeBorder(Style(Theme::Coin::edge()).opacity(0.6), 0.5))
        .frame(6, 6)
        .offset(4, -2);
}

} // namespace

bool PanelTabBar::hasAffordableMascot(const Shop& shop)
{
    const std::int64_t balance = shop.wallet().balance();
    for (const CatalogItem& item : Catalog::all()) {
        const auto* fish = std::get_if<Price::Fish>(&item.price.value);
        if (!fish || shop.inventory().owns(item.id))
            continue;
        if (fish->amount <= balance)
            return true;
    }
    return false;
}

bool PanelTabBar::shopBadge(const Shop& shop)
{
    if (hasAffordableMascot(shop))
        return true;
    const EconomyEngine& economy = shop.economy();
    const std::optional<std::string>& last = economy.checkIn().streak().lastCheckInDay;
    if (!last)
        return true;
    // Day keys are zero-padded year-month-day, so text order is date order.
    if (*last < economy.days().dayKey(economy.days().trustedNow()))
        return true;
    return !shop.notices().empty();
}

View PanelTabBar::body(Ctx& cx, Local& local) const
{
    AppModel* model = cx.env<AppModelKey>();
    const PanelTab current = model ? model->navigation().tab.get() : PanelTab::overview;
    const bool updateWaits = model && model->updates().needsAttention();
    const bool shopDot = model && shopBadge(model->shop());
    const bool logging = ShellLog::enabled();

    const auto tagged = [logging](View item, PanelTab tab) {
        return logging ? layoutQAFrame(std::move(item), "tab." + std::string(rawValue(tab))) : item;
    };

    Children row;
    for (const TabRow& t : kTitledTabs) {
        const Action<void(PanelTab)> pick = select;
        row.add(tagged(View(TabItem{
                           .title = std::string(t.title),
                           .symbol = t.symbol,
                           .selected = current == t.tab,
                           .badge = t.tab == PanelTab::shop && shopDot,
                           .indicator = local.indicator,
                           .help = t.help,
                           .action = [pick, tab = t.tab] { pick(tab); },
                       }),
                       t.tab));
    }
    row.add(Spacer(0));
    {
        const Action<void(PanelTab)> pick = select;
        row.add(tagged(View(TabItem{
                           .title = std::nullopt,
                           .symbol = "gearshape.fill",
                           .selected = current == PanelTab::settings,
                           .badge = updateWaits,
                           .badgeTint = Theme::Palette::cpu().base,
                           .indicator = local.indicator,
                           .help = updateWaits ? "Settings (Ctrl+4): an update is available" : "Settings (Ctrl+4)",
                           .action = [pick] { pick(PanelTab::settings); },
                       }),
                       PanelTab::settings));
    }
    return HStack(VAlign::center, 0, std::move(row))
        .padding(2)
        .frame(std::nullopt, kCapsuleHeight)
        .background(Shape::capsule().fill(Theme::Surface::controlFill()))
        .padding(EdgeInsets{0, 12, 0, 12})
        .frame(std::nullopt, kBarHeight);
}

void TabItem::click(Local& local, bool selected, const Action<>& action)
{
    if (!selected)
        withAnimation(Theme::Motion::bouncy(), [&] { local.bounce.set(local.bounce.peek() + 1); });
    action();
}

View TabItem::body(Ctx&, Local& local) const
{
    const bool hovered = local.hovered.get();
    // Each click remounts the icon, which springs in from a smaller size: one bounce per click.
    const View icon = Symbol(symbol)
                          .font(Theme::Typography::symbol(12, gfx::FontWeight::semibold))
                          .id(Key(local.bounce.get()))
                          .transition(Transition::asymmetric(Transition::scale(0.7), Transition::identity()))
                          .overlay(badgeDot(badge, badgeTint), Alignment::topTrailing());

    Children content{icon};
    if (title)
        content.add(Text(*title).font(selected ? Theme::Typography::pill() : Theme::Typography::label()));

    const Shape capsule = Shape::capsule();
    const Theme::ShadowStyle& raised = Theme::Shadow::raised();
    View background;
    if (selected)
        background = capsule.fill(Theme::Surface::raisedFill())
                         .shadow(raised.color, raised.radius, 0, raised.y)
                         .matchedGeometry("tabIndicator", indicator);
    else if (hovered)
        background = capsule.fill(Theme::Surface::controlFill());

    Observable<bool>* hover = &local.hovered;
    Local* self = &local;
    View item = HStack(VAlign::center, 5, std::move(content))
                    .foregroundStyle(selected ? Hierarchy::primary : Hierarchy::secondary)
                    .padding(EdgeInsets{0, title ? 11.0 : 0.0, 0, title ? 11.0 : 0.0});
    item = (title ? item.fixedSize(Axes::horizontal) : item.frame(kIconOnlyWidth, std::nullopt))
               .frame(View::Flex{.maxHeight = kInfinity});
    item = item.background(background)
               .contentShape(capsule)
               .onHover([hover](bool inside) {
                   withAnimation(inside ? Theme::Motion::hover() : Theme::Motion::hoverOut(),
                                 [&] { hover->set(inside); });
               })
               .onTapGesture([self, selected = selected, action = action] { click(*self, selected, action); })
               .accessibilityElement()
               .accessibilityLabel(title ? *title : "Settings")
               .accessibilityAddTraits(AccessibilityTraits::isTab | (selected ? AccessibilityTraits::isSelected : 0));
    if (!help.empty())
        item = item.help(help);
    return item;
}

} // namespace qelvane
