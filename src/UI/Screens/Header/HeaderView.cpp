#include "UI/Screens/Header/HeaderView.h"

#include "Model/AppModel.h"
#include "Model/WeatherGreetingFont.h"
#include "Toolkit/Graphics/Canvas.h"
#include "Toolkit/Graphics/Gradient.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "Shop/Model/Catalog.h"
#include "Core/Runtime/Clocks.h"
#include "Toolkit/Views/Transaction.h"
#include "Toolkit/Views/Transition.h"
#include "UI/DesignSystem/Components/CoinPill.h"
#include "UI/DesignSystem/FrozenAnimation.h"
#include "UI/DesignSystem/ThemeMotion.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/DesignSystem/UIRuntime.h"
#include "UI/Screens/Shop/ShopSnapshotState.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Header/HeaderGreetingBlock.h"
#include "UI/Screens/Header/HeaderScrim.h"
#include "UI/Screens/Header/HeaderShopPlate.h"
#include "UI/Screens/Header/HeaderText.h"
#include "UI/Screens/Header/HeaderWeatherChipSlot.h"
#include "UI/Screens/Weather/WeatherChip.h"
#include "UI/Screens/Header/HeaderWhatsNewSlot.h"
#include "UI/Screens/Header/SkyDemo.h"
#include "UI/Screens/Header/SkyScene.h"
#include "UI/Screens/Root/PanelPages.h"
#include "UI/Screens/Root/PanelRootView.h"
#include "UI/Screens/Weather/WeatherChip.h"

#include <cctype>

namespace qelvane {

using namespace views;

namespace {

// Captures round the header's top corners (18 pt) and fade its bottom 14 pt out.
View edgeMask(View content)
{
    const Shape top = Shape::path(
        [](const Rect& r) {
            return gfx::Path::continuousRoundedRect({r.x, r.y, r.width, r.height + 40}, 18);
        },
        "headerTop");
    View fade = CanvasView([](gfx::Canvas& canvas, Size box) {
        const double y0 = std::max(box.height - 14, 0.0);
        canvas.fillRect({0, y0, box.width, box.height - y0},
                        gfx::LinearGradient{gfx::Gradient::twoColors(gfx::Color{0, 0, 0, 0}, gfx::Color{0, 0, 0, 1}),
                                            {0, y0},
                                            {0, box.height},
                                            {}});
    });
    return content.clipShape(top)
        .overlay(std::move(fade).blendMode(gfx::BlendMode::destinationOut).allowsHitTesting(false))
        .compositingGroup();
}

// The greeting or the plate: in after 0.14 s, out at once, each an ease-out fade of 0.2 s.
Transition leftBlockTransition()
{
    return Transition::asymmetric(
        Transition::opacity().animation(FrozenAnimation::whileCapturing(Animation::easeOut(0.2).delay(0.14))),
        Transition::opacity().animation(FrozenAnimation::whileCapturing(Animation::easeOut(0.2))));
}

} // namespace

const gfx::Color HeaderView::darkInk{27 / 255.0, 26 / 255.0, 33 / 255.0, 1};

void HeaderView::eventPosted(Local& local, const AppEvent& event, double now)
{
    if (local.lastEvent == event)
        return;
    local.lastEvent = event;
    const auto celebrate = [&](double at) {
        std::vector<double> kept;
        for (double c : local.celebrations.peek())
            if (now - c < 3)
                kept.push_back(c);
        kept.push_back(at);
        local.celebrations.set(std::move(kept));
    };
    switch (event.kind()) {
    case AppEvent::Kind::mascotPurchased: celebrate(now + 0.56); break;
    case AppEvent::Kind::mascotEquipped: local.swapToken.set(local.swapToken.peek() + 1); break;
    case AppEvent::Kind::achievementUnlocked:
    case AppEvent::Kind::goldenFishCaught: celebrate(now); break;
    default: break;
    }
}

void HeaderView::catchFish(GoldenFishDirector& fish, EconomyEngine& economy, EventBus& events, double t)
{
    if (const auto& frame = fish.frame(); frame && frame->spawnID) {
        const GoldenFishCatchResult result = economy.catchGoldenFish(*frame->spawnID);
        if (result.outcome == GoldenFishCatchOutcome::caught) {
            fish.caught(t, result.value);
            events.post(AppEvent::goldenFishCaught());
            return;
        }
    }
    fish.caught(t, 0);
}

void HeaderView::balanceChanged(Local& local, std::int64_t old, std::int64_t balance, double now, bool justBump,
                                const std::function<void(double, std::function<void()>)>& after)
{
    if (balance <= old)
        return;
    if (justBump) {
        local.coinBump.set(local.coinBump.peek() + 1);
        return;
    }
    std::vector<double> pickups;
    for (double p : local.pickups.peek())
        if (now - p < 3)
            pickups.push_back(p);
    pickups.push_back(now);
    local.pickups.set(std::move(pickups));
    if (!local.heldBalance.peek())
        local.heldBalance.set(old);
    after(pickupHoldSeconds, [&local, now] {
        local.heldBalance.set(std::nullopt);
        local.coinBump.set(local.coinBump.peek() + 1);
        const double later = now + pickupHoldSeconds;
        std::vector<double> kept;
        for (double p : local.pickups.peek())
            if (!(later - p > 1.2))
                kept.push_back(p);
        local.pickups.set(std::move(kept));
    });
}

void HeaderView::celebrateWhatsNew(Local& local, MainLoop& loop, const AppClock& clock)
{
    Local* header = &local;
    loop.postAfter(durationFromSeconds(0.9), Duration::zero(), local.lifetime.guard([header, &clock] {
        header->celebrations.modify(
            [&](std::vector<double>& times) { times.push_back(clock.now().secondsSinceReferenceDate()); });
    }));
}

void HeaderView::holdForPurchase(Local& local, MainLoop& loop, std::int64_t from, bool still)
{
    if (still)
        return;
    local.holdTask.cancel();
    local.coinRoll.set(std::nullopt);
    if (!local.heldBalance.peek())
        local.heldBalance.set(from);
    Local* header = &local;
    local.holdTask = loop.postAfter(
        durationFromSeconds(purchaseHoldSeconds), Duration::zero(), local.lifetime.guard([header, &loop] {
            header->coinRoll.set(purchaseRollSeconds);
            header->heldBalance.set(std::nullopt);
            header->holdTask = loop.postAfter(durationFromSeconds(0.65), Duration::zero(),
                                              header->lifetime.guard([header] { header->coinRoll.set(std::nullopt); }),
                                              TimerClock::bootTime);
        }),
        TimerClock::bootTime);
}

std::shared_ptr<SkyDemo::Run> HeaderView::startDemo(Local& local, MainLoop& loop, const AppClock& clock,
                                                    EventBus& events, PanelNavigation& navigation,
                                                    std::function<void(const std::string&)> write)
{
    Local* header = &local;
    const Lifetime& alive = local.lifetime;
    const auto wallNow = [&clock] { return clock.now().secondsSinceReferenceDate(); };
    SkyDemo::Callbacks callbacks;
    callbacks.pet = alive.guard([header, &events] {
        events.post(AppEvent::mascotPetted());
        header->demo.setPetToken(header->demo.petToken() + 1);
    });
    callbacks.pickup = alive.guard(
        [header, wallNow] { header->pickups.modify([&](std::vector<double>& times) { times.push_back(wallNow()); }); });
    callbacks.fish = alive.guard([header](std::optional<GoldenFishFrame> frame) {
        if (header->fish)
            header->fish->setFrame(std::move(frame));
    });
    callbacks.celebrate = alive.guard([header, wallNow] {
        header->celebrations.modify([&](std::vector<double>& times) { times.push_back(wallNow()); });
    });
    callbacks.swap = alive.guard([header] { header->swapToken.set(header->swapToken.peek() + 1); });
    callbacks.compact = alive.guard([&navigation](bool compact) {
        withAnimation(Theme::Motion::snappy(),
                      [&] { navigation.show(compact ? PanelTab::processes : PanelTab::overview); });
    });
    return local.demo.run(loop, clock, std::move(callbacks), std::move(write));
}

View HeaderView::body(Ctx& cx, Local& local) const
{
    const double height = compact ? 56.0 : 128.0;
    AppModel* model = cx.env<AppModelKey>();
    const bool snapshot = cx.env<IsSnapshotKey>();
    if (!model)
        return Shape::rect().fill(gfx::Color{0, 0, 0, 0}).frame(std::nullopt, height).allowsHitTesting(false);
    if (SkyDemo::hideHeader(model->qa()) && !snapshot)
        return Shape::rect().fill(gfx::Color{0.5, 0.5, 0.5, 1}).opacity(0.3).frame(std::nullopt, height);

    const bool dark = cx.env<ColorSchemeKey>() == ColorScheme::dark;
    const bool reduceMotion = cx.env<ReduceMotionKey>();
    const Date date = cx.env<DisplayDateKey>().value_or(model->clock().now());
    const SkyWeatherFeed* feed = cx.env<SkyWeatherKey>();
    const MascotAnimator& mascot = model->mascot();
    const MascotState& state = mascot.state();
    const PanelNavigation& nav = model->navigation();
    const bool shopTab = nav.tab.get() == PanelTab::shop;

    const std::optional<SkyConditions>& demoSky = local.demo.conditions();
    const std::optional<SkyConditions> fixedSky = conditionsOverride ? conditionsOverride : demoSky;
    const std::optional<WeatherSkyInput> weather = fixedSky ? std::nullopt : model->weather().skyInput(date);
    const SkyConditions conditions =
        (fixedSky ? *fixedSky
                  : SkyConditions::live(state, skyInputs(model->metrics()), feed ? feed->shown() : std::nullopt, date,
                                        dark, snapshot ? std::nullopt : SkyDemo::forcePhase(model->qa())))
            .applyingWeather(weather);
    MascotID displayed = mascot.tryOn().value_or(mascot.equipped());
    if (shopTab && nav.shopPreview.get())
        displayed = *nav.shopPreview.get();
    const HeaderText::Shown shown = HeaderText::shown(state.mood, state.accessories, conditions, weather.has_value(),
                                                      model->settings().mascot.stateReactions.get(), shopTab);
    const bool light = conditions.wantsLightText();

    SkyScene scene;
    scene.conditions = conditions.forLiveSky();
    scene.mascot = displayed;
    scene.mood = shown.mood;
    scene.accessories = shown.accessories;
    scene.loadBand = state.loadBand;
    scene.dropInX = nav.openAnchorX.get();
    scene.expectedSize = gfx::Size{PanelPages::kWidth, height};
    scene.culprit = local.demo.culprit()
        ? local.demo.culprit()
        : HeaderText::culprit(state.mood, compact, shopTab, model->metrics().processes().topCPU);
    scene.petToken = static_cast<int>(local.demo.petToken());
    {
        EventBus* events = &model->events();
        PanelNavigation* navigation = &model->navigation();
        scene.onPet = [events] { events->post(AppEvent::mascotPetted()); };
        scene.onCulprit = [navigation] {
            withAnimation(Theme::Motion::snappy(), [&] { navigation->show(PanelTab::processes); });
        };
    }
    scene.pickups = pickupsOverride ? *pickupsOverride : local.pickups.get();
    MainLoop* liveLoop = snapshot ? nullptr : cx.env<UIRuntimeKey>().resolvedLoop();
    if (liveLoop && !local.fish)
        local.fish = std::make_unique<GoldenFishDirector>(*liveLoop, model->clock());
    scene.fish = fishOverride ? fishOverride : local.fish ? local.fish->frame() : std::nullopt;
    if (local.fish) {
        GoldenFishDirector* director = local.fish.get();
        EconomyEngine* economy = &model->shop().economy();
        EventBus* events = &model->events();
        scene.onCatchFish = [director, economy, events](double t) { catchFish(*director, *economy, *events, t); };
    }
    scene.celebrations = local.celebrations.get();
    scene.swapToken = local.swapToken.get();
    if (!local.bus) {
        local.bus = &model->events();
        local.lastEvent = local.bus->lastEvent();
        Local* heard = &local;
        local.subscription = local.bus->subscribe([heard, clock = &model->clock()](const AppEvent& event) {
            eventPosted(*heard, event, clock->now().secondsSinceReferenceDate());
        });
    }

    // The live sky repaints the header on every frame: what lies over it is stamped from bitmaps (drawingCache),
    // not laid out with its shadows again.
    Children layers;
    layers.add(View(scene).frame(std::nullopt, height));
    if (!compact) {
        const double W = 350 - local.pillWidth.get() - 8;
        const HeaderText::Scrim scrim = HeaderText::scrim(conditions, light);
        layers.add(HeaderScrim::layer({scrim, W, light}, height));
        if (!shopTab) {
            const bool halo = light && !isDark(conditions.phase);
            const CalendarFields fields = Calendar::current().fields(date);
            const std::optional<std::string> name = snapshot
                ? std::optional<std::string>(std::string(HeaderText::sampleName))
                : HeaderText::accountFirstName();
            const std::string line = HeaderText::greeting(fields.hour, fields.minute, name, weather, W,
                                                          weatherGreetingWidth);
            HeaderGreetingBlock block{.greeting = line,
                                      .moodLine = std::nullopt,
                                      .moodKey = HeaderText::moodKey(state.mood, state.gait),
                                      .light = light,
                                      .halo = halo};
            const bool whatsNew = model->updates().whatsNew().has_value();
            if (model->settings().mascot.showMoodLine.get() && !whatsNew) {
                const MetricsSnapshot sample = model->metrics().snapshot();
                if (weather && state.mood == MascotMood::offline)
                    block.moodLine = HeaderText::offlineLine(
                        HeaderText::offlineLineIndex(sample.timestamp.secondsSinceReferenceDate()),
                        Catalog::displayName(displayed));
                else
                    block.moodLine = mascot.moodLine(sample, std::nullopt);
            }
            layers.add(View(std::move(block))
                           .foregroundStyle(light ? gfx::Color{1, 1, 1, 1} : darkInk)
                           .drawingCache()
                           .frame(View::Flex{.maxWidth = W, .alignment = Alignment::topLeading()})
                           .padding(EdgeInsets{12, 14, 0, 0})
                           .allowsHitTesting(false)
                           .transition(leftBlockTransition()));
            // The update's pill under the greeting; it opens What's New.
            if (const auto& news = model->updates().whatsNew()) {
                UpdateStatus* updates = &model->updates();
                const Animation open = FrozenAnimation::whileCapturing(reduceMotion ? Theme::Motion::fade()
                                                                                    : Theme::Motion::snappy());
                const MascotID runner = mascot.tryOn().value_or(mascot.equipped());
                layers.add(
                    headerWhatsNewPill(*news, Catalog::displayName(runner),
                                       [updates, open] { withAnimation(open, [&] { updates->openWhatsNew(); }); })
                        .padding(EdgeInsets{39, 12, 0, 0})
                        .transition(Transition::scale(0.8, UnitPoint::leading()).combined(Transition::opacity())));
            }
        } else {
            const bool halo = light && !isDark(conditions.phase);
            const auto& inventory = model->shop().inventory();
            const std::string caption = HeaderShopPlate::captionFor(displayed, inventory.equipped(), inventory.owned());
            layers.add(HeaderGreetingBlock::shadowed(View(HeaderShopPlate{displayed, caption}), light, halo)
                           .foregroundStyle(light ? gfx::Color{1, 1, 1, 1} : darkInk)
                           .drawingCache()
                           .frame(View::Flex{.maxWidth = W, .alignment = Alignment::topLeading()})
                           .padding(EdgeInsets{12, 14, 0, 0})
                           .allowsHitTesting(false)
                           .id(displayed.rawValue())
                           .transition(leftBlockTransition()));
        }
    }
    // The Fish balance, top right: it opens the Shop.
    const std::int64_t balance = model->shop().wallet().balance();
    const std::int64_t shownBalance = headerShownBalance(balance, local.heldBalance.get(),
                                                         cx.env<ShopSnapshotStateKey>(), reduceMotion);
    PanelNavigation* navigation = &model->navigation();
    Observable<double>* pillWidth = &local.pillWidth;
    View coin =
        View(CoinPill{.balance = shownBalance, .bump = local.coinBump.get(), .rollDuration = local.coinRoll.get()})
            .onTapGesture(
                [navigation] { withAnimation(Theme::Motion::snappy(), [&] { navigation->show(PanelTab::shop); }); })
            .help("Open the Shop")
            .onGeometryChange([pillWidth](const Rect& frame) {
                if (frame.width != pillWidth->peek())
                    pillWidth->set(frame.width);
            });
    // The entrance: live, the right column grows in once the header is on screen.
    const bool hidden = !local.appeared.get() && !snapshot && !reduceMotion;
    const auto openWeatherDetail = [model, reduceMotion] { HeaderWeatherChip::toggleDetail(*model, reduceMotion); };
    Children right;
    if (compact)
        if (auto chip = headerWeatherChip(cx, *model, true, openWeatherDetail))
            right.add(std::move(*chip).transition(Transition::opacity()));
    right.add(std::move(coin));
    if (!compact)
        if (auto chip = headerWeatherChip(cx, *model, false, openWeatherDetail))
            layers.add(std::move(*chip)
                           .drawingCache()
                           .environment<ColorSchemeKey>(light ? cx.env<ColorSchemeKey>() : ColorScheme::light)
                           .opacity(hidden ? 0 : 1)
                           .offset(0, hidden ? -4 : 0)
                           .padding(EdgeInsets{52, 0, 0, 12})
                           .frame(View::Flex{.maxWidth = kInfinity, .alignment = Alignment::topTrailing()})
                           .transition(Transition::opacity()));
    // Its colours are the environment's over a sky that wants light text, else the light ones.
    View row = HStack(VAlign::center, 6, std::move(right));
    if (!light)
        row = row.environment<ColorSchemeKey>(ColorScheme::light);
    layers.add(std::move(row)
                   .drawingCache()
                   .scaleEffect(hidden ? 0.6 : 1.0, UnitPoint::trailing())
                   .opacity(hidden ? 0 : 1)
                   .padding(EdgeInsets{12, 0, 0, 12})
                   .frame(View::Flex{.maxWidth = kInfinity, .alignment = Alignment::topTrailing()}));

    Local* state_ = &local;
    MainLoop* loop = cx.env<UIRuntimeKey>().resolvedLoop();
    const Lifetime* lifetime = &local.lifetime;
    View header = ZStack(Alignment::topLeading(), std::move(layers)).frame(std::nullopt, height).clipped();
    if (snapshot)
        header = edgeMask(std::move(header));
    return std::move(header)
        .onAppear([state_, economy = &model->shop().economy(), snapshot, loop, model, reduceMotion, compact = compact] {
            if (state_->fish)
                state_->fish->sync(economy->activeGoldenFish());
            if (!snapshot && !state_->appeared.peek()) {
                const Animation enter = FrozenAnimation::whileCapturing(
                    reduceMotion ? Theme::Motion::fade() : Theme::Motion::bouncy().delay(0.12));
                withAnimation(enter, [&] { state_->appeared.set(true); });
            }
            if (!snapshot && loop && !compact && model->updates().whatsNew())
                celebrateWhatsNew(*state_, *loop, model->clock());
            if (!snapshot && loop && SkyDemo::isEnabled(model->qa())) {
                if (state_->demoRun)
                    state_->demoRun->cancel();
                state_->demoRun = startDemo(*state_, *loop, model->clock(), model->events(), model->navigation());
            }
        })
        .onDisappear([state_] {
            if (state_->demoRun)
                state_->demoRun->cancel();
            state_->demoRun.reset();
        })
        .onChange(model->shop().economy().activeGoldenFish(),
                  [state_](const std::optional<GoldenFishSpawn>&, const std::optional<GoldenFishSpawn>& spawn) {
                      if (state_->fish)
                          state_->fish->sync(spawn);
                  })
        .onChange(
            balance,
            [state_, loop, lifetime, snapshot, reduceMotion, clock = &model->clock()](std::int64_t old,
                                                                                      std::int64_t now) {
                if (now < old) {
                    if (loop)
                        HeaderView::holdForPurchase(*state_, *loop, old, snapshot || reduceMotion);
                    return;
                }
                // The sky turns these times into its own with the same clock.
                const double wall = clock->now().secondsSinceReferenceDate();
                const bool caughtShown = state_->fish && state_->fish->frame() && state_->fish->frame()->caughtTime;
                HeaderView::balanceChanged(*state_, old, now, wall, snapshot || reduceMotion || !loop || caughtShown,
                                           [loop, lifetime](double seconds, std::function<void()> task) {
                                               loop->postAfter(durationFromSeconds(seconds), Duration::zero(),
                                                               lifetime->guard(std::move(task)), TimerClock::bootTime);
                                           });
            });
}

} // namespace qelvane
