#pragma once

#include "Mascot/Kit/MascotStageProps.h"

namespace qelvane {

// The stage's props drawn by the accessory kit: speed lines and rain behind the body, the front-overlay
// pass over it, each through a painter made from the pass at the pass's phase.
class AccessoryStageProps final : public MascotStageProps {
public:
    void speedLines(const MascotAnchors& anchors, const MascotDrawPass& pass) const override;
    void rain(const MascotAnchors& anchors, const MascotDrawPass& pass) const override;
    void drawFront(MascotOverlay overlays, const MascotAnchors& anchors, const MascotDrawPass& pass) const override;

    static const AccessoryStageProps& shared();
};

} // namespace qelvane
