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
#include "UI/Sky/PanelSky.h"
#include "UI/Sky/SkyDemo.h"
#include "UI/Sky/SkyScene.h"
#include "UI/Screens/Common/PanelMeasures.h"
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

// The greeting or the plate: in after 0.14 s with an ease-out fade of 0.2 s; out at once, gone by the time
// the other comes in, so the two are never drawn over each other.
constexpr double kLeftBlockInDelay = 0.14;
Transition leftBlockTransition()
{
    return Transition::asymmetric(
        Transition::opacity().animation(
            FrozenAnimation::whileCapturing(Animation::easeOut(0.2).delay(kLeftBlockInDelay))),
        Transition::opacity().animation(FrozenAnimation::whileCapturing(Animation::easeOut(kLeftBlockInDelay))));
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
        const GoldenFishCatchResult result = economy.goldenFish().catchFish(*frame->spawnID);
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

double HeaderView::height(bool compact) { return compact ? 56.0 : 128.0; }

HeaderView::Content HeaderView::content(bool hasModel, bool demoHidesHeader, bool snapshot)
{
    if (!hasModel)
        return Content::nothing;
    return demoHidesHeader && !snapshot ? Content::demoPlate : Content::sky;
}

std::optional<SkyConditions> HeaderView::fixedSky(const std::optional<SkyConditions>& sceneSky,
                                                  const std::optional<SkyConditions>& demoSky)
{
    return sceneSky ? sceneSky : demoSky;
}

MascotID HeaderView::shownMascot(MascotID equipped, std::optional<MascotID> triedOn, bool shopTab,
                                 std::optional<MascotID> shopPreview)
{
    if (shopTab && shopPreview)
        return *shopPreview;
    return triedOn.value_or(equipped);
}

double HeaderView::leftWidth(double pillWidth) { return 350 - pillWidth - 8; }

bool HeaderView::textHalo(bool lightText, SkyPhase phase) { return lightText && !isDark(phase); }

gfx::Color HeaderView::ink(bool lightText) { return lightText ? gfx::Color{1, 1, 1, 1} : darkInk; }

HeaderView::MoodLine HeaderView::moodLine(bool showMoodLine, bool whatsNewWaiting, bool hasWeather, MascotMood mood)
{
    if (!showMoodLine || whatsNewWaiting)
        return MoodLine::none;
    return hasWeather && mood == MascotMood::offline ? MoodLine::offline : MoodLine::mascot;
}

bool HeaderView::rightColumnHidden(bool appeared, bool snapshot, bool reduceMotion)
{
    return !appeared && !snapshot && !reduceMotion;
}

ColorScheme HeaderView::chipScheme(bool lightText, ColorScheme environment)
{
    return lightText ? environment : ColorScheme::light;
}

Animation HeaderView::whatsNewOpening(bool reduceMotion)
{
    return reduceMotion ? Theme::Motion::fade() : Theme::Motion::snappy();
}

Animation HeaderView::entrance(bool reduceMotion)
{
    return reduceMotion ? Theme::Motion::fade() : Theme::Motion::bouncy().delay(0.12);
}

bool HeaderView::celebratesWhatsNew(bool snapshot, bool live, bool compact, bool whatsNewWaiting)
{
    return !snapshot && live && !compact && whatsNewWaiting;
}

bool HeaderView::startsDemo(bool snapshot, bool live, bool demoEnabled) { return !snapshot && live && demoEnabled; }

bool HeaderView::gainOnlyBumps(bool snapshot, bool reduceMotion, bool live, bool caughtFishShown)
{
    return snapshot || reduceMotion || !live || caughtFishShown;
}

namespace {

// What the body read once, for the pieces it puts together.
struct Reading {
    Ctx& cx;
    HeaderView::Local& local;
    AppModel& model;
    bool compact;
    bool snapshot;
    bool reduceMotion;
    bool shopTab;
    double height;
    Date date;
    std::optional<WeatherSkyInput> weather;
    SkyConditions conditions;
    bool light;
    MascotID displayed;
};

SkyScene skyScene(const HeaderView& view, const Reading& r, const HeaderText::Shown& shown)
{
    HeaderView::Local& local = r.local;
    const MascotState& state = r.model.mascot().state();
    SkyScene scene;
    scene.conditions = r.conditions.forLiveSky();
    scene.mascot = r.displayed;
    scene.mood = shown.mood;
    scene.accessories = shown.accessories;
    scene.loadBand = state.loadBand;
    scene.dropInX = r.model.navigation().openAnchorX.get();
    scene.expectedSize = gfx::Size{PanelMeasures::kWidth, r.height};
    scene.culprit = local.demo.culprit()
        ? local.demo.culprit()
        : HeaderText::culprit(state.mood, r.compact, r.shopTab, r.model.metrics().processes().topCPU);
    scene.petToken = static_cast<int>(local.demo.petToken());
    EventBus* events = &r.model.events();
    PanelNavigation* navigation = &r.model.navigation();
    scene.onPet = [events] { events->post(AppEvent::mascotPetted()); };
    scene.onCulprit = [navigation] {
        withAnimation(Theme::Motion::snappy(), [&] { navigation->show(PanelTab::processes); });
    };
    scene.pickups = view.pickupsOverride ? *view.pickupsOverride : local.pickups.get();
    scene.fish = view.fishOverride ? view.fishOverride : local.fish ? local.fish->frame() : std::nullopt;
    if (local.fish) {
        GoldenFishDirector* director = local.fish.get();
        EconomyEngine* economy = &r.model.shop().economy();
        scene.onCatchFish = [director, economy, events](double t) {
            HeaderView::catchFish(*director, *economy, *events, t);
        };
    }
    scene.celebrations = local.celebrations.get();
    scene.swapToken = local.swapToken.get();
    return scene;
}

// Hears the app's events from the first evaluation on.
void listen(HeaderView::Local& local, AppModel& model)
{
    if (local.bus)
        return;
    local.bus = &model.events();
    local.lastEvent = local.bus->lastEvent();
    HeaderView::Local* heard = &local;
    local.subscription = local.bus->subscribe([heard, clock = &model.clock()](const AppEvent& event) {
        HeaderView::eventPosted(*heard, event, clock->now().secondsSinceReferenceDate());
    });
}

// The left column's block, stamped from a bitmap over the live sky.
View leftColumn(View block, const Reading& r, double width)
{
    return std::move(block)
        .foregroundStyle(HeaderView::ink(r.light))
        .drawingCache()
        .frame(View::Flex{.maxWidth = width, .alignment = Alignment::topLeading()})
        .padding(EdgeInsets{12, 14, 0, 0})
        .allowsHitTesting(false);
}

HeaderGreetingBlock greetingBlock(const Reading& r, double width)
{
    const MascotAnimator& mascot = r.model.mascot();
    const MascotState& state = mascot.state();
    const CalendarFields fields = Calendar::current().fields(r.date);
    const std::optional<std::string> name = r.snapshot ? std::optional<std::string>(std::string(HeaderText::sampleName))
                                                       : HeaderText::accountFirstName();
    HeaderGreetingBlock block{
        .greeting = HeaderText::greeting(fields.hour, fields.minute, name, r.weather, width, weatherGreetingWidth),
        .moodLine = std::nullopt,
        .moodKey = HeaderText::moodKey(state.mood, state.gait),
        .light = r.light,
        .halo = HeaderView::textHalo(r.light, r.conditions.phase)};
    const HeaderView::MoodLine line =
        HeaderView::moodLine(r.model.settings().mascot.showMoodLine.get(), r.model.updates().whatsNew().has_value(),
                             r.weather.has_value(), state.mood);
    if (line == HeaderView::MoodLine::none)
        return block;
    const MetricsSnapshot sample = r.model.metrics().snapshot();
    if (line == HeaderView::MoodLine::offline)
        block.moodLine =
            HeaderText::offlineLine(HeaderText::offlineLineIndex(sample.timestamp.secondsSinceReferenceDate()),
                                    Catalog::displayName(r.displayed));
    else
        block.moodLine = mascot.moodLine(sample, std::nullopt);
    return block;
}

// Over the scrim: the greeting and the update's pill, or on the Shop tab the plate of the mascot shown. The
// plate's transition is keyed by the mascot, so another mascot fades the plate over.
void addLeftLayers(Children& layers, const Reading& r, double width)
{
    if (r.shopTab) {
        const auto& inventory = r.model.shop().inventory();
        const std::string caption = HeaderShopPlate::captionFor(r.displayed, inventory.equipped(), inventory.owned());
        layers.add(leftColumn(HeaderGreetingBlock::shadowed(View(HeaderShopPlate{r.displayed, caption}), r.light,
                                                            HeaderView::textHalo(r.light, r.conditions.phase)),
                              r, width)
                       .transition(leftBlockTransition())
                       .id(r.displayed.rawValue()));
        return;
    }
    layers.add(leftColumn(View(greetingBlock(r, width)), r, width).transition(leftBlockTransition()));
    // The update's pill under the greeting; it opens What's New.
    if (const auto& news = r.model.updates().whatsNew()) {
        UpdateStatus* updates = &r.model.updates();
        const Animation open = FrozenAnimation::whileCapturing(HeaderView::whatsNewOpening(r.reduceMotion));
        const MascotAnimator& mascot = r.model.mascot();
        const MascotID runner = HeaderView::shownMascot(mascot.equipped(), mascot.tryOn(), false, std::nullopt);
        layers.add(headerWhatsNewPill(*news, Catalog::displayName(runner),
                                      [updates, open] { withAnimation(open, [&] { updates->openWhatsNew(); }); })
                       .padding(EdgeInsets{39, 12, 0, 0})
                       .transition(Transition::scale(0.8, UnitPoint::leading()).combined(Transition::opacity())));
    }
}

// Top right: the weather chip (beside the pill when compact, under it in the full header) and the Fish
// balance pill, which opens the Shop.
void addRightLayers(Children& layers, const Reading& r, std::int64_t balance)
{
    AppModel* model = &r.model;
    const bool reduceMotion = r.reduceMotion;
    const std::int64_t shownBalance = headerShownBalance(balance, r.local.heldBalance.get(),
                                                         r.cx.env<ShopSnapshotStateKey>(), reduceMotion);
    PanelNavigation* navigation = &model->navigation();
    Observable<double>* pillWidth = &r.local.pillWidth;
    View coin =
        View(CoinPill{.balance = shownBalance, .bump = r.local.coinBump.get(), .rollDuration = r.local.coinRoll.get()})
            .onTapGesture(
                [navigation] { withAnimation(Theme::Motion::snappy(), [&] { navigation->show(PanelTab::shop); }); })
            .help("Open the Shop")
            .onGeometryChange([pillWidth](const Rect& frame) {
                if (frame.width != pillWidth->peek())
                    pillWidth->set(frame.width);
            });
    const bool hidden = HeaderView::rightColumnHidden(r.local.appeared.get(), r.snapshot, reduceMotion);
    const auto openWeatherDetail = [model, reduceMotion] { HeaderWeatherChip::toggleDetail(*model, reduceMotion); };
    Children right;
    if (r.compact)
        if (auto chip = headerWeatherChip(r.cx, *model, true, openWeatherDetail))
            right.add(std::move(*chip).transition(Transition::opacity()));
    right.add(std::move(coin));
    if (!r.compact)
        if (auto chip = headerWeatherChip(r.cx, *model, false, openWeatherDetail))
            layers.add(std::move(*chip)
                           .drawingCache()
                           .environment<ColorSchemeKey>(HeaderView::chipScheme(r.light, r.cx.env<ColorSchemeKey>()))
                           .opacity(hidden ? 0 : 1)
                           .offset(0, hidden ? -4 : 0)
                           .padding(EdgeInsets{52, 0, 0, 12})
                           .frame(View::Flex{.maxWidth = kInfinity, .alignment = Alignment::topTrailing()})
                           .transition(Transition::opacity()));
    // Its colours are the environment's over a sky that wants light text, else the light ones.
    View row = HStack(VAlign::center, 6, std::move(right));
    if (!r.light)
        row = row.environment<ColorSchemeKey>(ColorScheme::light);
    layers.add(std::move(row)
                   .drawingCache()
                   .scaleEffect(hidden ? 0.6 : 1.0, UnitPoint::trailing())
                   .opacity(hidden ? 0 : 1)
                   .padding(EdgeInsets{12, 0, 0, 12})
                   .frame(View::Flex{.maxWidth = kInfinity, .alignment = Alignment::topTrailing()}));
}

// The entrance, the What's New celebration, the QA demo and the golden fish follow the header on and off
// screen; the balance's changes fly pickups and hold the pill.
View followingLifecycle(View header, const Reading& r, std::int64_t balance)
{
    HeaderView::Local* state_ = &r.local;
    AppModel* model = &r.model;
    MainLoop* loop = r.cx.env<UIRuntimeKey>().resolvedLoop();
    const Lifetime* lifetime = &r.local.lifetime;
    const bool snapshot = r.snapshot;
    const bool reduceMotion = r.reduceMotion;
    return std::move(header)
        .onAppear([state_, economy = &model->shop().economy(), snapshot, loop, model, reduceMotion,
                   compact = r.compact] {
            if (state_->fish)
                state_->fish->sync(economy->goldenFish().active());
            if (!snapshot && !state_->appeared.peek()) {
                const Animation enter = FrozenAnimation::whileCapturing(HeaderView::entrance(reduceMotion));
                withAnimation(enter, [&] { state_->appeared.set(true); });
            }
            if (HeaderView::celebratesWhatsNew(snapshot, loop != nullptr, compact, model->updates().whatsNew().has_value()))
                HeaderView::celebrateWhatsNew(*state_, *loop, model->clock());
            if (HeaderView::startsDemo(snapshot, loop != nullptr, SkyDemo::isEnabled(model->qa()))) {
                if (state_->demoRun)
                    state_->demoRun->cancel();
                state_->demoRun =
                    HeaderView::startDemo(*state_, *loop, model->clock(), model->events(), model->navigation());
            }
        })
        .onDisappear([state_] {
            if (state_->demoRun)
                state_->demoRun->cancel();
            state_->demoRun.reset();
        })
        .onChange(model->shop().economy().goldenFish().active(),
                  [state_](const std::optional<GoldenFishSpawn>&, const std::optional<GoldenFishSpawn>& spawn) {
                      if (state_->fish)
                          state_->fish->sync(spawn);
                  })
        .onChange(balance, [state_, loop, lifetime, snapshot, reduceMotion,
                            clock = &model->clock()](std::int64_t old, std::int64_t now) {
            if (now < old) {
                if (loop)
                    HeaderView::holdForPurchase(*state_, *loop, old, snapshot || reduceMotion);
                return;
            }
            // The sky turns these times into its own with the same clock.
            const double wall = clock->now().secondsSinceReferenceDate();
            const bool caughtShown = state_->fish && state_->fish->frame() && state_->fish->frame()->caughtTime;
            HeaderView::balanceChanged(*state_, old, now, wall,
                                       HeaderView::gainOnlyBumps(snapshot, reduceMotion, loop != nullptr, caughtShown),
                                       [loop, lifetime](double seconds, std::function<void()> task) {
                                           loop->postAfter(durationFromSeconds(seconds), Duration::zero(),
                                                           lifetime->guard(std::move(task)), TimerClock::bootTime);
                                       });
        });
}

} // namespace

View HeaderView::body(Ctx& cx, Local& local) const
{
    const double h = height(compact);
    AppModel* model = cx.env<AppModelKey>();
    const bool snapshot = cx.env<IsSnapshotKey>();
    switch (content(model != nullptr, model && SkyDemo::hideHeader(model->qa()), snapshot)) {
    case Content::nothing:
        return Shape::rect().fill(gfx::Color{0, 0, 0, 0}).frame(std::nullopt, h).allowsHitTesting(false);
    case Content::demoPlate:
        return Shape::rect().fill(gfx::Color{0.5, 0.5, 0.5, 1}).opacity(0.3).frame(std::nullopt, h);
    case Content::sky: break;
    }

    const bool dark = cx.env<ColorSchemeKey>() == ColorScheme::dark;
    const Date date = cx.env<DisplayDateKey>().value_or(model->clock().now());
    const SkyWeatherFeed* feed = cx.env<SkyWeatherKey>();
    const MascotAnimator& mascot = model->mascot();
    const MascotState& state = mascot.state();
    const PanelNavigation& nav = model->navigation();
    const bool shopTab = nav.tab.get() == PanelTab::shop;
    const std::optional<SkyConditions> fixed = fixedSky(conditionsOverride, local.demo.conditions());
    // The real weather is read once, for the sky and the greeting; a fixed sky has none.
    const PanelSky sky = fixed ? PanelSky{.conditions = *fixed, .weather = std::nullopt}
                               : PanelSky::of(*model, feed ? feed->shown() : std::nullopt, date, dark,
                                              snapshot ? std::nullopt : SkyDemo::forcePhase(model->qa()));
    const std::optional<WeatherSkyInput>& weather = sky.weather;
    const SkyConditions& conditions = sky.conditions;
    const Reading r{.cx = cx,
                    .local = local,
                    .model = *model,
                    .compact = compact,
                    .snapshot = snapshot,
                    .reduceMotion = cx.env<ReduceMotionKey>(),
                    .shopTab = shopTab,
                    .height = h,
                    .date = date,
                    .weather = weather,
                    .conditions = conditions,
                    .light = conditions.wantsLightText(),
                    .displayed = shownMascot(mascot.equipped(), mascot.tryOn(), shopTab,
                                             shopTab ? nav.shopPreview.get() : std::nullopt)};
    const HeaderText::Shown shown = HeaderText::shown(state.mood, state.accessories, conditions, weather.has_value(),
                                                      model->settings().mascot.stateReactions.get(), shopTab);
    MainLoop* liveLoop = snapshot ? nullptr : cx.env<UIRuntimeKey>().resolvedLoop();
    if (liveLoop && !local.fish)
        local.fish = std::make_unique<GoldenFishDirector>(*liveLoop, model->clock());
    const SkyScene scene = skyScene(*this, r, shown);
    listen(local, *model);

    // The live sky repaints the header on every frame: what lies over it is stamped from bitmaps (drawingCache),
    // not laid out with its shadows again.
    Children layers;
    layers.add(View(scene).frame(std::nullopt, h));
    if (!compact) {
        const double width = leftWidth(local.pillWidth.get());
        layers.add(HeaderScrim::layer({HeaderText::scrim(conditions, r.light), width, r.light}, h));
        addLeftLayers(layers, r, width);
    }
    const std::int64_t balance = model->shop().wallet().balance();
    addRightLayers(layers, r, balance);
    View header = ZStack(Alignment::topLeading(), std::move(layers)).frame(std::nullopt, h).clipped();
    if (snapshot)
        header = edgeMask(std::move(header));
    return followingLifecycle(std::move(header), r, balance);
}

} // namespace qelvane
