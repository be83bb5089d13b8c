#pragma once

#include "Core/Runtime/MainLoop.h"
#include "Core/Runtime/Observable.h"
#include "Core/Mascot/MascotMood.h"
#include "Metrics/Models/MetricsSnapshot.h"

#include <optional>
#include <string>

namespace qelvane {

class MascotAnimator;
class MetricsStore;

// What the sky reads of the computer: its hottest temperature, a serious thermal state, critical memory
// pressure, a panicking mascot, a lost network.
struct SkyWeatherReading {
    std::optional<double> hottestC;
    bool thermalSerious = false;
    bool memoryCritical = false;
    bool panic = false;
    bool offline = false;

    bool operator==(const SkyWeatherReading&) const = default;

    SkyWeatherReading() = default;
    SkyWeatherReading(const MetricsSnapshot& sample, MascotMood mood);
};

// The computer's own weather: a heat level (0, 0.35 or 1) and the three flags of the reading.
struct SkyWeather {
    double heatwave = 0;
    bool memoryCritical = false;
    bool panic = false;
    bool offline = false;

    bool operator==(const SkyWeather&) const = default;

    SkyWeather() = default;
    // `heldHeat` is the level shown now: a shown heat wave lasts down to 87 °C and the mild level down to
    // 82 °C; 0 holds nothing (85 and 90 °C). A temperature that is not a number counts as none.
    SkyWeather(const SkyWeatherReading& reading, double heldHeat);

    // "heat 1+panic", "memory", "clear", ...
    static std::string describe(const SkyWeather& weather);
};

// Raw readings flicker: a worse level shows once the last change is 20 s old, a calmer one only after
// calmer readings have held for 20 s and never sooner than 60 s after the last change.
struct SkyWeatherGate {
    std::optional<SkyWeather> shown;
    double shownAt = 0; // clock seconds of the last change of `shown`
    std::optional<double> calmerSince;

    // Returns the clock time at which to look again, or none when nothing is pending.
    std::optional<double> update(const SkyWeatherReading& reading, double now);
};

// The gated computer weather the header sky shows; one per panel, living as long as the panel root.
// The clock is the loop's monotonic one; the re-check sleeps on the boot-time clock so it comes due
// after a wake-up.
class SkyWeatherFeed {
public:
    explicit SkyWeatherFeed(MainLoop& loop) : m_loop(loop) {}

    // Observed by the header; an equal value is stored without notifying.
    const std::optional<SkyWeather>& shown() const { return m_shown.get(); }
    const SkyWeatherGate& gate() const { return m_gate; }
    const std::optional<SkyWeatherReading>& latest() const { return m_latest; }
    void setLatest(SkyWeatherReading reading) { m_latest = reading; }
    bool isWaiting() const { return m_wake.isActive(); }
    void cancelWake() { m_wake.cancel(); }

    // Applies the gate to `latest`, logs a change between two shown levels and schedules the next look.
    void settle();

private:
    MainLoop& m_loop;
    Observable<std::optional<SkyWeather>> m_shown;
    SkyWeatherGate m_gate;
    std::optional<SkyWeatherReading> m_latest;
    ScopedTimer m_wake; // dies with the feed, so a late wake-up never reaches it
};

// The invisible part of the panel that feeds the feed: hand it every evaluation's reading; it settles the
// feed when the reading changes and once when first shown, and drops the pending look when hidden.
class SkyWeatherProbe {
public:
    explicit SkyWeatherProbe(SkyWeatherFeed& feed) : m_feed(feed) {}

    // The reading of the store's thermal, memory and network parts and the mascot's mood, each read with
    // observation so a change re-evaluates the caller.
    static SkyWeatherReading reading(const MetricsStore& store, const MascotAnimator& animator);

    void appear(const SkyWeatherReading& reading);
    void evaluate(const SkyWeatherReading& reading);
    void disappear();

private:
    SkyWeatherFeed& m_feed;
    std::optional<SkyWeatherReading> m_last;
    bool m_visible = false;
};

} // namespace qelvane
