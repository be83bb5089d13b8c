#include "UI/Screens/Shop/ShopMascotsGrid.h"
#include "UI/Screens/Shop/ShopHeroMorph.h"

#include "Model/AppModel.h"
#include "Core/Util/Format.h"
#include "Toolkit/Views/ContentTransition.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/GeometryReader.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "Shop/Model/Catalog.h"
#include "Shop/State/Shop.h"
#include "UI/DesignSystem/Components/CardBackground.h"
#include "UI/DesignSystem/Components/FishCoin.h"
#include "UI/DesignSystem/Components/ShopPricePill.h"
#include "UI/DesignSystem/Components/ShopRing.h"
#include "UI/DesignSystem/ThemeCoin.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeShadow.h"
#include "UI/DesignSystem/ThemeShopTokens.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/DesignSystem/RarityStyle.h"
#include "UI/Screens/Shop/ShopCardPlate.h"
#include "UI/Screens/Shop/ShopCardPress.h"
#include "UI/Screens/Shop/ShopLiveStage.h"
#include "UI/Screens/Shop/ShopMascotCard.h"
#include "UI/Screens/Shop/ShopReadModel.h"

#include <algorithm>

namespace qelvane {

using namespace views;

std::vector<ShopMascotsGrid::Group> ShopMascotsGrid::groups(const std::vector<CatalogItem>& catalog)
{
    std::vector<Group> out;
    for (const Rarity rarity :
         {Rarity::starter, Rarity::common, Rarity::rare, Rarity::epic, Rarity::legendary, Rarity::secret}) {
        Group group{rarity, {}};
        for (const CatalogItem& item : catalog)
            if (item.rarity == rarity)
                group.items.push_back(item);
        if (!group.items.empty())
            out.push_back(std::move(group));
    }
    return out;
}

std::vector<MascotRenderer::StillRequest> ShopMascotsGrid::stills(const Shop& shop)
{
    // As the stages ask: the still stage's phase is its rest time at its pace, a locked one's slower.
    const auto still = [](const CatalogItem& item, double restTime, bool locked) {
        const double pace = locked ? ShopLiveStage::lockedCyclesPerSecond : ShopMascotCard::restCyclesPerSecond;
        return MascotRenderer::StillRequest{item.id, MascotMood::running, ShopMascotCard::stageMascotHeight,
                                            restTime * pace};
    };
    std::vector<MascotRenderer::StillRequest> out;
    for (const Group& group : groups(Catalog::all()))
        for (std::size_t i = 0; i < group.items.size(); ++i) {
            const CatalogItem& item = group.items[i];
            const Inventory::ItemStatus status = shop.inventory().status(item, shop.wallet());
            if (group.id == Rarity::secret) {
                const bool owned = std::holds_alternative<Inventory::ItemStatus::Equipped>(status.value) ||
                    std::holds_alternative<Inventory::ItemStatus::Owned>(status.value);
                out.push_back(still(item, teaserRestTime, !owned));
            } else {
                out.push_back(still(item, restTime(i, group.id), ShopMascotCard::isLocked(status)));
            }
        }
    return out;
}

double ShopMascotsGrid::restTime(std::size_t index, Rarity rarity)
{
    return static_cast<double>(index) * 0.29 + 0.13 + static_cast<double>(RarityStyle::of(rarity).title.size()) * 0.07;
}

std::optional<std::int64_t> ShopMascotsGrid::fishPrice(const CatalogItem& item)
{
    if (const auto* fish = std::get_if<Price::Fish>(&item.price.value))
        return fish->amount;
    return std::nullopt;
}

const CatalogItem* ShopMascotsGrid::nextMascot(const std::vector<CatalogItem>& catalog, const std::set<MascotID>& owned)
{
    const CatalogItem* best = nullptr;
    for (const CatalogItem& item : catalog) {
        const std::optional<std::int64_t> price = fishPrice(item);
        if (!price || owned.contains(item.id))
            continue;
        if (!best || *price < *fishPrice(*best))
            best = &item;
    }
    return best;
}

std::string ShopMascotsGrid::hint(const CatalogItem& item, std::int64_t cost, std::int64_t balance, std::int64_t days)
{
    if (balance >= cost)
        return "You can adopt " + item.name + " right now";
    const std::int64_t shown = std::max<std::int64_t>(days, 1);
    return Format::grouped(cost - balance) + " Fish to " + item.name + ", about " + std::to_string(shown) +
        (shown == 1 ? " day" : " days");
}

std::string ShopMascotsGrid::hint(const CatalogItem& item, std::int64_t cost, const Shop& shop)
{
    const std::int64_t balance = shop.wallet().balance();
    if (balance >= cost)
        return hint(item, cost, balance, 0);
    return hint(item, cost, balance, shop.affordEstimate(cost, shop.dailyPace()).days);
}

std::string ShopMascotsGrid::subtitle(const Group& group, const std::set<MascotID>& owned)
{
    if (group.id == Rarity::starter)
        return "Free, yours from day one";
    if (group.id == Rarity::secret)
        return "Earned, never bought";
    const auto count = std::ranges::count_if(group.items,
                                             [&](const CatalogItem& item) { return owned.contains(item.id); });
    return std::to_string(count) + " of " + std::to_string(group.items.size());
}

std::optional<std::int64_t> ShopMascotsGrid::priceChip(const Group& group)
{
    if (group.id == Rarity::secret || group.items.empty())
        return std::nullopt;
    return fishPrice(group.items.back());
}

std::int64_t ShopMascotsGrid::teaserDays(const CatalogItem& item)
{
    if (const auto* unlock = std::get_if<Price::Unlock>(&item.price.value))
        if (const auto* streak = std::get_if<UnlockCondition::Streak>(&unlock->condition.value))
            return std::max<std::int64_t>(streak->days, 1); // a 0-day condition must not divide by zero
    return 30;
}

double ShopMascotsGrid::teaserFill(double width, std::int64_t streak, std::int64_t days)
{
    const std::int64_t d = std::max<std::int64_t>(days, 1);
    const std::int64_t c = std::clamp<std::int64_t>(streak, 0, d);
    return std::max(width * static_cast<double>(c) / static_cast<double>(d), teaserBarHeight);
}

std::string ShopMascotsGrid::teaserLabel(const CatalogItem& item, bool owned, std::int64_t days)
{
    if (owned)
        return item.name + " the " + item.species;
    return "Secret mascot, unlocks with a " + std::to_string(days) + "-day streak";
}

namespace {

View sectionHeader(const ShopMascotsGrid::Group& group, const std::set<MascotID>& owned)
{
    const RarityStyle style = RarityStyle::of(group.id);
    Style symbolStyle = style.isHolo
        ? Style(LinearGradient{evenStops(Theme::ShopTokens::holo()), UnitPoint::leading(), UnitPoint::trailing()})
        : Style(style.tint);
    Children row;
    row.add(
        Symbol(style.symbol).font(Theme::Typography::symbol(8, gfx::FontWeight::black)).foregroundStyle(symbolStyle));
    row.add(Text(style.title)
                .font(Theme::Typography::bodyEmphasis())
                .accessibilityAddTraits(AccessibilityTraits::isHeader));
    if (const std::optional<std::int64_t> price = ShopMascotsGrid::priceChip(group)) {
        row.add(HStack(VAlign::center, 2, {FishCoin{.size = 10}, Text(Format::grouped(*price)).monospacedDigit()})
                    .font(Theme::Typography::micro())
                    .foregroundStyle(Hierarchy::secondary));
    }
    row.add(Spacer(0));
    row.add(Text(ShopMascotsGrid::subtitle(group, owned))
                .font(Theme::Typography::label())
                .foregroundStyle(Hierarchy::tertiary));
    return HStack(VAlign::center, 6, std::move(row)).padding(EdgeInsets{0, 2, 0, 2});
}

View collectionSummary(const Shop& shop)
{
    const std::vector<CatalogItem>& catalog = Catalog::all();
    const std::set<MascotID>& owned = shop.inventory().owned();
    const auto total = static_cast<std::int64_t>(catalog.size());
    const auto count = static_cast<std::int64_t>(owned.size());
    View badge = ZStack(
        {View(ShopRing{.value = total > 0 ? static_cast<double>(count) / static_cast<double>(total) : 0,
                       .colors = Theme::ShopTokens::holo(),
                       .track = Theme::Surface::track(),
                       .diameter = 40,
                       .lineWidth = 5}),
         Symbol("pawprint.fill")
             .font(Theme::Typography::symbol(14, gfx::FontWeight::semibold))
             .foregroundStyle(LinearGradient{{{Theme::Palette::memory().base, 0}, {Theme::Palette::cpu().base, 1}},
                                             UnitPoint::topLeading(),
                                             UnitPoint::bottomTrailing()})});
    View countLine = HStack(VAlign::firstTextBaseline, 0,
                            {Text(std::to_string(count))
                                 .font(Theme::Typography::cardNumberSmall())
                                 .contentTransition(ContentTransition::numericText(false)),
                             Text(" of " + std::to_string(total) + " adopted")
                                 .font(Theme::Typography::body())
                                 .foregroundStyle(Hierarchy::secondary)})
                         // Read as one sentence, not as a bare number and its tail.
                         .accessibilityElement()
                         .accessibilityLabel(std::to_string(count) + " of " + std::to_string(total) + " adopted");
    View hint;
    if (const CatalogItem* next = ShopMascotsGrid::nextMascot(catalog, owned)) {
        const std::int64_t cost = *ShopMascotsGrid::fishPrice(*next);
        const bool now = shop.wallet().balance() >= cost;
        hint = Text(ShopMascotsGrid::hint(*next, cost, shop))
                   .font(Theme::Typography::label())
                   .foregroundStyle(now ? Style(Theme::Coin::ink()) : Style(Hierarchy::secondary));
    } else {
        hint = Text(ShopMascotsGrid::allHome).font(Theme::Typography::label()).foregroundStyle(Hierarchy::secondary);
    }
    return CardSurface{12, false}.apply(HStack(
        VAlign::center, 12, {badge, VStack(HAlign::leading, 2, {countLine, hint}).layoutPriority(1), Spacer(0)}));
}

View streakRow(std::int64_t streak, std::int64_t days)
{
    View bar = GeometryReader([streak, days](const GeometryProxy& proxy) {
                   return ZStack(Alignment::leading(),
                                 {Shape::capsule().fill(Theme::Surface::track()),
                                  Shape::capsule()
                                      .fill(LinearGradient{evenStops(Theme::ShopTokens::flame()), UnitPoint::leading(),
                                                           UnitPoint::trailing()})
                                      .frame(ShopMascotsGrid::teaserFill(proxy.size.width, streak, days),
                                             ShopMascotsGrid::teaserBarHeight)});
               }).frame(std::nullopt, ShopMascotsGrid::teaserBarHeight);
    return HStack(VAlign::center, 6,
                  {Symbol("flame.fill")
                       .font(Theme::Typography::symbol(10))
                       .foregroundStyle(LinearGradient{evenStops(Theme::ShopTokens::flame()), UnitPoint::top(),
                                                       UnitPoint::bottom()}),
                   bar,
                   Text(std::to_string(std::min(std::max<std::int64_t>(streak, 0), days)) + "/" + std::to_string(days))
                       .font(Theme::Typography::micro())
                       .monospacedDigit()
                       .foregroundStyle(Hierarchy::secondary)
                       .fixedSize()});
}

View secretTeaser(const CatalogItem& item, const Shop& shop, const Action<void(const CatalogItem&)>& open,
                  ShopHeroBox* hero)
{
    const Inventory::ItemStatus status = shop.inventory().status(item, shop.wallet());
    const bool owned = std::holds_alternative<Inventory::ItemStatus::Equipped>(status.value) ||
        std::holds_alternative<Inventory::ItemStatus::Owned>(status.value);
    const std::int64_t d = ShopMascotsGrid::teaserDays(item);
    const std::int64_t c = shop.economy().checkIn().streak().current;
    const RarityStyle style = RarityStyle::of(item.rarity);

    const views::ColorPair stageTint = owned ? ShopMascotCard::signature(item.id)
                                             : views::ColorPair(gfx::Color::rgb8(142, 142, 147));
    View stage = View(ShopLiveStage{.id = item.id,
                                    .tint = stageTint,
                                    .rarity = style,
                                    .mascotHeight = ShopMascotCard::stageMascotHeight,
                                    .cyclesPerSecond = ShopMascotCard::restCyclesPerSecond,
                                    .mood = MascotMood::running,
                                    .locked = !owned,
                                    .lift = 0,
                                    .cornerRadius = 8,
                                    .restTime = ShopMascotsGrid::teaserRestTime,
                                    .animating = true,
                                    .springLift = false})
                     .frame(ShopMascotsGrid::teaserStageWidth, ShopMascotsGrid::teaserStageHeight);
    stage = shopCardFrame(stage, item.id, ShopCardPart::stage, hero);
    Children text;
    text.add(Text(owned ? item.name + " the " + item.species : "Someone shiny is waiting")
                 .font(Theme::Typography::shopItemName()));
    text.add(
        Text(owned ? item.tagline : "Check in " + std::to_string(d) + " days in a row to meet them. Never for sale.")
            .font(Theme::Typography::label())
            .foregroundStyle(Hierarchy::secondary)
            .fixedSize(Axes::vertical));
    if (owned)
        text.add(View(ShopPricePill{pill(status)}));
    else
        text.add(streakRow(c, d).padding(EdgeInsets{2, 0, 0, 0}));

    gfx::StrokeStyle border;
    border.width = 1;
    if (!owned)
        border.dashes = {4, 3};
    View content = HStack(VAlign::center, 12,
                          {stage,
                           VStack(HAlign::leading, 4, std::move(text))
                               .frame(View::Flex{.maxWidth = kInfinity, .alignment = Alignment::leading()})})
                       .padding(8)
                       .background(View(ShopCardPlate{.cornerRadius = 14,
                                                      .fill = Theme::Surface::cardFill(),
                                                      .shadow = Theme::Shadow::card(),
                                                      .outline = Style(style.tint.opacity(0.55)),
                                                      .outlineStroke = border}));
    // The element goes right round the tap, inside the frame reporter's background, so it presses.
    return shopCardFrame(View(ShopCardPressStyle{content, [open, item] { open(item); }})
                             .accessibilityElement()
                             .accessibilityAddTraits(AccessibilityTraits::isButton)
                             .accessibilityLabel(ShopMascotsGrid::teaserLabel(item, owned, d)),
                         item.id, ShopCardPart::card, hero);
}

} // namespace

View ShopMascotsGrid::body(Ctx& cx) const
{
    AppModel* model = cx.env<AppModelKey>();
    if (!model)
        return View();
    const Shop& shop = model->shop();
    const std::set<MascotID>& owned = shop.inventory().owned();
    ShopHeroBox* hero = cx.env<ShopHeroBoxKey>();

    Children page;
    page.add(collectionSummary(shop).id(Key("summary")));
    for (const Group& group : groups(Catalog::all())) {
        Children section;
        section.add(sectionHeader(group, owned));
        if (group.id == Rarity::secret) {
            for (const CatalogItem& item : group.items)
                section.add(secretTeaser(item, shop, open, hero).id(Key(item.id.rawValue())));
        } else {
            Children cards;
            for (std::size_t i = 0; i < group.items.size(); ++i) {
                const CatalogItem& item = group.items[i];
                cards.add(shopCardFrame(View(ShopMascotCard{.item = item,
                                                            .status = shop.inventory().status(item, shop.wallet()),
                                                            .selected = selected == item.id,
                                                            .forceHover = hovered == item.id,
                                                            .restTime = restTime(i, group.id),
                                                            .action = [open = open, item] { open(item); }}),
                                        item.id, ShopCardPart::card, hero)
                              .id(Key(item.id.rawValue())));
            }
            section.add(Grid(columns, 8, 8, std::move(cards), Alignment::topLeading()));
        }
        page.add(VStack(HAlign::leading, 8, std::move(section)).id(Key(std::string(rawValue(group.id)))));
    }
    return VStack(HAlign::leading, 12, std::move(page));
}

} // namespace qelvane
