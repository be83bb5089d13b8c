/*
 * Builds the layers of one sky for one key, from the sky image at the bottom up to rain and snow.
 * The constructor first fixes the painter at a standstill, since the helpers paint with copies of
 * it, then adds layers to back and front in drawing order. The helpers paint a rectangle once
 * through SkyRaster::image and wrap the image in a layer. Strips made by drifting carry their own
 * loop, while band, swayContainer and addClouds only note their layers in scrollers, sways and
 * clouds for others to move.
 */
#include "UI/Sky/SkyLiveStack.h"

#include "Toolkit/Layers/BasicAnimation.h"
#include "UI/Sky/SkyLiveKit.h"
#include "UI/Sky/SkyLiveParticles.h"

#include <algorithm>
#include <cmath>

namespace qelvane {

using namespace skylive;
using layers::Layer;

namespace {

// Stack geometry: height factor, ground line, hill height and grass factor.
struct Frame {
    double w, h, k, yg, hh, g;
    // k grows from 0 at 56 points of height to 1 at 128. At 92 it is 0.5, so the ground line yg is
    // 72.5, hh is 30 and g is 1.025. Members are initialised in declaration order, so k must stay
    // declared ahead of yg, hh and g.
    explicit Frame(gfx::Size size)
        : w(size.width), h(size.height), k(std::isnan(size.height) ? 0 : std::clamp((size.height - 56) / 72, 0.0, 1.0)),
          yg(size.height - (16 + 7 * k)), hh(16 + 28 * k), g(0.75 + 0.55 * k)
    {}
};

} // namespace

SkyLiveStack::Key SkyLiveStack::Key::of(const SkyConditions& c, gfx::Size size, bool particles)
{
    // The values are matched to the fields of Key by position; many are doubles, so a swapped pair
    // would still compile.
    return {c.phase, c.heatwave, c.rain, c.storm,   c.overcast, size,        particles,    c.clouds,
            c.fog,   c.snow,     c.wind, c.shimmer, c.placeSky, c.moonPhase, c.southernSky};
}

std::optional<double> SkyLiveStack::Key::slowFade(const Key& old) const
{
    if (!(placeSky && old.placeSky) || size != old.size || particles != old.particles)
        return std::nullopt;
    // The phase moved on under the same weather: a minute's fade. Wind, shimmer and heatwave are
    // not compared, so they may differ too.
    if (clouds == old.clouds && fog == old.fog && snow == old.snow && rain == old.rain && storm == old.storm &&
        overcast == old.overcast && phase != old.phase)
        return 60.0;
    // 0.03 is also the level above which the constructor adds falling snow, so going from 0.02 to
    // 0.05 fades over 30 s, while 0.05 to 0.5 gets the ordinary fade.
    if (phase == old.phase && ((snow > 0.03) != (old.snow > 0.03)))
        return 30.0;
    return std::nullopt;
}

SkyLiveStack::Rows SkyLiveStack::widen(double lo, double hi, double stackHeight)
{
    // Rows 10.3 to 20.2 become 10 to 21. In a stack 80 high, 90.5 to 95 first gives top 90 and
    // bottom 80, and the next line lifts the bottom to 90 for a height of 0.
    Rows rows{std::max(std::floor(lo), 0.0), std::min(std::ceil(hi), stackHeight)};
    rows.bottom = std::max(rows.bottom, rows.top);
    return rows;
}

double SkyLiveStack::flashEnvelope(double t) { return SkyLiveParticles::flashEnvelope(t); }

std::shared_ptr<Layer> SkyLiveStack::find(const std::shared_ptr<Layer>& root, const std::string& name)
{
    if (!root)
        return nullptr;
    if (root->name == name)
        return root;
    for (const auto& sub : root->sublayers())
        if (auto found = find(sub, name))
            return found;
    return nullptr;
}

std::shared_ptr<Layer> SkyLiveStack::imageLayer(const std::string& name, const gfx::Rect& rect, SkyRaster::Draw draw)
{
    return picture(name, rect, SkyRaster::image(rect.size(), {rect.x, rect.y}, draw));
}

std::shared_ptr<Layer> SkyLiveStack::band(const std::string& name, double tile, double factor, double lo, double hi,
                                          PartDraw draw)
{
    const Rows rows = widen(lo, hi, key.size.height);
    SkyPainter tilePainter = painter;
    tilePainter.size.width = tile;
    const auto image = SkyRaster::image({tile, rows.height()}, {0, rows.top},
                                        [tilePainter, draw](gfx::Canvas& canvas) { draw(tilePainter, canvas); });
    // Enough tiles for the width plus one more tile, so the strip still covers the stack when
    // shifted left by up to a whole tile. For 320 points and a tile of 200 that is 3 copies, or
    // 600 points.
    const int copies = std::max(1, static_cast<int>(std::ceil((key.size.width + tile) / tile)));
    auto container = plain(name, {0, rows.top, copies * tile, rows.height()});
    for (int i = 0; i < copies; ++i)
        container->addSublayer(picture(name + ".tile", {i * tile, 0, tile, rows.height()}, image));
    scrollers.push_back({container, tile, factor});
    return container;
}

namespace {

// Two copies of a full-width strip image side by side, drifting left at `rate` from the clock's phase.
std::shared_ptr<Layer> drifting(const std::string& name, const std::string& animationKey, const gfx::Rect& frame,
                                const std::optional<gfx::Image>& image, double rate, double now, bool particles)
{
    const double w = frame.width;
    auto container = plain(name, {0, frame.y, 2 * w, frame.height});
    container->drawsOnWholePixels = true;
    container->addSublayer(picture(name + ".tile", {0, 0, w, frame.height}, image));
    container->addSublayer(picture(name + ".tile", {w, 0, w, frame.height}, image));
    if (!particles || !(w > 0))
        return container;
    // How far the strip has drifted by now. With w 300, rate 5 and now 130 it stands 50 points in,
    // and the 60 s loop below is entered 10 s after its start.
    const double off = posmod(posmod(rate * now, w), w);
    container->removeAnimation(animationKey);
    container->model().transform = gfx::AffineTransform::translation(-off, 0);
    if (rate > 0.01) {
        layers::BasicAnimation scroll("transform.translation.x");
        scroll.fromValue = 0.0;
        // After a full width the second copy stands where the first began, so the jump back to the
        // start is not seen.
        scroll.toValue = -w;
        loop(scroll, w / rate, now, off / rate, {});
        wholePixelDrift(scroll, rate);
        container->addAnimation(animationKey, scroll);
    }
    return container;
}

} // namespace

std::shared_ptr<Layer> SkyLiveStack::tileStrip(const std::string& name, double lo, double hi, double rate, double now,
                                               SkyRaster::Draw draw)
{
    const Rows rows = widen(lo, hi, key.size.height);
    const double w = key.size.width;
    const auto image = SkyRaster::image({w, rows.height()}, {0, rows.top}, draw);
    return drifting(name, "tile", {0, rows.top, w, rows.height()}, image, rate, now, key.particles);
}

std::shared_ptr<Layer> SkyLiveStack::cloudDeck(double now)
{
    const Frame f(key.size);
    const SkyPainter p = painter;
    return tileStrip("cloudDeck", 0, std::max(f.yg - 0.55 * f.hh, 8.0), 3 + 14 * key.wind, now,
                     [p](gfx::Canvas& canvas) { p.paintCloudDeck(canvas, 0); });
}

std::shared_ptr<Layer> SkyLiveStack::fogBands(double now)
{
    const Frame f(key.size);
    // At a height of 92 the bands run from 40 to 76.5. The limits keep the top from going above
    // the stack and the height from going negative.
    const double top = std::max(f.yg - 0.55 * f.hh - 16, 0.0);
    const double bottom = std::max(std::min(f.yg + 4, f.h), top);
    const SkyPainter p = painter;
    const auto image = SkyRaster::image({f.w, bottom - top}, {0, top},
                                        [p](gfx::Canvas& canvas) { p.paintFogBands(canvas, 0); });
    return drifting("fogBands", "fog", {0, top, f.w, bottom - top}, image, 5, now, key.particles);
}

std::shared_ptr<Layer> SkyLiveStack::swayContainer(std::shared_ptr<Layer> strip, double staticDegrees,
                                                   double swayDegrees, double omega)
{
    const Frame f(key.size);
    auto container = Layer::make();
    container->name = strip->name + ".sway";
    container->setFrame({0, 0, 0, 0});
    // The pivot is the middle of the ground line, so plants lean from their feet. The container
    // spans the whole stack, which keeps the strip's own frame valid inside it; scrolling moves
    // the strip while swaying turns the container, so the two motions do not share a layer.
    container->model().anchorPoint = {0.5, f.yg / std::max(f.h, 1.0)};
    container->setFrame({0, 0, f.w, f.h});
    container->addSublayer(std::move(strip));
    sways.push_back({container, staticDegrees, swayDegrees, omega});
    return container;
}

void SkyLiveStack::addClouds()
{
    const Frame f(key.size);
    const std::set<int> visible = SkyPainter::visibleClouds(key.clouds);
    for (int i = 0; i < 6; ++i) {
        if (!visible.contains(i))
            continue;
        const SkyPainter::CloudSlot& slot = SkyPainter::cloudSlots()[static_cast<std::size_t>(i)];
        const double s = slot.scale * (0.6 + 0.4 * f.k);
        const gfx::Size size{29 * s + 2, 18 * s + 2};
        const SkyPainter p = painter;
        // The image origin puts the cloud's own zero point 12s + 1 across and 11s + 1 down from
        // the corner. The anchor below names the same spot, so the layer's position is where that
        // point lands.
        const auto image = SkyRaster::image(size, {-12 * s - 1, -11 * s - 1}, [p, s](gfx::Canvas& canvas) {
            p.paintCloud(canvas, {0, 0}, s);
        });
        auto layer = picture("cloud" + std::to_string(i), {0, 0, size.width, size.height}, image);
        layer->model().anchorPoint = {(12 * s + 1) / size.width, (11 * s + 1) / size.height};
        layer->model().position = {(f.w + 140) * slot.x - 70, painter.cloudY(i)};
        layer->drawsOnWholePixels = true;
        cloudHost->addSublayer(layer);
        clouds.push_back({layer, i, f.w + 70, f.w + 140});
    }
}

SkyLiveStack::SkyLiveStack(const Key& k, const SkyConditions& conditions, double now) : key(k)
{
    back = plain("back", {0, 0, 0, 0});
    front = plain("front", {0, 0, 0, 0});
    cloudHost = plain("cloudHost", {0, 0, 0, 0});

    SkyEngine::Eased eased = SkyEngine::target(conditions);
    // Breeze, dimming and speed are cleared, and time and distance below are zero, so no momentary
    // motion is painted into images that are kept for the stack's whole life.
    eased.breezy = 0;
    eased.dim = 0;
    eased.speed = 0;
    painter.size = key.size;
    painter.t = 0;
    painter.e = eased;
    painter.distance = 0;
    painter.conditions = conditions;
    painter.reduceMotion = true;
    painter.particles = key.particles;
    const SkyPainter::Colors colors = SkyPainter::colors(eased);

    // The first match wins, so a rainy night is tinted as night. Nightness 0.8 gives an alpha of
    // 0.24; when nothing matches the alpha is 0.
    if (eased.nightness > 0.6)
        tint = {{43 / 255.0, 47 / 255.0, 107 / 255.0, 1}, eased.nightness * 0.3};
    else if (eased.heatwave > 0.3)
        tint = {{1, 148 / 255.0, 102 / 255.0, 1}, eased.heatwave * 0.12};
    else if (eased.rain > 0.3)
        tint = {{93 / 255.0, 99 / 255.0, 144 / 255.0, 1}, eased.rain * 0.18};
    else if (conditions.phase == SkyPhase::dusk)
        tint = {{122 / 255.0, 108 / 255.0, 240 / 255.0, 1}, 0.14};
    else
        tint = {{0, 0, 0, 1}, 0};
    const auto [windColor, windAlpha] = painter.windStreakColor(colors);
    wind = {windColor, windAlpha};

    const Frame f(key.size);
    back->setFrame({0, 0, f.w, f.h});
    front->setFrame({0, 0, f.w, f.h});
    const SkyLiveParticles particles(key, painter, back->model().bounds);
    const SkyPainter p = painter;
    back->addSublayer(imageLayer("sky", {0, 0, f.w, f.h}, [p, colors](gfx::Canvas& c) {
        p.paintSky(c, colors);
        p.paintCelestial(c, colors);
    }));
    if (painter.starAlpha() > 0.01)
        back->addSublayer(particles.stars(now));
    if (key.storm > 0.05 && key.particles)
        back->addSublayer(particles.lightning(now));
    cloudHost->setFrame({0, 0, f.w, f.h});
    back->addSublayer(cloudHost);
    addClouds();
    const double top = std::max(f.yg - 0.55 * f.hh, 8.0);
    // Overcast counts at 0.7 of its value against rain. SkyLiveStackBuilder::install applies the
    // same measure to the previous stack to decide whether the fronts slide in, so the two must
    // change together.
    if (std::max(0.7 * key.overcast, key.rain) > 0.01) {
        fronts = imageLayer("stormFronts", {0, 0, f.w, top}, [p](gfx::Canvas& c) { p.paintStormFronts(c, 0); });
        back->addSublayer(fronts);
    }
    const bool deck = (eased.clouds - 0.7) / 0.3 > 0.01;
    if (deck)
        back->addSublayer(cloudDeck(now));
    // The landscape holds still while the runner rests: one bitmap of it under the stars and fireflies.
    auto land = plain("land", {0, 0, 0, 0});
    land->setFrame({0, 0, f.w, f.h});
    land->keepsStillDrawing = true;
    back->addSublayer(land);
    // At a height of 92 the rows run from 28 to 76. The factor of 0.07 moves the strip 7 points
    // for 100 points of ground.
    land->addSublayer(band("mountains", SkyPainter::mountainTile, 0.07, f.yg - (22 + 40 * f.k) - 2, f.yg + 3,
                           [colors](const SkyPainter& s, gfx::Canvas& c) { s.paintMountains(c, colors, 0); }));
    if (deck) {
        const double s = f.yg - 0.95 * f.hh;
        land->addSublayer(tileStrip("stratus", s - 26, s + 12, 0.7 * (3 + 14 * key.wind), now,
                                    [p](gfx::Canvas& c) { p.paintStratus(c, 0); }));
    }
    land->addSublayer(band("farHills", SkyPainter::farHillTile, 0.15, f.yg - f.hh - 2, f.yg + 3,
                           [colors](const SkyPainter& s, gfx::Canvas& c) { s.paintFarHills(c, colors, 0); }));
    // Added before the near hills, which are drawn over the trees' feet, and given the same factor
    // of 0.4 so that both scroll as one.
    land->addSublayer(
        swayContainer(band("trees", SkyPainter::treeRepeat, 0.4, std::max(f.yg - (9 + 17 * f.k) - 36, 0.0), f.yg + 4,
                           [colors](const SkyPainter& s, gfx::Canvas& c) { s.paintTrees(c, colors, 0, 0); }),
                      3, 1.5, 2.3));
    land->addSublayer(band("nearHills", SkyPainter::nearHillTile, 0.4, f.yg - (9 + 17 * f.k) - 2, f.yg + 3,
                           [colors](const SkyPainter& s, gfx::Canvas& c) { s.paintNearHills(c, colors, 0); }));
    if (key.fog > 0.01) {
        const double v = std::max(f.yg - 1.65 * f.hh, 0.0);
        land->addSublayer(imageLayer("fogVeil", {0, v, f.w, std::max(f.yg + 3 - v, 0.0)},
                                     [p](gfx::Canvas& c) { p.paintFogVeil(c); }));
        land->addSublayer(fogBands(now));
    }
    if (key.heatwave > 0.01)
        land->addSublayer(imageLayer("haze", {0, f.yg - f.hh, f.w, f.hh}, [p](gfx::Canvas& c) { p.paintHaze(c); }));
    // The hill and tree bands reach 3 or 4 points below the ground line; the ground covers that
    // overhang, so no gap shows between them.
    land->addSublayer(imageLayer("ground", {0, f.yg, f.w, std::max(f.h - f.yg, 0.0)},
                                 [p, colors](gfx::Canvas& c) { p.paintGroundBase(c, colors); }));
    land->addSublayer(band("groundMarks", SkyPainter::groundMarksRepeat, 1, f.yg, f.yg + 9,
                           [colors](const SkyPainter& s, gfx::Canvas& c) { s.paintGroundMarks(c, colors, 0, 0); }));
    if (conditions.placeSky && (eased.rain - 0.25) / 0.45 > 0.01)
        land->addSublayer(particles.puddles(colors, now, scrollers));
    land->addSublayer(
        swayContainer(band("grass", SkyPainter::propRepeat, 1, f.yg - 10 * f.g - 2, f.yg + 2,
                           [colors](const SkyPainter& s, gfx::Canvas& c) { s.paintGrass(c, colors, 0, 0); }),
                      8, 3, 5));
    land->addSublayer(band("props", SkyPainter::propRepeat, 1, f.yg - 42 * f.g, f.yg + 7 * f.g,
                           [colors](const SkyPainter& s, gfx::Canvas& c) { s.paintPropObjects(c, colors, 0); }));
    // Full night with rain at 0.25 gives 0.75. In dry weather with nightness under 0.6 the value
    // is negative and fireflies stays null, which users of the stack must allow for.
    fireflyBase = (eased.nightness - 0.6) / 0.4 * (1 - eased.rain);
    if (fireflyBase > 0.02) {
        fireflies = particles.fireflies(now);
        back->addSublayer(fireflies);
    }

    // front then stays without sublayers, but it exists and can be installed and faded like back.
    if (!key.particles)
        return;
    if (std::max(key.shimmer, key.heatwave) > 0.03)
        front->addSublayer(particles.heatRipples(now));
    if (key.rain > 0.03)
        front->addSublayer(particles.rain(now));
    if (key.snow > 0.03)
        front->addSublayer(particles.snow(now));
}

} // namespace qelvane
