#include "UI/Screens/QelReport/QelTrack.h"

#include "Model/AppModel.h"
#include "Toolkit/Graphics/Canvas.h"
#include "Toolkit/Graphics/SymbolRegistry.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/GeometryReader.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Style.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/AnimatesLive.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/DesignSystem/Tweened.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Common/QelReportStyle.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qelvane {

using namespace views;

namespace qel_track {

gfx::LinearGradient reportGradient(gfx::Point from, gfx::Point to)
{
    const std::vector<RGBAColor>& stops = QelReportStyle::color().gradientStops;
    gfx::Gradient gradient;
    for (std::size_t i = 0; i < stops.size(); ++i) {
        const double at = stops.size() > 1 ? static_cast<double>(i) / static_cast<double>(stops.size() - 1) : 0;
        gradient.stops.push_back({at, views::ColorPair::toColor(stops[i])});
    }
    return gfx::LinearGradient{gradient, from, to, {}};
}

struct Look {
    gfx::Color track;
    gfx::Color primary;
    gfx::Color paw;
    bool dark = false;
};

void drawPaws(gfx::Canvas& canvas, const std::vector<QelTrack::Print>& prints, const gfx::Color& color)
{
    const gfx::SymbolRegistry& symbols = gfx::SymbolRegistry::shared();
    for (const QelTrack::Print& print : prints) {
        canvas.save();
        canvas.setAlpha(print.opacity);
        canvas.translate(print.center.x, print.center.y);
        canvas.rotate(std::numbers::pi / 2); // toes along the run
        symbols.draw(canvas, "pawprint.fill", print.size, {0, 0}, color);
        canvas.restore();
    }
}

void drawFlag(gfx::Canvas& canvas, double fx, double laneY, double mh, double th, const gfx::Color& primary)
{
    const double h = mh * 0.85;
    const double top = laneY - th / 2 - h;
    canvas.fillPath(gfx::Path::continuousRoundedRect({fx - 0.75, top, 1.5, h}, 0.75), primary.scaledAlpha(0.45));
    const double fw = h * 0.62;
    const double fh = h * 0.42;
    const double x0 = fx + 0.75;
    gfx::Path cloth;
    cloth.moveTo({x0, top});
    cloth.quadTo({fx + fw / 2, top - fh * 0.25}, {x0 + fw, top + fh * 0.15});
    cloth.lineTo({x0 + fw, top + fh * 0.85});
    cloth.quadTo({fx + fw / 2, top + fh * 0.6}, {x0, top + fh});
    cloth.close();
    canvas.fillPath(cloth, reportGradient({fx, top}, {fx + fw, top + fh}));
}

} // namespace qel_track

double QelTrack::quantised(double progress)
{
    if (!(progress > 0))
        return 0;
    return std::round(std::min(progress, 1.0) * 300) / 300;
}

bool QelTrack::operator==(const QelTrack& o) const
{
    return quantised(progress) == quantised(o.progress) && mascot == o.mascot && flag == o.flag &&
        mascotHeight == o.mascotHeight && trackHeight == o.trackHeight && sweepDelay == o.sweepDelay &&
        sweepDuration == o.sweepDuration && ticks == o.ticks;
}

QelTrack::Geometry QelTrack::geometry(double width, double mh, double th, double shown)
{
    Geometry g;
    g.laneWidth = width - mh * 0.85 * 0.62 - 2;
    g.laneY = mh + th / 2;
    g.headX = std::max(th, std::clamp(shown, 0.0, 1.0) * g.laneWidth);
    return g;
}

std::vector<QelTrack::Print> QelTrack::paws(double mh, double th, const Geometry& g, bool dark)
{
    std::vector<Print> prints;
    const double s = std::max(mh * 0.26, 5.0);
    const double step = s * 2.1;
    double x = g.headX - mh * 0.8;
    if (!(x > step))
        return prints;
    for (int i = 0; i < 9 && x > s / 2; ++i, x -= step) {
        const double fade = std::pow(1 - i / 9.0, 2);
        const double opacity = dark ? fade * 0.6 + 0.14 : fade * 0.42 + 0.08;
        double y = g.laneY - th / 2 - s * 0.85;
        if (i % 2 == 0)
            y -= s * 0.6;
        prints.push_back({{x, y}, s, opacity});
    }
    return prints;
}

bool QelTrack::drawsTick(double position) { return position > 0.02 && position < 0.98; }

double QelTrack::spritePhase(double shown, bool running) { return running ? shown * 9 : 0.3; }

View QelTrack::body(Ctx& cx) const
{
    const bool live = animatesLive(cx) && sweepDelay.has_value();
    const double target = quantised(progress);
    const ColorScheme scheme = cx.env<ColorSchemeKey>();
    const bool dark = scheme == ColorScheme::dark;
    AppModel* model = cx.env<AppModelKey>();
    MascotFrameList frames;
    if (model)
        frames = model->renderer().colorFrames(mascot, MascotMood::running, MascotAccessories{}, 44, 0);

    qel_track::Look look;
    look.dark = dark;
    look.track = Theme::Surface::track().resolve(scheme);
    look.primary = Style(Hierarchy::primary).resolveColor(Env().with<ColorSchemeKey>(scheme));
    look.paw = dark ? gfx::Color::rgb8(255, 200, 61) : gfx::Color::rgb8(138, 82, 0);

    const double mh = mascotHeight;
    const double th = trackHeight;
    const std::vector<Tick> marks = ticks;
    const std::string flagText = flag;
    auto content = [=](double shown) {
        const bool running = live && std::fabs(shown - target) > 0.002;
        return GeometryReader([=](const GeometryProxy& proxy) {
            const double w = proxy.size.width;
            const Geometry g = geometry(w, mh, th, shown);
            const std::vector<Print> prints = paws(mh, th, g, look.dark);
            Children layers;
            layers.add(CanvasView([=](gfx::Canvas& canvas, Size) {
                const double laneTop = g.laneY - th / 2;
                canvas.fillPath(gfx::Path::continuousRoundedRect({0, laneTop, g.laneWidth, th}, th / 2), look.track);
                const double filled = std::max(g.headX, th);
                canvas.fillPath(gfx::Path::continuousRoundedRect({0, laneTop, filled, th}, th / 2),
                                qel_track::reportGradient({0, g.laneY}, {filled, g.laneY}));
                canvas.fillPath(
                    gfx::Path::continuousRoundedRect({th / 2, laneTop + 1, std::max(g.headX - th, 0.0), 1}, 0.5),
                    gfx::Color::white().scaledAlpha(0.45));
                qel_track::drawPaws(canvas, prints, look.paw);
                qel_track::drawFlag(canvas, g.laneWidth, g.laneY, mh, th, look.primary);
                for (const Tick& tick : marks) {
                    if (!drawsTick(tick.position))
                        continue;
                    const double x = g.laneWidth * tick.position;
                    canvas.fillPath(gfx::Path::continuousRoundedRect({x - 0.75, laneTop - 3, 1.5, th + 6}, 0.75),
                                    look.primary.scaledAlpha(0.22));
                }
            }));
            if (const gfx::Image* frame = frames.frame(spritePhase(shown, running))) {
                const double iw = frame->sizePoints().width;
                const double ih = frame->sizePoints().height;
                const double sw = mh * (iw / std::max(ih, 1.0));
                layers.add(ImageView(*frame, ImageSizing::resizable)
                               .frame(sw, mh)
                               .shadow(views::ColorPair(gfx::Color::grey(0, 0.12)), 1.5, 0, 1)
                               .offset(g.headX - sw / 2, 1));
            }
            const double labelY = g.laneY + th / 2 + 8;
            const gfx::Font flagFont = Theme::Typography::micro().withWeight(gfx::FontWeight::semibold);
            layers.add(Text(flagText)
                           .font(flagFont)
                           .foregroundStyle(QelReportStyle::color().ink)
                           .monospacedDigit()
                           .lineLimit(1)
                           .frame(w, 14, Alignment{HAlign::trailing, VAlign::center})
                           .offset(0, labelY - 7));
            for (const Tick& tick : marks) {
                if (!drawsTick(tick.position))
                    continue;
                const double x = g.laneWidth * tick.position;
                layers.add(Text(tick.label)
                               .font(Theme::Typography::micro())
                               .foregroundStyle(Hierarchy::secondary)
                               .lineLimit(1)
                               .fixedSize()
                               .frame(80, 14)
                               .offset(x - 40, labelY - 7));
            }
            return ZStack(Alignment{HAlign::leading, VAlign::top}, std::move(layers));
        });
    };
    return View(Tweened{.value = target,
                        .duration = 0.6,
                        .enabled = live,
                        .epsilon = 0.001,
                        .sweepDelay = live ? sweepDelay : std::nullopt,
                        .sweepDuration = sweepDuration,
                        .content = content})
        .frame(std::nullopt, height())
        .accessibilityHidden();
}

} // namespace qelvane
