#pragma once

#include "Toolkit/Layers/LayerProperties.h"
#include "Toolkit/Layers/MediaTiming.h"
#include "Toolkit/Layers/TimingFunction.h"

#include <functional>
#include <memory>

namespace qelvane::layers {

// Frames per second an animation would like while it runs; zeros leave it to the host.
struct FrameRateRange {
    double minimum = 0;
    double maximum = 0;
    double preferred = 0;
    // The rate to run at: preferred, else maximum; infinite for "as fast as the host runs".
    double wanted() const;
    friend bool operator==(const FrameRateRange&, const FrameRateRange&) = default;
};

// An explicit animation of a layer. A layer keeps its own copy (made by clone() when added), so one
// animation value can be added to many layers. Its timing runs in the time of the layer that holds it
// (or of the group around it); what it shows is computed from that time alone, so presentation values
// at any moment can be asked for in any order.
class LayerAnimation {
public:
    virtual ~LayerAnimation() = default;

    MediaTiming timing{};
    TimingFunction timingFunction = TimingFunction::linear();
    // Whether the layer drops it once its active span is over (a forwards fill then stops showing).
    bool removedOnCompletion = true;
    // Called once on the main loop: true when it ran to its end, false when it was removed or replaced
    // before that.
    std::function<void(bool finished)> completion{};
    // Slow motion needs fewer frames: the host runs at the highest rate any running animation wants.
    FrameRateRange preferredFrameRateRange{};
    // A steady move of this many points a second (a wave's drift): it wants a frame for each device pixel it
    // travels, up to its range's rate, since more show no new pixel. 0 leaves the rate to the range.
    double travelPointsPerSecond = 0;

    virtual std::shared_ptr<LayerAnimation> clone() const = 0;

    // The frames per second this animation wants while it runs on a clock going `clockRate` times as fast as
    // media time, on a screen of `pixelScale` device pixels a point: its preferred range, which is in real
    // seconds, or fewer for a steady travel.
    virtual double wantedFramesPerSecond(double clockRate, double pixelScale) const;

    // Changes `props` as the animation shows them at `parentTime`; outside its span (without a fill)
    // or once over and removed on completion, it leaves them alone.
    void apply(LayerProperties& props, double parentTime) const { applyWithTiming(props, parentTime, timing); }
    // The same with other timing (a group lends its duration to children that have none).
    void applyWithTiming(LayerProperties& props, double parentTime, const MediaTiming& withTiming) const;

protected:
    LayerAnimation() = default;
    LayerAnimation(const LayerAnimation&) = default;
    LayerAnimation& operator=(const LayerAnimation&) = default;

    virtual void applySample(LayerProperties& props, const TimingSample& sample) const = 0;
};

// Makes clone() for an animation type that copies like a value.
template<class Derived, class Base>
class ClonableAnimation : public Base {
public:
    using Base::Base;
    std::shared_ptr<LayerAnimation> clone() const override
    {
        return std::make_shared<Derived>(static_cast<const Derived&>(*this));
    }
};

} // namespace qelvane::layers
