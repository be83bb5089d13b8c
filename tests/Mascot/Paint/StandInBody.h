#pragma once

#include "Mascot/Kit/MascotAnchors.h"
#include "Mascot/Kit/Paint/MascotPainter.h"

namespace qelvane::testing {

// A plain four-legged body facing +x drawn through the painter, for looking at the props on something:
// body centred at (0, 4.5), head at (6, 9) with two ears, four legs, a tail, an eye and a blush. Its
// anchors match standInAnchors() except for the back angle passed in.
MascotAnchors drawStandInBody(const MascotPainter& painter, double backAngle = 0.05,
                              MascotAnchors::HatFit hatFit = MascotAnchors::HatFit::plain);

} // namespace qelvane::testing
