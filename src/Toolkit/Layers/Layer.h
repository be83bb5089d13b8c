#pragma once

#include "Toolkit/Layers/EmitterCell.h"
#include "Toolkit/Layers/LayerAnimation.h"
#include "Toolkit/Layers/LayerProperties.h"
#include "Toolkit/Layers/LayerValue.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qelvane::views {
class AnimationClock;
}

namespace qelvane::layers {

class LayerContentCache;
class LayerStillCache;

// What a layer draws besides its background, border and sublayers.
enum class LayerKind { plain, shape, gradient, text, emitter };

// A layer's own clock: its local time is (parent time − beginTime) × speed + timeOffset, where the
// parent time is the superlayer's local time (media time for a root). Everything below the layer, its
// animations and sublayers, runs on that clock: speed 0 stops them, a speed of 2 runs them twice as fast.
struct LayerTimeBase {
    double beginTime = 0;
    double speed = 1;
    double timeOffset = 0;
    friend bool operator==(const LayerTimeBase&, const LayerTimeBase&) = default;
};

// A retained layer: model properties, sublayers in drawing order, an optional mask, and explicit
// animations keyed by name. Setting a model property changes it at once (no implicit animations).
// Main thread only. Layers are shared: a superlayer holds its sublayers, a sublayer points back weakly.
class Layer : public std::enable_shared_from_this<Layer> {
public:
    static std::shared_ptr<Layer> make(LayerKind kind = LayerKind::plain);
    ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    LayerKind kind() const { return m_kind; }
    // Tells layers apart over the life of the process (an address can be reused once a layer is gone).
    std::uint64_t serial() const { return m_serial; }
    std::string name{};

    // Reaching the model for writing counts as a change (see revision()).
    LayerProperties& model()
    {
        noteChange();
        return m_model;
    }
    const LayerProperties& model() const { return m_model; }
    // Counts the changes that can alter how this layer or anything below it draws: the model reached for
    // writing, sublayers or the mask added or removed, animations added or removed. Time bases and emitter
    // cells are plain fields and are not counted.
    std::uint64_t revision() const { return m_revision; }
    // Sets bounds size and position so that the untransformed layer covers `frame` in its superlayer.
    void setFrame(const gfx::Rect& frame);
    gfx::Rect frame() const;

    // Time base
    LayerTimeBase timeBase{};
    // This layer's local time at a media time.
    double localTime(double mediaTime) const;
    // A time of `from`'s local clock (media time for null) on this layer's clock.
    double convertTime(double time, const Layer* from) const;
    // The media time at which this layer's clock reads `local`; none when a clock on the way is stopped.
    std::optional<double> mediaTimeForLocal(double local) const;

    // Tree. Adding a layer takes it from its old superlayer; adding one of this layer's ancestors (or
    // itself) is refused.
    void addSublayer(std::shared_ptr<Layer> layer);
    void insertSublayer(std::shared_ptr<Layer> layer, std::size_t index);
    void removeFromSuperlayer();
    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return m_sublayers; }
    Layer* superlayer() const { return m_superlayer; }
    Layer& rootLayer();
    // The mask's alpha cuts this layer (and its sublayers); it is placed in this layer's space.
    void setMask(std::shared_ptr<Layer> mask);
    const std::shared_ptr<Layer>& mask() const { return m_mask; }

    // Animations. Adding copies the animation; one under the same key is replaced (its completion gets
    // false). A begin time of 0 means "now" on the clock of the tree (see setClock), as this
    // layer's local time; without a clock it stays 0.
    void addAnimation(const std::string& key, const LayerAnimation& animation);
    void removeAnimation(std::string_view key);
    void removeAllAnimations();
    const LayerAnimation* animation(std::string_view key) const;
    std::vector<std::string> animationKeys() const;
    bool hasAnimations() const { return !m_animations.empty(); }

    // Presentation: the model with every animation applied at a media time.
    LayerProperties presentation(double mediaTime) const;
    // One property of the presentation; none for a key path no property answers to.
    std::optional<LayerValue> presentationValue(std::string_view keyPath, double mediaTime) const;
    // The presentation at a local time of this layer (what the renderer uses on its way down).
    void applyAnimations(LayerProperties& props, double localTime) const;
    // The same, kept until the time or the revision changes: a frame's damage walk and its render passes
    // (two for an edge fade) ask for one layer at one time, and need sample its animations only once. The
    // model itself when nothing animates.
    const LayerProperties& presentedAt(double localTime) const;

    // Emitter layers
    std::vector<EmitterCell> emitterCells{};
    std::uint64_t seed = 0;

    // The clock a root lends its tree for "now" (the host sets it), and a hook told whenever an
    // animation is added anywhere below, so frames can start.
    void setClock(std::shared_ptr<const views::AnimationClock> clock) { m_clock = std::move(clock); }
    void setOnAnimationsChanged(std::function<void()> fn) { m_onAnimationsChanged = std::move(fn); }

    // Animation bookkeeping, for the host's frame loop: calls the completions of animations whose span
    // is over at `mediaTime` (once each) and drops those removed on completion.
    void finishCompletedAnimations(double mediaTime);
    // The earliest media time at which something in the subtree will change: `mediaTime` itself when
    // an animation or an emitter runs now, the start of one that has yet to begin, none when nothing
    // will ever change without the model being touched.
    std::optional<double> nextChangeTime(double mediaTime) const;
    // What the animations running at `mediaTime` ask of a host on a screen of `pixelScale`:
    // - wanted: the highest frame rate they want (infinite when one leaves it to the host, or an emitter runs);
    //   0 when nothing runs, or only below a layer hidden or at opacity 0;
    // - most: the lowest maximum of their frame-rate ranges (infinite when none names one), which a host that
    //   rounds its rate to a grid of lines stays under where it can.
    struct FrameRates {
        double wanted = 0;
        double most = std::numeric_limits<double>::infinity();
    };
    FrameRates frameRates(double mediaTime, double pixelScale) const;

    // The renderer's bitmap of this layer's own drawing, made on first use.
    LayerContentCache& contentCache() const;
    LayerContentCache& backgroundCache() const;
    // A group of still art: while none of its sublayers moves or changes, a renderer that keeps still groups
    // draws them once into a bitmap and shows that (see LayerStillCache). All they draw must lie within the
    // bounds.
    bool keepsStillDrawing = false;
    LayerStillCache& stillCache() const;
    // A slow drift shown on whole device pixels: where it stands is rounded on the device when upright, so a
    // cloud a few points a second apart changes its pixels only when it has moved by one. Honoured by renderers
    // asked to (LayerRenderer::Options::wholePixelLayers) and by the damage they are told of.
    bool drawsOnWholePixels = false;

private:
    // The walks below take each layer's local time from its superlayer's on the way down.
    void markCompletedAnimations(double local, std::vector<std::function<void(bool)>>& completions);
    // `clockRate`: how many times as fast as media time this layer's clock runs.
    FrameRates wantedFrames(double local, double clockRate, double pixelScale) const;
    std::optional<double> nextChange(double mediaTime, double local) const;
    double localFrom(double parentTime) const;
    explicit Layer(LayerKind kind);

    struct Entry {
        std::string key;
        std::shared_ptr<LayerAnimation> animation;
        bool completed = false;
    };
    void notifyAnimationsChanged();
    void noteChange();
    void detach(Layer& child);
    bool isAncestorOrSelf(const Layer& layer) const;
    std::optional<double> ownNextChange(double mediaTime, double local) const;
    bool emits(bool frozen) const;

    LayerKind m_kind;
    std::uint64_t m_serial;
    LayerProperties m_model;
    std::vector<std::shared_ptr<Layer>> m_sublayers;
    Layer* m_superlayer = nullptr;
    std::shared_ptr<Layer> m_mask;
    std::vector<Entry> m_animations;
    std::shared_ptr<const views::AnimationClock> m_clock;
    std::function<void()> m_onAnimationsChanged;
    mutable std::unique_ptr<LayerContentCache> m_contentCache;
    mutable std::unique_ptr<LayerContentCache> m_backgroundCache;
    mutable std::unique_ptr<LayerStillCache> m_stillCache;
    mutable std::optional<LayerProperties> m_presented;
    mutable double m_presentedTime = 0;
    mutable std::uint64_t m_presentedRevision = 0;
    std::uint64_t m_revision = 0;
};

} // namespace qelvane::layers
