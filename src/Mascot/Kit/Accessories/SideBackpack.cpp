// The pack seen from the side, for a steep back: upright whichever way the back faces, with a strap over
// the shoulder to the chest.

#include "Mascot/Kit/Accessories/AccessoryKit.h"

#include "Mascot/Kit/Accessories/PackDetails.h"
#include "Mascot/Kit/Accessories/PropRules.h"
#include "Mascot/Kit/Paint/MascotPainter.h"
#include "Mascot/Kit/Paint/PaintIdioms.h"
#include "Mascot/Kit/Paint/Shapes.h"

#include <array>
#include <numbers>

namespace qelvane::AccessoryKit {

using gfx::Path;
using gfx::Point;
using PaintIdioms::turned;
using PaintIdioms::turnedRoundedBox;

void sideBackpack(const MascotAnchors& anchors, const MascotPainter& painter, bool bolt, Point normal)
{
    const double u = painter.unit();
    const double quarter = std::numbers::pi / 2;
    const double phi = anchors.backAngle + (normal.x < 0 ? -quarter : quarter);
    const double L = PropRules::sidePackLength(anchors.backLength, u);
    // k units out along the normal, y along the back.
    const auto Q = [&](double k, double y) { return anchors.back + normal * (k * u) + turned({0, y}, phi); };
    const double y0 = 0.1 * u;

    PackParts pack;
    pack.body = turnedRoundedBox(Q(1.2, y0), 4 * u, L, 1.5 * u, phi);
    pack.bolt = boltPath(Q(1.2, y0 - 0.2 * L), 2.3 * u, phi);
    pack.seam = Path::polyline(std::array<Point, 2>{Q(-0.48, y0 + 0.06 * L), Q(2.88, y0 + 0.06 * L)});
    pack.flap = turnedRoundedBox(Q(1.3, y0 + 0.27 * L), 4.24 * u, 0.46 * L, 1.3 * u, phi);
    pack.pocket = turnedRoundedBox(Q(1.68, y0 - 0.2 * L), 2 * u, 0.3 * L, 0.6 * u, phi);
    pack.highlight = PaintIdioms::turnedEllipse(Q(1.84, y0 + 0.36 * L), 0.88 * u, 0.08 * L, phi);
    pack.buckle = turnedRoundedBox(Q(1.2, y0 + 0.06 * L), 1.1 * u, 0.8 * u, 0.25 * u, phi);

    if (painter.paintsDetails()) {
        const std::array<Point, 4> keys = PropRules::sideStrapKeys(anchors, Q(-0.16, y0 + 0.36 * L), normal, L, u);
        strokeStrap(painter, Path::polyline(Shapes::smoothPolyline(keys, 5)));
        painter.ctx().fillPath(Path::circle(keys[3], 0.42 * u), paintColor(boltYellow));
    }
    drawPack(painter, pack, bolt);
}

} // namespace qelvane::AccessoryKit
