#pragma once

#include "Core/Runtime/Lifetime.h"
#include "Core/Runtime/MainLoop.h"
#include "Toolkit/Layers/LayerHost.h"
#include "Toolkit/Views/View.h"
#include "UI/Sky/SkyArtPrefetch.h"
#include "UI/Sky/SkyClock.h"
#include "UI/Sky/SkyLiveController.h"
#include "UI/Sky/SkyLiveCulprit.h"
#include "UI/Sky/SkyLiveFish.h"
#include "UI/Sky/SkyLiveInput.h"
#include "UI/Sky/SkyLiveMotion.h"
#include "UI/Sky/SkyLiveRunner.h"
#include "UI/Sky/SkyLiveStack.h"
#include "UI/Sky/SkyLiveStackBuilder.h"
#include "UI/Sky/SkyLiveWind.h"
#include "UI/Sky/SkyTime.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace qelvane {

// The live header sky: layer stacks built from each new input (synchronously for a new size, else over many
// main-loop turns), crossfaded into one another, and moved only through layer time bases. Its own root
// layer lives under the host's root; the host's size reaches `layout`. Timers run on the loop's boot-time
// clock and are guarded by the lifetime of the view or of the part that set them. Main thread only.
// It keeps the input, the layer tree and the stacks, and composes the stack builder (`SkyLiveStackBuilder`),
// the motion (`SkyLiveMotion`), the wind streaks, the runner, the golden fish and the busiest app's icon.
class SkyLiveLayerDrawing : public std::enable_shared_from_this<SkyLiveLayerDrawing> {
public:
    // `frames`: where the runner's frames come from (none: no runner).
    SkyLiveLayerDrawing(layers::LayerHost& host, MainLoop& loop, SkyRunnerFrames* frames);
    ~SkyLiveLayerDrawing();
    SkyLiveLayerDrawing(const SkyLiveLayerDrawing&) = delete;
    SkyLiveLayerDrawing& operator=(const SkyLiveLayerDrawing&) = delete;

    void apply(const SkyLiveInput& input);
    // What a tap at `point` (the view's space, y down) hits: the swimming fish, the culprit's icon, the
    // mascot (its rectangle grown by 8 pt) or nothing.
    SkyLiveController::Hit hit(gfx::Point point) const;
    // A pet at the wall-clock time `at`; nothing under reduce motion or without a stack.
    void pet(double at);
    // Plays the input's new moments once each (celebrations, pickups), and drives the golden fish.
    void playEvents(const SkyLiveInput& input);
    // Wall-clock seconds since the reference date (the system clock unless a test sets one).
    void setWallClock(std::function<double()> wallNow) { m_wallNow = std::move(wallNow); }
    // A wall-clock moment on the media clock, both read now.
    double media(double wall) const { return now() + (wall - m_wallNow()); }
    void layout(gfx::Size bounds);
    // The panel opened (true) or closed (false) around the view.
    void setInWindow(bool inWindow);

    // The parts, for QA and tests: how the stacks are built (the rendered size, the staged build, the kept
    // art) and how they move (the clocks, the ground's ease, the gait beats).
    const SkyLiveStackBuilder& builder() const { return m_build; }
    const SkyLiveMotion& motion() const { return m_motion; }

    // For QA and tests.
    const std::vector<std::shared_ptr<SkyLiveStack>>& stacks() const { return m_stacks; }
    const std::optional<SkyLiveInput>& input() const { return m_input; }
    const std::shared_ptr<layers::Layer>& layer() const { return m_layer; }
    const std::shared_ptr<layers::Layer>& windHost() const { return m_windHost; }
    const std::shared_ptr<layers::Layer>& runnerHost() const { return m_runnerHost; }
    const std::shared_ptr<layers::Layer>& dim() const { return m_dim; }
    const std::shared_ptr<layers::Layer>& fxHost() const { return m_fxHost; }
    const std::shared_ptr<layers::Layer>& chargingSpark() const { return m_charging; }
    SkyLiveRunner& runner() { return m_runner; }
    SkyLiveFish& fish() { return m_fish; }
    SkyLiveCulprit& chase() { return m_chase; }
    int swapsPlayed() const { return m_swaps; }
    int lastSwapToken() const { return m_lastSwapToken; }
    const std::set<double>& seenCelebrations() const { return m_lastCelebrations; }
    const std::set<double>& seenPickups() const { return m_lastPickups; }
    const std::shared_ptr<layers::Layer>& fadeMask() const { return m_fadeMask; }

private:
    double now() const { return m_host.mediaTime(); }
    void rebuild(gfx::Size size, bool animated);
    void updateDim(const SkyConditions& conditions);
    void updateCharging(const SkyLiveInput& input);
    void scheduleResize();
    void swapRules(const std::optional<SkyLiveInput>& old, const SkyLiveInput& input, double now);

    layers::LayerHost& m_host;
    MainLoop& m_loop;
    std::shared_ptr<layers::Layer> m_layer; // the view's own layer, masked by fadeMask
    std::shared_ptr<layers::Layer> m_scene;
    std::shared_ptr<layers::Layer> m_backHost;
    std::shared_ptr<layers::Layer> m_runnerHost;
    std::shared_ptr<layers::Layer> m_frontHost;
    std::shared_ptr<layers::Layer> m_windHost;
    std::shared_ptr<layers::Layer> m_fxHost;
    std::shared_ptr<layers::Layer> m_dim;
    std::shared_ptr<layers::Layer> m_fadeMask;

    // Read by the parts below; the stacks are filled by the builder.
    std::optional<SkyLiveInput> m_input;
    std::vector<std::shared_ptr<SkyLiveStack>> m_stacks;

    ScopedTimer m_resizeWork;
    double m_lastBoundsHeight = 0;
    gfx::Size m_bounds{0, 0};
    bool m_opened = false;
    bool m_inWindow = true;
    std::set<double> m_lastCelebrations;
    std::set<double> m_lastPickups;
    std::shared_ptr<layers::Layer> m_charging;

    SkyLiveRunner m_runner;
    std::function<double()> m_wallNow;
    SkyLiveFish m_fish;
    SkyLiveCulprit m_chase;
    SkyLiveMotion m_motion;
    SkyLiveWind m_wind;
    SkyLiveStackBuilder m_build;

    int m_lastSwapToken = 0;
    double m_lastSwapTime = 0;
    bool m_lastSwapByToken = false;
    int m_swaps = 0;
    struct FishState {
        std::optional<std::int64_t> id;
        double spawn = 0;
        std::optional<double> caught;
    };
    std::optional<FishState> m_fishState;

    Lifetime m_lifetime;
};

} // namespace qelvane
