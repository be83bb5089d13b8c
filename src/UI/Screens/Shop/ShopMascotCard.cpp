#include "UI/Screens/Shop/ShopMascotCard.h"
#include "UI/Screens/Shop/ShopHeroMorph.h"

#include "Mascot/Characters/MascotRoster.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "Toolkit/Views/Transaction.h"
#include "Shop/Model/Achievement.h"
#include "UI/DesignSystem/Components/ShopPricePill.h"
#include "UI/DesignSystem/Components/ShopRarityBadge.h"
#include "UI/DesignSystem/ThemeCoin.h"
#include "UI/DesignSystem/ThemeMotion.h"
#include "UI/DesignSystem/ThemeShadow.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/DesignSystem/UIRuntime.h"
#include "UI/Screens/Shop/ShopCardPlate.h"
#include "UI/Screens/Shop/ShopCardPress.h"
#include "UI/Screens/Shop/ShopLiveStage.h"
#include "UI/Screens/Shop/ShopReadModel.h"

#include <chrono>

namespace qelvane {

using namespace views;

namespace {
// The system grey of a locked stage.
const views::ColorPair kGrey{gfx::Color::rgb8(142, 142, 147), gfx::Color::rgb8(152, 152, 157)};
} // namespace

ShopMascotCard::Local::~Local()
{
    for (const TimerHandle& h : hops)
        h.cancel();
}

std::string ShopMascotCard::accessibilityStatus(const Inventory::ItemStatus& status)
{
    using S = Inventory::ItemStatus;
    return std::visit(
        [](const auto& s) -> std::string {
            using T = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<T, S::Affordable>)
                return std::to_string(s.price) + " Fish";
            else if constexpr (std::is_same_v<T, S::Unaffordable>)
                return std::to_string(s.price) + " Fish, " + std::to_string(s.missing) + " more needed";
            else if constexpr (std::is_same_v<T, S::Locked>) {
                if (const auto* streak = std::get_if<UnlockCondition::Streak>(&s.condition.value))
                    return "unlocks with " + std::to_string(streak->days) + "-day streak";
                return "unlocks with " +
                    Achievement::definition(std::get<UnlockCondition::Achievement>(s.condition.value).id).title;
            } else if constexpr (std::is_same_v<T, S::Equipped>)
                return "equipped";
            else
                return "owned";
        },
        status.value);
}

std::string ShopMascotCard::accessibilityLabel(const CatalogItem& item, bool locked)
{
    return locked ? "Secret mascot" : item.name + " the " + item.species;
}

std::string ShopMascotCard::accessibilityValue(const CatalogItem& item, const Inventory::ItemStatus& status)
{
    return RarityStyle::of(item.rarity).title + ", " + accessibilityStatus(status);
}

views::ColorPair ShopMascotCard::signature(const MascotID& id)
{
    return views::ColorPair(MascotRoster::library().character(id).signatureColor());
}

bool ShopMascotCard::isLocked(const Inventory::ItemStatus& status)
{
    return std::holds_alternative<Inventory::ItemStatus::Locked>(status.value);
}

void ShopMascotCard::enter(Local& local, bool inside, bool reduceMotion, MainLoop* loop)
{
    withAnimation(inside ? Theme::Motion::hover() : Theme::Motion::hoverOut(), [&] { local.hovering.set(inside); });
    if (!inside || reduceMotion)
        return;
    withAnimation(Theme::Motion::bouncy(), [&] { local.hop.set(true); });
    std::erase_if(local.hops, [](const TimerHandle& h) { return !h.isActive(); });
    Observable<bool>* hop = &local.hop;
    if (!loop) {
        withAnimation(Theme::Motion::bouncy(), [&] { hop->set(false); });
        return;
    }
    local.hops.push_back(
        loop->postAfter(std::chrono::duration_cast<Duration>(std::chrono::duration<double>(hopSeconds)),
                        Duration::zero(), [hop] { withAnimation(Theme::Motion::bouncy(), [&] { hop->set(false); }); }));
}

View ShopMascotCard::cardBackground(const RarityStyle& style, const views::ColorPair& tint, bool hot) const
{
    const Shape shape = Shape::roundedRect(radius);
    const Theme::ShadowStyle& shadow = selected ? Theme::Shadow::raised() : Theme::Shadow::card();
    const views::ColorPair& fill = hot ? Theme::Surface::cardFillHover() : Theme::Surface::cardFill();
    // The rarity's outline: holo (turning only on a card hovered or selected, so a grid at rest asks for
    // no frames), the rarity's tint for rare and epic, else the neutral one.
    Style outline = ShopHoloStroke::stillStyle();
    double lineWidth = 1.2;
    if (!style.isHolo && (item.rarity == Rarity::rare || item.rarity == Rarity::epic)) {
        outline = LinearGradient{{{style.tint.opacity(0.75), 0}, {style.tint.opacity(0.30), 1}}};
        lineWidth = 1;
    } else if (!style.isHolo) {
        outline = LinearGradient{{{Theme::Surface::cardStrokeTop(), 0}, {Theme::Surface::cardStrokeBottom(), 1}}};
        lineWidth = 0.5;
    }
    if (!selected) {
        // The grid's cards of one look share one drawn plate, outline and shadow.
        gfx::StrokeStyle stroke;
        stroke.width = lineWidth;
        return View(ShopCardPlate{.cornerRadius = radius,
                                  .fill = fill,
                                  .shadow = shadow,
                                  .outline = outline,
                                  .outlineStroke = stroke,
                                  .outlineSpins = style.isHolo && hot});
    }
    Children layers;
    layers.add(shape.fill(fill).shadow(shadow.color, shadow.radius, 0, shadow.y));
    if (style.isHolo)
        layers.add(View(ShopHoloStroke{radius, lineWidth, true}));
    else
        layers.add(shape.strokeBorder(outline, lineWidth));
    layers.add(Shape::roundedRect(radius + 2.5).strokeBorder(tint, 1.5).frame(width + 5, height + 5));
    return ZStack(std::move(layers));
}

View ShopMascotCard::body(Ctx& cx, Local& local) const
{
    const RarityStyle style = RarityStyle::of(item.rarity);
    const views::ColorPair tint = signature(item.id);
    const bool locked = isLocked(status);
    const bool hot = local.hovering.get() || forceHover;
    const bool hop = local.hop.get();
    const bool reduceMotion = cx.env<ReduceMotionKey>();
    MainLoop* loop = cx.env<UIRuntimeKey>().resolvedLoop();

    View stage = View(ShopLiveStage{.id = item.id,
                                    .tint = locked ? kGrey : tint,
                                    .rarity = style,
                                    .mascotHeight = stageMascotHeight,
                                    .cyclesPerSecond = hot ? 1.8 : restCyclesPerSecond,
                                    .mood = MascotMood::running,
                                    .locked = locked,
                                    .lift = hop || forceHover ? hopLift : 0,
                                    .cornerRadius = 8,
                                    .restTime = restTime,
                                    .animating = hot || selected,
                                    .springLift = true})
                     .frame(View::Flex{.maxWidth = kInfinity})
                     .frame(std::nullopt, stageHeight);
    stage = shopCardFrame(stage, item.id, ShopCardPart::stage, cx.env<ShopHeroBoxKey>());
    if (showsRarityBadge(item.rarity))
        stage = stage.overlay(View(ShopRarityBadge{style, true}).padding(5), Alignment::topLeading());
    if (item.perk) {
        stage = stage.overlay(Text("+10%")
                                  .font(Theme::Typography::perkBadge())
                                  .foregroundStyle(Theme::Coin::buttonInk())
                                  .padding(EdgeInsets{0, 4, 0, 4})
                                  .frame(std::nullopt, 13)
                                  .background(Shape::capsule().fill(Theme::Coin::face()))
                                  .padding(5)
                                  .help(perkHelp),
                              Alignment::topTrailing());
    }
    View label = VStack(HAlign::center, 6,
                        {stage,
                         Text(locked ? "???" : item.name)
                             .font(Theme::Typography::shopItemName())
                             .foregroundStyle(Hierarchy::primary)
                             .lineLimit(1)
                             .minimumScaleFactor(0.8),
                         View(ShopPricePill{pill(status)})})
                     .padding(EdgeInsets{8, 8, 10, 8})
                     .frame(width, height, Alignment::top())
                     .background(cardBackground(style, tint, hot));

    Local* state = &local;
    return View(ShopCardPressStyle{label, action})
        .scaleEffect(selected ? selectedScale : 1)
        .animation(Theme::Motion::snappy(), selected)
        .onHover([state, reduceMotion, loop](bool inside) { enter(*state, inside, reduceMotion, loop); })
        .accessibilityElement()
        .accessibilityAddTraits(AccessibilityTraits::isButton)
        .accessibilityLabel(accessibilityLabel(item, locked))
        .accessibilityValue(accessibilityValue(item, status))
        // The selected card, grown and casting the raised shadow, lies over its neighbours.
        .zIndex(selected ? 1 : 0);
}

} // namespace qelvane
