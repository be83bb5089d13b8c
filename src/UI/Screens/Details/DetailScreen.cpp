#include "UI/Screens/Details/DetailScreen.h"

#include "Model/AppModel.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/Input.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "Toolkit/Views/Transaction.h"
#include "UI/DesignSystem/Components/QelButton.h"
#include "UI/DesignSystem/Components/QelSegmented.h"
#include "UI/DesignSystem/FrozenAnimation.h"
#include "UI/DesignSystem/ThemeMotion.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Details/DetailBodyKey.h"
#include "UI/Screens/Common/DetailBlocks.h"
#include "UI/Screens/Common/MetricReadings.h"
#include "UI/Screens/Common/AppearOnce.h"
#include "UI/Screens/Common/HeroModifier.h"

namespace qelvane {

using namespace views;

namespace {

constexpr int kKeyLeft = 0x01000012; // Qt::Key_Left

} // namespace

bool DetailScreen::hasRange(MetricDetail metric)
{
    return metric != MetricDetail::qelReport && metric != MetricDetail::weather;
}

void DetailScreen::goBack(AppModel& model, const Animation& animation)
{
    withAnimation(animation, [&] {
        if (model.navigation().detail.peek())
            model.navigation().detail.set(std::nullopt);
    });
}

bool DetailTitleRow::unavailable(MetricDetail metric, const AppModel& model)
{
    auto& store = const_cast<AppModel&>(model).metrics();
    if (metric == MetricDetail::battery)
        return !store.battery().has_value();
    if (metric == MetricDetail::gpu)
        return !store.gpu().has_value();
    // Without a temperature the heat page draws no chart, so there is no range to choose.
    if (metric == MetricDetail::heat)
        return !store.thermal().hottestC().has_value();
    return false;
}

std::string DetailTitleRow::symbol(MetricDetail metric, bool unavailable)
{
    if (metric == MetricDetail::battery && unavailable)
        return "battery.0percent";
    return MetricReadings::symbol(metric);
}

View DetailTitleRow::body(Ctx& cx) const
{
    AppModel* model = cx.env<AppModelKey>();
    const bool reduceMotion = cx.env<ReduceMotionKey>();
    const bool missing = model && unavailable(metric, *model);
    const gfx::Font symbolFont = Theme::Typography::symbol(13, gfx::FontWeight::semibold);

    const View back = View(QelButton::icon(Symbol("chevron.left").font(symbolFont),
                                           [model, reduceMotion] {
                                               if (!model)
                                                   return;
                                               DetailScreen::goBack(
                                                   *model,
                                                   FrozenAnimation::whileCapturing(
                                                       reduceMotion ? Theme::Motion::fade() : Theme::Motion::hero()));
                                           }))
                          .keyboardShortcut(KeyboardShortcut{kKeyLeft, InputEvent::alt})
                          .help("Back to Overview")
                          .accessibilityLabel("Back to Overview");
    const View focusedBack = backFocused ? back.focused(*backFocused) : back;

    Children items;
    items.add(heroReveal(focusedBack, 0.16, 0.22, 0));
    items.add(
        heroReveal(Symbol(symbol(metric, missing)).font(symbolFont).foregroundStyle(MetricReadings::color(metric).base),
                   0.08, 0.2, 0));
    items.add(heroReveal(
        hero(Text(std::string(detailTitle(metric))).font(Theme::Typography::title()).lineLimit(1).fixedSize(),
             "title." + std::string(rawValue(metric)), true, MatchedProperties::position, true),
        0, 0.2, 0));
    items.add(Spacer(0));
    if (DetailScreen::hasRange(metric) && !missing) {
        std::vector<std::pair<HistoryRange, std::string>> options;
        for (HistoryRange r : HistoryRanges::all)
            options.emplace_back(r, HistoryRanges::title(r));
        items.add(heroReveal(QelSegmented<HistoryRange>{.selection = range,
                                                        .options = std::move(options),
                                                        .size = QelSegmentedMetrics::Size::inlined,
                                                        .minItemWidth = pickerItemWidth,
                                                        .accessibilityLabel = "History range"},
                             0.18, 0.22, 0));
    }
    return HStack(VAlign::center, spacing, std::move(items)).frame(std::nullopt, height);
}

View DetailScreen::body(Ctx& cx, Local& local) const
{
    AppModel* model = cx.env<AppModelKey>();
    const bool isSnapshot = cx.env<IsSnapshotKey>();
    const HistoryRange range = local.range.get();

    const DetailBodyKey::Value bodyOf = cx.env<DetailBodyKey>();
    View content = bodyOf ? bodyOf(metric, range) : View();

    std::weak_ptr<SwipeBackMonitor> swipe = local.swipe;
    return VStack(HAlign::leading, spacing,
                  {DetailTitleRow{metric, Binding<HistoryRange>{&local.range}, &local.backFocused}, std::move(content)})
        .padding(EdgeInsets{topInset, 0, 0, 0})
        .onAppear([swipe, model, isSnapshot] {
            const auto monitor = swipe.lock();
            if (isSnapshot || !model || !monitor)
                return;
            monitor->start([model] { DetailScreen::goBack(*model, Theme::Motion::hero()); });
        })
        .onDisappear([swipe] {
            if (const auto monitor = swipe.lock())
                monitor->stop();
        });
}

} // namespace qelvane
