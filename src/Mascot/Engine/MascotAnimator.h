#pragma once

#include "Core/Identifiers/MascotID.h"
#include "Core/Runtime/Calendar.h"
#include "Core/Runtime/Date.h"
#include "Core/Runtime/Lifetime.h"
#include "Core/Runtime/MainLoop.h"
#include "Core/Runtime/Observable.h"
#include "Mascot/Engine/MascotBehavior.h"
#include "Mascot/Engine/MascotStateMachine.h"
#include "Mascot/Engine/MoodLine.h"
#include "Mascot/Engine/UserIdleGate.h"
#include "Mascot/Model/MascotState.h"
#include "Mascot/Render/MascotFrameList.h"
#include "Metrics/Models/MetricsSnapshot.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qelvane {

class AppClock;
class AppSettings;
class LowPowerModeSource;
class MascotCharacter;
class MascotLibrary;
class MascotRenderer;
class ReduceMotionSource;
class SessionPauseSource;
class UserIdleSource;

// Turns samples into what the tray mascot shows. The logical `state` follows every sample at once; the
// drawn state (`visual`) may wait for the end of a stride, so that a running mascot finishes its step
// before it sits or lies down. The frame pump half (MascotFramePump.cpp) paces the tray frames on one
// repeating timer: rate from the drawn state, a sprung stride rate, one-shot runs for mood changes and the
// dust cloud, blinks, and no timer at all while the animation is still, paused or reduced.
// Main loop thread only.
class MascotAnimator {
public:
    struct Dependencies {
        AppSettings& settings; // read afresh on every use
        MascotRenderer& renderer;
        const MascotLibrary& library;
        MainLoop& loop; // the timer; its monotonic clock times the ticks
        const AppClock& clock; // the wall clock of samples and celebrations
        UserIdleSource* userIdle = nullptr; // none: idle time unknown
        SessionPauseSource* sessionPause = nullptr;
        ReduceMotionSource* reduceMotion = nullptr; // none: only QELVANE_QA_REDUCE_MOTION
        LowPowerModeSource* lowPower = nullptr; // asked once per sample
        // The catalog's display name of a mascot; none names it after its identifier.
        std::function<std::optional<std::string>(const MascotID&)> catalogName = {};
        // Process names for the mood line; none shows them trimmed.
        MoodLine::ProcessNameSplitter splitProcessName = {};
        // Hats follow this calendar instead of the user's time zone (tests, simulations).
        std::optional<Calendar> calendar = {};
    };
    using FrameHandler = std::function<void(const gfx::Image&)>;
    // The time of a tick on the loop's monotonic scale.
    using TickClock = std::function<Duration()>;
    // Uniform draws in [0, 1) for the blink schedule.
    using UnitRandom = std::function<double()>;

    // Seconds a celebration lasts, and the state settle() pretends has held.
    static constexpr double kCelebrationSeconds = 2.0;
    static constexpr double kSettleSeconds = 90.0;
    // The poof's point size, the same for every mascot.
    static constexpr gfx::Size kPoofSize{30, 18};

    explicit MascotAnimator(Dependencies dependencies);
    ~MascotAnimator();
    MascotAnimator(const MascotAnimator&) = delete;
    MascotAnimator& operator=(const MascotAnimator&) = delete;

    // Samples and states.
    void ingest(const MetricsSnapshot& snapshot);
    // Shows at once the state reached when `snapshot` has held for 90 s before `date`.
    void settle(const MetricsSnapshot& snapshot, Date date);
    void celebrate();
    // A pretend load in 0...1 drives the mascot instead of the samples; none ends it.
    void demoOverride(std::optional<double> load);
    void apply(const MascotState& state);
    // The machine run once more on the last sample; none before any.
    std::optional<MascotState> reevaluate(Date now);
    std::string moodLine(const MetricsSnapshot& snapshot, std::optional<Date> date) const;
    MascotBehavior behavior() const;

    // Who is shown.
    void equip(const MascotID& id);
    void setTryOn(std::optional<MascotID> id);
    const std::optional<MascotID>& tryOn() const { return m_tryOn.get(); }
    const MascotID& equipped() const { return m_equipped.get(); }
    MascotID displayedMascot() const;
    const MascotCharacter& displayedCharacter() const;
    void setHovering(bool hovering);
    bool hovering() const { return m_hovering; }

    // Installs the pause watch once, reloads the frames and rebuilds the timer.
    void start();
    // Ends the frame timer; nothing rebuilds it until the next start().
    void stop();

    // Observable reads.
    const MascotState& state() const { return m_state.get(); }
    // The state's mood alone: a reader that needs nothing else is not woken by a sample that only moves
    // the load or the stride rate.
    MascotMood mood() const { return m_mood.get(); }
    std::int64_t menuBarFrameSerial() const { return m_menuBarFrameSerial.get(); }
    ObservationRegistrar& stateRegistrar() { return m_state.registrar(); }
    ObservationRegistrar& equippedRegistrar() { return m_equipped.registrar(); }
    ObservationRegistrar& tryOnRegistrar() { return m_tryOn.registrar(); }

    double sessionMeters() const { return m_sessionMeters; }
    double phase() const { return m_phase; }

    // Hooks.
    void setUserIdleOverride(std::optional<double> seconds) { m_userIdleOverride = seconds; }
    // The idle time a QELVANE_QA_IDLE_SECONDS value pins: absent when unset, empty or not a finite number.
    static std::optional<double> idleSecondsSwitch(const std::optional<std::string>& text);
    void setClockOverride(TickClock clock) { m_clockOverride = std::move(clock); }
    void setBlinkRandom(UnitRandom random) { m_blinkRandom = std::move(random); }
    void setOnMenuBarFrame(FrameHandler handler) { m_onMenuBarFrame = std::move(handler); }

    // Frame pump (MascotFramePump.cpp).
    double menuBarFPS(const MascotState& state) const;
    void rescheduleIfNeeded(bool force);
    void advance(Duration now);
    void updateBlink(Duration now);
    void publishFrame(bool force);
    void invalidateFrames();
    bool isStatic() const;
    bool energyConstrained() const;
    // The frame last published (registering interest in the serial), or the frame at the current phase
    // before the first publish.
    const gfx::Image* publishedMenuBarFrame();
    void installSleepObservers();

    // Pump state, for QA and tests.
    const MascotState& visual() const { return m_visual; }
    const std::optional<MascotState>& pendingVisual() const { return m_pendingVisual; }
    double displayRate() const { return m_displayRate; }
    double scheduledFPS() const { return m_scheduledFPS; }
    bool hasTimer() const { return m_timer.isActive(); }
    bool isPaused() const { return m_paused; }
    // Times the desktop was asked for the user's idle time.
    int idleQuestions() const { return m_idleGate.asked(); }
    std::size_t oneShotRemaining() const;
    int blinkTicksLeft() const { return m_blinkTicksLeft; }
    bool showingBlink() const { return m_showingBlink; }

private:
    std::optional<double> idleSeconds(Date now);
    bool reduceMotionOn() const;
    void show(const MascotState& state);
    void displayedMascotChanged(const MascotID& before);
    MascotState demoState(double load) const;

    // Pump internals (MascotFramePump.cpp).
    bool oneShotQueued() const { return m_oneShotNext < m_oneShot.size(); }
    void queueOneShot(MascotFrameList frames);
    void loadFrames();
    void emitMenuBarFrame(const MascotFrameList& list, std::size_t index);
    Duration tickTime() const;
    double blinkDelaySeconds();
    void setPaused(bool paused);

    AppSettings& m_settings;
    MascotRenderer& m_renderer;
    const MascotLibrary& m_library;
    mutable std::shared_ptr<const MascotCharacter> m_character; // of m_characterFor
    mutable MascotID m_characterFor;
    MainLoop& m_loop;
    const AppClock& m_clock;
    UserIdleSource* m_userIdle;
    SessionPauseSource* m_sessionPause;
    ReduceMotionSource* m_reduceMotion;
    LowPowerModeSource* m_lowPower;
    std::function<std::optional<std::string>(const MascotID&)> m_catalogName;
    MoodLine::ProcessNameSplitter m_splitProcessName;
    std::optional<Calendar> m_calendar;

    Observable<MascotState> m_state;
    Observable<MascotMood> m_mood{m_state.peek().mood}; // follows m_state
    Observable<MascotID> m_equipped{MascotID("cat")};
    Observable<std::optional<MascotID>> m_tryOn;
    Observable<std::int64_t> m_menuBarFrameSerial{0};
    double m_phase = 0;
    double m_sessionMeters = 0;
    FrameHandler m_onMenuBarFrame;
    MascotFrameList m_lastPublishedList;
    std::size_t m_lastPublishedIndex = 0;
    std::optional<double> m_userIdleOverride;
    MascotStateMachine m_machine;
    UserIdleGate m_idleGate{MascotStateMachine::kAwayFromSeconds};
    ScopedTimer m_timer;
    MascotFrameList m_frames;
    MascotFrameList m_oneShot;
    std::size_t m_oneShotNext = 0;
    long m_frameIndex = -1;
    std::optional<Duration> m_lastTick;
    std::optional<Date> m_lastSample;
    std::optional<MetricsSnapshot> m_lastSnapshot;
    bool m_paused = false;
    bool m_observersInstalled = false;
    double m_displayRate = 0.6;
    double m_rateVelocity = 0;
    double m_scheduledFPS = 0;
    MascotState m_visual;
    std::optional<MascotState> m_pendingVisual;
    std::optional<double> m_demoLoad;
    MascotFrameList m_blinkFrames;
    std::optional<Duration> m_nextBlinkAt;
    int m_blinkTicksLeft = 0;
    bool m_showingBlink = false;
    bool m_hovering = false;
    bool m_stopped = false;
    bool m_lowPowerMode = false;
    TickClock m_clockOverride;
    UnitRandom m_blinkRandom;
    Lifetime m_lifetime; // last: timer and watch callbacks stop first
};

} // namespace qelvane
