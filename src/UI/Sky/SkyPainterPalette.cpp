/*
 * Works out the scene's shared measures and turns the eased weather into colours and rain
 * settings. `k` grades the layout by height, and `groundTop` and `hillLine` build on it. `colors`
 * starts from the eased palette and lays heat, rain, cloud deck, snow and fog over it in that
 * order, each step working on the result of the one before, so reordering them changes the
 * picture. The static functions depend on their arguments alone, not on a painter's state.
 */
#include "UI/Sky/SkyPainter.h"

#include "UI/DesignSystem/ThemeSky.h"
#include "UI/Sky/SkyPaintKit.h"

namespace qelvane {

using namespace skypaint;

// 0 at a height of 56 or less and 1 from 128 up; a height of 92 gives 0.5.
double SkyPainter::k() const { return std::clamp((size.height - 56) / 72, 0.0, 1.0); }
double SkyPainter::groundTop() const { return size.height - (16 + 7 * k()); }
// 16 + 28 k is the rise `paintFarHills` uses, so this line sits 55% of the way up that band.
double SkyPainter::hillLine() const { return groundTop() - 0.55 * (16 + 28 * k()); }

SkyPainter::Colors SkyPainter::colors(const SkyEngine::Eased& e)
{
    Colors c{e.palette.topRGBA, e.palette.horizonRGBA, e.palette.farRGBA, e.palette.nearRGBA, e.palette.groundRGBA};
    const double n = e.nightness;

    const double h = e.heatwave * std::max(1 - 0.6 * n, 0.35);
    if (h > 0.001) {
        const double s = 1 - 0.55 * n;
        c.top = mix(c.top, scaled(Theme::Sky::heatwaveTopRGBA(), s), 0.78 * h);
        c.horizon = mix(c.horizon, scaled(Theme::Sky::heatwaveHorizonRGBA(), s), 0.85 * h);
        c.far = mix(c.far, scaled({1, 0.6902, 0.4392, 1}, 0.9 * s), 0.24 * h);
        c.near = mix(c.near, scaled({1, 0.6902, 0.4392, 1}, 0.78 * s), 0.2 * h);
        c.ground = mix(c.ground, scaled({0.8510, 0.5412, 0.3059, 1}, 0.85 * s), 0.18 * h);
    }
    // Overcast counts for less than half of rain: full overcast with no rain gives 0.45, the same
    // as rain of 0.45. The larger one wins; they don't add up.
    const double g = std::max(0.45 * e.overcast, e.rain);
    if (g > 0.001) {
        const double m = (1 - 0.62 * n) * (1 - 0.18 * e.storm);
        c.top = mix(c.top, scaled(Theme::Sky::stormTopRGBA(), m), 0.85 * g);
        c.horizon = mix(c.horizon, scaled(Theme::Sky::stormHorizonRGBA(), m), 0.8 * g);
        c.far = scaled(desaturate(c.far, 0.6 * g), 1 - 0.08 * g);
        c.near = scaled(desaturate(c.near, 0.6 * g), 1 - 0.1 * g);
        c.ground = scaled(desaturate(c.ground, 0.5 * g), 1 - 0.1 * g);
    }
    // The deck sets in above 0.7 cloud and is full at 1, so 0.85 gives 0.5. Below 0.7 the value is
    // negative and fails the next test, so it needs no lower clamp.
    const double deck = std::min((e.clouds - 0.7) / 0.3, 1.0);
    if (deck > 0.001) {
        const RGBAColor d = deckColor(e);
        c.top = mix(c.top, scaled(d, 1.04), 0.42 * deck);
        c.horizon = mix(c.horizon, mix(d, {1, 1, 1, 1}, 0.35 * (1 - n)), 0.35 * deck);
        c.far = desaturate(c.far, 0.25 * deck);
        c.near = desaturate(c.near, 0.18 * deck);
    }
    if (e.snow > 0.001) {
        // Snow reaches full strength at 0.625. The land takes more of it the nearer it is: 0.55
        // far, 0.72 near and 0.95 on the ground.
        const double w = std::min(1.6 * e.snow, 1.0);
        const RGBAColor top = dayNight(0xA9B5CA, 0x232849, n);
        const RGBAColor horizon = dayNight(0xE4E9F1, 0x4B5183, n);
        const RGBAColor land = dayNight(0xF3F6FB, 0x9097C2, n);
        c.top = mix(c.top, top, 0.7 * w);
        c.horizon = mix(c.horizon, horizon, 0.75 * w);
        c.far = mix(c.far, scaled(land, 0.9), 0.55 * w);
        c.near = mix(c.near, scaled(land, 0.96), 0.72 * w);
        c.ground = mix(c.ground, land, 0.95 * w);
    }
    // Fog comes last, so it veils the colours the other weather has left. Its share falls from
    // 0.78 on the far hills to 0.2 on the ground, which keeps the sense of depth.
    if (e.fog > 0.001) {
        const RGBAColor f = dayNight(0xDDE3EB, 0x5A6192, n);
        c.top = mix(c.top, scaled(f, 0.97), 0.66 * e.fog);
        c.horizon = mix(c.horizon, f, 0.85 * e.fog);
        c.far = mix(c.far, f, 0.78 * e.fog);
        c.near = mix(c.near, f, 0.46 * e.fog);
        c.ground = mix(c.ground, f, 0.2 * e.fog);
    }
    return c;
}

RGBAColor SkyPainter::deckColor(const SkyEngine::Eased& e)
{
    const double n = clamp01(e.nightness);
    const RGBAColor plain = dayNight(0xADB4C6, 0x41477A, n);
    const RGBAColor stormy = dayNight(0x737A9F, 0x2C3057, n);
    // Rain and storm share one weight by their maximum, so a storm with rain is no darker than the
    // stronger of the two.
    RGBAColor deck = mix(plain, stormy, 0.85 * std::max(e.rain, e.storm));
    if (e.snow > 0.001)
        deck = mix(deck, dayNight(0xD2D8E4, 0x4E5585, n), 0.6 * std::min(1.6 * e.snow, 1.0));
    deck.a = 1;
    return deck;
}

std::pair<RGBAColor, double> SkyPainter::windStreakColor(const Colors& colors) const
{
    // Dark streaks derived from the near hills show on a bright, dry day; night, storm or rain
    // switches to white. The second value is an opacity factor that `paintWindStreaks` multiplies
    // with `breezy`.
    if (e.nightness < 0.5 && e.storm < 0.5 && e.rain < 0.5)
        return {scaled(colors.near, 0.62), 0.42};
    return {{1, 1, 1, 1}, 0.5};
}

SkyPainter::RainStyle SkyPainter::rainStyle(double rain, double wind)
{
    RainStyle s;
    // Whole part of 14 + 26 rain, and every slot from 0.99 (where the formula still gives 39).
    const double whole = std::trunc(14 + 26 * rain);
    // Rain of 0.5 gives 27 drops. A NaN fails both comparisons and ends as 0, so it doesn't reach
    // the integer cast.
    s.count = rain >= 0.99 ? 40 : whole >= 0 ? static_cast<int>(std::min(whole, 40.0)) : 0;
    const bool heavy = rain >= 0.6;
    s.speed = heavy ? 260 : 200;
    s.length = heavy ? 7 : 4.5;
    s.drift = 55 + 150 * wind;
    s.opacity = 0.45 * std::min(0.4 + 0.6 * rain, 1.0);
    s.splashes = heavy ? 7 : 3;
    return s;
}

} // namespace qelvane
