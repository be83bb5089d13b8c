#include "Mascot/Characters/Common/BodyPatch.h"

#include "Mascot/Kit/Paint/MascotPainter.h"
#include "Mascot/Kit/Paint/PaintColor.h"
#include "Mascot/Kit/Paint/PaintIdioms.h"

namespace qelvane {

void paintPatches(const MascotPainter& painter, const gfx::Path& part, std::initializer_list<BodyPatch> patches)
{
    if (!painter.paintsDetails())
        return;
    const gfx::CanvasStateSaver saved(painter.ctx());
    painter.ctx().clip(part);
    for (const BodyPatch& patch : patches)
        painter.ctx().fillPath(PaintIdioms::turnedEllipse(patch.center, patch.rx, patch.ry, patch.turn),
                               paintColor(patch.color));
}

} // namespace qelvane
