#pragma once

#include "Core/Runtime/Lifetime.h"
#include "Core/Runtime/MainLoop.h"
#include "Toolkit/Layers/Layer.h"
#include "Toolkit/Layers/LayerHost.h"
#include "UI/Sky/SkyArtPrefetch.h"
#include "UI/Sky/SkyLiveInput.h"
#include "UI/Sky/SkyLiveRunner.h"
#include "UI/Sky/SkyLiveStack.h"
#include "UI/Sky/SkyRaster.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qelvane {

class SkyLiveMotion;
class SkyLiveWind;

// Builds the live sky's layer stacks and swaps them in: synchronously for a new size (from art drawn ahead
// or kept from the other size where it serves), else staged over many main-loop turns, then crossfaded in
// with at most three stacks at once. It fills the stacks its owner keeps, lays out the owner's hosts, and
// starts each new stack's motion (`motion`), the runner's tint and the wind's colours with it. Main thread
// only.
class SkyLiveStackBuilder {
public:
    // The owner's layers the stacks go into.
    struct Hosts {
        std::shared_ptr<layers::Layer> scene;
        std::shared_ptr<layers::Layer> back;
        std::shared_ptr<layers::Layer> front;
        // The scene's sublayers that take its size, back and front among them.
        std::vector<std::shared_ptr<layers::Layer>> sized;
    };

    SkyLiveStackBuilder(layers::LayerHost& host, MainLoop& loop, const std::optional<SkyLiveInput>& input,
                        std::vector<std::shared_ptr<SkyLiveStack>>& stacks, Hosts hosts, SkyLiveMotion& motion,
                        SkyLiveWind& wind, SkyLiveRunner& runner);
    ~SkyLiveStackBuilder();
    SkyLiveStackBuilder(const SkyLiveStackBuilder&) = delete;
    SkyLiveStackBuilder& operator=(const SkyLiveStackBuilder&) = delete;

    // The log's words for a key: "dusk overcast 0.35".
    static std::string describe(const SkyLiveStack::Key& key);
    // Old-size art of at most this many bytes is kept for a return to that size.
    static constexpr std::uint64_t keptArtLimit = 4718592;
    static std::uint64_t artBytes(const SkyRaster::Art& art);
    static bool keepsArt(std::uint64_t bytes) { return bytes <= keptArtLimit; }

    SkyLiveStack::Key keyOf(const SkyConditions& conditions) const;
    // The key of the stack being staged, else of the newest one.
    std::optional<SkyLiveStack::Key> targetKey() const;
    // Draws the first build's art ahead at the input's expected size (none: drops what was drawn ahead).
    void drawAhead(const SkyLiveInput& input);
    void dropAhead();
    // Lays the hosts out for a sky of `size` at the bottom of `boundsHeight`, moves the stacks there and
    // builds one for the input at that size, with new wind streaks; not `animated`, the motion starts anew.
    // The input must be set.
    void rebuild(gfx::Size size, double boundsHeight, bool animated, double now);
    // A stack for `conditions` at the rendered size: staged and crossfaded when `animated` and the size is
    // unchanged, else built now.
    void pushStack(const SkyConditions& conditions, bool animated, double now);
    // The panel closed: the work in flight and the other size's art are dropped.
    void leaveWindow();

    gfx::Size renderedSize() const { return m_renderedSize; }
    bool isStaging() const { return m_staging.has_value(); }
    bool hasOtherSizeArt() const { return m_otherSizeArt.has_value(); }
    // The first build's art, drawn ahead while the sky waits for its size.
    std::shared_ptr<SkyArtPrefetch> artDrawnAhead() const { return m_ahead ? m_ahead->art : nullptr; }
    int builds() const { return m_builds; }

private:
    struct Staging {
        SkyLiveStack::Key key;
        std::shared_ptr<SkyRaster::Staged> task;
    };
    struct OtherSizeArt {
        SkyLiveStack::Key key;
        SkyRaster::Art images;
        double arc = 0;
    };
    struct Ahead {
        SkyLiveStack::Key key;
        double arc = 0;
        std::shared_ptr<SkyArtPrefetch> art;
    };

    double now() const { return m_host.mediaTime(); }
    void placeHosts(gfx::Size size, double boundsHeight);
    void install(std::shared_ptr<SkyLiveStack> stack, bool animated, double now);
    void removeStack(const SkyLiveStack& stack);

    layers::LayerHost& m_host;
    MainLoop& m_loop;
    const std::optional<SkyLiveInput>& m_input;
    std::vector<std::shared_ptr<SkyLiveStack>>& m_stacks;
    Hosts m_hosts;
    SkyLiveMotion& m_motion;
    SkyLiveWind& m_wind;
    SkyLiveRunner& m_runner;

    std::optional<Staging> m_staging;
    std::optional<OtherSizeArt> m_otherSizeArt;
    std::optional<Ahead> m_ahead;
    ScopedTimer m_artRelease;
    gfx::Size m_renderedSize{0, 0};
    int m_builds = 0;

    Lifetime m_lifetime;
};

} // namespace qelvane
