#include "Mascot/Kit/Accessories/AccessoryKit.h"

#include "Mascot/Kit/Paint/MascotPainter.h"
#include "Mascot/Kit/Paint/StyleKit.h"

namespace qelvane::AccessoryKit {

// Later props paint over earlier ones: the pack under a hat, hats under the umbrella, mood marks and
// badges over everything. Speed lines and rain belong behind the body and are not drawn here.
void drawFront(MascotOverlay overlays, const MascotAnchors& anchors, const MascotPainter& painter, double phase)
{
    using O = MascotOverlay;
    const bool pack = overlays.contains(O::backpack);
    if (pack)
        backpack(anchors, painter, overlays.contains(O::charging));
    if (overlays.contains(O::charging) && !pack)
        floatingBolt(anchors, painter, phase);
    if (overlays.contains(O::battery))
        battery(anchors, painter, phase);
    if (overlays.contains(O::steam))
        steam(anchors, painter, phase);
    if (overlays.contains(O::nightcap))
        floppyCap(hatHead(anchors, 1, std::nullopt), painter, capBlue, cream, true);
    if (overlays.contains(O::pumpkin))
        pumpkinHat(anchors, painter);
    if (overlays.contains(O::santa))
        floppyCap(hatHead(anchors, 1, std::nullopt), painter, santaRed, StyleKit::white, false);
    if (overlays.contains(O::umbrella))
        umbrella(anchors, painter, phase);
    if (overlays.contains(O::sweat))
        sweat(anchors, painter, phase);
    if (overlays.contains(O::panicMark))
        panicMark(anchors, painter, phase);
    if (overlays.contains(O::sparkles))
        sparkles(anchors, painter, phase);
    if (overlays.contains(O::zzz))
        zzz(anchors, painter, phase);
    if (overlays.contains(O::gpu))
        driverBadge(anchors, painter, phase, 0);
    if (overlays.contains(O::memory))
        driverBadge(anchors, painter, phase, 1);
    if (overlays.contains(O::network))
        driverBadge(anchors, painter, phase, 2);
}

} // namespace qelvane::AccessoryKit
