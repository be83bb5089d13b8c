#include "UI/Screens/Shop/ShopReadModel.h"

#include "Core/Util/Format.h"
#include "Shop/Model/Achievement.h"
#include "Shop/State/Shop.h"
#include "UI/DesignSystem/ThemeCoin.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeStatus.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace qelvane {

int ShopReadModel::minutesToNextFish() const
{
    return minutesToNextFish(shop.economy().passiveIncome().nextFish().secondsRemaining);
}

int ShopReadModel::minutesToNextFish(double secondsRemaining)
{
    // A NaN or negative remainder still promises a minute.
    if (!(secondsRemaining > 0))
        return 1;
    const double minutes = std::ceil(secondsRemaining / 60);
    if (minutes >= std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return std::max(1, static_cast<int>(minutes));
}

views::Style ShopReadModel::tint(std::string_view kind)
{
    if (kind == "welcomeGift")
        return Theme::Palette::memory().base;
    if (kind == "passive")
        return Theme::Palette::disk().base;
    if (kind == "checkIn")
        return Theme::Status::warn();
    if (kind == "goldenFish")
        return Theme::Coin::edge();
    if (kind == "achievement")
        return Theme::Palette::gpu().base;
    if (kind == "purchase")
        return Theme::Palette::cpu().base;
    return views::Hierarchy::secondary;
}

std::string ShopReadModel::relative(Date date, Date now)
{
    const double interval = now.secondsSince(date);
    if (std::isnan(interval) || interval < 60)
        return "Just now";
    if (interval < 3600)
        return std::to_string(static_cast<long long>(interval / 60)) + "m ago";
    if (interval < 86400)
        return std::to_string(static_cast<long long>(interval / 3600)) + "h ago";
    const double days = std::trunc(interval / 86400);
    if (days == 1)
        return "Yesterday";
    // Printed from the double: an absurdly old date must not overflow an integer.
    return Format::fixed(days, 0) + " days ago";
}

ShopPricePillKind pill(const Inventory::ItemStatus& status)
{
    using S = Inventory::ItemStatus;
    struct Visitor {
        ShopPricePillKind operator()(const S::Affordable& a) const { return ShopPricePillKind::price(a.price, true); }
        ShopPricePillKind operator()(const S::Unaffordable& u) const
        {
            return ShopPricePillKind::price(u.price, false);
        }
        ShopPricePillKind operator()(const S::Equipped&) const { return ShopPricePillKind::equipped(); }
        ShopPricePillKind operator()(const S::Owned&) const { return ShopPricePillKind::owned(); }
        ShopPricePillKind operator()(const S::Locked& l) const
        {
            if (const auto* streak = std::get_if<UnlockCondition::Streak>(&l.condition.value))
                return ShopPricePillKind::locked(std::to_string(streak->days) + " days");
            const auto& achievement = std::get<UnlockCondition::Achievement>(l.condition.value);
            return ShopPricePillKind::locked(Achievement::definition(achievement.id).title);
        }
    };
    return std::visit(Visitor{}, status.value);
}

} // namespace qelvane
