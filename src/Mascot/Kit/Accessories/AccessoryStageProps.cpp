#include "Mascot/Kit/Accessories/AccessoryStageProps.h"

#include "Mascot/Kit/Accessories/AccessoryKit.h"
#include "Mascot/Kit/Paint/MascotPainter.h"

namespace qelvane {

void AccessoryStageProps::speedLines(const MascotAnchors& anchors, const MascotDrawPass& pass) const
{
    AccessoryKit::speedLines(anchors, MascotPainter(pass), pass.phase);
}

void AccessoryStageProps::rain(const MascotAnchors& anchors, const MascotDrawPass& pass) const
{
    AccessoryKit::rain(anchors, MascotPainter(pass), pass.phase);
}

void AccessoryStageProps::drawFront(MascotOverlay overlays, const MascotAnchors& anchors,
                                    const MascotDrawPass& pass) const
{
    AccessoryKit::drawFront(overlays, anchors, MascotPainter(pass), pass.phase);
}

const AccessoryStageProps& AccessoryStageProps::shared()
{
    static const AccessoryStageProps props;
    return props;
}

} // namespace qelvane
