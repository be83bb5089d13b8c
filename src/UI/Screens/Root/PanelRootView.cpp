#include "UI/Screens/Root/PanelRootView.h"

#include "Model/AppModel.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Transaction.h"
#include "Toolkit/Views/Transition.h"
#include "UI/Screens/Root/TabSlide.h"
#include "Shop/Model/Catalog.h"
#include "UI/DesignSystem/FrozenAnimation.h"
#include "UI/DesignSystem/ThemeMotion.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/DesignSystem/UIRuntime.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Header/HeaderView.h"
#include "UI/Sky/PanelSky.h"
#include "UI/Sky/SkyWeatherProbeView.h"
#include "UI/Screens/Processes/ProcessesScreen.h"
#include "UI/Screens/Common/PanelBackground.h"
#include "UI/Screens/Root/PanelFooter.h"
#include "UI/Screens/Common/PanelPageHeight.h"
#include "UI/Screens/Root/PanelTabBar.h"
#include "UI/Screens/Root/StandInPages.h"
#include "UI/Screens/Settings/SettingsScreen.h"
#include "UI/Screens/Shop/ShopScreen.h"
#include "UI/Screens/Updates/WhatsNewViews.h"
#include "UI/Screens/Common/AppearOnce.h"
#include "UI/Screens/Common/HeroModifier.h"
#include "UI/Screens/Onboarding/OnboardingView.h"

#include <cctype>
#include <cmath>

namespace qelvane {

using namespace views;

namespace {

constexpr const char* kScrollSpace = "panelScroll";

// The panel's tint now: the panel's sky (with the feed's weather when there is a feed), its phase from the
// clock even while the demo forces the header's.
SkyTint currentTint(AppModel& model, const SkyWeatherFeed* feed, Date date, bool dark)
{
    return PanelSky::of(model, feed ? feed->shown() : std::nullopt, date, dark, std::nullopt).conditions.tint();
}

// The page area: the tab's page, 12 pt in from the sides and above the bottom, at the top of the width.
View tabContent(const PanelNavigation& nav, bool playEntrance, bool reduceMotion)
{
    View page;
    switch (nav.tab.get()) {
    case PanelTab::overview: page = OverviewTab{.playEntrance = playEntrance}; break;
    case PanelTab::processes: page = ProcessesScreen{}; break;
    case PanelTab::shop: page = ShopScreen{}; break;
    case PanelTab::settings: page = SettingsScreen{}; break;
    }
    // The identity goes on the transition itself, so a new tab's page is a new view that slides in.
    page = page.transition(TabSlide::forPage(nav, reduceMotion)).id(Key(std::string(rawValue(nav.tab.get()))));
    return ZStack(Alignment::top(), {page})
        .padding(EdgeInsets{0, 12, 12, 12})
        .frame(View::Flex{.maxWidth = kInfinity, .alignment = Alignment::top()})
        .clipped();
}

} // namespace

ScrollEdges ScrollEdges::of(const Rect& page, double viewportHeight)
{
    return ScrollEdges{.top = page.y < -1,
                       .bottom = (viewportHeight - PanelMeasures::kFooter) + 1 < page.y + page.height};
}

void PanelRootView::sendOnboardingHeight(AppActions& actions, double height)
{
    actions.setPreferredPanelHeight(std::round(height));
}

View PanelRootView::hosted(AppModel& model, const Hosting& hosting)
{
    UIRuntime runtime;
    if (hosting.loop && hosting.frameClock)
        runtime = UIRuntime::on(*hosting.loop, *hosting.frameClock);
    return View(PanelRootView{})
        .environment<AppModelKey>(&model)
        .environment<ColorSchemeKey>(hosting.dark ? ColorScheme::dark : ColorScheme::light)
        .environment<ReduceMotionKey>(hosting.reduceMotion)
        .environment<AnimatesLiveKey>(!hosting.reduceMotion)
        .environment<UIRuntimeKey>(runtime);
}

double PanelRootView::offsetAfterChange(const std::string& from, const std::string& to, double offsetNow,
                                        double& overviewOffset)
{
    const std::string overview = std::string(rawValue(PanelTab::overview)) + "/overview";
    const std::string detail = std::string(rawValue(PanelTab::overview)) + "/detail.";
    if (from == overview && to.starts_with(detail))
        overviewOffset = offsetNow;
    const double restored = from.starts_with(detail) && to == overview ? overviewOffset : 0;
    if (!to.starts_with(detail))
        overviewOffset = 0;
    return restored;
}

View PanelRootView::body(Ctx& cx, Local& local) const
{
    AppModel* model = cx.env<AppModelKey>();
    if (!model)
        return View();
    const bool snapshot = cx.env<IsSnapshotKey>();
    const bool reduceMotion = cx.env<ReduceMotionKey>();
    const bool dark = cx.env<ColorSchemeKey>() == ColorScheme::dark;
    MainLoop* loop = cx.env<UIRuntimeKey>().resolvedLoop();

    if (!snapshot && !model->settings().general.hasCompletedOnboarding.get()) {
        // The welcome sets the window's height itself: the page's height is sent again once it is done.
        local.heights.forgetSent();
        local.welcomed = true;
        // It leaves at once: the panel's content then fades in over the panel's own background, so the
        // flow's words never show through the cards.
        return View(OnboardingView{})
            .onGeometryChange([model](const Rect& frame) { sendOnboardingHeight(model->actions(), frame.height); })
            .transition(Transition::asymmetric(Transition::opacity(), Transition::identity()))
            .frame(View::Flex{.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::top()});
    }

    PanelNavigation& nav = model->navigation();
    const bool compact = PanelPages::isCompactChrome(nav);
    const std::string key = pageKey(nav);

    // The height rule: looked at on every evaluation, acting only when the watched sum changed.
    local.heightReports.get();
    if (const auto total = local.heights.evaluate(PanelPages::headerAllowance(compact), key, snapshot)) {
        AppActions* actions = &model->actions();
        const double height = *total;
        // Sent after this update: the window's answer may lay the panel out again.
        if (loop)
            loop->post([actions, height] { actions->setPreferredPanelHeight(height); });
        else
            actions->setPreferredPanelHeight(height);
    }

    const ScrollEdges edges = local.scrollEdges.get();
    const bool playEntrance = !local.entrancePlayed.get() && !snapshot;
    Observable<ScrollEdges>* edgesState = &local.scrollEdges;
    Observable<double>* viewport = &local.viewportHeight;

    View pageArea;
    if (!snapshot) {
        View content = tabContent(nav, playEntrance, reduceMotion)
                           .onGeometryChange(
                               [edgesState, viewport](const Rect& frame) {
                                   const ScrollEdges next = ScrollEdges::of(frame, viewport->peek());
                                   if (next != edgesState->peek())
                                       withAnimation(Theme::Motion::fade(), [&] { edgesState->set(next); });
                               },
                               kScrollSpace)
                           .id(Key("top"));
        ScrollController* scroll = &local.scroll;
        const std::string where = std::string(rawValue(nav.tab.get())) + "/" + key;
        // Noted as the page changes, before the new page's layout clamps the offset to its own length.
        if (where != local.where) {
            local.restoreOffset = offsetAfterChange(local.where, where, scroll->offset(), local.overviewOffset);
            local.where = where;
        }
        pageArea = ScrollView(Axis::vertical, content.padding(EdgeInsets{0, 0, PanelFooter::height, 0}), scroll)
                       .environment<ScrollRevealInsetKey>(PanelFooter::height)
                       .coordinateSpace(kScrollSpace)
                       .overlay(PanelFooter{.scrolledUnder = edges.bottom}, Alignment::bottom())
                       .onGeometryChange([viewport](const Rect& frame) { viewport->set(frame.height); })
                       .onChange(where,
                                 [scroll, navigation = &nav, restore = &local.restoreOffset](const std::string&,
                                                                                             const std::string&) {
                                     scroll->setOffset(0);
                                     if (*restore > 0)
                                         scroll->setOffsetAfterLayout(*restore);
                                     if (const std::optional<std::string> target = navigation->scrollTarget.peek()) {
                                         scroll->scrollTo(Key(*target), UnitPoint::top());
                                         navigation->scrollTarget.set(std::nullopt);
                                     }
                                 });
    } else if (const auto& v = cx.env<SnapshotViewportKey>()) {
        pageArea = tabContent(nav, false, reduceMotion)
                       .fixedSize(Axes::vertical)
                       .offset(0, -v->offset)
                       .frame(std::nullopt, v->height + PanelFooter::height, Alignment::top())
                       .clipped()
                       .overlay(PanelFooter{.scrolledUnder = v->moreBelow}, Alignment::bottom());
    } else {
        pageArea = VStack(HAlign::center, 0,
                          {tabContent(nav, false, reduceMotion), PanelFooter{.scrolledUnder = false}});
    }

    PanelNavigation* navigation = &nav;
    View tabBar =
        View(
            PanelTabBar{.select = [navigation, reduceMotion](PanelTab tab) { select(*navigation, tab, reduceMotion); }})
            .overlay(Shape::rect().fill(Theme::Surface::hairline()).frame(std::nullopt, 0.5).opacity(edges.top ? 1 : 0),
                     Alignment::bottom());

    const Animation chrome = FrozenAnimation::whileCapturing(reduceMotion ? Theme::Motion::fade()
                                                                          : Theme::Motion::hero());
    View stack = VStack(HAlign::center, 0, {HeaderView{.compact = compact}, tabBar, pageArea})
                     .frame(PanelMeasures::kWidth, std::nullopt)
                     .animation(chrome, compact)
                     .environment<FocusRingColorKey>(Theme::Palette::cpu().base);
    if (local.welcomed)
        stack = appearOnce(std::move(stack), true,
                           FrozenAnimation::whileCapturing(reduceMotion ? Theme::Motion::fade() : Theme::Motion::smooth()));

    // What's New over everything.
    const UpdateStatus& updates = model->updates();
    const bool showsSheet = updates.showingWhatsNew() && updates.whatsNew();
    View sheet;
    if (showsSheet) {
        const MascotAnimator& mascot = model->mascot();
        const MascotID shown = mascot.tryOn().value_or(mascot.equipped());
        const Animation closing = FrozenAnimation::whileCapturing(reduceMotion ? Theme::Motion::fade()
                                                                               : Theme::Motion::smooth());
        sheet =
            View(WhatsNewSheet{
                     .whatsNew = *updates.whatsNew(),
                     .mascot = shown,
                     .mascotName = Catalog::displayName(shown),
                     .close = [model, closing] { withAnimation(closing, [&] { model->updates().finishWhatsNew(); }); },
                 })
                .transition(Transition::scale(0.97).combined(Transition::opacity()));
    }
    stack = stack.overlay(ZStack({when(showsSheet, sheet)}));

    // Behind: the body, and live the tint probe behind that.
    Observable<std::optional<SkyTint>>* liveTint = &local.liveTint;
    if (!snapshot && loop && !local.skyWeather)
        local.skyWeather = std::make_unique<SkyWeatherFeed>(*loop);
    SkyWeatherFeed* skyWeather = snapshot ? nullptr : local.skyWeather.get();
    Children behind;
    if (skyWeather)
        behind.add(SkyWeatherProbeView{.feed = skyWeather});
    if (!snapshot)
        behind.add(SkyTintProbe{.onChange = [liveTint](const SkyTint& tint) { liveTint->set(tint); }});
    behind.add(PanelBackground{});
    stack = stack.background(ZStack(std::move(behind)));

    // Live, the probe reports the tint; a snapshot has no feed and works it out here.
    std::optional<SkyTint> tint;
    if (snapshot)
        tint = currentTint(*model, nullptr, cx.env<DisplayDateKey>().value_or(model->clock().now()), dark);
    else
        tint = local.liveTint.get();

    Observable<bool>* entrancePlayed = &local.entrancePlayed;
    Observable<int>* reports = &local.heightReports;
    PanelHeightRule* heights = &local.heights;
    ScopedTimer* entrance = &local.entrance;
    return stack.environment<SkyTintKey>(tint)
        .environment<SkyWeatherKey>(skyWeather)
        .environment<HeroNamespaceKey>(local.hero)
        .environment<ReportPageHeightKey>(PageHeightReporter{.report =
                                                                 [heights, reports](const std::string& page, double h) {
                                                                     if (heights->report(page, h))
                                                                         reports->set(reports->peek() + 1);
                                                                 }})
        .onAppear([snapshot, navigation, entrancePlayed, entrance, loop] {
            if (snapshot)
                return;
            navigation->editingLayout.set(false);
            if (loop)
                *entrance = loop->postAfter(durationFromSeconds(entranceSeconds), Duration{},
                                            [entrancePlayed] { entrancePlayed->set(true); });
            else
                entrancePlayed->set(true);
        })
        .onDisappear([snapshot, entrancePlayed, entrance] {
            if (snapshot)
                return;
            // Leaving early counts as having had the time.
            entrance->cancel();
            entrancePlayed->set(true);
        })
        .frame(View::Flex{.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::top()});
}

View SkyTintProbe::body(Ctx& cx) const
{
    AppModel* model = cx.env<AppModelKey>();
    if (!model)
        return View();
    const bool dark = cx.env<ColorSchemeKey>() == ColorScheme::dark;
    const Date date = cx.env<DisplayDateKey>().value_or(model->clock().now());
    const SkyTint tint = currentTint(*model, cx.env<SkyWeatherKey>(), date, dark);
    const Action<void(const SkyTint&)> report = onChange;
    return Shape::rect()
        .fill(gfx::Color{0, 0, 0, 0})
        .frame(0, 0)
        .accessibilityHidden()
        .onAppear([report, tint] { report(tint); })
        .onChange(tint, [report](const SkyTint&, const SkyTint& now) { report(now); });
}

} // namespace qelvane
