#include "UI/Screens/Onboarding/OnboardingDiorama.h"

#include "Model/AppModel.h"
#include "Core/Util/SeededRandom.h"
#include "Mascot/Model/MascotAccessories.h"
#include "Mascot/Render/MascotRenderer.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/Shape.h"
#include "UI/DesignSystem/FrameTimeline.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Sky/SkyPainter.h"
#include "UI/Screens/Onboarding/OnboardingBackdrop.h"
#include "UI/Screens/Onboarding/OnboardingMenuBar.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qelvane {

using namespace views;

const std::array<std::pair<double, double>, 4>& OnboardingDiorama::clearSpots()
{
    static const std::array<std::pair<double, double>, 4> spots{{{92, 248}, {420, 470}, {686, 800}, {936, 1000}}};
    return spots;
}

const std::vector<double>& OnboardingDiorama::treeXs()
{
    static const std::vector<double> xs = [] {
        std::vector<double> out;
        for (int s = 0; s < 6; ++s) {
            SeededRandom random(static_cast<std::uint64_t>(31 * s + 5));
            for (int cluster = 0; cluster < 2; ++cluster) {
                const double start = 360.0 * s + random.unit() * 360;
                const int count = static_cast<int>(random.unit() * 3) + 1;
                for (int j = 0; j < count; ++j) {
                    const double gap = random.unit() * 4 + 7;
                    random.unit(); // the tree's looks, drawn by the painter
                    random.unit();
                    out.push_back(start + gap * j);
                }
            }
        }
        return out;
    }();
    return xs;
}

double OnboardingDiorama::breezy(double load)
{
    if (!(load >= 0.6))
        return 0;
    return std::min((load - 0.6) * 1.5 + 0.55, 1.0);
}

SkyConditions OnboardingDiorama::conditions(Date date, bool dark, double load, bool resting, double cps, bool inOutro)
{
    SkyConditions c = SkyConditions::base(date, dark, std::nullopt);
    c.breezy = breezy(load);
    c.load = inOutro ? 0 : load;
    c.resting = resting;
    c.cyclesPerSecond = cps;
    return c;
}

bool OnboardingDiorama::isCozy(double distance, double mascotX, bool trees)
{
    double g = std::fmod(distance + mascotX, groundRepeat);
    if (g < 0)
        g += groundRepeat;
    const bool clear = std::any_of(clearSpots().begin(), clearSpots().end(),
                                   [g](const auto& spot) { return g >= spot.first && g <= spot.second; });
    if (!clear)
        return false;
    if (!trees)
        return true;
    for (double x : treeXs()) {
        double on = std::fmod(x - distance * 0.4, treeRepeat);
        if (on < 0)
            on += treeRepeat;
        if (on >= mascotX + 28 && on <= mascotX + 64)
            return false;
    }
    return true;
}

double OnboardingDiorama::groundInset(double height) { return 16 + 7 * std::clamp((height - 56) / 72, 0.0, 1.0); }

gfx::Rect OnboardingDiorama::runnerRect(gfx::Size canvas, double imageWidth, double imageHeight)
{
    const double h = runnerHeight;
    const double w = h * imageWidth / std::max(imageHeight, 1.0);
    const double bottom = canvas.height - groundInset(canvas.height) + 4;
    return {canvas.width * 0.44 - w / 2, bottom - h, w, h};
}

std::optional<double> OnboardingDiorama::speedLines(bool running, double load, bool reduceMotion)
{
    if (!running || !(load >= 0.7) || reduceMotion)
        return std::nullopt;
    return std::min((load - 0.7) / 0.2, 1.0) * 0.6;
}

std::optional<OnboardingDiorama::Flight> OnboardingDiorama::flight(double T, const gfx::Rect& runner,
                                                                   const gfx::Rect& slot)
{
    const double q = (T - 0.85) / 0.15;
    if (q >= 1)
        return std::nullopt;
    const double p = std::clamp((T - 0.2) / 0.75, 0.0, 1.0);
    const double s = p * p * (3 - 2 * p);
    const double k = 1 + s * (slot.height / runner.height - 1);
    const double rcx = runner.x + runner.width / 2, rcy = runner.y + runner.height / 2;
    const double scx = slot.x + slot.width / 2, scy = slot.y + slot.height / 2;
    const double cx = rcx + s * (scx - rcx);
    const double cy = rcy + s * (scy - rcy) + std::sin(-std::numbers::pi * s) * 46;
    const double w = runner.width * k, h = runner.height * k;
    return Flight{{cx - w / 2, cy - h / 2, w, h}, q <= 0 ? 1.0 : 1 - q};
}

namespace {

void drawMascot(gfx::Canvas& canvas, const gfx::Image& image, const gfx::Rect& rect, double nightness)
{
    canvas.setInterpolationQuality(gfx::InterpolationQuality::high);
    if (!OnboardingDiorama::tinted(nightness)) {
        canvas.drawImage(image, rect);
        return;
    }
    // Night darkens only the mascot's own pixels.
    canvas.beginTransparencyLayer();
    canvas.drawImage(image, rect);
    canvas.setBlendMode(gfx::BlendMode::sourceAtop);
    canvas.fillRect(rect, gfx::Color::rgb8(43, 47, 107, nightness * 0.26));
    canvas.endTransparencyLayer();
}

} // namespace

void OnboardingDiorama::drawFrame(gfx::Canvas& canvas, gfx::Size size, const FrameInputs& in, SkyEngine& engine,
                                  NapSpot& nap, OnboardingBackdrop* backdrop)
{
    const double now = in.date.secondsSinceReferenceDate();
    const bool sleeping = in.mood == MascotMood::sleeping;
    bool seeking = false;
    if (!sleeping) {
        nap.reset();
    } else if (in.live) {
        const double predicted = engine.distance + (engine.eased ? engine.eased->speed * 0.6 : 0);
        seeking = nap.step(now, [&](bool trees) { return isCozy(predicted, size.width * 0.44, trees); });
    }
    const bool inOutro = in.outro.has_value();
    const SkyConditions c = seeking
        ? conditions(in.date, in.dark, 0.4, false, std::max(in.cps, 1.4), inOutro)
        : conditions(in.date, in.dark, in.load, sleeping || in.mood == MascotMood::sitting, in.cps, inOutro);
    double t = now;
    if (in.live) {
        engine.step(c, now, true);
    } else {
        engine.eased = SkyEngine::target(c);
        t = frozenTime(c.breezy);
        engine.lastTime = t;
        engine.distance = 20;
        engine.mascotPhase = 0.3;
    }
    SkyPainter painter;
    painter.size = size;
    painter.t = t;
    painter.e = *engine.eased;
    painter.distance = engine.distance;
    painter.conditions = c;
    painter.reduceMotion = in.reduceMotion;
    painter.particles = !in.reduceMotion;
    // Live, everything but the backdrop moves from frame to frame; a frozen frame is drawn once.
    painter.paintsBackdrop = !(backdrop && in.live && backdrop->draw(canvas, painter));
    painter.paint(canvas);

    const MascotMood runnerMood = seeking ? MascotMood::running : in.mood;
    const double runnerLoad = seeking ? 0.4 : in.load;
    const double phase = in.live ? engine.mascotPhase : 0.3;
    std::optional<gfx::Image> image;
    if (in.renderer) {
        const MascotFrameList frames = in.renderer->colorFrames(in.mascot, runnerMood, MascotAccessories{}, frameHeight,
                                                                0);
        if (const gfx::Image* f = frames.frame(phase))
            image = *f;
    }
    if (image) {
        const gfx::Size is = image->sizePoints();
        const gfx::Rect runner = runnerRect(size, is.width, is.height);
        gfx::CanvasStateSaver saved(canvas);
        if (!in.outro) {
            // The contact shadow.
            const gfx::Point foot{runner.x + runner.width / 2, runner.y + runner.height};
            const double sw = 0.62 * runner.width;
            canvas.fillPath(gfx::Path::ellipse({foot.x - sw / 2, foot.y - 3.5, sw, 7}),
                            gfx::RadialGradient{{{{0, gfx::Color{0, 0, 0, 0.22}}, {1, gfx::Color{0, 0, 0, 0}}}},
                                                foot,
                                                0,
                                                foot,
                                                0.31 * runner.width,
                                                gfx::GradientExtend::none()});
            if (const std::optional<double> a = speedLines(runnerMood == MascotMood::running && !seeking, runnerLoad,
                                                           in.reduceMotion)) {
                const double w = t * 7;
                const double offsets[] = {0, 1.3, 2.6};
                const double ys[] = {0.32, 0.5, 0.68};
                for (int i = 0; i < 3; ++i) {
                    const double f = (w + offsets[i]) * 10;
                    const double length = (f - std::floor(f)) * 10 + 16;
                    const double y = runner.y + runner.height * ys[i];
                    const double left = runner.x;
                    gfx::Path line;
                    line.moveTo({left + 6, y});
                    line.lineTo({left + 6 - length, y});
                    canvas.strokePath(line,
                                      gfx::LinearGradient{{{{0, gfx::Color{1, 1, 1, 0}}, {1, gfx::Color{1, 1, 1, *a}}}},
                                                          {left - length, y},
                                                          {left, y}},
                                      gfx::StrokeStyle::rounded(1.8));
                }
            }
            drawMascot(canvas, *image, runner, painter.e.nightness);
        } else {
            const gfx::Rect slot =
                OnboardingMenuBar::layout(size, in.date, OnboardingMenuBar::slotWidth(in.mascot), in.tray).slot;
            if (const std::optional<Flight> f = flight(*in.outro, runner, slot)) {
                canvas.setAlpha(f->opacity);
                drawMascot(canvas, *image, f->rect, painter.e.nightness);
            }
        }
    }
    canvas.setAlpha(1);
    if (in.outro)
        OnboardingMenuBar::draw(canvas, size, *in.outro, in.dark, in.date, in.mascot, in.renderer, in.tray);
}

View OnboardingDiorama::body(Ctx& cx, Local& local) const
{
    AppModel* model = cx.env<AppModelKey>();
    const bool snapshot = cx.env<IsSnapshotKey>();
    const bool reduceMotion = cx.env<ReduceMotionKey>();
    const bool dark = cx.env<ColorSchemeKey>() == ColorScheme::dark;
    const bool live = !snapshot && !reduceMotion;
    const std::optional<Date> shownDate = cx.env<DisplayDateKey>();
    const FrameInputs base{mascot,       mood,
                           load,         cyclesPerSecond,
                           outro,        shownDate.value_or(Date::now()),
                           dark,         live,
                           reduceMotion, model ? &model->renderer() : nullptr,
                           model ? OnboardingMenuBar::look(*model) : OnboardingMenuBar::TrayLook{}};
    std::shared_ptr<SkyEngine> engine = local.engine;
    std::shared_ptr<NapSpot> nap = local.nap;
    std::shared_ptr<OnboardingBackdrop> backdrop = local.backdrop;
    const std::optional<Date> started = outroStart;
    const std::optional<double> given = outro;
    const Shape topRounded = Shape::path(
        [](const Rect& r) {
            gfx::Path p;
            const double k = 18;
            p.moveTo({r.x, r.y + r.height});
            p.lineTo({r.x, r.y + k});
            p.quadTo({r.x, r.y}, {r.x + k, r.y});
            p.lineTo({r.x + r.width - k, r.y});
            p.quadTo({r.x + r.width, r.y}, {r.x + r.width, r.y + k});
            p.lineTo({r.x + r.width, r.y + r.height});
            p.close();
            return p;
        },
        "dioramaTop");
    return View(FrameTimeline{
                    .paused = !live,
                    .content =
                        [base, engine, nap, backdrop, started, given, live, shownDate](Date frameDate) {
                            FrameInputs in = base;
                            in.date = live ? frameDate : shownDate.value_or(frameDate);
                            if (!given && started)
                                in.outro = std::max(0.0, frameDate.secondsSince(*started));
                            return CanvasView([in, engine, nap, backdrop](gfx::Canvas& canvas, Size size) {
                                drawFrame(canvas, {size.width, size.height}, in, *engine, *nap, backdrop.get());
                            });
                        }})
        .clipShape(topRounded)
        .accessibilityHidden();
}

} // namespace qelvane
