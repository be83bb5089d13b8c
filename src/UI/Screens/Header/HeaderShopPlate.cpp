#include "UI/Screens/Header/HeaderShopPlate.h"

#include "Toolkit/Views/ContentTransition.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "Toolkit/Views/Transaction.h"
#include "Shop/Model/Catalog.h"
#include "UI/DesignSystem/Components/Pill.h"
#include "UI/DesignSystem/FrozenAnimation.h"
#include "UI/DesignSystem/ThemeMotion.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeShadow.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/DesignSystem/ThemeTypography.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace qelvane {

using namespace views;

std::string RarityPill::text(Rarity rarity)
{
    switch (rarity) {
    case Rarity::starter: return "Starter";
    case Rarity::common: return "Common";
    case Rarity::rare: return "Rare";
    case Rarity::epic: return "Epic";
    case Rarity::legendary: return "Legendary";
    case Rarity::secret: return "Secret";
    }
    return "Common";
}

const MetricColor& RarityPill::palette(Rarity rarity)
{
    switch (rarity) {
    case Rarity::rare: return Theme::Palette::cpu();
    case Rarity::epic: return Theme::Palette::gpu();
    case Rarity::legendary:
    case Rarity::secret: return Theme::Palette::diskWrite();
    case Rarity::starter:
    case Rarity::common: break;
    }
    return Theme::Palette::disk();
}

views::ColorPair RarityPill::background()
{
    return views::ColorPair(Theme::Surface::raisedFill().light, gfx::Color::rgb8(22, 20, 44).withAlpha(0.72));
}

View RarityPill::body(Ctx&) const
{
    const Theme::ShadowStyle& raised = Theme::Shadow::raised();
    return View(Pill{.text = text(rarity),
                     .background = Style(background()),
                     .foreground = Style(palette(rarity).ink)})
        .shadow(raised.color, raised.radius, 0, raised.y);
}

std::string HeaderShopPlate::captionFor(const MascotID& id, const MascotID& equipped, const std::set<MascotID>& owned)
{
    if (id == equipped)
        return "Your runner";
    if (owned.contains(id))
        return "In your collection";
    return "Previewing";
}

std::string HeaderShopPlate::title(const MascotID& id)
{
    if (const CatalogItem* item = Catalog::item(id))
        return item->name + " the " + item->species;
    std::string name = id.rawValue();
    if (!name.empty())
        name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

std::optional<Rarity> HeaderShopPlate::tag(const MascotID& id)
{
    const CatalogItem* item = Catalog::item(id);
    if (!item || item->rarity == Rarity::starter)
        return std::nullopt;
    return item->rarity;
}

View HeaderShopPlate::body(Ctx& cx) const
{
    Children row;
    row.add(Text(title(id))
                .font(Theme::Typography::greeting())
                .tracking(-0.2)
                .lineLimit(1)
                .minimumScaleFactor(0.85)
                .layoutPriority(1));
    if (const auto rarity = tag(id))
        row.add(RarityPill{*rarity});
    const Animation change = FrozenAnimation::whileCapturing(cx.env<ReduceMotionKey>() ? Theme::Motion::fade()
                                                                                       : Theme::Motion::smooth());
    Children lines;
    lines.add(HStack(VAlign::center, 6, std::move(row)));
    lines.add(View(Text(caption).font(Theme::Typography::label()).lineLimit(1).minimumScaleFactor(0.85))
                  .opacity(0.88)
                  .contentTransition(ContentTransition::interpolate())
                  .animation(change, caption));
    return VStack(HAlign::leading, 4, std::move(lines));
}

std::int64_t headerShownBalance(std::int64_t balance, std::optional<std::int64_t> held,
                                const std::optional<ShopSnapshotState>& shop, bool reduceMotion)
{
    if (shop && shop->purchaseT && !reduceMotion) {
        const double p = (*shop->purchaseT - 0.06) / 0.6;
        const double f = p <= 0 ? 1 : 1 - std::min(p, 1.0);
        return balance + static_cast<std::int64_t>(std::trunc(f * static_cast<double>(shop->purchasedPrice)));
    }
    return held.value_or(balance);
}

} // namespace qelvane
