/*
 * Declares the adapter through which the sky's runner gets its frames from a mascot renderer; it
 * stores no frames itself and keeps just a reference to the renderer.
 */
#pragma once

#include "Core/Mascot/MascotMood.h"
#include "Mascot/Render/MascotFrameKey.h"
#include "Toolkit/Graphics/Image.h"
#include "UI/Sky/SkyLiveRunner.h"

#include <optional>
#include <vector>

namespace qelvane {

// A declaration is enough for a reference member, which keeps the renderer's header out of this
// one.
class MascotRenderer;

// SkyRunnerFrames from the renderer's cache and prewarming.
class RendererRunnerFrames final : public SkyRunnerFrames {
public:
    explicit RendererRunnerFrames(MascotRenderer& renderer) : m_renderer(renderer) {}
    std::vector<gfx::Image> frames(const SkyRunnerTarget& target) override;
    std::vector<gfx::Image> transitionFrames(const SkyRunnerTarget& target, MascotMood from) override;
    bool ready(const SkyRunnerTarget& target, const std::optional<SkyRunnerTarget>& shown, bool reduceMotion) override;
    void prewarm(const SkyRunnerTarget& target) override;
    void prewarmTransition(const SkyRunnerTarget& target, MascotMood from) override;
    bool hasStandIn(const SkyRunnerTarget& target) override;
    bool holds(const SkyRunnerTarget& target) override;

private:
    MascotFrameKey colorKey(const SkyRunnerTarget& target) const;

    // Not owned: the renderer has to outlive this object.
    MascotRenderer& m_renderer;
};

} // namespace qelvane
