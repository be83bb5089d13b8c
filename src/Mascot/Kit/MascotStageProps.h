#pragma once

#include "Mascot/Kit/MascotAnchors.h"
#include "Mascot/Kit/MascotDrawPass.h"
#include "Mascot/Kit/MascotOverlay.h"

namespace qelvane {

// The props the stage draws around a body: speed lines and rain behind it (at the measuring pass's
// anchors), everything else in front of it (at the painting pass's anchors). Each call draws through the
// pass it is given, at the pass's phase.
class MascotStageProps {
public:
    virtual ~MascotStageProps() = default;

    virtual void speedLines(const MascotAnchors& anchors, const MascotDrawPass& pass) const = 0;
    virtual void rain(const MascotAnchors& anchors, const MascotDrawPass& pass) const = 0;
    virtual void drawFront(MascotOverlay overlays, const MascotAnchors& anchors, const MascotDrawPass& pass) const = 0;

    // The props every rigged character is drawn with.
    static const MascotStageProps& standard();
};

} // namespace qelvane
