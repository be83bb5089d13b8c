#pragma once

#include "Core/Runtime/Lifetime.h"
#include "Core/Runtime/MainLoop.h"
#include "Toolkit/Layers/Layer.h"
#include "Toolkit/Layers/LayerHost.h"
#include "UI/Sky/SkyClock.h"
#include "UI/Sky/SkyLiveInput.h"
#include "UI/Sky/SkyLiveRunner.h"
#include "UI/Sky/SkyLiveStack.h"

#include <memory>
#include <optional>
#include <vector>

namespace qelvane {

// The live sky's motion: the ground, cloud and wind clocks, eased towards the speed and breeze the input
// asks for and applied to every stack through layer time bases, so a change never jumps; the stacks' sway,
// the runner's speed lines and its gait beats. It reads the input and the stacks its owner keeps. Main
// thread only.
class SkyLiveMotion {
public:
    SkyLiveMotion(layers::LayerHost& host, MainLoop& loop, const std::optional<SkyLiveInput>& input,
                  const std::vector<std::shared_ptr<SkyLiveStack>>& stacks, std::shared_ptr<layers::Layer> windHost,
                  SkyLiveRunner& runner);
    SkyLiveMotion(const SkyLiveMotion&) = delete;
    SkyLiveMotion& operator=(const SkyLiveMotion&) = delete;

    // Ground speed the input asks for, points per second.
    static double targetSpeed(const SkyLiveInput& input);
    // Starts a strip in phase with the ground clock at `groundPosition` points, its layer at the ground's rate.
    static void armScroller(const SkyLiveStack::Scroller& scroller, double groundPosition, double groundRate,
                            double now);
    // The shear of a lean of `degrees` (m21 = −tan).
    static gfx::AffineTransform shear(double degrees);

    // Takes the input's speed and breeze at once and starts the ground anew at `now` (a first build).
    void restart(double now);
    // Eases towards the input's speed and breeze (`force`: applies the motion even when they are reached).
    void retarget(double now, bool force);
    // One step of the ground and breeze ease; true while it must go on.
    bool easeStep();
    void stopEasing() { m_easeTask.cancel(); }
    void applyMotion(double now, bool easing);
    void applyMotionTo(SkyLiveStack& stack, double now, bool easing);
    // A beat of the runner's gait when the load moves it up to a faster one, at most one in 6 s.
    void gaitBeat(const std::optional<SkyLiveInput>& old, const SkyLiveInput& input, double now);

    bool isEasing() const { return m_easeTask.isActive(); }
    double speed() const { return m_speed; }
    double breezy() const { return m_breezy; }
    const SkyClock& groundClock() const { return m_ground; }
    const SkyClock& cloudClock() const { return m_clouds; }
    const SkyClock& windClock() const { return m_wind; }
    double lastGaitBeat() const { return m_lastGaitBeat; }
    int gaitBeats() const { return m_gaitBeats; }

private:
    double now() const { return m_host.mediaTime(); }
    void arm(SkyLiveStack& stack, double now);
    // Starts the clouds in phase with the cloud clock.
    void armClouds(SkyLiveStack& stack, double now);

    layers::LayerHost& m_host;
    MainLoop& m_loop;
    const std::optional<SkyLiveInput>& m_input;
    const std::vector<std::shared_ptr<SkyLiveStack>>& m_stacks;
    std::shared_ptr<layers::Layer> m_windHost;
    SkyLiveRunner& m_runner;

    SkyClock m_ground;
    SkyClock m_clouds;
    SkyClock m_wind;
    double m_speed = 0;
    double m_breezy = 0;
    double m_realWind = 0;
    ScopedTimer m_easeTask;
    double m_lastGaitBeat = 0;
    int m_gaitBeats = 0;

    Lifetime m_lifetime;
};

} // namespace qelvane
