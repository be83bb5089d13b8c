/*
 * Builds the header sky's view and the sentence that describes it. `body` gathers settings from
 * the environment and then takes one of two paths. The live path fills an input for a controller
 * kept in `local`, and taps and pets go back to that controller with wall-clock seconds. The still
 * path fetches the runner's and the culprit's bitmaps first, then builds a painter from them each
 * time the canvas is drawn.
 */
#include "UI/Sky/SkyScene.h"

#include "Model/AppModel.h"
#include "Core/Util/Accessibility.h"
#include "Ports/ReduceMotionSource.h"
#include "Mascot/Render/MascotRenderer.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Graphics/SymbolRegistry.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/Shape.h"
#include "UI/DesignSystem/HeroClock.h"
#include "UI/DesignSystem/ProcessIconCache.h"
#include "UI/DesignSystem/UIRuntime.h"
#include "UI/Sky/SkyLiveView.h"
#include "UI/Screens/AppModelKey.h"

#include <cctype>

namespace qelvane {

using namespace views;

std::string SkyScene::accessibilitySummary() const
{
    std::string phase(rawValue(conditions.phase));
    // The cast to unsigned char matters because std::toupper is undefined for negative values
    // other than EOF.
    phase[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(phase[0])));
    std::string out = phase + " sky";
    const auto add = [&](const std::string& part) { out += ", " + part; };
    if (conditions.weatherTitle) {
        std::string title = *conditions.weatherTitle;
        for (char& c : title)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        add(title);
    }
    // A level is named only above 0.5, and a storm hides the rain: storm 0.8 with rain 0.9 says
    // just "thunderstorm".
    if (conditions.storm > 0.5)
        add("thunderstorm");
    else if (conditions.rain > 0.5)
        add("rain");
    if (conditions.heatwave > 0.5)
        add("heatwave");
    if (conditions.breezy > 0.5)
        add("windy");
    if (conditions.overcast > 0.5)
        add("overcast");
    return out;
}

SkyPainter SkyScene::stillPainter(gfx::Size size, const Frozen& moment, std::optional<gfx::Image> runner,
                                  std::optional<gfx::Image> culpritImage, bool reduceMotion) const
{
    SkyEngine engine;
    // The eased state is set straight to its target, which is why a still picture shows the final
    // sky and why `*engine.eased` below has a value.
    engine.eased = SkyEngine::target(conditions);
    engine.distance = moment.distance;
    engine.mascotPhase = moment.phase;
    engine.lastTime = moment.time;

    SkyPainter p;
    p.size = size;
    p.t = moment.time;
    p.e = *engine.eased;
    p.distance = engine.distance;
    p.conditions = conditions;
    p.mascot = std::move(runner);
    p.mascotHop = 0;
    p.pickups = pickups;
    // The centre sits 50 pt in from the right edge. Its height is 24 pt in a sky at least 100 pt
    // high, else 4 pt above the middle: a height of 80 gives 36.
    p.pillCenter = {size.width - 50, size.height >= 100 ? 24 : size.height / 2 - 4};
    p.culprit = std::move(culpritImage);
    p.fish = fish;
    p.reduceMotion = reduceMotion;
    p.particles = !reduceMotion;
    return p;
}

std::optional<gfx::Image> SkyScene::runnerFrame(MascotRenderer* renderer, double phase) const
{
    if (!renderer)
        return std::nullopt;
    const MascotFrameList frames = renderer->colorFrames(mascot, mood, accessories, MascotRenderer::kHeaderHeight,
                                                         loadBand);
    // The frame is reached through the local list `frames`, so the caller gets an image of its own
    // rather than this pointer.
    const gfx::Image* frame = frames.frame(phase);
    if (!frame)
        return std::nullopt;
    return *frame;
}

const gfx::Image& SkyScene::genericIcon()
{
    // Built on the first call and kept for the life of the program. At 2 pixels per point the 64
    // px bitmap is 32 pt wide, so the 28 pt tile leaves a 2 pt margin and the symbol is centred at
    // 16, 16.
    static const gfx::Image icon = [] {
        gfx::Image image = *gfx::Image::create(64, 64, 2);
        gfx::RasterCanvas canvas(image, gfx::CanvasOrientation::yDown);
        canvas.fillPath(
            gfx::Path::continuousRoundedRect({2, 2, 28, 28}, 7),
            gfx::LinearGradient{
                gfx::Gradient::twoColors(gfx::Color::hex(0x8E96AE), gfx::Color::hex(0x5C647E)), {0, 2}, {0, 30}, {}});
        gfx::SymbolRegistry::shared().draw(canvas, "app.generic", 20, {16, 16}, gfx::Color::white(),
                                           gfx::FontWeight::semibold);
        return image;
    }();
    return icon;
}

std::optional<gfx::Image> SkyScene::culpritIcon(const std::optional<SkyCulprit>& culprit, ProcessIconCache* cache)
{
    if (!culprit)
        return std::nullopt;
    // A culprit without a path, a null cache and a cache that returns no icon all end at the
    // generic glyph.
    if (culprit->path && cache)
        if (auto icon = cache->icon(*culprit->path, ProcessIconFallback::entryOnly))
            return *icon;
    return genericIcon();
}

void SkyScene::tapped(const SkyLiveController& live, gfx::Point point, double now) const
{
    switch (live.hit(point)) {
    case SkyLiveController::Hit::fish: onCatchFish(now); break;
    case SkyLiveController::Hit::runner:
        // The accessibility action in `body` makes the same two calls in the same order, so a
        // change here belongs there too.
        live.pet(now);
        onPet();
        break;
    case SkyLiveController::Hit::culprit: onCulprit(); break;
    case SkyLiveController::Hit::nothing: break;
    }
}

View SkyScene::body(Ctx& cx, Local& local) const
{
    // Any one of the three switches is enough to reduce motion. The source may be null and is
    // tested before use.
    ReduceMotionSource* source = cx.env<SkyReduceMotionSourceKey>();
    const bool reduceMotion = cx.env<ReduceMotionKey>() || Accessibility::forceReduceMotion() ||
        (source && source->reduceMotion());
    AppModel* model = cx.env<AppModelKey>();
    const std::string summary = accessibilitySummary();

    // Live, the layers move by themselves; frozen or in a capture it is one painted moment.
    if (!frozen && !cx.env<IsSnapshotKey>() && !HeroClock::capturing && cx.env<UIRuntimeKey>().resolvedLoop()) {
        // Without a main loop the still picture below is used, even when nothing is frozen or
        // captured.
        SkyLiveInput input;
        input.conditions = conditions;
        input.mascot = mascot;
        input.mood = mood;
        input.accessories = accessories;
        input.loadBand = loadBand;
        input.fish = fish;
        input.pickups = pickups;
        input.celebrations = celebrations;
        input.reduceMotion = reduceMotion;
        input.swapToken = swapToken;
        input.swapFrom = swapFrom;
        input.dropInX = dropInX;
        input.culprit = culprit;
        input.expectedSize = expectedSize;
        // The controller stays in `local`, so later evaluations give the view the same one instead
        // of starting afresh.
        if (!local.live)
            local.live = std::make_shared<SkyLiveController>();
        const std::shared_ptr<SkyLiveController> live = local.live;
        // The handlers read the time when they run, through this pointer, so the model's clock
        // must outlive them. Without a model the system date is used.
        const AppClock* clock = model ? &model->clock() : nullptr;
        const auto wallNow = [clock] { return (clock ? clock->now() : Date::now()).secondsSinceReferenceDate(); };
        // The handlers run after `body` has returned, so they hold a copy of the scene instead of
        // `this`. A changed `petToken` pets the live runner but does not call `onPet`, unlike a
        // tap or the named action.
        const SkyScene scene = *this;
        // The whole rectangle takes taps; the live sky says what they hit.
        return View(SkyLiveView{.input = std::move(input), .controller = live})
            .contentShape(Shape::rect())
            .onTapLocation([scene, live, wallNow](Point at) { scene.tapped(*live, at, wallNow()); })
            .onChange(petToken, [live, wallNow](int, int) { live->pet(wallNow()); })
            .accessibilityElement()
            .accessibilityLabel(summary)
            .accessibilityAddTraits(AccessibilityTraits::isImage)
            // A picture, not a button: a press at no point of it hits nothing. What a click on the runner does
            // is offered by name.
            .accessibilityRemoveTraits(AccessibilityTraits::isButton)
            .accessibilityAction("Pet the mascot", [scene, live, wallNow] {
                live->pet(wallNow());
                scene.onPet();
            });
    }
    // A given moment wins even during a capture; `snapshotMoment` only fills in when there is
    // none.
    const Frozen moment = frozen ? *frozen : snapshotMoment;
    // The runner's frame and the culprit's icon come from main-thread caches, so they are fetched here, not
    // in the drawing, which may run on the drawing thread.
    std::optional<gfx::Image> runner = runnerFrame(model ? &model->renderer() : nullptr, moment.phase);
    // The shared icon cache is touched only when there is a path to look up.
    std::optional<gfx::Image> icon = culpritIcon(culprit,
                                                 culprit && culprit->path ? &ProcessIconCache::shared() : nullptr);
    const SkyScene scene = *this;
    return CanvasView([scene, moment, runner, icon, reduceMotion](gfx::Canvas& canvas, Size box) {
               // The painter is made inside the drawing because the box is known only there.
               const SkyPainter painter = scene.stillPainter({box.width, box.height}, moment, runner, icon,
                                                             reduceMotion);
               gfx::CanvasStateSaver saved(canvas);
               // Whatever the painter draws beyond the box is cut off, and `saved` lifts the clip
               // again when the drawing ends.
               canvas.clipToRect({0, 0, box.width, box.height});
               painter.paint(canvas);
           })
        .accessibilityElement()
        .accessibilityLabel(summary)
        .accessibilityAddTraits(AccessibilityTraits::isImage);
}

} // namespace qelvane
