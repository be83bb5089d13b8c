#pragma once

#include "Core/Identifiers/MascotID.h"
#include "Core/Runtime/Lifetime.h"
#include "Core/Runtime/MainLoop.h"
#include "Mascot/Model/MascotAccessories.h"
#include "Core/Mascot/MascotMood.h"
#include "Toolkit/Graphics/Image.h"
#include "Toolkit/Layers/Layer.h"
#include "UI/Sky/SkyLiveMoments.h"
#include "UI/Sky/SkyLiveStack.h"
#include "UI/Sky/SkyPainter.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qelvane {

struct SkyLiveInput;

// What the runner shows: a mascot in a mood with accessories at a load band.
struct SkyRunnerTarget {
    MascotID id;
    MascotMood mood = MascotMood::running;
    MascotAccessories accessories;
    std::uint8_t band = 0;
    bool operator==(const SkyRunnerTarget&) const = default;
};

// Where the runner's colour frames (44 pt high) come from; the live one is the shared MascotRenderer.
class SkyRunnerFrames {
public:
    virtual ~SkyRunnerFrames() = default;
    virtual std::vector<gfx::Image> frames(const SkyRunnerTarget& target) = 0;
    // The in-between frames of a mood change of the same mascot; empty when it has none.
    virtual std::vector<gfx::Image> transitionFrames(const SkyRunnerTarget& target, MascotMood from) = 0;
    // The frames can be had without rendering now (and, for a mood change of the shown mascot that has
    // in-between frames, those too).
    virtual bool ready(const SkyRunnerTarget& target, const std::optional<SkyRunnerTarget>& shown,
                       bool reduceMotion) = 0;
    virtual void prewarm(const SkyRunnerTarget& target) = 0;
    virtual void prewarmTransition(const SkyRunnerTarget& target, MascotMood from) = 0;
    // A near list (the same mood without accessories, or at another load band) can stand in for the target's
    // while that is prepared: frames() gives it once the target is being prewarmed.
    virtual bool hasStandIn(const SkyRunnerTarget& target) = 0;
    // The target's own frames are held.
    virtual bool holds(const SkyRunnerTarget& target) = 0;
};

// The mascot running in the live sky: its colour frames as a looping flip-book with a shadow under its feet,
// a tint wash masked by the same frames, and speed lines behind it. New frames that are still being prepared
// are awaited (polled every 40 ms, at most 2 s) while the old ones keep running; the running cycle's phase
// carries over between running moods. Main thread only.
class SkyLiveRunner {
public:
    static constexpr double colorHeight = 44;

    SkyLiveRunner(MainLoop& loop, std::function<double()> mediaNow, SkyRunnerFrames* frames);

    // After each rebuild of the view's stacks: joins `host`, re-places everything for the painter and fetches
    // the frames at once.
    void install(const std::shared_ptr<layers::Layer>& host, const std::shared_ptr<layers::Layer>& fx,
                 const SkyPainter& painter, const SkyLiveInput& input, double now);
    void update(const SkyLiveInput& input, const std::optional<SkyPainter>& painter, double now);
    void setTint(const SkyLiveStack::Tint& tint, double duration);
    void ensureSpeedLines();
    void gaitBeat(double at, const SkyPainter& painter);

    // Moments, played by `SkyLiveMoments` (see there). Times are media times; each adds animations (and
    // short-lived layers) and leaves the runner's own state alone.
    void pet(double at, const SkyPainter& stackPainter) { m_moments.pet(at, stackPainter); }
    void dropIn(double fromX, double now) { m_moments.dropIn(fromX, now); }
    void celebrate(double at) { m_moments.celebrate(at); }
    void pickup(double at, const SkyPainter& stackPainter, gfx::Point pill)
    {
        m_moments.pickup(at, stackPainter, pill);
    }
    void swap(const MascotID& from, const SkyLiveInput& input, double now) { m_moments.swap(from, input, now); }
    static std::string keyTime(double t) { return SkyLiveMoments::keyTime(t); }
    std::shared_ptr<layers::Layer> effects() const { return m_fx.lock(); }
    // The layer the runner stands in (its last install's).
    std::shared_ptr<layers::Layer> host() const { return m_host.lock(); }

    // Takes `layer` out of its superlayer after `after` seconds (at once when the wait is cut short).
    static void remove(MainLoop& loop, std::shared_ptr<layers::Layer> layer, double after);

    double feetY() const;
    double centerX() const;
    double phaseAt(double now) const;

    gfx::Rect hitRect{};
    gfx::Size spriteSize{};
    double rate = 0;
    double loopStart = 0;
    double loopPhase = 0.3;
    std::optional<SkyRunnerTarget> shown;
    std::vector<gfx::Image> frames;
    std::optional<SkyPainter> painter;
    const std::shared_ptr<layers::Layer> group;
    const std::shared_ptr<layers::Layer> body;
    const std::shared_ptr<layers::Layer> sprite;
    const std::shared_ptr<layers::Layer> tint;
    const std::shared_ptr<layers::Layer> tintMask;
    const std::shared_ptr<layers::Layer> shadow;
    const std::shared_ptr<layers::Layer> speedLines;
    std::vector<std::shared_ptr<layers::Layer>> speedLineLayers;
    bool isWaiting() const { return m_waiting.isActive(); }
    double waitingSince() const;
    // A near list runs while the shown target's own is prepared.
    bool showsStandIn() const { return m_standIn; }

private:
    void layoutSprite(const gfx::Image& image);
    void runLoop(double rate, double phase, double begin);
    void waitForFrames(const SkyLiveInput& input, const std::optional<SkyPainter>& painter);
    void poll();

    MainLoop& m_loop;
    std::function<double()> m_now;
    SkyRunnerFrames* m_frames;
    std::weak_ptr<layers::Layer> m_host;
    std::weak_ptr<layers::Layer> m_fx;
    ScopedTimer m_waiting;
    struct WaitingInput;
    std::shared_ptr<WaitingInput> m_waitingInput;
    bool m_bypassReadiness = false;
    bool m_standIn = false;
    SkyLiveMoments m_moments;
    Lifetime m_lifetime;
};

} // namespace qelvane
