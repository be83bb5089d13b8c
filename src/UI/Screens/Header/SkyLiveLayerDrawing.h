#pragma once

#include "Core/Identifiers/MascotID.h"
#include "Core/Runtime/Lifetime.h"
#include "Core/Runtime/MainLoop.h"
#include "Mascot/Model/MascotAccessories.h"
#include "Core/Mascot/MascotMood.h"
#include "Toolkit/Layers/LayerHost.h"
#include "Toolkit/Views/View.h"
#include "UI/Screens/Header/GoldenFish.h"
#include "UI/Screens/Header/SkyConditions.h"
#include "UI/Screens/Header/SkyLiveCulprit.h"
#include "UI/Screens/Header/SkyLiveFish.h"
#include "UI/Screens/Header/SkyLiveRunner.h"
#include "UI/Screens/Header/SkyArtPrefetch.h"
#include "UI/Screens/Header/SkyLiveStack.h"
#include "UI/Screens/Header/SkyScene.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace qelvane {

// Everything the live sky shows, compared member by member.
struct SkyLiveInput {
    SkyConditions conditions;
    MascotID mascot = "cat";
    MascotMood mood = MascotMood::running;
    MascotAccessories accessories;
    std::uint8_t loadBand = 0;
    std::optional<GoldenFishFrame> fish;
    std::vector<double> pickups;
    std::vector<double> celebrations;
    bool reduceMotion = false;
    int swapToken = 0;
    std::optional<MascotID> swapFrom;
    std::optional<double> dropInX;
    std::optional<SkyCulprit> culprit;
    // The size the sky will be laid out at, when its view knows it before layout: the first build's art is
    // drawn ahead meanwhile.
    std::optional<gfx::Size> expectedSize;

    bool operator==(const SkyLiveInput&) const = default;
};

// A position growing at `rate` points per second from `base` at media time `baseTime`.
struct SkyClock {
    double base = 0;
    double baseTime = 0;
    double rate = 0;

    double at(double t) const { return base + rate * (t - baseTime); }
    // Continues from where it stands at `t`, at a new rate: positions never jump.
    void rebase(double t, double newRate)
    {
        base = at(t);
        baseTime = t;
        rate = newRate;
    }
    bool operator==(const SkyClock&) const = default;
};

namespace SkyTime {
// Gives `layer` a new speed at media time `now` without a jump in its local time; a speed that is negative or
// not a number counts as 0, and an equal speed changes nothing.
void retime(layers::Layer& layer, double speed, double now);
} // namespace SkyTime

class SkyLiveLayerDrawing;

// The sky scene's weak link to its live view.
struct SkyLiveController {
    // What a tap hit; the order decides overlaps.
    enum class Hit { fish, runner, culprit, nothing };

    std::weak_ptr<SkyLiveLayerDrawing> view;

    // `point` in the view's space (y down from its top); nothing once the view is gone.
    Hit hit(gfx::Point point) const;
    // Pets the runner at the wall-clock time `at` (seconds since the reference date).
    void pet(double at) const;
};

// The live header sky: layer stacks built from each new input (synchronously for a new size, else over many
// main-loop turns), crossfaded into one another, and moved only through layer time bases. Its own root
// layer lives under the host's root; the host's size reaches `layout`. Timers run on the loop's boot-time
// clock and are guarded by the view's lifetime. Main thread only.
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
    // Where the busiest app's own icon comes from.
    void setIconCache(ProcessIconCache* icons) { m_chase.setIcons(icons); }
    // A wall-clock moment on the media clock, both read now.
    double media(double wall) const { return now() + (wall - m_wallNow()); }
    void layout(gfx::Size bounds);
    // The panel opened (true) or closed (false) around the view.
    void setInWindow(bool inWindow);

    // The log's words for a key: "dusk overcast 0.35".
    static std::string describe(const SkyLiveStack::Key& key);
    // Old-size art of at most this many bytes is kept for a return to that size.
    static constexpr std::uint64_t keptArtLimit = 4718592;
    static std::uint64_t artBytes(const SkyRaster::Art& art);
    static bool keepsArt(std::uint64_t bytes) { return bytes <= keptArtLimit; }
    // Ground speed the input asks for, points per second.
    static double targetSpeed(const SkyLiveInput& input);
    // Starts a strip in phase with the ground clock at `groundPosition` points, its layer at the ground's rate.
    static void armScroller(const SkyLiveStack::Scroller& scroller, double groundPosition, double groundRate,
                            double now);
    // The shear of a lean of `degrees` (m21 = −tan).
    static gfx::AffineTransform shear(double degrees);

    // For QA and tests.
    const std::vector<std::shared_ptr<SkyLiveStack>>& stacks() const { return m_stacks; }
    gfx::Size renderedSize() const { return m_renderedSize; }
    std::optional<SkyLiveStack::Key> targetKey() const;
    bool isStaging() const { return m_staging.has_value(); }
    bool hasOtherSizeArt() const { return m_otherSizeArt.has_value(); }
    // The first build's art, drawn ahead while the sky waits for its size.
    std::shared_ptr<SkyArtPrefetch> artDrawnAhead() const { return m_ahead ? m_ahead->art : nullptr; }
    bool isEasing() const { return m_easeTask.isActive(); }
    const std::optional<SkyLiveInput>& input() const { return m_input; }
    double speed() const { return m_speed; }
    double breezy() const { return m_breezy; }
    const SkyClock& groundClock() const { return m_ground; }
    const SkyClock& cloudClock() const { return m_clouds; }
    const SkyClock& windClock() const { return m_wind; }
    double lastGaitBeat() const { return m_lastGaitBeat; }
    int gaitBeats() const { return m_gaitBeats; }
    int builds() const { return m_builds; }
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

    // One step of the ground and breeze ease; true while it must go on.
    bool easeStep();

private:
    double now() const { return m_host.mediaTime(); }
    SkyLiveStack::Key keyOf(const SkyConditions& conditions) const;
    void rebuild(gfx::Size size, bool animated);
    void pushStack(const SkyConditions& conditions, bool animated, double now);
    void install(std::shared_ptr<SkyLiveStack> stack, bool animated, double now);
    void removeStack(const SkyLiveStack& stack);
    void retarget(double now, bool force);
    void applyMotion(double now, bool easing);
    void applyMotionTo(SkyLiveStack& stack, double now, bool easing);
    void arm(SkyLiveStack& stack, double now);
    void gaitBeat(const std::optional<SkyLiveInput>& old, const SkyLiveInput& input, double now);
    void updateDim(const SkyConditions& conditions);
    void placeHosts(gfx::Size size);
    void buildWind(double now);
    void recolorWind(const SkyLiveStack::Tint& wind, double duration);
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

    std::vector<std::shared_ptr<SkyLiveStack>> m_stacks;
    struct Staging {
        SkyLiveStack::Key key;
        std::shared_ptr<SkyRaster::Staged> task;
    };
    std::optional<Staging> m_staging;
    struct OtherSizeArt {
        SkyLiveStack::Key key;
        SkyRaster::Art images;
        double arc = 0;
    };
    std::optional<OtherSizeArt> m_otherSizeArt;
    struct Ahead {
        SkyLiveStack::Key key;
        double arc = 0;
        std::shared_ptr<SkyArtPrefetch> art;
    };
    std::optional<Ahead> m_ahead;
    void drawAhead(const SkyLiveInput& input);
    void dropAhead();
    ScopedTimer m_artRelease;
    ScopedTimer m_resizeWork;
    gfx::Size m_renderedSize{0, 0};
    double m_lastBoundsHeight = 0;
    gfx::Size m_bounds{0, 0};
    std::optional<SkyLiveInput> m_input;
    bool m_opened = false;
    bool m_inWindow = true;
    std::set<double> m_lastCelebrations;
    std::set<double> m_lastPickups;

    SkyClock m_ground;
    SkyClock m_clouds;
    SkyClock m_wind;
    double m_speed = 0;
    double m_breezy = 0;
    double m_realWind = 0;
    ScopedTimer m_easeTask;
    struct WindStreak {
        std::shared_ptr<layers::Layer> layer;
        double factor = 0;
        double offset = 0;
    };
    std::vector<WindStreak> m_windStreaks;
    std::shared_ptr<layers::Layer> m_charging;
    SkyLiveRunner m_runner;
    double m_lastGaitBeat = 0;
    int m_gaitBeats = 0;
    int m_builds = 0;

    std::function<double()> m_wallNow;
    SkyLiveFish m_fish;
    SkyLiveCulprit m_chase;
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
