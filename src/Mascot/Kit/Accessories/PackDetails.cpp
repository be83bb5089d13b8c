#include "Mascot/Kit/Accessories/PackDetails.h"

#include "Mascot/Kit/Accessories/AccessoryColors.h"
#include "Mascot/Kit/Paint/MascotPainter.h"
#include "Mascot/Kit/Paint/StyleKit.h"

namespace qelvane::AccessoryKit {

void strokeStrap(const MascotPainter& painter, const gfx::Path& strap)
{
    if (!painter.paintsDetails())
        return;
    const double u = painter.unit();
    painter.ctx().strokePath(strap, paintColor(painter.palette().outline), gfx::StrokeStyle::rounded(1.5 * u));
    painter.ctx().strokePath(strap, paintColor(packFlap), gfx::StrokeStyle::rounded(u));
}

void drawPack(const MascotPainter& painter, const PackParts& pack, bool bolt)
{
    const double u = painter.unit();
    painter.separate(pack.body, Tone::custom(packRed));
    if (painter.isTemplate()) {
        painter.punchLine(pack.seam, 0.55 * u);
        if (bolt)
            painter.punch(pack.bolt);
        return;
    }
    gfx::Canvas& ctx = painter.ctx();
    if (painter.paintsDetails()) {
        {
            gfx::CanvasStateSaver saved(ctx);
            ctx.clip(pack.body);
            ctx.fillPath(pack.flap, paintColor(packFlap));
            ctx.strokePath(pack.pocket, paintColor(packFlap), gfx::StrokeStyle::rounded(0.3 * u));
            ctx.fillPath(pack.highlight, paintColor(withAlpha(StyleKit::white, 0.35)));
        }
        ctx.strokePath(pack.flap, paintColor(scaleAlpha(painter.palette().outline, 0.5)),
                       gfx::StrokeStyle::rounded(0.3 * u));
    }
    if (bolt)
        painter.separate(pack.bolt, Tone::custom(boltYellow));
    else if (painter.paintsDetails())
        ctx.fillPath(pack.buckle, paintColor(boltYellow));
}

} // namespace qelvane::AccessoryKit
