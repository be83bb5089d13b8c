#include "UI/Screens/Onboarding/OnboardingView.h"

#include "Model/AppModel.h"
#include "Mascot/Characters/MascotRoster.h"
#include "Mascot/Engine/MascotStateMachine.h"
#include "Toolkit/Views/ContentTransition.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/Input.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "Toolkit/Views/Transaction.h"
#include "Toolkit/Views/Transition.h"
#include "Shop/Model/Catalog.h"
#include "UI/DesignSystem/Components/CardBackground.h"
#include "UI/DesignSystem/Components/FormButton.h"
#include "UI/DesignSystem/Components/FormQelToggle.h"
#include "UI/DesignSystem/Components/FormRow.h"
#include "UI/DesignSystem/Components/FormSlider.h"
#include "UI/DesignSystem/FrozenAnimation.h"
#include "UI/DesignSystem/ThemeMotion.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeShadow.h"
#include "UI/DesignSystem/ThemeShopTokens.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/DesignSystem/UIRuntime.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Onboarding/OnboardingDiorama.h"
#include "UI/Screens/Onboarding/OnboardingGift.h"
#include "UI/Screens/Onboarding/OnboardingMenuBar.h"
#include "UI/Screens/Common/QelReportStyle.h"
#include "UI/Screens/Common/PanelBackground.h"
#include "UI/Screens/Common/Haptics.h"
#include "UI/DesignSystem/RarityStyle.h"
#include "UI/Screens/Common/ShopMascotStage.h"

#include <cctype>

namespace qelvane {

using namespace views;

std::unique_ptr<OnboardingFlow> OnboardingView::makeFlow(AppModel& model, MainLoop* loop)
{
    AppModel* m = &model;
    OnboardingFlow::Hooks hooks;
    hooks.general = &model.settings().general;
    hooks.demoOverride = [m](std::optional<double> load) { m->mascot().demoOverride(load); };
    hooks.grantGift = [m] {
        m->shop().setDefersWelcomeGift(false);
        m->shop().economy().activity().grantWelcomeGiftIfNeeded();
    };
    hooks.giftGranted = [m] { return m->shop().economy().activity().welcomeGiftGranted(); };
    hooks.haptic = [] { Haptics::levelChange(); };
    hooks.complete = [m](bool reduceMotion) {
        const Animation animation = FrozenAnimation::whileCapturing(reduceMotion ? Theme::Motion::fade()
                                                                                 : Theme::Motion::smooth());
        withAnimation(animation, [m] { m->settings().general.hasCompletedOnboarding.set(true); });
    };
    hooks.now = [m] { return m->clock().now(); };
    hooks.loop = loop;
    return std::make_unique<OnboardingFlow>(std::move(hooks));
}

std::string OnboardingView::mascotName(AppModel& model)
{
    return Catalog::displayName(model.shop().inventory().equipped());
}

namespace {

View wrapping(View text)
{
    return text.fixedSize(Axes::vertical).frame(View::Flex{.maxWidth = kInfinity, .alignment = Alignment::leading()});
}

View bullet(const std::string& symbol, const views::ColorPair& color, const std::string& text)
{
    return HStack(VAlign::center, 8,
                  {FormIconTile{.symbol = symbol, .tint = color, .size = 22},
                   wrapping(Text(text).font(Theme::Typography::body()))});
}

View meetPage(const MascotID& mascot, const std::string& name, TraySide side)
{
    return VStack(
        HAlign::leading, 8,
        {Text("Meet " + name).font(Theme::Typography::onboardingMeetTitle()),
         wrapping(Text(name +
                       " lives in your tray and keeps an eye on your computer. Busy computer, fast paws. "
                       "Quiet computer, cozy nap.")
                      .font(Theme::Typography::body())
                      .foregroundStyle(Hierarchy::secondary)),
         View(OnboardingMenuBarMock{.mascot = mascot, .name = name, .traySide = side}).padding(EdgeInsets{4, 0, 4, 0}),
         VStack(HAlign::leading, 6,
                {bullet("gauge.with.dots.needle.67percent", Theme::Palette::cpu().base,
                        "CPU, memory, heat, battery, at a glance"),
                 bullet("cloud.sun.fill", Theme::Palette::netDown().base,
                        "A tiny sky that changes with your computer's mood"),
                 bullet("lock.fill", Theme::Palette::battery().base, "No tracking. Your stats stay on your computer")})
             .padding(EdgeInsets{4, 0, 0, 0})});
}

// The arrow and the word that point from the panel at the tray icon.
std::pair<const char*, const char*> towardsTray(TraySide side)
{
    switch (side) {
    case TraySide::above: return {"arrow.up", "Look up"};
    case TraySide::below: return {"arrow.down", "Look down"};
    case TraySide::left: return {"arrow.left", "Look left"};
    case TraySide::right: return {"arrow.right", "Look right"};
    }
    return {"arrow.up", "Look up"};
}

View lookUpHint(const std::string& name, double load, TraySide side)
{
    const auto [arrow, look] = towardsTray(side);
    const MetricColor& amber = QelReportStyle::color();
    const gfx::Font font = Theme::Typography::pill();
    const std::string phrase = OnboardingFlow::gaitPhrase(gaitForLoad(load));
    return HStack(VAlign::center, 6,
                  {Symbol(arrow).font(Theme::Typography::symbol(11, gfx::FontWeight::bold)),
                   Text(std::string(look) + ": " + name + " is " + phrase + " in your tray")
                       .contentTransition(ContentTransition::interpolate())})
        .font(font)
        .foregroundStyle(amber.ink)
        .padding(EdgeInsets{0, 8, 0, 8})
        .frame(std::nullopt, 24)
        .background(Shape::capsule().fill(amber.soft))
        .accessibilityElement()
        .accessibilityLabel("Look at the tray: " + name + " is running at this pace")
        .frame(View::Flex{.maxWidth = kInfinity});
}

View demoPage(OnboardingFlow& flow, const std::string& name, double load, TraySide side, bool frozen)
{
    const MetricColor& cpu = Theme::Palette::cpu();
    const Gait gait = gaitForLoad(load);
    OnboardingFlow* f = &flow;
    View header = HStack(VAlign::firstTextBaseline, 8,
                         {HStack(VAlign::bottom, 1,
                                 {Text(OnboardingFlow::percentText(load))
                                      .font(Theme::Typography::cardNumber())
                                      .contentTransition(ContentTransition::numericText()),
                                  Text("%")
                                      .font(Theme::Typography::onboardingPercent())
                                      .foregroundStyle(Hierarchy::secondary)
                                      .padding(EdgeInsets{0, 0, 3, 0})})
                              .animation(Theme::Motion::smooth(), load),
                          Text("CPU").font(Theme::Typography::label()).foregroundStyle(Hierarchy::secondary), Spacer(),
                          Text(OnboardingFlow::gaitBadge(gait))
                              .font(Theme::Typography::label().withWeight(gfx::FontWeight::bold))
                              .foregroundStyle(cpu.ink)
                              .contentTransition(ContentTransition::interpolate())
                              .padding(EdgeInsets{0, 8, 0, 8})
                              .frame(std::nullopt, 22)
                              .background(Shape::capsule().fill(cpu.soft))});
    // Read from the flow, not from this page's copy: the slider is the same control while it is dragged
    // and rebuilds only on what it reads.
    View slider = FormSlider{
        .value = Binding<double>::through({.get = [f, load, frozen] { return frozen ? load : f->demoLoad(); },
                                           .peek = [f, load, frozen] { return frozen ? load : f->peekDemoLoad(); },
                                           .set = [f](double v) { f->setDemoLoad(v); },
                                           .source = f,
                                           .mapping = "onboarding.load"}),
        .lower = 0,
        .upper = 1,
        .accent = &cpu,
        .minLabel = std::string("Napping"),
        .maxLabel = std::string("Zoomies"),
        .accessibilityLabel = "Pretend CPU load"};
    View card = qelCard(
        VStack(HAlign::center, 8, {header, slider}).animation(Theme::Motion::smooth(), static_cast<int>(gait)), 12,
        false);
    return VStack(
        HAlign::leading, 8,
        {wrapping(Text(name + " runs as hard as your computer").font(Theme::Typography::onboardingTitle())),
         wrapping(Text("Drag to pretend your computer is busy. " + name + " in your tray speeds up the same way.")
                      .font(Theme::Typography::body())
                      .foregroundStyle(Hierarchy::secondary)),
         card, lookUpHint(name, load, side)});
}

View giftPage(OnboardingFlow& flow, const std::string& name, const std::optional<OnboardingSnapshotState>& frozen)
{
    OnboardingFlow* f = &flow;
    const MetricColor& battery = Theme::Palette::battery();
    View intro = VStack(
        HAlign::leading, 6,
        {wrapping(Text("Earn Fish, adopt friends").font(Theme::Typography::onboardingTitle())),
         wrapping(Text("Use your computer, check in daily, and catch Golden Fish. Spend them on 11 new friends.")
                      .font(Theme::Typography::body())
                      .foregroundStyle(Hierarchy::secondary))});
    View box = View(OnboardingGift{.openedAt = flow.giftOpenedAt(),
                                   .frozenT = frozen ? frozen->giftT : std::nullopt,
                                   .amount = 100,
                                   .open = [f] { f->open(); }})
                   .frame(112, 124);
    Children friends;
    for (const char* id : {"shiba", "bunny", "penguin", "fox", "unicorn"}) {
        const MascotID mascot{std::string(id)};
        friends.add(
            View(ShopMascotStage{.id = mascot,
                                 .tint = views::ColorPair(MascotRoster::library().character(mascot).signatureColor()),
                                 .rarity = RarityStyle::of(Rarity::common),
                                 .mascotHeight = 22,
                                 .time = 0.3,
                                 .cyclesPerSecond = 1.2,
                                 .mood = MascotMood::running,
                                 .locked = false,
                                 .lift = 0,
                                 .cornerRadius = 8,
                                 .showBelt = false,
                                 .liveLayers = false})
                .frame(44, 34)
                .clipShape(Shape::circle())
                .overlay(Shape::circle().strokeBorder(Theme::Surface::cardStrokeTop(), 1.5).allowsHitTesting(false)));
    }
    friends.add(Text("and 6 more")
                    .font(Theme::Typography::label())
                    .foregroundStyle(Hierarchy::secondary)
                    .padding(EdgeInsets{0, 18, 0, 0}));
    const bool on = flow.launchAtLogin(frozen.has_value());
    View login = View(FormRow{.symbol = "power",
                              .tint = battery.base,
                              .title = "Launch at login",
                              .caption = "So " + name + " is there every morning",
                              .trailing =
                                  [f, on, &battery] {
                                      return View(FormQelToggle{
                                          Binding<bool>::through({.get = [on] { return on; },
                                                                  .peek = [on] { return on; },
                                                                  .set = [f](bool v) { f->setLaunchAtLoginChoice(v); },
                                                                  .source = f,
                                                                  .mapping = "onboarding.login"}),
                                          battery.base, "Launch at login"});
                                  }})
                     .background(Shape::roundedRect(14).fill(Theme::Surface::cardFill()));
    return VStack(HAlign::leading, 8,
                  {HStack(VAlign::top, 12, {intro, box}), HStack(VAlign::center, -10, std::move(friends)), login});
}

View stepDots(int step)
{
    const MetricColor& cpu = Theme::Palette::cpu();
    Children dots;
    for (int i = 0; i < 3; ++i) {
        const bool current = i == step;
        dots.add(Shape::capsule()
                     .fill(current ? Style(LinearGradient{evenStops(cpu.gradient.empty()
                                                                        ? std::vector<views::ColorPair>{cpu.base}
                                                                        : cpu.gradient),
                                                          UnitPoint::leading(), UnitPoint::trailing()})
                                   : Style(Theme::ShopTokens::toggleOff()))
                     .frame(current ? 18 : 6, 6));
    }
    return HStack(VAlign::center, 6, std::move(dots)).animation(Theme::Motion::snappy(), step);
}

} // namespace

View OnboardingView::body(Ctx& cx, Local& local) const
{
    AppModel* model = cx.env<AppModelKey>();
    if (!model)
        return View();
    const std::optional<OnboardingSnapshotState> frozen = cx.env<OnboardingSnapshotStateKey>();
    const bool reduceMotion = cx.env<ReduceMotionKey>();
    MainLoop* loop = cx.env<UIRuntimeKey>().resolvedLoop();
    if (!local.flow)
        local.flow = makeFlow(*model, frozen ? nullptr : loop);
    OnboardingFlow& flow = *local.flow;
    OnboardingFlow* f = &flow;

    const int step = flow.effectiveStep(frozen);
    const double load = flow.effectiveLoad(frozen);
    const MascotID mascot = model->shop().inventory().equipped();
    const std::string name = mascotName(*model);
    const CycleRate rate = MascotRoster::library().character(mascot).cycleRate();
    const double sensitivity = MascotStateMachine::effectiveSensitivity(
        model->settings().menuBar.speedSensitivity.get());
    const OnboardingFlow::Scene scene = OnboardingFlow::scene(step, load, rate, sensitivity);
    const std::optional<Date> finishingAt = flow.finishingAt();

    const gfx::Font badgeFont = Theme::Typography::pill();
    const Theme::ShadowStyle& shadow = Theme::Shadow::raised();
    View badge =
        Text("Welcome to Qelvane")
            .font(badgeFont)
            .foregroundStyle(Hierarchy::primary)
            .padding(EdgeInsets{0, 8, 0, 8})
            .frame(std::nullopt, 22)
            .background(
                Shape::capsule().fill(Theme::Surface::raisedFill()).shadow(shadow.color, shadow.radius, 0, shadow.y))
            .padding(12)
            .opacity(badgeOpacity(finishingAt.has_value(), frozen))
            .animation(Theme::Motion::fade(), finishingAt.has_value());
    View diorama = View(OnboardingDiorama{.mascot = mascot,
                                          .mood = scene.mood,
                                          .load = scene.load,
                                          .cyclesPerSecond = scene.cyclesPerSecond,
                                          .outro = frozen ? frozen->outroT : std::nullopt,
                                          .outroStart = finishingAt})
                       .frame(View::Flex{.maxWidth = kInfinity, .minHeight = dioramaHeight, .maxHeight = dioramaHeight})
                       .overlay(badge, Alignment::topLeading());

    const TraySide side = model->navigation().traySide.get();
    View page = step == 0 ? meetPage(mascot, name, side)
        : step == 1       ? demoPage(flow, name, load, side, frozen.has_value())
                          : giftPage(flow, name, frozen);
    page = page.transition(Transition::asymmetric(Transition::move(Edge::trailing).combined(Transition::opacity()),
                                                  Transition::move(Edge::leading).combined(Transition::opacity())))
               .id(Key(std::to_string(step)));
    View pageArea = VStack(HAlign::leading, 12, {page})
                        .padding(EdgeInsets{16, 20, 0, 20})
                        .frame(View::Flex{
                            .maxWidth = kInfinity, .minHeight = pageMinHeight, .alignment = Alignment::topLeading()});

    const MetricColor& cpu = Theme::Palette::cpu();
    const Animation navigation = FrozenAnimation::whileCapturing(reduceMotion ? Theme::Motion::fade()
                                                                              : Theme::Motion::smooth());
    Children footer;
    footer.add(stepDots(step));
    footer.add(Spacer());
    if (step > 0)
        footer.add(
            View(FormButton{.variant = FormButton::Variant::plain(
                                views::ColorPair(gfx::Color::grey(0, 0.5), gfx::Color::grey(1, 0.55))),
                            .label = Text("Back"),
                            .action = [f, step, navigation] { withAnimation(navigation, [&] { f->go(step - 1); }); }}));
    if (step < 2) {
        footer.add(
            View(FormButton{.variant = FormButton::Variant::primary(cpu),
                            .large = true,
                            .label = HStack(
                                VAlign::center, 4,
                                {Text("Next"),
                                 Symbol("arrow.right").font(Theme::Typography::symbol(11, gfx::FontWeight::bold))}),
                            .action = [f, step, navigation] { withAnimation(navigation, [&] { f->go(step + 1); }); }})
                .keyboardShortcut(KeyboardShortcut::defaultAction()));
    } else {
        View go = View(FormButton{.variant = FormButton::Variant::primary(cpu),
                                  .large = true,
                                  .label = HStack(
                                      VAlign::center, 4,
                                      {Text("Let's go"), Symbol("pawprint.fill").font(Theme::Typography::symbol(11))}),
                                  .action = [f, reduceMotion] { f->finish(reduceMotion); }})
                      .environment<IsEnabledKey>(!finishingAt.has_value());
        if (!finishingAt)
            go = go.keyboardShortcut(KeyboardShortcut::defaultAction());
        footer.add(go);
    }
    View footerRow =
        HStack(VAlign::center, 8, std::move(footer))
            .padding(EdgeInsets{0, 20, 0, 20})
            .frame(View::Flex{.maxWidth = kInfinity, .minHeight = footerHeight, .maxHeight = footerHeight})
            .overlay(Shape::rect().fill(Theme::Surface::hairline()).frame(std::nullopt, 0.5).allowsHitTesting(false),
                     Alignment::top());

    const bool live = !frozen;
    return VStack(HAlign::leading, 0, {diorama, pageArea, footerRow})
        .frame(width, std::nullopt)
        .background(PanelBackground{})
        .clipShape(Shape::roundedRect(18))
        .onAppear([weak = std::weak_ptr<OnboardingFlow>(local.flow), live] {
            if (const auto flow = weak.lock(); flow && live)
                flow->appeared();
        })
        .onDisappear([weak = std::weak_ptr<OnboardingFlow>(local.flow), live] {
            // A flow already gone with its view has handed the tray mascot back itself.
            if (const auto flow = weak.lock(); flow && live)
                flow->disappeared();
        });
}

} // namespace qelvane
