#pragma once

#include "Toolkit/Layers/Layer.h"
#include "Toolkit/Layers/LayerHost.h"
#include "UI/Sky/SkyClock.h"
#include "UI/Sky/SkyLiveStack.h"

#include <memory>
#include <vector>

namespace qelvane {

// The wind streaks over the live sky: twelve thin gradients in the wind host, drifting in phase with the
// wind clock, built again for each size and recoloured with each new stack. Main thread only.
class SkyLiveWind {
public:
    SkyLiveWind(layers::LayerHost& host, std::shared_ptr<layers::Layer> windHost);
    SkyLiveWind(const SkyLiveWind&) = delete;
    SkyLiveWind& operator=(const SkyLiveWind&) = delete;

    // New streaks for `stack`'s size, drifting from where the `wind` clock stands at `t`; the host shows
    // them as much as it is `breezy`.
    void build(const SkyLiveStack& stack, const SkyClock& wind, double breezy, bool reduceMotion, double t);
    // Gives the streaks `wind`'s colours, over `duration` media seconds (0: at once).
    void recolor(const SkyLiveStack::Tint& wind, double duration);

private:
    struct Streak {
        std::shared_ptr<layers::Layer> layer;
        double factor = 0;
        double offset = 0;
    };

    layers::LayerHost& m_host;
    std::shared_ptr<layers::Layer> m_windHost;
    std::vector<Streak> m_streaks;
};

} // namespace qelvane
