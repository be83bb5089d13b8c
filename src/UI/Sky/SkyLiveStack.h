#pragma once

#include "Core/Util/RGBAColor.h"
#include "Toolkit/Layers/Layer.h"
#include "UI/Sky/SkyConditions.h"
#include "UI/Sky/SkyPainter.h"
#include "UI/Sky/SkyRaster.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qelvane {

// One complete set of layers for the live header sky, built once for one key: every still part of the
// painted scene rasterised once at 2x (SkyRaster) and shown by layers; bands repeat one tile, and all
// motion of the stack itself (cloud deck, stratus and fog drift, twinkle, lightning, fireflies, ripples,
// rain, snow, puddle rings) is looping layer animations begun at the build's media time and pinned to it,
// so a rebuilt stack continues where the old one stood. The particle layers come from `SkyLiveParticles`.
// Scrolling, cloud drift and sway are left to the live view through `scrollers`, `clouds` and `sways`.
// Points, origin top left, y down. Main thread only.
class SkyLiveStack {
public:
    // What decides that a new stack is needed.
    struct Key {
        SkyPhase phase = SkyPhase::day;
        double heatwave = 0;
        double rain = 0;
        double storm = 0;
        double overcast = 0;
        gfx::Size size;
        bool particles = true; // moving layers wanted (no reduce motion)
        double clouds = 0;
        double fog = 0;
        double snow = 0;
        double wind = 0;
        double shimmer = 0;
        bool placeSky = false;
        std::optional<double> moonPhase;
        bool southernSky = false;

        bool operator==(const Key&) const = default;

        // The key of conditions (the live sky's quantised ones) at a size.
        static Key of(const SkyConditions& conditions, gfx::Size size, bool particles);
        // Seconds of a slow crossfade from a stack of `old` to one of this key, none for the ordinary one.
        std::optional<double> slowFade(const Key& old) const;
    };

    struct Scroller {
        std::shared_ptr<layers::Layer> layer;
        double span = 0; // the strip's picture repeats after this many points
        double factor = 0; // share of the ground distance it moves by
    };
    struct Cloud {
        std::shared_ptr<layers::Layer> layer;
        int index = 0; // slot in SkyPainter::cloudSlots
        double start = 0; // x where a drifting cloud comes back, W + 70
        double span = 0; // one pass, W + 140
    };
    struct Sway {
        std::shared_ptr<layers::Layer> layer;
        double staticDegrees = 0;
        double swayDegrees = 0;
        double omega = 0; // radians per second
    };
    struct Tint {
        RGBAColor color;
        double alpha = 0;
        bool operator==(const Tint&) const = default;
    };
    struct KeptArt {
        SkyRaster::Art images;
        double arc = 0;
    };

    // Builds every layer at media time `now` (the begin time of every animation made).
    SkyLiveStack(const Key& key, const SkyConditions& conditions, double now);

    const Key key;
    SkyPainter painter;
    std::shared_ptr<layers::Layer> back;
    std::shared_ptr<layers::Layer> front;
    std::vector<Scroller> scrollers;
    std::vector<Cloud> clouds;
    std::vector<Sway> sways;
    std::shared_ptr<layers::Layer> cloudHost;
    bool armed = false;
    double swayBreezy = -1;
    std::shared_ptr<layers::Layer> fronts;
    std::shared_ptr<layers::Layer> fireflies;
    double fireflyBase = 0;
    std::optional<KeptArt> art;
    Tint tint;
    Tint wind;

    // The rows a band or strip covers, widened to whole points within the stack; never upside down (a
    // header too flat for a band gives it no height instead of a negative one).
    struct Rows {
        double top = 0;
        double bottom = 0;
        double height() const { return bottom - top; }
    };
    static Rows widen(double lo, double hi, double stackHeight);
    // The lightning's flash over one 5.2 s cycle: a bright flash, a flicker and a second flash that fades.
    static double flashEnvelope(double t);

    // The layer named `name` anywhere in `root`, for QA and tests.
    static std::shared_ptr<layers::Layer> find(const std::shared_ptr<layers::Layer>& root, const std::string& name);

private:
    using PartDraw = std::function<void(const SkyPainter&, gfx::Canvas&)>;
    std::shared_ptr<layers::Layer> band(const std::string& name, double tile, double factor, double lo, double hi,
                                        PartDraw draw);
    std::shared_ptr<layers::Layer> tileStrip(const std::string& name, double lo, double hi, double rate, double now,
                                             SkyRaster::Draw draw);
    std::shared_ptr<layers::Layer> cloudDeck(double now);
    std::shared_ptr<layers::Layer> fogBands(double now);
    void addClouds();
    std::shared_ptr<layers::Layer> swayContainer(std::shared_ptr<layers::Layer> strip, double staticDegrees,
                                                 double swayDegrees, double omega);
    std::shared_ptr<layers::Layer> imageLayer(const std::string& name, const gfx::Rect& rect, SkyRaster::Draw draw);
};

} // namespace qelvane
