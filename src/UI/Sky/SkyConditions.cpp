/*
 * Works out what the sky shows from the clock, the computer's state and a place's real weather.
 * live() starts from base(), which sets phase and arc, and adds the machine's weather and the
 * mascot's state; applyingWeather() then folds the real weather over that result. forLiveSky()
 * rounds the outcome so that it can be compared without reacting to small drifts, and tint()
 * reduces it to a phase and one kind of weather. Readings pass through finite() or level() on the
 * way, since a NaN is unequal even to itself.
 */
#include "UI/Sky/SkyConditions.h"

#include "Metrics/Store/MetricsStore.h"
#include "Weather/Model/WeatherCondition.h"

#include <algorithm>
#include <cmath>

namespace qelvane {

namespace {

// One reading that is not a number would make every comparison a change and the sky would never settle.
double finite(double value) { return std::isfinite(value) ? value : 0.0; }
// Infinity counts as no reading too: it becomes 0, not 1.
double level(double value) { return std::clamp(finite(value), 0.0, 1.0); }

// Keeps the sun or moon a little inside the ends of its arc, whatever hour or reading comes in.
double clampArc(double arc, SkyPhase phase)
{
    return phase == SkyPhase::night ? std::clamp(finite(arc), 0.05, 0.95) : std::clamp(finite(arc), 0.04, 0.98);
}

// With 20 steps per unit, 0.337 becomes 6.74, rounds to 7 and gives 0.35.
double toSteps(double value, double stepsPerUnit) { return std::round(value * stepsPerUnit) / stepsPerUnit; }

SkyPhase phaseOf(WeatherSun::Phase phase)
{
    switch (phase) {
    case WeatherSun::Phase::dawn: return SkyPhase::dawn;
    case WeatherSun::Phase::day: return SkyPhase::day;
    case WeatherSun::Phase::dusk: return SkyPhase::dusk;
    case WeatherSun::Phase::night: return SkyPhase::night;
    }
    return SkyPhase::day;
}

} // namespace

SkyConditions SkyConditions::base(Date date, bool dark, std::optional<SkyPhase> phaseOverride, const Calendar& calendar)
{
    const auto fields = calendar.fields(date);
    const double h = fields.hour + fields.minute / 60.0;
    SkyConditions c;
    c.phase = phaseOverride.value_or(skyPhase(fields.hour, dark));
    // The day arc runs the 14 hours from 6 to 20, so 13:00 gives 0.5. The night arc runs the 10
    // hours from 20 to 6; after midnight the 4 hours already passed are added, so 1:00 gives 0.5
    // as well.
    if (c.phase != SkyPhase::night)
        c.arcProgress = (h - 6) / 14;
    else
        c.arcProgress = h >= 20 ? (h - 20) / 10 : (h + 4) / 10;
    // An override can pair a phase with an hour outside its arc: day at 2:00 gives -4 / 14, which
    // is held at 0.04.
    c.arcProgress = clampArc(c.arcProgress, c.phase);
    return c;
}

// Piecewise linear: the ground stands still below a load of 0.05, and the sloping bands meet at
// 40, 90 and 150. A load of 0.325 is half way through the second band and gives 40 + 50 * 0.5 =
// 65. From 0.9 on the speed is constant.
double SkyConditions::groundSpeed(double load)
{
    load = finite(load);
    // Holds the place within a band to 0 to 1, so rounding in the division cannot push the speed
    // past the band's ends.
    const auto u = [](double value) { return value > 0 ? std::min(value, 1.0) : 0.0; };
    if (load < 0.05)
        return 0;
    if (load < 0.2)
        return 14 + 26 * u((load - 0.05) / 0.15);
    if (load < 0.45)
        return 40 + 50 * u((load - 0.2) / 0.25);
    if (load < 0.7)
        return 90 + 60 * u((load - 0.45) / 0.25);
    if (load < 0.9)
        return 150 + 70 * u((load - 0.7) / 0.2);
    return 260;
}

// Fixed conditions that depend on no clock or reading. What a preset leaves out keeps the struct's
// default, such as half clouds and no wind.
SkyConditions SkyConditions::preset(SkyPhase phase, Preset preset)
{
    SkyConditions c;
    c.phase = phase;
    switch (phase) {
    case SkyPhase::dawn: c.arcProgress = 0.12; break;
    case SkyPhase::day: c.arcProgress = 0.6; break;
    case SkyPhase::dusk: c.arcProgress = 0.9; break;
    case SkyPhase::night: c.arcProgress = 0.45; break;
    }
    switch (preset) {
    case Preset::calm:
        c.load = 0.32;
        c.cyclesPerSecond = 1.3;
        break;
    case Preset::breezy:
        c.breezy = 0.85;
        c.load = 0.92;
        c.cyclesPerSecond = 2.8;
        break;
    case Preset::heatwave:
        c.breezy = 0.7;
        c.heatwave = 1;
        c.load = 0.82;
        c.cyclesPerSecond = 2.3;
        break;
    case Preset::rain:
        c.rain = 1;
        c.load = 0.5;
        c.cyclesPerSecond = 1.7;
        break;
    case Preset::storm:
        c.breezy = 1;
        c.rain = 1;
        c.storm = 1;
        c.load = 0.98;
        c.cyclesPerSecond = 2.8;
        break;
    case Preset::offline:
        c.overcast = 1;
        c.load = 0.25;
        c.cyclesPerSecond = 1.2;
        break;
    }
    return c;
}

SkyConditions SkyConditions::forLiveSky() const
{
    // Starting from a full copy carries over the phase, the flags and the title unchanged.
    SkyConditions c = *this;
    c.arcProgress = toSteps(finite(arcProgress), 100);
    // Limited first and rounded second, so the result stays within 0 to 1.
    c.breezy = toSteps(level(breezy), 20);
    c.load = toSteps(level(load), 50);
    c.cyclesPerSecond = toSteps(finite(cyclesPerSecond), 20);
    c.clouds = toSteps(level(clouds), 20);
    c.wind = toSteps(level(wind), 10);
    if (moonPhase)
        c.moonPhase = toSteps(level(*moonPhase), 56);
    // The weather levels below are limited but not rounded, so any change in them still makes the
    // copies differ.
    c.heatwave = level(heatwave);
    c.rain = level(rain);
    c.storm = level(storm);
    c.overcast = level(overcast);
    c.fog = level(fog);
    c.snow = level(snow);
    c.shimmer = level(shimmer);
    return c;
}

bool SkyConditions::wantsLightText() const { return isDark(phase) || storm > 0.6; }

SkyTint SkyConditions::tint() const
{
    // Comparisons with NaN are false, so a value that is not a number decides nothing.
    SkyTint::Weather weather = SkyTint::Weather::clear;
    // The order decides when several hold: a storm comes with rain in live(), and must be tested
    // before it. Heat wave and overcast need the full level, while fog and snow count from one
    // half.
    if (storm >= 1.0)
        weather = SkyTint::Weather::storm;
    else if (rain >= 0.3)
        weather = SkyTint::Weather::rain;
    else if (heatwave >= 1.0)
        weather = SkyTint::Weather::heatwave;
    else if (overcast >= 1.0 || fog >= 0.5 || snow >= 0.5)
        weather = SkyTint::Weather::overcast;
    return SkyTint{phase, weather};
}

SkyConditions SkyConditions::applyingWeather(const std::optional<WeatherSkyInput>& input) const
{
    if (!input)
        return *this;
    const double heat = level(heatwave);
    // The computer's own storm or rain, told apart so that one of them holds at most; rain during
    // a storm counts as storm.
    const bool machineStorm = storm >= 1;
    const bool machineRain = rain >= 1 && !machineStorm;
    const bool calmMachine = !machineRain && !machineStorm;
    // The machine's rain no longer falls once real weather is known; it is left as a grey of 0.55
    // in the sky, and its storm as a grey of 0.6 next to the storm level.
    const double greyed = machineStorm ? 0.6 : machineRain ? 0.55 : 0.0;

    // Built from defaults rather than copied, so a field added to the struct is lost here unless
    // it is carried over or set below.
    SkyConditions r;
    r.breezy = breezy;
    r.lowPower = lowPower;
    r.charging = charging;
    r.load = load;
    r.resting = resting;
    r.cyclesPerSecond = cyclesPerSecond;
    r.phase = phaseOf(input->sun.phase);
    r.arcProgress = clampArc(input->sun.arc, r.phase);
    // Winds up to 6 km/h count as calm and 50 km/h as full strength: 28 km/h gives 22 / 44 = 0.5.
    // A missing wind is calm.
    r.wind = input->windKmh ? std::clamp((finite(*input->windKmh) - 6) / 44, 0.0, 1.0) : 0.0;
    r.placeSky = true;
    r.moonPhase = input->moonPhase ? std::optional<double>(level(*input->moonPhase)) : std::nullopt;
    r.southernSky = input->southern;
    r.weatherTitle = input->code ? std::optional<std::string>(WeatherConditions::title(*input->code, input->isDay))
                                 : weatherTitle;
    // Keeps the computer's heat visible even where the clouds below take the heat wave away.
    r.shimmer = heat > 0 ? heat : 0;

    const std::optional<double> cover = input->cloudCover ? std::optional<double>(level(*input->cloudCover))
                                                          : std::nullopt;
    bool keepsHeat = calmMachine;
    // These values stand when the input has no weather code; a code changes some of them in the
    // switch.
    r.clouds = 0.5;
    r.overcast = greyed;
    r.rain = 0;
    r.snow = 0;
    r.fog = 0;
    r.storm = machineStorm ? 1 : 0;
    if (input->code) {
        const double intensity = WeatherConditions::intensity(*input->code);
        switch (WeatherConditions::fromWMO(*input->code)) {
        // The measured cover moves the clouds only within a band of its condition, 0 to 0.08, 0.12
        // to 0.25 and 0.34 to 0.5. The bands do not overlap, so a clearer condition never shows
        // more clouds. A cover of 0.5 under partly cloudy gives 0.42; without a cover a fixed
        // value is used.
        case WeatherCondition::clear: r.clouds = cover ? 0.08 * *cover : 0; break;
        case WeatherCondition::mainlyClear: r.clouds = cover ? 0.12 + 0.13 * *cover : 0.17; break;
        case WeatherCondition::partlyCloudy: r.clouds = cover ? 0.34 + 0.16 * *cover : 0.5; break;
        case WeatherCondition::overcast:
            r.clouds = 1;
            r.overcast = 1;
            keepsHeat = false;
            break;
        case WeatherCondition::fog:
            r.clouds = 0.6;
            // Fog greys a calm computer's sky just lightly, but never lightens the grey of the
            // machine's own rain or storm.
            r.overcast = calmMachine ? 0.25 : greyed;
            r.fog = intensity;
            keepsHeat = calmMachine && intensity < 0.01;
            break;
        case WeatherCondition::drizzle:
            r.clouds = 1;
            r.overcast = 0.8;
            r.rain = intensity;
            keepsHeat = false;
            break;
        case WeatherCondition::rain:
            r.clouds = 1;
            r.overcast = 1;
            r.rain = intensity;
            keepsHeat = false;
            break;
        case WeatherCondition::snow:
            r.clouds = 1;
            r.overcast = 0.6;
            r.snow = intensity;
            keepsHeat = false;
            break;
        case WeatherCondition::thunderstorm:
            r.clouds = 1;
            r.overcast = 1;
            r.rain = 1;
            r.storm = 1;
            keepsHeat = false;
            break;
        }
    }
    // With heat 1 under real rain the heat wave becomes 0 while the shimmer stays 1.
    r.heatwave = keepsHeat && heat > 0 ? heat : 0;
    return r;
}

SkyConditions SkyConditions::live(const MascotState& state, const MetricsSnapshot& sky,
                                  const std::optional<SkyWeather>& shown, Date date, bool dark,
                                  std::optional<SkyPhase> phaseOverride, const Calendar& calendar)
{
    // The panel's feed wins when present; otherwise the weather is read directly from this sample
    // and the mood.
    const SkyWeather weather = shown ? *shown : SkyWeather(SkyWeatherReading(sky, state.mood), 0);
    const double load = level(state.load);
    SkyConditions c = base(date, dark, phaseOverride, calendar);
    // A panic sets rain and storm together, and applyingWeather() and tint() both rank the storm
    // first.
    c.rain = weather.memoryCritical || weather.panic ? 1 : 0;
    c.storm = weather.panic ? 1 : 0;
    c.overcast = weather.offline ? 1 : 0;
    c.heatwave = level(weather.heatwave);
    // The breeze sets in at 0.55 with a load of 0.6, is 0.85 at 0.8 and reaches its limit of 1 at
    // 0.9.
    c.breezy = load >= 0.6 ? std::min((load - 0.6) * 1.5 + 0.55, 1.0) : 0.0;
    // Without a battery both flags are false, and a charging one is never low, so the two cannot
    // be set together.
    c.lowPower = sky.battery && sky.battery->percent < 16 && !sky.battery->charging;
    c.charging = sky.battery && sky.battery->charging;
    c.load = load;
    c.resting = state.mood == MascotMood::sleeping || state.mood == MascotMood::sitting;
    c.cyclesPerSecond = finite(state.cyclesPerSecond);
    return c;
}

MetricsSnapshot skyInputs(const MetricsStore& store)
{
    // The other parts stay empty. live() takes load and gait from the mascot's state, so it does
    // not need them from this sample.
    auto sample = MetricsSnapshot::empty();
    sample.thermal = store.thermal();
    sample.memory = store.memory();
    sample.network = store.network();
    sample.battery = store.battery();
    return sample;
}

} // namespace qelvane
