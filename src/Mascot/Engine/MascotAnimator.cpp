#include "Mascot/Engine/MascotAnimator.h"

#include "Core/Settings/AppSettings.h"
#include "Core/Util/AppClock.h"
#include "Core/Util/CapitalizedWords.h"
#include "Core/Util/TextTrim.h"
#include "Ports/UserIdleSource.h"
#include "Mascot/Model/MascotLibrary.h"
#include "Mascot/Render/MascotRenderer.h"
#include "Metrics/Readers/Power/LowPowerModeSource.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>

namespace qelvane {

namespace {

// Moods in one group share a posture family; a change of group plays in-between frames.
int transitionGroup(MascotMood mood)
{
    switch (mood) {
    case MascotMood::sitting: return 1;
    case MascotMood::sleeping: return 2;
    case MascotMood::celebrating: return 4;
    default: return 0;
    }
}

MoodLine::ProcessNameParts trimmedName(const std::string& name) { return {std::string(trimmed(name)), std::nullopt}; }

} // namespace

MascotAnimator::MascotAnimator(Dependencies dependencies)
    : m_settings(dependencies.settings), m_renderer(dependencies.renderer), m_library(dependencies.library),
      m_loop(dependencies.loop), m_clock(dependencies.clock), m_userIdle(dependencies.userIdle),
      m_sessionPause(dependencies.sessionPause), m_reduceMotion(dependencies.reduceMotion),
      m_lowPower(dependencies.lowPower), m_catalogName(std::move(dependencies.catalogName)),
      m_splitProcessName(std::move(dependencies.splitProcessName)), m_calendar(std::move(dependencies.calendar))
{
    if (m_calendar)
        m_machine = MascotStateMachine(*m_calendar);
    if (!m_splitProcessName)
        m_splitProcessName = trimmedName;
    // Blinks need no repeatable sequence outside QA, which seeds its own source.
    m_blinkRandom = [engine = std::mt19937_64(std::random_device{}())]() mutable {
        return std::uniform_real_distribution<double>(0.0, 1.0)(engine);
    };
}

MascotAnimator::~MascotAnimator() = default;

MascotID MascotAnimator::displayedMascot() const { return m_tryOn.peek().value_or(m_equipped.peek()); }

const MascotCharacter& MascotAnimator::displayedCharacter() const
{
    // Every tick asks (the frame rate, the distance): the roster's characters live as long as the library,
    // so the one found for the shown id is kept until another is shown.
    const std::optional<MascotID>& tryOn = m_tryOn.peek();
    const MascotID& shown = tryOn ? *tryOn : m_equipped.peek();
    if (!m_character || !(m_characterFor == shown)) {
        m_character = m_library.sharedCharacter(shown);
        m_characterFor = shown;
    }
    return *m_character;
}

MascotBehavior MascotAnimator::behavior() const
{
    MascotBehavior behavior;
    behavior.speedSource = m_settings.menuBar.speedSource.peek();
    behavior.speedSensitivity = m_settings.menuBar.speedSensitivity.peek();
    behavior.stateReactions = m_settings.mascot.stateReactions.peek();
    behavior.sleepWhenIdle = m_settings.mascot.sleepWhenIdle.peek();
    return behavior;
}

std::optional<double> MascotAnimator::idleSecondsSwitch(const std::optional<std::string>& text)
{
    if (!text || text->empty())
        return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text->c_str(), &end);
    if (end == text->c_str() || *end != '\0' || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> MascotAnimator::idleSeconds(Date now)
{
    if (m_userIdleOverride)
        return m_userIdleOverride;
    if (!m_userIdle)
        return std::nullopt;
    // Asking is a round trip to the display or the bus; an answer that cannot make the user away is
    // not worth one, and no answer leaves the away flag as it is.
    return m_idleGate.idleSeconds(*m_userIdle, m_machine.userAway, now.secondsSinceReferenceDate(),
                                  secondsFromDuration(m_loop.now(TimerClock::bootTime)));
}

void MascotAnimator::ingest(const MetricsSnapshot& snapshot)
{
    const Date now = m_clock.now();
    const double dt = m_lastSample ? now.secondsSince(*m_lastSample) : 1.0;
    m_lastSample = now;
    m_lastSnapshot = snapshot;
    if (m_lowPower)
        m_lowPowerMode = m_lowPower->isLowPowerMode().value_or(false);
    MascotBehavior current = behavior();
    current.idleSeconds = idleSeconds(now);
    const MascotState next = m_machine.update(snapshot, current, displayedCharacter(), now, dt);
    if (!m_demoLoad)
        apply(next);
}

void MascotAnimator::apply(const MascotState& next)
{
    const MascotState previous = m_state.peek();
    m_state.set(next);
    m_mood.set(next.mood);
    if (next.mood != previous.mood || next.accessories != previous.accessories || next.loadBand != previous.loadBand)
        m_renderer.prewarmIfShowingColor(displayedMascot(), next.mood, next.accessories, next.loadBand);
    const bool settling = next.mood == MascotMood::sleeping || next.mood == MascotMood::sitting;
    if (settling && !isResting(m_visual.mood) && hasTimer() && !oneShotQueued() && !isStatic()) {
        m_pendingVisual = next; // shown when the current stride ends
        return;
    }
    m_pendingVisual.reset();
    show(next);
}

void MascotAnimator::show(const MascotState& next)
{
    const MascotState old = m_visual;
    m_visual = next;
    if (transitionGroup(next.mood) != transitionGroup(old.mood)) {
        queueOneShot(m_renderer.menuBarTransitionFrames(displayedMascot(), old.mood, next.mood, next.accessories,
                                                        next.loadBand));
        m_phase = 0;
    }
    if (next.mood != old.mood) {
        if (isResting(next.mood) || old.mood == MascotMood::celebrating) {
            m_displayRate = next.cyclesPerSecond;
            m_rateVelocity = 0;
        }
    } else if (next.accessories == old.accessories && next.loadBand == old.loadBand) {
        rescheduleIfNeeded(false);
        return;
    }
    invalidateFrames();
    rescheduleIfNeeded(false);
}

std::optional<MascotState> MascotAnimator::reevaluate(Date now)
{
    if (!m_lastSnapshot)
        return std::nullopt;
    return m_machine.update(*m_lastSnapshot, behavior(), displayedCharacter(), now, 0.01);
}

void MascotAnimator::settle(const MetricsSnapshot& snapshot, Date date)
{
    const MascotCharacter& character = displayedCharacter();
    m_machine = m_calendar ? MascotStateMachine(*m_calendar) : MascotStateMachine();
    if (m_lowPower)
        m_lowPowerMode = m_lowPower->isLowPowerMode().value_or(false);
    const MascotBehavior current = behavior();
    m_machine.update(snapshot, current, character, date.addingSeconds(-kSettleSeconds), 1.0);
    const MascotState settled = m_machine.update(snapshot, current, character, date, kSettleSeconds);
    m_state.set(settled);
    m_mood.set(settled.mood);
    m_visual = settled;
    m_pendingVisual.reset();
    m_lastSnapshot = snapshot;
    m_displayRate = settled.cyclesPerSecond;
    m_rateVelocity = 0;
    m_oneShot = {};
    m_oneShotNext = 0;
    invalidateFrames();
}

void MascotAnimator::celebrate()
{
    const Date now = m_clock.now();
    m_machine.celebrateUntil = now.addingSeconds(kCelebrationSeconds);
    m_machine.idleSince.reset();
    m_machine.awayNap = false;
    std::optional<MascotState> next = reevaluate(now);
    if (!next) {
        next = m_state.peek();
        next->mood = MascotMood::celebrating;
        next->cyclesPerSecond = 1.0;
    }
    apply(*next);
}

MascotState MascotAnimator::demoState(double load) const
{
    const MascotCharacter& character = displayedCharacter();
    MascotState demo;
    demo.mood = load < 0.05 ? MascotMood::sleeping : MascotMood::running;
    for (const auto member : {MascotAccessories::charging, MascotAccessories::nightcap, MascotAccessories::pumpkin,
                              MascotAccessories::santa})
        if (m_state.peek().accessories.contains(member))
            demo.accessories.insert(member);
    demo.load = load;
    demo.gait = gaitForLoad(load);
    const CycleRate rate = character.cycleRate();
    const double sensitivity = MascotStateMachine::effectiveSensitivity(m_settings.menuBar.speedSensitivity.peek());
    demo.cyclesPerSecond = rate.lower + (rate.upper - rate.lower) * std::pow(load, sensitivity);
    const auto& bands = character.loadBands();
    demo.loadBand = static_cast<std::uint8_t>(
        std::min<std::size_t>(255, std::count_if(bands.begin(), bands.end(), [&](double t) { return t <= load; })));
    demo.userAway = false;
    return demo;
}

void MascotAnimator::demoOverride(std::optional<double> load)
{
    if (load) {
        const double clamped = std::isfinite(*load) ? std::clamp(*load, 0.0, 1.0) : 0.0;
        m_demoLoad = clamped;
        apply(demoState(clamped));
        return;
    }
    if (!m_demoLoad)
        return;
    m_demoLoad.reset();
    apply(reevaluate(m_clock.now()).value_or(MascotState{}));
}

void MascotAnimator::equip(const MascotID& id)
{
    const MascotID before = displayedMascot();
    m_equipped.set(id);
    if (m_tryOn.peek() == id)
        m_tryOn.set(std::nullopt);
    if (displayedMascot() != before)
        displayedMascotChanged(before);
    m_renderer.prewarm(id, MascotRenderer::kHeaderHeight);
}

void MascotAnimator::setTryOn(std::optional<MascotID> id)
{
    const MascotID before = displayedMascot();
    if (!m_tryOn.set(std::move(id)))
        return;
    if (displayedMascot() != before)
        displayedMascotChanged(before);
}

void MascotAnimator::displayedMascotChanged(const MascotID&)
{
    if (m_settings.menuBar.pauseAnimation.peek() || reduceMotionOn())
        queueOneShot({});
    else
        queueOneShot(m_renderer.menuBarPoofFrames(kPoofSize));
    invalidateFrames();
    rescheduleIfNeeded(true);
}

void MascotAnimator::setHovering(bool hovering)
{
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    invalidateFrames();
}

void MascotAnimator::start()
{
    m_stopped = false;
    installSleepObservers();
    invalidateFrames();
    rescheduleIfNeeded(true);
}

void MascotAnimator::stop()
{
    m_stopped = true;
    m_timer.cancel();
}

std::string MascotAnimator::moodLine(const MetricsSnapshot& snapshot, std::optional<Date> date) const
{
    const MascotID shown = displayedMascot();
    std::optional<std::string> name = m_catalogName ? m_catalogName(shown) : std::nullopt;
    if (!name)
        name = capitalizedWords(shown.rawValue());
    return MoodLine::text(m_state.peek(), snapshot, *name, date, m_settings.menuBar.speedSource.peek(),
                          m_settings.monitoring.temperatureUnit.peek(), m_splitProcessName);
}

} // namespace qelvane
