#include "UI/Screens/Shop/ShopNoticeBanner.h"

#include "Core/Runtime/ShellLog.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/Components/CardBackground.h"
#include "UI/DesignSystem/Components/FormButton.h"
#include "UI/DesignSystem/LayoutQA.h"
#include "UI/DesignSystem/ThemeCoin.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeStatus.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/Screens/Shop/ShopEarnParts.h"

#include <type_traits>

namespace qelvane {

using namespace views;

namespace {

ShopNoticeBanner::Style warning(std::string symbol)
{
    return {std::move(symbol), Theme::Status::warnInk().dynamic(), Theme::Status::warn().opacity(0.18)};
}

} // namespace

ShopNoticeBanner::Style ShopNoticeBanner::style(const ShopNoticeKind& kind)
{
    return std::visit(
        [](const auto& k) -> Style {
            using K = std::decay_t<decltype(k)>;
            if constexpr (std::is_same_v<K, ShopNoticeKind::RestoredFromBackup>)
                return warning("arrow.counterclockwise");
            else if constexpr (std::is_same_v<K, ShopNoticeKind::LedgerRepaired>)
                return {"checkmark.seal.fill", Theme::Status::okInk().dynamic(), Theme::Status::ok().opacity(0.18)};
            else if constexpr (std::is_same_v<K, ShopNoticeKind::StreakSaved>)
                return {"shield.lefthalf.filled", Theme::Palette::cpu().ink, Theme::Palette::cpu().soft};
            else if constexpr (std::is_same_v<K, ShopNoticeKind::StreakReset>)
                return {"flame", Theme::Palette::diskWrite().ink, Theme::Palette::diskWrite().soft};
            else if constexpr (std::is_same_v<K, ShopNoticeKind::SecretUnlocked>)
                return {"sparkles", Theme::Coin::ink(), Theme::Coin::face().opacity(0.22)};
            else if constexpr (std::is_same_v<K, ShopNoticeKind::ClockBehind> ||
                               std::is_same_v<K, ShopNoticeKind::ClockJumpedForward>)
                return warning("clock.badge.exclamationmark");
            else
                // Reset after corruption, a newer version, an unreadable file, and saves that keep failing.
                return warning("exclamationmark.triangle.fill");
        },
        kind.value);
}

View ShopNoticeBanner::body(Ctx&) const
{
    const Style s = style(notice.kind);
    const std::string title = notice.title();
    const std::string message = notice.message();
    const bool offersReveal = static_cast<bool>(reveal);

    View icon =
        ZStack(Alignment::center(),
               {Shape::circle().fill(s.disc),
                Symbol(s.symbol).font(Theme::Typography::symbol(12, gfx::FontWeight::bold)).foregroundStyle(s.icon)})
            .frame(26, 26)
            .accessibilityHidden();

    std::vector<View> texts{
        Text(title).font(Theme::Typography::bodyEmphasis()),
        Text(message).font(Theme::Typography::label()).foregroundStyle(Hierarchy::secondary).fixedSize(Axes::vertical)};
    if (offersReveal) {
        texts.push_back(View(FormButton{.variant = FormButton::Variant::plain(Theme::Palette::cpu().ink),
                                        .label = Text("Show in Folder").font(Theme::Typography::pill()),
                                        .action = reveal})
                            .frame(std::nullopt, 22)
                            .padding(EdgeInsets{0, -4, 0, 0})
                            .id(Key("reveal")));
    }
    View column = VStack(HAlign::leading, 2, Children(std::move(texts))).padding(EdgeInsets{1, 0, 0, 0});

    View close = Symbol("xmark")
                     .font(Theme::Typography::symbol(10, gfx::FontWeight::bold))
                     .foregroundStyle(Hierarchy::secondary)
                     .frame(22, 22)
                     .contentShape(Shape::rect())
                     .onTapGesture([dismiss = dismiss] { dismiss(); })
                     .help("Dismiss")
                     .accessibilityElement()
                     .accessibilityLabel("Dismiss")
                     .accessibilityAddTraits(AccessibilityTraits::isButton);
    if (ShellLog::enabled())
        close = layoutQAFrame(close, dismissProbe);

    return CardSurface{12, false}
        .apply(HStack(VAlign::top, 8, {icon, column, Spacer(0), close.id(Key("dismiss"))}))
        .accessibilityElement(AccessibilityChildren::contain)
        .onAppear([title, message, offersReveal] {
            ShellLog::log([&] { return ShellLogLine::shopNoticeShown(title, message, offersReveal); });
        });
}

} // namespace qelvane
