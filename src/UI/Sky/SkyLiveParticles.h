#pragma once

#include "Toolkit/Graphics/Geometry.h"
#include "Toolkit/Layers/Layer.h"
#include "UI/Sky/SkyLiveStack.h"
#include "UI/Sky/SkyPainter.h"

#include <memory>
#include <vector>

namespace qelvane {

// The particle layers of one live sky stack: stars and the shooting star, lightning, fireflies, heat ripples,
// rain, snow and the puddle strip with its rings. Each builds its layer at media time `now` for the stack's key
// and painter; without particles (reduce motion) they hold still. Points, origin top left, y down. Main thread only.
class SkyLiveParticles {
public:
    // `bounds`: the stack's own, those of its back and front layers.
    SkyLiveParticles(const SkyLiveStack::Key& key, const SkyPainter& painter, const gfx::Rect& bounds);

    std::shared_ptr<layers::Layer> stars(double now) const;
    std::shared_ptr<layers::Layer> lightning(double now) const;
    std::shared_ptr<layers::Layer> fireflies(double now) const;
    std::shared_ptr<layers::Layer> heatRipples(double now) const;
    std::shared_ptr<layers::Layer> rain(double now) const;
    std::shared_ptr<layers::Layer> snow(double now) const;
    // The puddle strip scrolls with the ground: its scroller joins `scrollers`.
    std::shared_ptr<layers::Layer> puddles(const SkyPainter::Colors& colors, double now,
                                           std::vector<SkyLiveStack::Scroller>& scrollers) const;

    // The lightning's flash over one 5.2 s cycle: a bright flash, a flicker and a second flash that fades.
    static double flashEnvelope(double t);

private:
    // The stack being built owns these and outlives this builder.
    const SkyLiveStack::Key& m_key;
    const SkyPainter& m_painter;
    gfx::Rect m_bounds;
};

} // namespace qelvane
