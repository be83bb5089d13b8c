#include "UI/Screens/Shop/ShopLedgerSection.h"

#include "Core/Util/Format.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/Components/FishCoin.h"
#include "UI/DesignSystem/Components/FormSection.h"
#include "UI/DesignSystem/ThemeCoin.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/Screens/Shop/ShopEarnParts.h"
#include "UI/Screens/Shop/ShopReadModel.h"

#include <limits>

namespace qelvane {

using namespace views;

std::string ShopLedgerSection::amountText(std::int64_t amount)
{
    if (isGain(amount))
        return "+" + Format::grouped(amount);
    // The magnitude of the lowest value does not fit: it is shown as the largest.
    const std::int64_t magnitude = amount == std::numeric_limits<std::int64_t>::min()
        ? std::numeric_limits<std::int64_t>::max()
        : -amount;
    return "\u2212" + Format::grouped(magnitude);
}

View ShopLedgerSection::body(Ctx&) const
{
    std::vector<View> entries;
    if (rows.empty()) {
        entries.push_back(Text("Your Fish history shows up here.")
                              .font(Theme::Typography::body())
                              .foregroundStyle(Hierarchy::secondary)
                              .frame(View::Flex{.maxWidth = kInfinity})
                              .frame(std::nullopt, 56)
                              .id(Key("empty")));
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const EarnHistoryItem& item = rows[i];
        const Style tint = ShopReadModel::tint(item.kind);
        const bool gain = isGain(item.amount);
        View badge =
            ZStack(
                Alignment::center(),
                {Shape::circle().fill(tint.opacity(0.16)),
                 Symbol(item.symbol).font(Theme::Typography::symbol(10, gfx::FontWeight::bold)).foregroundStyle(tint)})
                .frame(24, 24);
        View texts = VStack(HAlign::leading, 0,
                            {Text(item.title).font(Theme::Typography::body()).lineLimit(1),
                             Text(ShopReadModel::relative(item.date, now))
                                 .font(Theme::Typography::micro())
                                 .foregroundStyle(Hierarchy::tertiary)});
        View amount = HStack(VAlign::center, 3,
                             {Text(amountText(item.amount))
                                  .font(Theme::Typography::ledgerAmount())
                                  .monospacedDigit()
                                  .foregroundStyle(gain ? Style(Theme::Coin::ink()) : Style(Hierarchy::secondary)),
                              FishCoin{.size = 12, .saturation = gain ? 1.0 : 0.2}});
        View row = HStack(VAlign::center, 10, {badge, texts, Spacer(8), amount})
                       .padding(EdgeInsets{0, 12, 0, 12})
                       .frame(std::nullopt, rowHeight)
                       // One entry to a reader, not three texts: "Qel-time, +21 Fish, 24m ago".
                       .accessibilityElement()
                       .accessibilityLabel(item.title + ", " + amountText(item.amount) + " Fish, " +
                                           ShopReadModel::relative(item.date, now));
        std::vector<View> entry;
        if (i > 0)
            entry.push_back(FormDivider{.inset = dividerInset});
        entry.push_back(row);
        entries.push_back(VStack(HAlign::center, 0, Children(std::move(entry))).id(Key("row." + item.id.text())));
    }
    return VStack(HAlign::leading, 8,
                  {Text("Recent Fish").font(Theme::Typography::bodyEmphasis()).padding(EdgeInsets{0, 2, 0, 2}),
                   VStack(HAlign::center, 0, Children(std::move(entries))).background(ShopEarnParts::listCard())});
}

} // namespace qelvane
