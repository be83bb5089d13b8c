#include "UI/Screens/Settings/SettingsCardChips.h"

#include "Model/AppModel.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "Toolkit/Views/Transaction.h"
#include "UI/DesignSystem/Components/FormRow.h"
#include "UI/DesignSystem/FrozenAnimation.h"
#include "UI/DesignSystem/ThemeMotion.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Common/CardAvailabilityProbe.h"
#include "Model/Overview/LayoutStore.h"
#include "UI/Screens/Common/OverviewCardColors.h"
#include "Model/Overview/OverviewCardRegistry.h"
#include "UI/Screens/Settings/SettingsRules.h"

#include <utility>

namespace qelvane {

using namespace views;

const std::vector<MetricDetail>& SettingsCardChips::defaultCards() { return SettingsRules::defaultChipCards(); }

Binding<std::vector<std::string>> SettingsCardChips::hiddenBinding(AppSettings& settings)
{
    using Ids = std::vector<std::string>;
    return Binding<Ids>::through({
        .get = [&settings] { return LayoutStore(settings).hiddenIDs(); },
        .peek = [&settings] { return LayoutStore(settings).hiddenIDs(); },
        .set = [&settings](Ids ids) { LayoutStore(settings).setHiddenIDs(ids); },
        .source = &settings,
        .mapping = "layout.hidden",
    });
}

View SettingsCardChips::body(Ctx& cx, Local& local) const
{
    const std::vector<std::string> ids = hidden.get();
    AppModel* model = cx.env<AppModelKey>();
    std::function<bool(const std::string&)> available;
    if (model) {
        const std::optional<CardAvailability>& reported = local.availability.get();
        const CardAvailability here = reported ? *reported : CardAvailability(model->metrics());
        available = [here](const std::string& id) { return here.isAvailable(id); };
    }
    const std::vector<MetricDetail> cards = SettingsRules::offeredChipCards(this->cards, available);
    Observable<std::optional<CardAvailability>>* availabilityState = &local.availability;
    const bool reduceMotion = cx.env<ReduceMotionKey>();
    Children rows;
    for (const std::vector<MetricDetail>& cardsOfRow : SettingsRules::chipRows(cards)) {
        if (cardsOfRow.empty())
            continue;
        Children chips;
        for (MetricDetail card : cardsOfRow) {
            const std::string id = SettingsRules::cardID(card);
            const bool on = std::find(ids.begin(), ids.end(), id) == ids.end();
            chips.add(View(CardChip{id, on,
                                    [binding = hidden, id, reduceMotion] {
                                        const Animation base = reduceMotion ? Theme::Motion::fade()
                                                                            : Theme::Motion::snappy();
                                        withAnimation(FrozenAnimation::whileCapturing(base), [&] {
                                            binding.set(SettingsRules::toggledChip(binding.peek(), id));
                                        });
                                    }})
                          .id(Key(id)));
        }
        rows.add(HStack(VAlign::center, 6, std::move(chips)));
    }
    return VStack(
               HAlign::leading, 6,
               {
                   HStack(
                       VAlign::center, 10,
                       {
                           FormGlyph{"square.grid.2x2"},
                           Text("Overview cards").font(Theme::Typography::body()).foregroundStyle(Hierarchy::primary),
                           Spacer(),
                           Text(SettingsRules::chipCount(cards, ids))
                               .font(Theme::Typography::label())
                               .foregroundStyle(Hierarchy::secondary)
                               .monospacedDigit(),
                       }),
                   VStack(HAlign::leading, 6, std::move(rows)).padding(EdgeInsets{0, indent, 0, 0}),
               })
        .padding(EdgeInsets{8, 12, 8, 12})
        .background(CardAvailabilityProbe{[availabilityState](const CardAvailability& reported) {
            if (availabilityState->peek() != reported)
                availabilityState->set(reported);
        }});
}

View CardChip::body(Ctx& cx) const
{
    AppModel* model = cx.env<AppModelKey>();
    std::string title = id;
    const MetricColor* c = &Theme::Palette::cpu();
    if (const OverviewCardKind* kind = OverviewCardRegistry::kind(id)) {
        // The face reads the metrics store, so a stand-in shows as soon as it takes over.
        const OverviewCardKind face = model ? kind->face(model->metrics()) : kind->face(false);
        title = face.title;
        c = &overviewCardColor(face.color);
    }
    const Shape capsule = Shape::capsule();
    const Style ink = on ? Style(c->ink) : Style(Hierarchy::secondary);
    View chip = HStack(VAlign::center, 4,
                       {
                           Symbol(on ? "checkmark" : "plus").font(Theme::Typography::symbol(8, gfx::FontWeight::heavy)),
                           Text(title),
                       })
                    .font(Theme::Typography::pill())
                    .foregroundStyle(ink)
                    .padding(EdgeInsets{0, 8, 0, 8})
                    .frame(std::nullopt, height)
                    .background(
                        ZStack({capsule.fill(on ? c->soft : Theme::Surface::controlFill()),
                                capsule.strokeBorder(on ? c->base.opacity(0.35) : Theme::Surface::hairline(), 0.5)}))
                    .contentShape(capsule)
                    .accessibilityElement()
                    .onTapGesture([toggle = toggle] { toggle(); })
                    .accessibilityLabel(title)
                    // Each chip switches its card on or off on its own: a check box, checked while shown.
                    .accessibilityAddTraits(AccessibilityTraits::isToggle | (on ? AccessibilityTraits::isSelected : 0));
    return chip;
}

} // namespace qelvane
