#include "UI/Screens/Header/HeaderView.h"

#include "App/Model/AppModel.h"
#include "App/Model/WeatherGreetingFont.h"
#include "Platform/Graphics/Canvas.h"
#include "Platform/Graphics/Gradient.h"
#include "Platform/Views/Ctx.h"
#include "Platform/Views/EnvironmentKeys.h"
#include "Platform/Views/Graphic.h"
#include "Platform/Views/Shape.h"
#include "Platform/Views/Stack.h"
#include "Platform/Views/Text.h"
#include "Shop/Model/Catalog.h"
#include "Core/Runtime/Clocks.h"
#include "Platform/Views/Transaction.h"
#include "UI/DesignSystem/Components/CoinPill.h"
#include "UI/DesignSystem/ThemeMotion.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/DesignSystem/UIRuntime.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Header/HeaderText.h"
#include "UI/Screens/Header/SkyDemo.h"
#include "UI/Screens/Header/SkyScene.h"
#include "UI/Screens/Root/PanelRootView.h"
#include "UI/Screens/Weather/WeatherChip.h"

#include <cctype>

namespace qelvane {

using namespace views;

namespace {

const gfx::Color kNavy{21 / 255.0, 24 / 255.0, 51 / 255.0, 1};

gfx::Color withAlpha(gfx::Color c, double a)
{
    c.a = a;
    return c;
}

// The scrim in its box at the header's top-leading corner; `mask` fades it out downwards from `solidTo`.
void drawScrim(gfx::Canvas& canvas, HeaderText::Scrim scrim, double W, bool light)
{
    const auto fadeDown = [&canvas](double width, double height, double solidTo) {
        canvas.setBlendMode(gfx::BlendMode::destinationIn);
        canvas.drawGradient(gfx::LinearGradient{
            {{{0, gfx::Color{0, 0, 0, 1}}, {solidTo, gfx::Color{0, 0, 0, 1}}, {1, gfx::Color{0, 0, 0, 0}}}},
            {width / 2, 0},
            {width / 2, height},
            {}});
    };
    gfx::CanvasStateSaver saved(canvas);
    switch (scrim) {
    case HeaderText::Scrim::glow: {
        const double w = W + 70, h = 84;
        canvas.clipToRect({0, 0, w, h});
        canvas.beginTransparencyLayer();
        const gfx::Color white{1, 1, 1, 1};
        canvas.drawGradient(gfx::RadialGradient{
            {{{0, withAlpha(white, 0.72)}, {0.55, withAlpha(white, 0.58)}, {1, withAlpha(white, 0)}}},
            {0.1 * w, 0.3 * h},
            0,
            {0.1 * w, 0.3 * h},
            W + 40,
            {}});
        fadeDown(w, h, 0.62);
        canvas.endTransparencyLayer();
        break;
    }
    case HeaderText::Scrim::band: {
        const double w = W + 64, h = 68;
        canvas.clipToRect({0, 0, w, h});
        canvas.beginTransparencyLayer();
        canvas.drawGradient(gfx::LinearGradient{
            {{{0, withAlpha(kNavy, 0.74)}, {0.72, withAlpha(kNavy, 0.64)}, {1, withAlpha(kNavy, 0)}}},
            {0, h / 2},
            {w, h / 2},
            {}});
        fadeDown(w, h, 0.7);
        canvas.endTransparencyLayer();
        break;
    }
    case HeaderText::Scrim::corner:
    case HeaderText::Scrim::cornerStorm: {
        const bool storm = scrim == HeaderText::Scrim::cornerStorm;
        const double o = storm ? 0.7 : 0.55, R = storm ? 300 : 200, F = storm ? 320 : 240, H = storm ? 72 : 92;
        const gfx::Color c = light ? kNavy : gfx::Color{1, 1, 1, 1};
        canvas.clipToRect({0, 0, F, H});
        canvas.drawGradient(
            gfx::RadialGradient{gfx::Gradient::twoColors(withAlpha(c, o), withAlpha(c, 0)), {0, 0}, 0, {0, 0}, R, {}});
        break;
    }
    }
}

View withTextShadows(View text, bool light, bool halo)
{
    for (const auto& s : HeaderText::textShadows(light, halo))
        text = text.shadow(gfx::Color{s.red, s.green, s.blue, s.opacity}, s.radius, 0, s.y);
    return text;
}

std::string mascotTitle(const MascotID& id)
{
    if (const CatalogItem* item = Catalog::item(id))
        return item->name;
    std::string name = id.rawValue();
    if (!name.empty())
        name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

} // namespace

const gfx::Color HeaderView::darkInk{27 / 255.0, 26 / 255.0, 33 / 255.0, 1};

void HeaderView::eventPosted(Local& local, const AppEvent& event, double now)
{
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

View HeaderView::body(Ctx& cx, Local& local) const
{
    const double height = compact ? 56.0 : 128.0;
    AppModel* model = cx.env<AppModelKey>();
    const bool snapshot = cx.env<IsSnapshotKey>();
    if (!model)
        return Shape::rect().fill(gfx::Color{0, 0, 0, 0}).frame(std::nullopt, height).allowsHitTesting(false);
    if (SkyDemo::hideHeader() && !snapshot)
        return Shape::rect().fill(gfx::Color{0.5, 0.5, 0.5, 1}).opacity(0.3).frame(std::nullopt, height);

    const bool dark = cx.env<ColorSchemeKey>() == ColorScheme::dark;
    const Date date = cx.env<DisplayDateKey>().value_or(model->clock().now());
    const SkyWeatherFeed* feed = cx.env<SkyWeatherKey>();
    const MascotAnimator& mascot = model->mascot();
    const MascotState& state = mascot.state();
    const PanelNavigation& nav = model->navigation();
    const bool shopTab = nav.tab.get() == PanelTab::shop;

    const std::optional<WeatherSkyInput> weather =
        conditionsOverride ? std::nullopt : model->weather().skyInput(date);
    const SkyConditions conditions =
        (conditionsOverride ? *conditionsOverride
                            : SkyConditions::live(state, skyInputs(model->metrics()), feed ? feed->shown() : std::nullopt,
                                                  date, dark, snapshot ? std::nullopt : SkyDemo::forcePhase()))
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
    scene.culprit = HeaderText::culprit(state.mood, compact, shopTab, model->metrics().processes().topCPU);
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
        Local* heard = &local;
        local.subscription = local.bus->subscribe(
            [heard](const AppEvent& event) { eventPosted(*heard, event, Date::now().secondsSinceReferenceDate()); });
    }

    Children layers;
    layers.add(View(scene).frame(std::nullopt, height));
    if (!compact) {
        const double W = 350 - local.pillWidth.get() - 8;
        const HeaderText::Scrim scrim = HeaderText::scrim(conditions, light);
        layers.add(CanvasView([scrim, W, light](gfx::Canvas& canvas, Size) { drawScrim(canvas, scrim, W, light); })
                       .frame(View::Flex{.minWidth = 0, .maxWidth = kInfinity, .minHeight = height, .maxHeight = height})
                       .allowsHitTesting(false));
        if (!shopTab) {
            const bool halo = light && !isDark(conditions.phase);
            const CalendarFields fields = Calendar::current().fields(date);
            const std::optional<std::string> name =
                snapshot ? std::optional<std::string>(std::string(HeaderText::sampleName)) : HeaderText::accountFirstName();
            const std::string line =
                HeaderText::greeting(fields.hour, fields.minute, name, weather, W, weatherGreetingWidth);
            Children block;
            block.add(withTextShadows(Text(line).font(Theme::Typography::greeting()).tracking(-0.2).fixedSize(), light, halo));
            const bool whatsNew = model->updates().whatsNew().has_value();
            if (model->settings().mascot.showMoodLine.get() && !whatsNew) {
                const MetricsSnapshot sample = model->metrics().snapshot();
                std::string mood;
                if (weather && state.mood == MascotMood::offline)
                    mood = HeaderText::offlineLine(HeaderText::offlineLineIndex(sample.timestamp.secondsSinceReferenceDate()),
                                                   mascotTitle(displayed));
                else
                    mood = mascot.moodLine(sample, std::nullopt);
                block.add(withTextShadows(Text(mood)
                                              .font(Theme::Typography::label())
                                              .opacity(light ? 0.88 : 0.92)
                                              .lineLimit(1)
                                              .minimumScaleFactor(0.85),
                                          light, halo));
            }
            layers.add(VStack(HAlign::leading, 3, std::move(block))
                           .foregroundStyle(light ? gfx::Color{1, 1, 1, 1} : darkInk)
                           .frame(View::Flex{.maxWidth = W, .alignment = Alignment::topLeading()})
                           .padding(EdgeInsets{12, 14, 0, 0})
                           .allowsHitTesting(false));
        }
    }
    // The Fish balance, top right: it opens the Shop.
    const std::int64_t balance = model->shop().wallet().balance();
    const std::int64_t shownBalance = local.heldBalance.get().value_or(balance);
    PanelNavigation* navigation = &model->navigation();
    Observable<double>* pillWidth = &local.pillWidth;
    View coin = View(CoinPill{.balance = shownBalance, .bump = local.coinBump.get()})
                    .onTapGesture([navigation] { withAnimation(Theme::Motion::snappy(), [&] { navigation->show(PanelTab::shop); }); })
                    .help("Open the Shop")
                    .onGeometryChange([pillWidth](const Rect& frame) {
                        if (frame.width != pillWidth->peek())
                            pillWidth->set(frame.width);
                    });
    if (!light)
        coin = coin.environment<ColorSchemeKey>(ColorScheme::light);
    // The compact header has no room below the pill: its chip sits in the row. The full one puts the
    // chip under the pill, clear of the greeting.
    Children row;
    if (compact)
        row.add(View(HeaderWeatherChip{.compact = true}));
    row.add(coin);
    layers.add(View(HStack(VAlign::center, 6, std::move(row)))
                   .padding(EdgeInsets{12, 0, 0, 12})
                   .frame(View::Flex{.maxWidth = kInfinity, .alignment = Alignment::topTrailing()}));
    if (!compact) {
        View chip = View(HeaderWeatherChip{});
        if (!light)
            chip = chip.environment<ColorSchemeKey>(ColorScheme::light);
        layers.add(chip.padding(EdgeInsets{52, 0, 0, 12})
                       .frame(View::Flex{.maxWidth = kInfinity, .alignment = Alignment::topTrailing()}));
    }

    Local* state_ = &local;
    MainLoop* loop = cx.env<UIRuntimeKey>().resolvedLoop();
    const bool reduceMotion = cx.env<ReduceMotionKey>();
    const Lifetime* lifetime = &local.lifetime;
    return ZStack(Alignment::topLeading(), std::move(layers))
        .frame(std::nullopt, height)
        .clipped()
        .onAppear([state_, economy = &model->shop().economy()] {
            if (state_->fish)
                state_->fish->sync(economy->activeGoldenFish());
        })
        .onChange(model->shop().economy().activeGoldenFish(),
                  [state_](const std::optional<GoldenFishSpawn>&, const std::optional<GoldenFishSpawn>& spawn) {
                      if (state_->fish)
                          state_->fish->sync(spawn);
                  })
        .onChange(balance, [state_, loop, lifetime, snapshot, reduceMotion](std::int64_t old, std::int64_t now) {
            const double wall = Date::now().secondsSinceReferenceDate();
            const bool caughtShown = state_->fish && state_->fish->frame() && state_->fish->frame()->caughtTime;
            HeaderView::balanceChanged(*state_, old, now, wall, snapshot || reduceMotion || !loop || caughtShown,
                                       [loop, lifetime](double seconds, std::function<void()> task) {
                                           loop->postAfter(durationFromSeconds(seconds), Duration::zero(),
                                                           lifetime->guard(std::move(task)), TimerClock::bootTime);
                                       });
        });
}

} // namespace qelvane
