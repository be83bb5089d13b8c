#include "Mascot/Engine/MascotAnimator.h"

#include "Core/Settings/AppSettings.h"
#include "Core/Util/Accessibility.h"
#include "Ports/ReduceMotionSource.h"
#include "Ports/SessionPauseSource.h"
#include "Mascot/Model/MascotLibrary.h"
#include "Mascot/Render/MascotRenderer.h"

#include <algorithm>
#include <cmath>

namespace qelvane {

namespace {

constexpr double kSpringOmega = 4.0;
constexpr double kMaxTickSeconds = 0.5;
constexpr double kOneShotFPS = 10.0;
constexpr double kStillMidStridePhase = 0.3;
constexpr double kBlinkSeconds = 0.11;
constexpr double kBlinkDelayMin = 3.0;
constexpr double kBlinkDelaySpan = 3.0;

double gaitCap(Gait gait)
{
    switch (gait) {
    case Gait::napping: return 7;
    case Gait::strolling: return 9;
    case Gait::trotting: return 13;
    case Gait::running: return 18;
    case Gait::sprinting: return 22;
    case Gait::zoomies: return 24;
    }
    return 24;
}

bool isBlinkingMood(MascotMood mood)
{
    return mood == MascotMood::overheated || mood == MascotMood::lowBattery || mood == MascotMood::offline ||
        mood == MascotMood::running;
}

} // namespace

bool MascotAnimator::reduceMotionOn() const
{
    return m_reduceMotion ? m_reduceMotion->reduceMotion() : Accessibility::forceReduceMotion();
}

bool MascotAnimator::isStatic() const
{
    if (m_paused || m_settings.menuBar.pauseAnimation.peek())
        return true;
    return reduceMotionOn() && !m_settings.menuBar.animateWithReduceMotion.peek();
}

bool MascotAnimator::energyConstrained() const
{
    if (!m_settings.menuBar.saveEnergy.peek())
        return false;
    if (m_lowPowerMode)
        return true;
    if (!m_lastSnapshot || !m_lastSnapshot->battery)
        return false;
    return !m_lastSnapshot->battery->pluggedIn && m_lastSnapshot->battery->percent < 20;
}

double MascotAnimator::menuBarFPS(const MascotState& state) const
{
    const int frames = displayedCharacter().frameCount(state.mood, MascotRenderTarget::menuBarTemplate);
    double fps = state.cyclesPerSecond * std::max(1, frames);
    if (std::isnan(fps))
        fps = 1;
    if (!isResting(state.mood)) {
        fps = std::min(std::max(fps, 6.0), gaitCap(state.gait));
        if (state.mood == MascotMood::panic)
            fps = std::max(fps, 24.0);
    }
    fps = std::min(fps, static_cast<double>(m_settings.menuBar.maxFPS.peek()));
    if (energyConstrained())
        fps = std::min(fps, 10.0);
    if (state.userAway)
        fps = std::min(fps, 9.0);
    if (reduceMotionOn())
        fps = std::min(fps, 8.0);
    return std::max(fps, 1.0);
}

Duration MascotAnimator::tickTime() const { return m_clockOverride ? m_clockOverride() : m_loop.now(); }

void MascotAnimator::queueOneShot(MascotFrameList frames)
{
    m_oneShot = std::move(frames);
    m_oneShotNext = 0;
}

std::size_t MascotAnimator::oneShotRemaining() const
{
    return m_oneShot.size() - std::min(m_oneShotNext, m_oneShot.size());
}

void MascotAnimator::rescheduleIfNeeded(bool force)
{
    if (m_stopped)
        return;
    if (isStatic()) {
        m_timer.cancel();
        queueOneShot({});
        if (m_pendingVisual) {
            m_visual = *m_pendingVisual;
            m_pendingVisual.reset();
            m_frames = {};
            m_blinkFrames = {};
        }
        publishFrame(true);
        return;
    }
    const double fps = oneShotQueued() ? kOneShotFPS : menuBarFPS(m_visual);
    if (!force && hasTimer() && std::abs(fps - m_scheduledFPS) <= 1)
        return;
    m_scheduledFPS = fps;
    m_timer = m_loop.postRepeating(durationFromSeconds(1 / fps), durationFromSeconds(0.1 / fps),
                                   m_lifetime.guard([this] { advance(tickTime()); }));
    if (oneShotQueued())
        advance(tickTime());
}

void MascotAnimator::advance(Duration now)
{
    double dt = 0;
    if (m_lastTick) // a clock set back counts as no time
        dt = std::clamp(secondsFromDuration(now - *m_lastTick), 0.0, kMaxTickSeconds);
    m_lastTick = now;

    // Critically damped spring toward the drawn state's rate.
    const double target = m_visual.cyclesPerSecond;
    const double x = m_displayRate - target;
    const double v = m_rateVelocity;
    const double e = std::exp(-kSpringOmega * dt);
    m_displayRate = target + e * (x + dt * (v + kSpringOmega * x));
    m_rateVelocity = e * (v - kSpringOmega * dt * (v + kSpringOmega * x));
    if (!std::isfinite(m_displayRate) || !std::isfinite(m_rateVelocity)) {
        m_displayRate = std::isfinite(target) ? target : 0;
        m_rateVelocity = 0;
    }

    if (oneShotQueued()) {
        emitMenuBarFrame(m_oneShot, m_oneShotNext++);
        m_frameIndex = -1;
        if (!oneShotQueued())
            rescheduleIfNeeded(true);
        return;
    }

    const double cycles = dt * std::max(m_displayRate, 0.0);
    if (m_pendingVisual && m_phase + cycles >= 1) {
        m_phase = 0;
        const MascotState pending = *m_pendingVisual;
        m_pendingVisual.reset();
        show(pending);
        // The run's first frame shows now, unless rebuilding the timer has shown it already.
        if (oneShotQueued() && m_oneShotNext == 0)
            advance(now);
        return;
    }
    m_phase = (m_phase + cycles) - std::trunc(m_phase + cycles);
    if (!isResting(m_visual.mood))
        m_sessionMeters += cycles * displayedCharacter().strideMeters();
    updateBlink(now);
    publishFrame(false);
    rescheduleIfNeeded(false);
}

double MascotAnimator::blinkDelaySeconds()
{
    return kBlinkDelayMin + kBlinkDelaySpan * std::clamp(m_blinkRandom(), 0.0, 1.0);
}

void MascotAnimator::updateBlink(Duration now)
{
    if (!isBlinkingMood(m_visual.mood)) {
        m_blinkTicksLeft = 0;
        m_nextBlinkAt.reset();
        return;
    }
    if (m_blinkTicksLeft >= 1) {
        --m_blinkTicksLeft;
        return;
    }
    if (!m_nextBlinkAt) {
        m_nextBlinkAt = now + durationFromSeconds(blinkDelaySeconds());
    } else if (now >= *m_nextBlinkAt) {
        m_blinkTicksLeft = std::max(1, static_cast<int>(std::ceil(m_scheduledFPS * kBlinkSeconds)));
        m_nextBlinkAt = now + durationFromSeconds(blinkDelaySeconds());
    }
}

void MascotAnimator::loadFrames()
{
    m_frames = m_renderer.menuBarFrames(displayedMascot(), m_visual.mood, m_visual.accessories, m_visual.loadBand,
                                        false, m_hovering);
}

void MascotAnimator::publishFrame(bool force)
{
    if (m_frames.empty())
        loadFrames();
    const bool still = isStatic();
    const double phase = still && !isResting(m_visual.mood) ? kStillMidStridePhase : m_phase;
    const auto index = m_frames.frameIndex(phase);
    if (!index)
        return;
    const bool blink = m_blinkTicksLeft >= 1 && !still && !m_hovering;
    if (!force && static_cast<long>(*index) == m_frameIndex && blink == m_showingBlink)
        return;
    m_frameIndex = static_cast<long>(*index);
    m_showingBlink = blink;
    if (blink) {
        if (m_blinkFrames.empty())
            m_blinkFrames = m_renderer.menuBarFrames(displayedMascot(), m_visual.mood, m_visual.accessories,
                                                     m_visual.loadBand, true, false);
        if (*index < m_blinkFrames.size()) {
            emitMenuBarFrame(m_blinkFrames, *index);
            return;
        }
    }
    emitMenuBarFrame(m_frames, *index);
}

void MascotAnimator::emitMenuBarFrame(const MascotFrameList& list, std::size_t index)
{
    m_lastPublishedList = list;
    m_lastPublishedIndex = index;
    m_menuBarFrameSerial.modify([](std::int64_t& serial) { ++serial; });
    if (m_onMenuBarFrame)
        m_onMenuBarFrame(list[index]);
}

void MascotAnimator::invalidateFrames()
{
    m_frames = {};
    m_blinkFrames = {};
    m_frameIndex = -1;
    if (!oneShotQueued())
        publishFrame(true);
}

const gfx::Image* MascotAnimator::publishedMenuBarFrame()
{
    (void)m_menuBarFrameSerial.get(); // registers interest: every publish redraws the observer
    if (!m_lastPublishedList.empty())
        return &m_lastPublishedList[m_lastPublishedIndex];
    if (m_frames.empty())
        loadFrames();
    return m_frames.frame(m_phase);
}

void MascotAnimator::setPaused(bool paused)
{
    m_paused = paused;
    if (!paused) {
        m_lastTick.reset(); // the first tick after a resume advances by nothing
        m_idleGate.reset(); // the first sample after a resume asks how long the user was gone
    }
    rescheduleIfNeeded(true);
}

void MascotAnimator::installSleepObservers()
{
    if (m_observersInstalled || !m_sessionPause)
        return;
    m_observersInstalled = true;
    m_sessionPause->watch(m_lifetime.guard([this](bool paused) { setPaused(paused); }));
}

} // namespace qelvane
