#pragma once

#include "Core/Runtime/Calendar.h"
#include "Core/Runtime/Date.h"
#include "Mascot/Engine/MascotBehavior.h"
#include "Mascot/Model/MascotState.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace qelvane {

class MascotCharacter;
struct MetricsSnapshot;

// Turns the stream of samples into the mascot's visible state: smoothing, timers and hysteresis flags,
// one mood by fixed priority, accessories, load band, gait and animation speed. A value with no side
// effects; the animator owns one and may set celebrateUntil, idleSince and awayNap directly.
struct MascotStateMachine {
    // Hats and the nightcap follow the hour and date in the user's current time zone. The zone is read at
    // each update, its hour and date only when they may have changed (the next hour or quarter hour).
    MascotStateMachine() = default;
    // The same in a fixed calendar (simulations, tests).
    explicit MascotStateMachine(Calendar calendar);

    // Idle seconds from which the user counts as away.
    static constexpr double kAwayFromSeconds = 300;

    MascotState state;
    std::optional<double> ema; // smoothed load
    std::optional<Date> idleSince; // when the smoothed load went idle
    std::optional<Date> highSince; // when the raw load became pinned
    std::optional<Date> offlineSince; // when the network was first seen down
    std::optional<Date> celebrateUntil; // end of a requested celebration
    bool panicking = false;
    std::optional<Date> panicEnded;
    std::optional<Date> sweatEnded;
    bool overheated = false;
    bool sweating = false;
    bool lowBattery = false;
    bool userAway = false;
    bool awayNap = false; // the away user's machine is calm enough to nap
    std::uint8_t band = 0;
    std::optional<Date> bandSince;
    std::optional<Gait> gait;

    // One step; `dt` is the seconds since the previous update. Stores the new state in `state` and
    // returns it. Never fails.
    MascotState update(const MetricsSnapshot& snapshot, const MascotBehavior& behavior,
                       const MascotCharacter& character, Date now, double dt);

    // The exponent actually used for the speed curve: the setting is not clamped where it is stored, and
    // a zero, negative or huge exponent would give an infinite or meaningless speed.
    static double effectiveSensitivity(double sensitivity);

    // Times the calendar was asked for the local hour and date.
    int calendarReads() const { return m_calendarReads; }

private:
    void restartTimersAfterClockChange(Date now);
    void smooth(double rawLoad, double dt);
    void updateTimers(double rawLoad, Date now);
    void updatePanic(Date now);
    bool updateNetwork(bool online, Date now);
    void updateHeat(const MetricsSnapshot& snapshot, Date now);
    void updateBattery(const MetricsSnapshot& snapshot);
    void updateAway(const MascotBehavior& behavior, double load);
    MascotMood chooseMood(const MascotBehavior& behavior, Date now, bool offline) const;
    MascotAccessories accessoriesFor(const MetricsSnapshot& snapshot, const MascotBehavior& behavior, MascotMood mood,
                                     bool offline, const CalendarFields& local) const;
    MascotAccessories::Member headItem(MascotMood mood, const CalendarFields& local) const;
    const CalendarFields& localTime(Date now);
    void updateBand(double load, const std::vector<double>& thresholds, Date now);
    static Gait gaitFor(double load, std::optional<Gait> previous);
    static double cyclesPerSecond(MascotMood mood, double load, const MascotCharacter& character, double sensitivity);

    std::optional<Calendar> m_calendar;
    struct LocalTime {
        Calendar calendar;
        CalendarFields fields;
        Date readAt;
        Date until; // the next local hour or UTC quarter hour, whichever comes first
    };
    std::optional<LocalTime> m_local;
    int m_calendarReads = 0;
};

} // namespace qelvane
