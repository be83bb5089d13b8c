/*
 * Turns metrics into the sky's weather and holds changes back so that it does not flicker. The
 * probe drops repeated readings and passes new ones to the feed, whose `settle` asks the gate what
 * to show. The feed publishes a changed result and, when the gate names a later time, sets a wake
 * that settles again. A held change can thus come through without a new reading.
 */
#include "UI/Sky/SkyWeather.h"

#include "Core/Runtime/ShellLog.h"
#include "Mascot/Engine/MascotAnimator.h"
#include "Metrics/Store/MetricsStore.h"

#include <algorithm>
#include <cmath>

namespace qelvane {

namespace {

// A reading of NaN would make every level a change; no number counts as no sensor.
std::optional<double> finiteOrNone(std::optional<double> value)
{
    if (value && !std::isfinite(*value))
        return std::nullopt;
    return value;
}

ShellLogLine::MacWeather logged(const SkyWeather& weather)
{
    return {weather.heatwave, weather.memoryCritical, weather.panic, weather.offline};
}

// One worse field is enough, even if others have become calmer.
bool isWorse(const SkyWeather& next, const SkyWeather& shown)
{
    return next.heatwave > shown.heatwave || (next.memoryCritical && !shown.memoryCritical) ||
        (next.panic && !shown.panic) || (next.offline && !shown.offline);
}

} // namespace

SkyWeatherReading::SkyWeatherReading(const MetricsSnapshot& sample, MascotMood mood)
    : hottestC(finiteOrNone(sample.thermal.hottestC())), thermalSerious(sample.thermal.state >= ThermalState::serious),
      memoryCritical(sample.memory && sample.memory->pressure == MemoryPressure::critical),
      panic(mood == MascotMood::panic), offline(!sample.network.online)
{}

SkyWeather::SkyWeather(const SkyWeatherReading& reading, double heldHeat)
    : memoryCritical(reading.memoryCritical), panic(reading.panic), offline(reading.offline)
{
    const auto t = finiteOrNone(reading.hottestC);
    // Heat already shown lowers the thresholds, so a reading near a limit does not switch back and
    // forth: 88 stays at 1 if 1 was held, but gives 0.35 otherwise. A serious thermal state counts
    // as full heat even without a sensor.
    if (reading.thermalSerious)
        heatwave = 1;
    else if (!t)
        heatwave = 0;
    else if (*t >= 90 || (*t >= 87 && heldHeat >= 1))
        heatwave = 1;
    else if (*t >= 85 || (*t >= 82 && heldHeat > 0))
        heatwave = 0.35;
}

std::string SkyWeather::describe(const SkyWeather& weather)
{
    return ShellLogLine::macWeatherDescription(logged(weather));
}

// Returns when a held change falls due, or none if nothing is waiting. The first reading is shown
// at once.
std::optional<double> SkyWeatherGate::update(const SkyWeatherReading& reading, double now)
{
    if (!shown) {
        shown = SkyWeather(reading, 0);
        shownAt = now;
        return std::nullopt;
    }
    const SkyWeather next(reading, shown->heatwave);
    if (next == *shown) {
        calmerSince.reset();
        return std::nullopt;
    }
    if (isWorse(next, *shown)) {
        calmerSince.reset();
        // Worse weather waits until 20 s after the last change: shown at 100, a worse reading at
        // 105 is due at 120.
        const double due = shownAt + 20;
        if (due <= now) {
            shown = next;
            shownAt = now;
            return std::nullopt;
        }
        return due;
    }
    if (!calmerSince)
        calmerSince = now;
    // Calmer weather must last 20 s and the shown one 60 s. Shown at 100 and calmer since 110, it
    // is due at max(130, 160) = 160.
    const double due = std::max(*calmerSince + 20, shownAt + 60);
    if (due <= now) {
        shown = next;
        shownAt = now;
        calmerSince.reset();
        return std::nullopt;
    }
    return due;
}

void SkyWeatherFeed::settle()
{
    if (!m_latest)
        return;
    const double now = secondsFromDuration(m_loop.now(TimerClock::monotonic));
    const auto due = m_gate.update(*m_latest, now);
    const auto& old = m_shown.peek();
    if (!(m_gate.shown == old)) {
        if (old && m_gate.shown) {
            const auto from = *old;
            const auto to = *m_gate.shown;
            ShellLog::log([&] { return ShellLogLine::skyWeather(logged(from), logged(to)); });
        }
        m_shown.set(m_gate.shown);
    }
    // The old wake is dropped first, so at most one is pending. If a wake comes before the due
    // time, the gate returns that time again and a new wake is set.
    m_wake.cancel();
    if (due) {
        const double wait = std::max(*due - now, 0.05);
        m_wake = m_loop.postAfter(
            durationFromSeconds(wait), Duration::zero(), [this] { settle(); }, TimerClock::bootTime);
    }
}

SkyWeatherReading SkyWeatherProbe::reading(const MetricsStore& store, const MascotAnimator& animator)
{
    // Only the three parts that the reading's constructor uses are filled in.
    auto sample = MetricsSnapshot::empty();
    sample.thermal = store.thermal();
    sample.memory = store.memory();
    sample.network = store.network();
    return SkyWeatherReading(sample, animator.state().mood);
}

void SkyWeatherProbe::appear(const SkyWeatherReading& reading)
{
    m_visible = true;
    m_last = reading;
    m_feed.setLatest(reading);
    m_feed.settle();
}

void SkyWeatherProbe::evaluate(const SkyWeatherReading& reading)
{
    if (!m_visible) {
        appear(reading);
        return;
    }
    // An unchanged reading can be skipped because a held change already has its own wake.
    if (m_last == reading)
        return;
    m_last = reading;
    m_feed.setLatest(reading);
    m_feed.settle();
}

void SkyWeatherProbe::disappear()
{
    // The gate keeps its state while hidden, and `appear` settles again, so a change that fell due
    // meanwhile is shown then if the reading still calls for it.
    m_visible = false;
    m_feed.cancelWake();
}

} // namespace qelvane
